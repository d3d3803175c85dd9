// The designed layout of both windows: controls, captions, geometry, tab order, settings.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "SpinButton.h"
#include "UiTestSupport.h"

namespace {

struct TControl {
    const char* name;
    const char* parent; // objectName of the parent widget
    const char* kind; // class name
    int left, top, width, height; // width 0: autosized
    const char* text; // caption, title or content
};

// clang-format off
const TControl kMainControls[] = {
    { "GroupBox1", "Form1", "QGroupBox", 0, 0, 321, 57, "Автор расчета" },
    { "edInputName", "GroupBox1", "TEdit", 8, 24, 209, 21, "Автор" },
    { "btName", "GroupBox1", "QPushButton", 240, 24, 75, 25, "Ввод" },
    { "gbInputData", "Form1", "QGroupBox", 0, 64, 321, 137, "Исходные данные" },
    { "Label1", "gbInputData", "QLabel", 8, 24, 0, 0, "Межцентровое расстояние aw" },
    { "Label2", "gbInputData", "QLabel", 8, 50, 0, 0, "Передаточное отношение u" },
    { "Label3", "gbInputData", "QLabel", 8, 76, 0, 0, "Модуль m" },
    { "edInputaw", "gbInputData", "TEdit", 168, 22, 73, 21, "195" },
    { "edInputu", "gbInputData", "TEdit", 168, 50, 73, 21, "2" },
    { "edInputm", "gbInputData", "TEdit", 168, 76, 73, 21, "8" },
    { "btCalculation", "gbInputData", "QPushButton", 240, 104, 75, 25, "Расчет" },
    { "gbTempData", "Form1", "QGroupBox", 0, 200, 321, 145, "Промежуточные параметры (выбираемые)" },
    { "Label4", "gbTempData", "QLabel", 8, 18, 0, 0, "z1=" },
    { "edz1", "gbTempData", "TEdit", 40, 16, 33, 21, "0" },
    { "sbZ1", "gbTempData", "TSpinButton", 72, 17, 17, 20, nullptr },
    { "Label5", "gbTempData", "QLabel", 8, 42, 0, 0, "z2=" },
    { "edz2", "gbTempData", "TEdit", 40, 42, 33, 21, "0" },
    { "sbZ2", "gbTempData", "TSpinButton", 72, 43, 17, 20, nullptr },
    { "Label20", "gbTempData", "QLabel", 176, 20, 0, 0, "расчетное z1 =" },
    { "lbRaschz1", "gbTempData", "QLabel", 256, 20, 0, 0, "111" },
    { "Label17", "gbTempData", "QLabel", 176, 40, 0, 0, "проверка: u =" },
    { "lbProvu", "gbTempData", "QLabel", 256, 40, 0, 0, "111" },
    { "Label6", "gbTempData", "QLabel", 136, 70, 0, 0, "ksi sum =" },
    { "lbksiSum", "gbTempData", "QLabel", 184, 70, 0, 0, "11111" },
    { "Label8", "gbTempData", "QLabel", 8, 74, 0, 0, "ksi1 =" },
    { "edksi1", "gbTempData", "TEdit", 40, 74, 81, 21, "edksi1" },
    { "Label9", "gbTempData", "QLabel", 8, 98, 0, 0, "ksi2 =" },
    { "edksi2", "gbTempData", "TEdit", 40, 98, 81, 21, "edksi2" },
    { "Label10", "gbTempData", "QLabel", 136, 88, 0, 0, "e1 =" },
    { "lbe1", "gbTempData", "QLabel", 160, 88, 0, 0, "000" },
    { "Label11", "gbTempData", "QLabel", 224, 88, 0, 0, "e2 =" },
    { "lbe2", "gbTempData", "QLabel", 248, 88, 0, 0, "0000" },
    { "dtTabel", "gbTempData", "QPushButton", 152, 112, 75, 25, "Таблица" },
    { "btRecalculation", "gbTempData", "QPushButton", 240, 112, 75, 25, "Перерасчет" },
    { "gbScale", "Form1", "QGroupBox", 0, 344, 321, 97, "Выбор масштаба" },
    { "Label14", "gbScale", "QLabel", 8, 18, 0, 0, "Коэффициент увеличения" },
    { "edKoef", "gbScale", "TEdit", 144, 16, 33, 21, "" },
    { "sbKoef", "gbScale", "TSpinButton", 176, 17, 17, 20, nullptr },
    { "Label15", "gbScale", "QLabel", 8, 40, 0, 0, "Межцентровое растояние на чертеже (мм) = " },
    { "lbKoefaw", "gbScale", "QLabel", 240, 40, 0, 0, "0000" },
    { "btCoefChoice", "gbScale", "QPushButton", 240, 64, 75, 25, "Выбор" },
    { "btDrawing", "gbScale", "QPushButton", 152, 64, 75, 25, "Чертеж" },
    { "lbChecks", "gbScale", "QLabel", 8, 68, 140, 17, "" },
    { "GroupBox4", "Form1", "QGroupBox", 328, 0, 449, 481, "Результаты расчета" },
    { "mmOutPut", "GroupBox4", "QPlainTextEdit", 8, 16, 433, 457, "\n" },
    { "btNewCalc", "Form1", "QPushButton", 8, 456, 75, 25, "Новый" },
    { "btSave", "Form1", "QPushButton", 88, 456, 75, 25, "Сохранить" },
    { "btPrint", "Form1", "QPushButton", 168, 456, 75, 25, "Печать" },
    { "btExit", "Form1", "QPushButton", 248, 456, 75, 25, "Выход" },
};
// clang-format on

QString ContentOf(QWidget* w)
{
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return {};
}

void CheckControls(QWidget* root, const TControl* begin, const TControl* end)
{
    for (const TControl* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        auto* w = root->findChild<QWidget*>(QString::fromLatin1(c->name));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c->kind);
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c->parent));
        EXPECT_EQ(w->pos(), QPoint(c->left, c->top));
        if (c->width > 0) {
            EXPECT_EQ(w->size(), QSize(c->width, c->height));
        } else {
            EXPECT_EQ(w->size(), w->sizeHint()) << "an autosized label fits its text";
        }
        if (c->text) {
            EXPECT_EQ(ContentOf(w), QString::fromUtf8(c->text));
        }
    }
}

