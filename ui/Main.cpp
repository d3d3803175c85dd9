// The main window: its layout, the copying between the workflow and the
// widgets, the default button, "Таблица" and "Выход".
#include "Main.h"

#include <iterator>
#include <utility>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "CheckTables.h"
#include "Controls.h"
#include "DrawingView.h"
#include "MeshWindow.h"
#include "Pravila.h"
#include "SearchWindow.h"
#include "ReportMemo.h"
#include "SpinButton.h"

namespace {

// The bad text as the message of a number entry quotes it. A very long text is
// quoted by its beginning: a box of a megabyte could not be read and takes
// seconds to lay out.
constexpr qsizetype LongestQuote = 200;

// The outer size of the window with its frame, in designed pixels.
constexpr QSize OuterSize(790, 514);

// The verdict of the checks in gbScale: the free row left of "Чертеж" (x 152), level with it.
constexpr int VerdictLeft = 8, VerdictTop = 68, VerdictWidth = 140, VerdictHeight = 17;

// The objectName of the control that shows each field, in the order of TField.
// clang-format off
constexpr std::pair<TField, const char*> FieldControls[] = {
    { TField::author,               "edInputName" },
    { TField::centreDistance,       "edInputaw" },
    { TField::ratio,                "edInputu" },
    { TField::module,               "edInputm" },
    { TField::z1,                   "edz1" },
    { TField::z2,                   "edz2" },
    { TField::estimatedZ1,          "lbRaschz1" },
    { TField::actualRatio,          "lbProvu" },
    { TField::ksi1,                 "edksi1" },
    { TField::ksi2,                 "edksi2" },
    { TField::ksiSum,               "lbksiSum" },
    { TField::shiftCandidate1,      "lbe1" },
    { TField::shiftCandidate2,      "lbe2" },
    { TField::drawingScale,         "edKoef" },
    { TField::scaledCentreDistance, "lbKoefaw" },
};
// clang-format on
static_assert(std::size(FieldControls) == FieldCount, "a control for every field");
constexpr bool InFieldOrder()
{
    for (int i = 0; i < FieldCount; ++i)
        if (int(FieldControls[i].first) != i)
            return false;
    return true;
}
static_assert(InFieldOrder(), "the controls in the order of TField");

const char* ControlName(TField field) { return FieldControls[int(field)].second; }

} // namespace

TForm1::TForm1(TMeshCalc& calc, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowMaximizeButtonHint)
    , flow_(calc, *this)
{
    flow_.SetDecimalSeparator(LocaleDecimalSeparator());
    flow_.SetLongestQuote(LongestQuote);

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Расчет параметров зубчатого зацепления"));
    resize(782, 487);
    SetWindowFace(this);
}

void TForm1::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible && !GroupBox1)
        BuildShown();
}

void TForm1::BuildShown()
{
    BuildControls();
    ConnectHandlers();
    // A child made in a shown window is shown by hand: every one that no switch has hidden. Their
    // own children show with them.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
    // The first control of the tab order starts with the focus, its text selected.
    FocusField(TField::author);
}

TForm1::~TForm1() = default;

TEdit* TForm1::FieldEdit(QWidget* parent, TField field, int left, int top, int width, int height)
{
    TEdit* edit = Edit(parent, ControlName(field), flow_.Text(field), left, top, width, height);
    fieldWidgets_[std::size_t(field)] = edit;
    return edit;
}

QLabel* TForm1::FieldLabel(QWidget* parent, TField field, int left, int top)
{
    QLabel* label = Label(parent, ControlName(field), flow_.Text(field), left, top);
    fieldWidgets_[std::size_t(field)] = label;
    return label;
}

template <class W> W* TForm1::Switched(TSwitch sw, W* widget)
{
    switchWidgets_[std::size_t(sw)] = widget;
    // Groups are created shown and buttons enabled.
    if (!flow_.IsOn(sw))
        SwitchChanged(sw, false);
    return widget;
}

