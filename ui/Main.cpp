// The main window: layout, the commands "Ввод", "Расчет", "Новый", "Выход",
// "Таблица", number entry and the shift display.
#include "Main.h"

#include <limits>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>

#include "Format.h"
#include "Pravila.h"
#include "ReportBlocks.h"
#include "SpinButton.h"
#include "TextToFloat.h"

QFont SansFont(int points)
{
    // Where "MS Sans Serif" is missing, the faces that usually stand in for it
    // come before the system's default sans-serif face.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
            { QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                QStringLiteral("Helvetica") });
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

namespace {

template <class W> W* Place(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QGroupBox* Group(
    QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    return Place(new QGroupBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

// An autosized label with its top left corner at (left, top).
QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

TEdit* Edit(QWidget* parent, const char* name, const char* text, int left, int top, int width, int height)
{
    auto* edit = Place(new TEdit(QString::fromUtf8(text), parent), name, left, top, width, height);
    // No length limit: a long pasted text is kept whole, not cut at QLineEdit's 32767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

// The bad text as the message of EditToFloat quotes it. A very long text is
// quoted by its beginning: a box of a megabyte could not be read and takes
// seconds to lay out.
QString QuotedText(const QString& text)
{
    constexpr qsizetype Longest = 200;
    if (text.size() <= Longest)
        return text;
    qsizetype keep = Longest;
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + u'\u2026';
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* button = Place(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, 75, 25);
    // A focused button takes Enter itself.
    button->setAutoDefault(true);
    return button;
}

TSpinButton* Spin(QWidget* parent, const char* name, int left, int top)
{
    auto* spin = Place(new TSpinButton(parent), name, left, top, 17, 20);
    spin->setFocusPolicy(Qt::NoFocus);
    return spin;
}

// Qt lays out a word-wrapped line in time proportional to the rest of an
// unbroken word, so a pasted word of a megabyte would take minutes. While the
// memo holds a word longer than this, its lines wrap anywhere instead.
constexpr int LongestWrappedWord = 4096;

// Whether a block from `block` up to `last` (to the end when invalid) holds a
// run of more than LongestWrappedWord characters without a blank.
bool HoldsLongWord(QTextBlock block, const QTextBlock& last)
{
    for (; block.isValid(); block = block.next()) {
        if (block.length() > LongestWrappedWord) {
            const QString text = block.text();
            int run = 0;
            for (QChar c : text) {
                run = c.isSpace() ? 0 : run + 1;
                if (run > LongestWrappedWord)
                    return true;
            }
        }
        if (block == last)
            break;
    }
    return false;
}

// Runs on every change of the memo's text, before the changed blocks are laid out.
void KeepWrappingLinear(QPlainTextEdit* memo, int position, int added)
{
    const QTextDocument* doc = memo->document();
    const bool anywhere = memo->wordWrapMode() == QTextOption::WrapAnywhere;
    // New text can only add a long word; any removal may have taken the last one away.
    const bool longWord = anywhere
        ? HoldsLongWord(doc->begin(), {})
        : HoldsLongWord(doc->findBlock(position), doc->findBlock(position + added));
    if (longWord != anywhere)
        memo->setWordWrapMode(
            longWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

QString ReadPattern(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

QString ProgramName()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString name = file.left(file.indexOf(u'.'));
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void MessageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, ProgramName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void ReportFault(QWidget* parent, const QString& text)
{
    QString shown = text;
    if (!shown.isEmpty() && shown.back().unicode() > u'.')
        shown += u'.';
    QMessageBox box(QMessageBox::Critical, ProgramName(), shown, QMessageBox::Ok, parent);
    box.exec();
}

TForm1::TForm1(TMeshCalc& calc, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowMaximizeButtonHint)
    , calc_(calc)
{
    Q_INIT_RESOURCE(ui);
    badNumber_ = ReadPattern(QStringLiteral(":/strings/BadNumber.txt"));
    ReadDecimalSeparator();

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Расчет параметров зубчатого зацепления"));
    resize(782, 487);
    setFont(SansFont(8));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    BuildControls();
    ConnectHandlers();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls()
{
    // Created in tab order: Qt's focus chain follows the order of creation.
    GroupBox1 = Group(this, "GroupBox1", "Автор расчета", 0, 0, 321, 57);
    edInputName = Edit(GroupBox1, "edInputName", "Автор", 8, 24, 209, 21);
    edInputName->setAccessibleName(QStringLiteral("Автор расчета"));
    btName = Button(GroupBox1, "btName", "Ввод", 240, 24);

    gbInputData = Group(this, "gbInputData", "Исходные данные", 0, 64, 321, 137);
    Label1 = Label(gbInputData, "Label1", "Межцентровое расстояние aw", 8, 24);
    Label2 = Label(gbInputData, "Label2", "Передаточное отношение u", 8, 50);
    Label3 = Label(gbInputData, "Label3", "Модуль m", 8, 76);
    edInputaw = Edit(gbInputData, "edInputaw", "195", 168, 22, 73, 21);
    edInputu = Edit(gbInputData, "edInputu", "2", 168, 50, 73, 21);
    edInputm = Edit(gbInputData, "edInputm", "8", 168, 76, 73, 21);
    btCalculation = Button(gbInputData, "btCalculation", "Расчет", 240, 104);
    Label1->setBuddy(edInputaw);
    Label2->setBuddy(edInputu);
    Label3->setBuddy(edInputm);
    gbInputData->hide();

    gbTempData = Group(this, "gbTempData", "Промежуточные параметры (выбираемые)", 0, 200, 321, 145);
    Label4 = Label(gbTempData, "Label4", "z1=", 8, 18);
    edz1 = Edit(gbTempData, "edz1", "0", 40, 16, 33, 21);
    edz1->setReadOnly(true);
    sbZ1 = Spin(gbTempData, "sbZ1", 72, 17);
    Label5 = Label(gbTempData, "Label5", "z2=", 8, 42);
    edz2 = Edit(gbTempData, "edz2", "0", 40, 42, 33, 21);
    edz2->setReadOnly(true);
    sbZ2 = Spin(gbTempData, "sbZ2", 72, 43);
    Label20 = Label(gbTempData, "Label20", "расчетное z1 =", 176, 20);
    lbRaschz1 = Label(gbTempData, "lbRaschz1", "111", 256, 20);
    Label17 = Label(gbTempData, "Label17", "проверка: u =", 176, 40);
    lbProvu = Label(gbTempData, "lbProvu", "111", 256, 40);
    Label6 = Label(gbTempData, "Label6", "ksi sum =", 136, 70);
    lbksiSum = Label(gbTempData, "lbksiSum", "11111", 184, 70);
    Label8 = Label(gbTempData, "Label8", "ksi1 =", 8, 74);
    edksi1 = Edit(gbTempData, "edksi1", "edksi1", 40, 74, 81, 21);
    Label9 = Label(gbTempData, "Label9", "ksi2 =", 8, 98);
    edksi2 = Edit(gbTempData, "edksi2", "edksi2", 40, 98, 81, 21);
    edksi2->setEnabled(false);
    Label10 = Label(gbTempData, "Label10", "e1 =", 136, 88);
    lbe1 = Label(gbTempData, "lbe1", "000", 160, 88);
    Label11 = Label(gbTempData, "Label11", "e2 =", 224, 88);
    lbe2 = Label(gbTempData, "lbe2", "0000", 248, 88);
    dtTabel = Button(gbTempData, "dtTabel", "Таблица", 152, 112);
    btRecalculation = Button(gbTempData, "btRecalculation", "Перерасчет", 240, 112);
    Label4->setBuddy(edz1);
    Label5->setBuddy(edz2);
    Label8->setBuddy(edksi1);
    Label9->setBuddy(edksi2);
    gbTempData->hide();

    GroupBox4 = Group(this, "GroupBox4", "Результаты расчета", 328, 0, 449, 481);
    mmOutPut = Place(new QPlainTextEdit(GroupBox4), "mmOutPut", 8, 16, 433, 457);
    mmOutPut->setFont(SansFont(10));
    mmOutPut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmOutPut->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmOutPut->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mmOutPut->setTabChangesFocus(true);
    mmOutPut->setAccessibleName(GroupBox4->title());
    mmOutPut->setPlainText(QStringLiteral("\n"));
    connect(mmOutPut->document(), &QTextDocument::contentsChange, mmOutPut,
        [memo = mmOutPut](int position, int, int added) { KeepWrappingLinear(memo, position, added); });

    btNewCalc = Button(this, "btNewCalc", "Новый", 8, 456);
    btSave = Button(this, "btSave", "Сохранить", 88, 456);
    btSave->setEnabled(false);
    btPrint = Button(this, "btPrint", "Печать", 168, 456);
    btPrint->setEnabled(false);
    btExit = Button(this, "btExit", "Выход", 248, 456);

    gbScale = Group(this, "gbScale", "Выбор масштаба", 0, 344, 321, 97);
    Label14 = Label(gbScale, "Label14", "Коэффициент увеличения", 8, 18);
    edKoef = Edit(gbScale, "edKoef", "", 144, 16, 33, 21);
    edKoef->setReadOnly(true);
    sbKoef = Spin(gbScale, "sbKoef", 176, 17);
    Label15 = Label(gbScale, "Label15", "Межцентровое растояние на чертеже (мм) = ", 8, 40);
    lbKoefaw = Label(gbScale, "lbKoefaw", "0000", 240, 40);
    btCoefChoice = Button(gbScale, "btCoefChoice", "Выбор", 240, 64);
    Label14->setBuddy(edKoef);
    gbScale->hide();

    // SaveDialog1 is built on the first "Сохранить": a file dialog costs a third of the start-up.
}

void TForm1::ConnectHandlers()
{
    const auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    onClick(btName, &TForm1::btNameClick);
    onClick(btCalculation, &TForm1::btCalculationClick);
    onClick(btNewCalc, &TForm1::btNewCalcClick);
    onClick(btExit, &TForm1::btExitClick);
    onClick(dtTabel, &TForm1::dtTabelClick);
    onClick(btRecalculation, &TForm1::btRecalculationClick);
    onClick(btCoefChoice, &TForm1::btCoefChoiceClick);
    onClick(btSave, &TForm1::btSaveClick);
    onClick(btPrint, &TForm1::btPrintClick);
    connect(edksi1, &QLineEdit::textChanged, this, [this] { Guard([this] { edksi1Change(); }); });

    const auto onStep = [this](void (TForm1::*handler)()) {
        return [this, handler] { return Guard([this, handler] { (this->*handler)(); }); };
    };
    sbZ1->OnUpClick = onStep(&TForm1::sbZ1UpClick);
    sbZ1->OnDownClick = onStep(&TForm1::sbZ1DownClick);
    sbZ2->OnUpClick = onStep(&TForm1::sbZ2UpClick);
    sbZ2->OnDownClick = onStep(&TForm1::sbZ2DownClick);
    sbKoef->OnUpClick = onStep(&TForm1::sbKoefUpClick);
    sbKoef->OnDownClick = onStep(&TForm1::sbKoefDownClick);
}

void TForm1::SetRulesWindow(TForm2* form2) { form2_ = form2; }

void TForm1::ReadDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    sep_ = point.isEmpty() ? QChar(u'.') : point.front();
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen()) {
            const QSize outer(790, 514);
            move(s->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
        // The first control of the tab order starts with the focus, its text selected.
        FocusField(edInputName);
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (form2_)
        form2_->close();
    QCoreApplication::quit();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // The default button: an Enter that no control took clicks "Расчет".
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (btCalculation->isVisible() && btCalculation->isEnabled())
            btCalculation->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::Guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        ReportFault(this, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFault(this, QStringLiteral("Unknown error"));
    }
    return false;
}

void TForm1::FocusField(QLineEdit* field)
{
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

QString TForm1::BadNumberText(const QString& text) const
{
    return badNumber_ + u'"' + QuotedText(text) + u'"';
}

bool TForm1::EditToFloat(QLineEdit* field, double& target)
{
    if (const std::optional<double> value = TextToFloat(field->text(), sep_)) {
        target = *value;
        return true;
    }
    MessageBox(this, BadNumberText(field->text()));
    FocusField(field);
    return false;
}

void TForm1::SetText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

void TForm1::SetText(QLabel* label, const QString& text)
{
    if (label->text() != text) {
        label->setText(text);
        label->adjustSize();
    }
}

QString TForm1::Fixed(long double value, int precision, int digits) const
{
    return FormatFixed(value, precision, digits, sep_);
}

void TForm1::AppendLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // An empty last block means the memo is empty or its text ends with a
    // line break; otherwise the user removed the last break and the new
    // lines go on a line of their own without a break after them.
    QTextDocument* doc = mmOutPut->document();
    const bool atLineStart = doc->lastBlock().text().isEmpty();
    const QString joined = lines.join(u'\n');
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(atLineStart ? joined + u'\n' : u'\n' + joined);
    mmOutPut->setTextCursor(cursor);
    mmOutPut->ensureCursorVisible();
}

void TForm1::ShowMessage(const std::string& text) { MessageBox(this, QString::fromStdString(text)); }

void TForm1::ShowShift(const TMeshCalc& calc)
{
    // edksi1 first: its change event writes a provisional edksi2 and disables
    // "Выбор", which the next steps overwrite and enable again.
    SetText(edksi1, Fixed(calc.ksi1, 5, 6));
    SetText(edksi2, Fixed(calc.ksi2, 5, 6));
    if (!btCoefChoice->isEnabled())
        btCoefChoice->setEnabled(true);
    SetText(lbksiSum, Fixed(calc.ksiSum, 5, 4));
    SetText(lbe1, Fixed(calc.e1, 5, 5));
    SetText(lbe2, Fixed(calc.e2, 5, 5));
}

void TForm1::ResetShift()
{
    const QString zeros = QStringLiteral("0000");
    SetText(lbProvu, QStringLiteral("0"));
    SetText(edksi1, zeros);
    SetText(edksi2, zeros);
    SetText(lbksiSum, zeros);
    SetText(lbe1, zeros);
    SetText(lbe2, zeros);
}

void TForm1::GeometryReady(const TMeshCalc& calc) { AppendLines(ResultsBlock(calc, sep_)); }

void TForm1::btNameClick()
{
    if (edInputName->text().isEmpty()) {
        MessageBox(this, QStringLiteral("Введите Ф.И.О. автора расчета"));
        FocusField(edInputName);
        return;
    }
    gbInputData->show();
    FocusField(edInputaw);
}

void TForm1::btCalculationClick()
{
    if (!EditToFloat(edInputaw, calc_.aw) || !EditToFloat(edInputu, calc_.u)
        || !EditToFloat(edInputm, calc_.m))
        return;
    if (!SelectToothNumbers(calc_, *this))
        return;
    SetText(edz1, QString::number(calc_.z1));
    SetText(edz2, QString::number(calc_.z2));
    SetText(lbProvu, Fixed(ToothRatio(calc_).v, 5, 2));
    SetText(lbRaschz1, Fixed(Z1Estimate(calc_).v, 4, 2));
    gbTempData->show();
    AppendLines(HeaderBlock(edInputName->text(), edInputaw->text(), edInputm->text(), edInputu->text()));
    CalcGeometry(calc_, *this);
    InitScale();
    btCalculation->setEnabled(false);
}

void TForm1::btNewCalcClick()
{
    mmOutPut->clear();
    SetText(edInputName, QString());
    FocusField(edInputName);
    gbInputData->hide();
    btCalculation->setEnabled(true);
    gbTempData->hide();
    gbScale->hide();
    btSave->setEnabled(false);
    btPrint->setEnabled(false);
    if (!btCoefChoice->isEnabled())
        btCoefChoice->setEnabled(true);
}

void TForm1::btExitClick() { close(); }

void TForm1::dtTabelClick()
{
    if (form2_ && !form2_->isVisible())
        form2_->show();
}

void TForm1::edksi1Change()
{
    if (const std::optional<double> v = TextToFloat(edksi1->text(), sep_))
        SetText(edksi2, Fixed((Ext(calc_.ksiSum) - Ext(*v)).v, 8, 4));
    else
        SetText(edksi2, QStringLiteral("?????"));
    if (btCoefChoice->isEnabled())
        btCoefChoice->setEnabled(false);
    btSave->setEnabled(false);
    btPrint->setEnabled(false);
}