using LayoutTest = WindowTest;

TEST_F(LayoutTest, MainWindowHoldsEveryDesignedControl)
{
    CheckControls(form.get(), std::begin(kMainControls), std::end(kMainControls));
}

TEST_F(LayoutTest, MainWindowFrameCaptionAndFaces)
{
    EXPECT_EQ(form->windowTitle(), "Расчет параметров зубчатого зацепления");
    EXPECT_EQ(form->size(), QSize(782, 487));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_EQ(form->font().styleHint(), QFont::SansSerif);
    EXPECT_EQ(Find<QWidget>("btName")->font().pointSize(), 8);

    // Centred on the screen (its outer frame of 790 x 514).
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_EQ(form->pos(), screen.center() - QPoint(395, 257));
}

TEST_F(LayoutTest, ReportMemoSettings)
{
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    EXPECT_EQ(memo->font().pointSize(), 10);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_TRUE(memo->tabChangesFocus());
}

TEST_F(LayoutTest, StartStateAndFixedSettings)
{
    EXPECT_TRUE(Find<QWidget>("GroupBox1")->isVisible());
    EXPECT_TRUE(Find<QWidget>("GroupBox4")->isVisible());
    EXPECT_FALSE(Find<QWidget>("gbInputData")->isVisible());
    EXPECT_FALSE(Find<QWidget>("gbTempData")->isVisible());
    EXPECT_FALSE(Find<QWidget>("gbScale")->isVisible());
    EXPECT_FALSE(Find<QWidget>("btSave")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("btPrint")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btRecalculation")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btCoefChoice")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("edksi2")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>("edz1")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>("edz2")->isReadOnly());
    EXPECT_TRUE(Find<QLineEdit>("edKoef")->isReadOnly());
    for (const char* spin : { "sbZ1", "sbZ2", "sbKoef" })
        EXPECT_EQ(Find<QWidget>(spin)->focusPolicy(), Qt::NoFocus) << spin;

    // The focus starts on the name, its text selected for typing over.
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("edInputName"));
    EXPECT_EQ(Find<QLineEdit>("edInputName")->selectedText(), "Автор");
}

TEST_F(LayoutTest, TabOrderFollowsTheDesign)
{
    const QStringList expected = { "edInputName", "btName", "edInputaw", "edInputu", "edInputm",
        "btCalculation", "edz1", "edz2", "edksi1", "edksi2", "dtTabel", "btRecalculation", "mmOutPut",
        "btNewCalc", "btSave", "btPrint", "btExit", "edKoef", "btCoefChoice", "btDrawing" };
    QStringList chain;
    QWidget* w = Find<QWidget>("edInputName");
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != Find<QWidget>("edInputName") && chain.size() < 100);
    EXPECT_EQ(chain, expected);
}

TEST_F(LayoutTest, FieldsAreNamedForScreenReaders)
{
    const std::pair<const char*, const char*> buddies[] = { { "Label1", "edInputaw" },
        { "Label2", "edInputu" }, { "Label3", "edInputm" }, { "Label4", "edz1" }, { "Label5", "edz2" },
        { "Label8", "edksi1" }, { "Label9", "edksi2" }, { "Label14", "edKoef" } };
    for (const auto& [label, field] : buddies)
        EXPECT_EQ(Find<QLabel>(label)->buddy(), Find<QWidget>(field)) << label;
    EXPECT_EQ(Find<QWidget>("edInputName")->accessibleName(), "Автор расчета");
}