void TForm1::BuildControls()
{
    const auto label = [](QWidget* parent, const char* name, const char* text, int left, int top) {
        return Label(parent, name, QString::fromUtf8(text), left, top);
    };
    // Created in tab order: Qt's focus chain follows the order of creation.
    GroupBox1 = Group(this, "GroupBox1", "Автор расчета", 0, 0, 321, 57);
    edInputName = FieldEdit(GroupBox1, TField::author, 8, 24, 209, 21);
    edInputName->setAccessibleName(GroupBox1->title());
    btName = Button(GroupBox1, "btName", "Ввод", 240, 24);

    gbInputData = Group(this, "gbInputData", "Исходные данные", 0, 64, 321, 137);
    Label1 = label(gbInputData, "Label1", "Межцентровое расстояние aw", 8, 24);
    Label2 = label(gbInputData, "Label2", "Передаточное отношение u", 8, 50);
    Label3 = label(gbInputData, "Label3", "Модуль m", 8, 76);
    edInputaw = FieldEdit(gbInputData, TField::centreDistance, 168, 22, 73, 21);
    edInputu = FieldEdit(gbInputData, TField::ratio, 168, 50, 73, 21);
    edInputm = FieldEdit(gbInputData, TField::module, 168, 76, 73, 21);
    btCalculation = Button(gbInputData, "btCalculation", "Расчет", 240, 104);
    Label1->setBuddy(edInputaw);
    Label2->setBuddy(edInputu);
    Label3->setBuddy(edInputm);

    gbTempData = Group(this, "gbTempData", "Промежуточные параметры (выбираемые)", 0, 200, 321, 145);
    Label4 = label(gbTempData, "Label4", "z1=", 8, 18);
    edz1 = FieldEdit(gbTempData, TField::z1, 40, 16, 33, 21);
    edz1->setReadOnly(true);
    sbZ1 = Spin(gbTempData, "sbZ1", 72, 17);
    Label5 = label(gbTempData, "Label5", "z2=", 8, 42);
    edz2 = FieldEdit(gbTempData, TField::z2, 40, 42, 33, 21);
    edz2->setReadOnly(true);
    sbZ2 = Spin(gbTempData, "sbZ2", 72, 43);
    Label20 = label(gbTempData, "Label20", "расчетное z1 =", 176, 20);
    lbRaschz1 = FieldLabel(gbTempData, TField::estimatedZ1, 256, 20);
    Label17 = label(gbTempData, "Label17", "проверка: u =", 176, 40);
    lbProvu = FieldLabel(gbTempData, TField::actualRatio, 256, 40);
    Label6 = label(gbTempData, "Label6", "ksi sum =", 136, 70);
    lbksiSum = FieldLabel(gbTempData, TField::ksiSum, 184, 70);
    Label8 = label(gbTempData, "Label8", "ksi1 =", 8, 74);
    edksi1 = FieldEdit(gbTempData, TField::ksi1, 40, 74, 81, 21);
    Label9 = label(gbTempData, "Label9", "ksi2 =", 8, 98);
    edksi2 = FieldEdit(gbTempData, TField::ksi2, 40, 98, 81, 21);
    edksi2->setEnabled(false);
    Label10 = label(gbTempData, "Label10", "e1 =", 136, 88);
    lbe1 = FieldLabel(gbTempData, TField::shiftCandidate1, 160, 88);
    Label11 = label(gbTempData, "Label11", "e2 =", 224, 88);
    lbe2 = FieldLabel(gbTempData, TField::shiftCandidate2, 248, 88);
    dtTabel = Button(gbTempData, "dtTabel", "Таблица", 152, 112);
    btRecalculation = Button(gbTempData, "btRecalculation", "Перерасчет", 240, 112);
    Label4->setBuddy(edz1);
    Label5->setBuddy(edz2);
    Label8->setBuddy(edksi1);
    Label9->setBuddy(edksi2);

    GroupBox4 = Group(this, "GroupBox4", "Результаты расчета", 328, 0, 449, 481);
    mmOutPut = ReportMemo(GroupBox4, "mmOutPut", 8, 16, 433, 457);
    mmOutPut->setAccessibleName(GroupBox4->title());

    btNewCalc = Button(this, "btNewCalc", "Новый", 8, 456);
    btSave = Button(this, "btSave", "Сохранить", 88, 456);
    btPrint = Button(this, "btPrint", "Печать", 168, 456);
    btExit = Button(this, "btExit", "Выход", 248, 456);

    gbScale = Group(this, "gbScale", "Выбор масштаба", 0, 344, 321, 97);
    Label14 = label(gbScale, "Label14", "Коэффициент увеличения", 8, 18);
    edKoef = FieldEdit(gbScale, TField::drawingScale, 144, 16, 33, 21);
    edKoef->setReadOnly(true);
    sbKoef = Spin(gbScale, "sbKoef", 176, 17);
    Label15 = label(gbScale, "Label15", "Межцентровое растояние на чертеже (мм) = ", 8, 40);
    lbKoefaw = FieldLabel(gbScale, TField::scaledCentreDistance, 240, 40);
    btCoefChoice = Button(gbScale, "btCoefChoice", "Выбор", 240, 64);
    btDrawing = Button(gbScale, "btDrawing", "Чертеж", 152, 64);
    // In the free room left of "Чертеж": the verdict of the checks, with their findings as its tip.
    lbChecks = Label(gbScale, "lbChecks", QString(), VerdictLeft, VerdictTop);
    lbChecks->resize(VerdictWidth, VerdictHeight);
    lbChecks->setAutoFillBackground(true);
    Label14->setBuddy(edKoef);

    // The groups and buttons in the workflow's initial state.
    Switched(TSwitch::inputGroup, gbInputData);
    Switched(TSwitch::intermediateGroup, gbTempData);
    Switched(TSwitch::scaleGroup, gbScale);
    Switched(TSwitch::calculation, btCalculation);
    Switched(TSwitch::scaleChoice, btCoefChoice);
    Switched(TSwitch::save, btSave);
    Switched(TSwitch::print, btPrint);
    Switched(TSwitch::recalculation, btRecalculation);
    for (std::size_t i = 0; i < std::size(Followers); ++i) {
        // Every follower is one of the buttons made above.
        QWidget* button = findChild<QWidget*>(QString::fromLatin1(Followers[i].name));
        Q_ASSERT(button);
        followerWidgets_[i] = button;
        button->setEnabled(flow_.IsOn(Followers[i].follows));
    }

    // Up and Down in these fields press the halves of their spin buttons.
    spinFields_ = { { { edz1, sbZ1 }, { edz2, sbZ2 }, { edKoef, sbKoef } } };
    for (const TSpinField& f : spinFields_)
        f.field->installEventFilter(this);

    // SaveDialog1 is built on the first "Сохранить": a file dialog costs a third of the start-up.
}

