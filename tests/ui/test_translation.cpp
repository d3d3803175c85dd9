// Qt's own texts in Russian once the start-up has loaded Qt's translation: the
// save dialog and an edit field's context menu; the program's own texts unchanged.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include "Main.h"
#include "MeshCalc.h"
#include "Pravila.h"
#include "Startup.h"
#include "UiTestSupport.h"

namespace {

// A text of Qt's reads Russian: it has Cyrillic letters and no Latin ones
// (the mnemonic marker and punctuation aside).
bool IsRussian(const QString& text)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(cyrillic) && !text.contains(latin);
}

// What the save dialog showed while it was open.
struct TDialogTexts {
    bool seen = false;
    QString objectName, title, fileTypes;
    QStringList buttons, labels; // the visible ones with a text
};

// The visible, non-empty texts of `parent`'s children of type W.
template <class W> QStringList VisibleTexts(QWidget* parent)
{
    QStringList texts;
    for (W* w : parent->findChildren<W*>())
        if (w->isVisible() && !w->text().isEmpty())
            texts << w->text();
    return texts;
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        translator = InstallQtTranslation(*QCoreApplication::instance());
        ASSERT_NE(translator, nullptr) << "qtbase_ru is not installed (Debian: qt6-translations-l10n)";
        form2 = std::make_unique<TForm2>();
        form = std::make_unique<TForm1>(calc);
        form->SetRulesWindow(form2.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        form2.reset();
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void Click(QWidget* w)
    {
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    // Clicks "Сохранить", reads the save dialog while it is open and cancels it.
    TDialogTexts ReadSaveDialog()
    {
        TDialogTexts read;
        QTimer poll;
        int polls = 0;
        constexpr int MaxPolls = 500; // 5 s
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ADD_FAILURE() << "message box instead of the save dialog: " << box->text().toStdString();
                box->done(QMessageBox::Ok);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible()) {
                if (++polls == MaxPolls)
                    poll.stop();
                return;
            }
            poll.stop();
            read.seen = true;
            read.objectName = dialog->objectName();
            read.title = dialog->windowTitle();
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                read.fileTypes = types->currentText();
            read.buttons = VisibleTexts<QPushButton>(dialog);
            read.labels = VisibleTexts<QLabel>(dialog);
            dialog->reject();
        });
        poll.start(10);
        Click(form->btSave);
        return read;
    }

    TMeshCalc calc;
    QTranslator* translator = nullptr;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form;
};

TEST_F(TranslationTest, SaveDialogReadsRussian)
{
    Click(form->btName);
    Click(form->btCalculation);
    Click(form->btCoefChoice);
    const TDialogTexts dialog = ReadSaveDialog();
    ASSERT_TRUE(dialog.seen) << "\"Сохранить\" opened no save dialog";
    EXPECT_EQ(dialog.objectName, "SaveDialog1");

    // Qt's own texts for saving, in its Russian translation.
    EXPECT_EQ(dialog.title, "Сохранить как");
    EXPECT_TRUE(dialog.buttons.contains("&Сохранить")) << dialog.buttons.join(" | ").toStdString();
    EXPECT_TRUE(dialog.buttons.contains("Отмена")) << dialog.buttons.join(" | ").toStdString();
    EXPECT_TRUE(dialog.labels.contains("&Имя файла:")) << dialog.labels.join(" | ").toStdString();
    EXPECT_EQ(dialog.fileTypes, "Все файлы (*)");
    // And no English left on any button or label.
    EXPECT_GE(dialog.buttons.size(), 2);
    EXPECT_GE(dialog.labels.size(), 2);
    for (const QString& text : dialog.buttons + dialog.labels)
        EXPECT_TRUE(IsRussian(text)) << text.toStdString();
    // Cancelled: nothing saved, the window goes on.
    EXPECT_TRUE(form->btSave->isEnabled());
}

TEST_F(TranslationTest, FieldContextMenuReadsRussian)
{
    std::unique_ptr<QMenu> menu(form->edInputName->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0); // without the shortcut
    ASSERT_GE(texts.size(), 5) << texts.join(" | ").toStdString(); // undo, redo, cut, copy, paste, ...
    for (const QString& text : texts)
        EXPECT_TRUE(IsRussian(text)) << text.toStdString();

    // The same menu without the translation is Qt's English: the translator made the difference.
    QCoreApplication::removeTranslator(translator);
    std::unique_ptr<QMenu> english(form->edInputName->createStandardContextMenu());
    EXPECT_EQ(english->actions().value(0)->text().section(u'\t', 0, 0), "&Undo");
    QCoreApplication::installTranslator(translator);
}

TEST_F(TranslationTest, ProgramTextsStayAsTheyAre)
{
    EXPECT_EQ(form->windowTitle(), "Расчет параметров зубчатого зацепления");
    const std::pair<QPushButton*, const char*> buttons[] = { { form->btName, "Ввод" },
        { form->btCalculation, "Расчет" }, { form->btRecalculation, "Перерасчет" },
        { form->dtTabel, "Таблица" }, { form->btCoefChoice, "Выбор" }, { form->btNewCalc, "Новый" },
        { form->btSave, "Сохранить" }, { form->btPrint, "Печать" }, { form->btExit, "Выход" } };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(text)) << button->objectName().toStdString();

    Click(form->btName);
    Click(form->btCalculation);
    Click(form->btCoefChoice);
    const QStringList expected
        = QStringList { QString() } + DefaultReport() + DefaultScaledBlock() + QStringList { QString() };
    EXPECT_EQ(form->mmOutPut->toPlainText().split(u'\n'), expected);
}

} // namespace

// The program's own icon in each size it ships, for the title bar and the task bar.
TEST(Startup, NamesTheApplicationWithItsIcon)
{
    const QIcon before = QGuiApplication::windowIcon();
    NameApplication();
    SetProgramIcon();
    const QIcon icon = QGuiApplication::windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize> { { 48, 48 }, { 128, 128 }, { 256, 256 } }));
    for (const int size : { 48, 128, 256 }) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(image.hasAlphaChannel()) << "the gears stand on a transparent ground";
    }
    EXPECT_FALSE(QGuiApplication::desktopFileName().isEmpty());
    QGuiApplication::setWindowIcon(before);
}