TEST_F(LayoutTest, SaveDialogSettings)
{
    // The dialog is built on the first "Сохранить".
    EXPECT_EQ(form->findChild<QFileDialog*>("SaveDialog1"), nullptr);
    Click("btName");
    Click("btCalculation");
    Click("btCoefChoice");
    watcher->AnswerFileDialog(std::nullopt);
    Click("btSave");
    auto* dialog = form->findChild<QFileDialog*>("SaveDialog1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    EXPECT_TRUE(dialog->isSizeGripEnabled());
}

// The rules window.

// clang-format off
const TControl kRulesControls[] = {
    { "Panel1", "Form2", "QFrame", 0, 0, 291, 126, nullptr },
    { "Bevel2", "Panel1", "QFrame", 6, 6, 41, 115, nullptr },
    { "Label1", "Panel1", "QLabel", 12, 56, 0, 0, "Z > 17" },
    { "Bevel4", "Panel1", "QFrame", 52, 6, 234, 25, nullptr },
    { "Label2", "Panel1", "QLabel", 56, 12, 0, 0,
      "KsiSum > 0                                         Ksi1 = e1" },
    { "Bevel5", "Panel1", "QFrame", 52, 36, 234, 83, nullptr },
    { "Label3", "Panel1", "QLabel", 56, 72, 0, 0, "KsiSum < 0" },
    { "Bevel6", "Panel1", "QFrame", 112, 42, 169, 33, nullptr },
    { "Label4", "Panel1", "QLabel", 120, 52, 0, 0, "Если |e2| < |e1|, тогда Ksi1 = e2" },
    { "Bevel7", "Panel1", "QFrame", 112, 80, 169, 33, nullptr },
    { "Label5", "Panel1", "QLabel", 120, 88, 0, 0, "Если |e2| > |e1|, тогда Ksi1 = e1" },
    { "Panel2", "Form2", "QFrame", 0, 128, 291, 126, nullptr },
    { "Bevel3", "Panel2", "QFrame", 6, 6, 41, 115, nullptr },
    { "Label6", "Panel2", "QLabel", 12, 56, 0, 0, "Z < 17" },
    { "Bevel9", "Panel2", "QFrame", 52, 6, 234, 83, nullptr },
    { "Label8", "Panel2", "QLabel", 56, 40, 0, 0, "KsiSum > 0" },
    { "Bevel10", "Panel2", "QFrame", 112, 12, 169, 33, nullptr },
    { "Label9", "Panel2", "QLabel", 120, 22, 0, 0, "Если e2 > e1, тогда Ksi1 = e2" },
    { "Bevel11", "Panel2", "QFrame", 112, 50, 169, 33, nullptr },
    { "Label10", "Panel2", "QLabel", 120, 58, 0, 0, "Если e2 < e1, тогда Ksi1 = e1" },
    { "Bevel8", "Panel2", "QFrame", 52, 94, 234, 25, nullptr },
    { "Label7", "Panel2", "QLabel", 56, 100, 0, 0,
      "KsiSum < 0                                         Ksi1 = e2" },
    { "Panel3", "Form2", "QFrame", 0, 256, 291, 37, nullptr },
    { "Bevel1", "Panel3", "QFrame", 6, 6, 41, 25, nullptr },
    { "Label11", "Panel3", "QLabel", 16, 12, 0, 0, "Z=17" },
    { "Bevel12", "Panel3", "QFrame", 52, 6, 235, 25, nullptr },
    { "Label12", "Panel3", "QLabel", 56, 12, 0, 0,
      "KsiSum < 0                                         Ksi1 = 0" },
    { "Button1", "Form2", "QPushButton", 216, 296, 75, 25, "Закрыть" },
};
// clang-format on

TEST_F(LayoutTest, RulesWindowHoldsTheTable)
{
    CheckControls(form2.get(), std::begin(kRulesControls), std::end(kRulesControls));
    for (const char* row : { "Label2", "Label7", "Label12" }) {
        const QString text = form2->findChild<QLabel*>(row)->text();
        EXPECT_EQ(text.mid(10, 41), QString(41, u' ')) << row;
        EXPECT_NE(text.at(51), u' ') << row;
    }
    for (const TControl& c : kRulesControls) {
        if (QString::fromLatin1(c.name).startsWith("Bevel")
            || QString::fromLatin1(c.name).startsWith("Panel")) {
            auto* frame = form2->findChild<QFrame*>(c.name);
            const bool panel = QString::fromLatin1(c.name).startsWith("Panel");
            EXPECT_EQ(frame->frameShadow(), panel ? QFrame::Raised : QFrame::Sunken) << c.name;
            EXPECT_NE(frame->frameShape(), QFrame::NoFrame) << c.name;
            EXPECT_EQ(frame->lineWidth(), 1) << c.name;
        }
    }
}

TEST_F(LayoutTest, RulesWindowFrameAndFocus)
{
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(form2->windowTitle(), "Правила распределения KsiSum");
    EXPECT_EQ(form2->windowFlags(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    EXPECT_EQ(form2->pos(), QPoint(543, 112));
    EXPECT_EQ(form2->size(), QSize(293, 323));
    EXPECT_EQ(form2->font().pointSize(), 8);
    EXPECT_EQ(form2->palette().color(QPalette::Window), form2->palette().color(QPalette::Button));
    QStringList focusable;
    for (QWidget* w : form2->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            focusable << w->objectName();
    EXPECT_EQ(focusable, QStringList { "Button1" });
}

} // namespace