void TForm1::ConnectHandlers()
{
    // The workflow catches its own faults and shows them through Show().
    const auto onClick = [this](QPushButton* button, TOutcome (TWorkflow::*command)()) {
        connect(button, &QPushButton::clicked, this, [this, command] { (flow_.*command)(); });
    };
    onClick(btName, &TWorkflow::Name);
    onClick(btCalculation, &TWorkflow::Calculate);
    onClick(btNewCalc, &TWorkflow::NewCalc);
    onClick(btRecalculation, &TWorkflow::Recalculate);
    onClick(btCoefChoice, &TWorkflow::ChooseCoef);

    const auto onGuarded = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    onGuarded(btExit, &TForm1::btExitClick);
    onGuarded(dtTabel, &TForm1::dtTabelClick);
    onGuarded(btSave, &TForm1::btSaveClick);
    onGuarded(btPrint, &TForm1::btPrintClick);
    onGuarded(btDrawing, &TForm1::btDrawingClick);

    // A failing step stops the held arrow's repeat.
    const auto onStep = [this](TOutcome (TWorkflow::*command)()) {
        return [this, command] { return (flow_.*command)() != TOutcome::Fault; };
    };
    sbZ1->OnUpClick = onStep(&TWorkflow::Z1Up);
    sbZ1->OnDownClick = onStep(&TWorkflow::Z1Down);
    sbZ2->OnUpClick = onStep(&TWorkflow::Z2Up);
    sbZ2->OnDownClick = onStep(&TWorkflow::Z2Down);
    sbKoef->OnUpClick = onStep(&TWorkflow::KoefUp);
    sbKoef->OnDownClick = onStep(&TWorkflow::KoefDown);

    for (int i = 0; i < FieldCount; ++i) {
        if (auto* edit = qobject_cast<TEdit*>(fieldWidgets_[std::size_t(i)]))
            connect(edit, &QLineEdit::textChanged, this,
                [this, field = TField(i)](const QString& text) { UserEdited(field, text); });
    }
}

void TForm1::UserEdited(TField field, const QString& text)
{
    if (applying_)
        return;
    if (field == TField::ksi1)
        flow_.ChangeKsi1(text);
    else
        flow_.Edit(field, text);
}

void TForm1::SetRulesWindow(TForm2* form2) { form2_ = form2; }

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        flow_.SetDecimalSeparator(LocaleDecimalSeparator());
    QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(OuterSize.width() / 2, OuterSize.height() / 2));
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (form2_)
        form2_->close();
    if (searchWindow_)
        searchWindow_->close();
    if (meshWindow_)
        meshWindow_->close();
    QCoreApplication::quit();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // The default button: an Enter that no control took clicks "Расчет". Before
    // there is "Расчет" to click, Enter in the name clicks "Ввод".
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!gbInputData->isVisible() && focusWidget() == edInputName)
            btName->click();
        else if (btCalculation->isVisible() && btCalculation->isEnabled())
            btCalculation->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Every press, the key's auto-repeated ones too, is one event of the half.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool up = key->key() == Qt::Key_Up;
    if ((!up && key->key() != Qt::Key_Down) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    for (const TSpinField& f : spinFields_) {
        if (f.field == watched) {
            if (up)
                f.spin->StepUp();
            else
                f.spin->StepDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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

void TForm1::btExitClick() { close(); }

void TForm1::dtTabelClick()
{
    if (!form2_) {
        ownRules_ = std::make_unique<TForm2>();
        form2_ = ownRules_.get();
    }
    if (!form2_->isVisible())
        form2_->show();
}

// ---- TWorkflowView ----

void TForm1::Show(const TNotice& notice)
{
    if (notice.IsFault())
        ReportFault(this, notice.text);
    else
        MessageBox(this, notice.text);
}

void TForm1::AppendLines(const TReportText& lines) { ::AppendLines(*mmOutPut, lines); }

void TForm1::ClearReport() { mmOutPut->clear(); }

void TForm1::FocusField(TField field)
{
    auto* edit = static_cast<QLineEdit*>(fieldWidgets_[std::size_t(field)]);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void TForm1::TextChanged(TField field, const QString& text)
{
    // The workflow has already run what the change of its text raises.
    const bool outer = applying_;
    applying_ = true;
    QWidget* w = fieldWidgets_[std::size_t(field)];
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
        label->adjustSize();
    }
    applying_ = outer;
}

void TForm1::SwitchChanged(TSwitch sw, bool on)
{
    QWidget* w = switchWidgets_[std::size_t(sw)];
    if (IsGroup(sw))
        w->setVisible(on);
    else
        w->setEnabled(on);
    for (std::size_t i = 0; i < std::size(Followers); ++i) {
        // Before BuildControls has found them, Switched() sets the initial state.
        if (Followers[i].follows == sw && followerWidgets_[i])
            followerWidgets_[i]->setEnabled(on);
    }
}

void TForm1::ShowVerdict(const TMeshCalc* geometry)
{
    if (!geometry) {
        lbChecks->clear();
        lbChecks->setToolTip(QString());
        lbChecks->setPalette(palette());
        return;
    }
    const TCheckVerdict verdict = CheckVerdict(CheckRows(DesignChecks(*geometry), flow_.DecimalSeparator()));
    lbChecks->setText(verdict.text);
    QStringList tip = verdict.problems;
    tip.append(QStringLiteral("Подробно: «Чертеж»"));
    lbChecks->setToolTip(tip.join(u'\n'));
    lbChecks->setAccessibleDescription(verdict.problems.join(u'\n'));
    QPalette tint = palette();
    tint.setColor(QPalette::Window, StatusColour(verdict.worst));
    tint.setColor(QPalette::WindowText, Qt::black);
    lbChecks->setPalette(tint);
    QFont font = lbChecks->font();
    font.setBold(verdict.worst == TCheckStatus::Error);
    lbChecks->setFont(font);
}

void TForm1::GeometryChanged(const TMeshCalc* geometry)
{
    emit geometryChanged(geometry);
    ShowVerdict(geometry);
    // A window that cannot follow reports it; the command goes on.
    Guard([this, geometry] { ShowGeometry(geometry); });
}
