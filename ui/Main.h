#pragma once
// The main window: its controls, and the workflow shown on them.

#include <array>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "Edit.h"
#include "MeshCalc.h"
#include "MessageBox.h"
#include "Sheet.h"
#include "Workflow.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDrawingPanel;
class TForm2;
class TGivenPairDialog;
class TMeshWindow;
class TSearchWindow;
class TSpinButton;
struct TGivenTexts;
struct TSearchStart;
struct TVariant;

// A button of the window that has no column of its own: it is enabled exactly
// when the switch it follows is on, through every transition.
struct TFollower {
    const char* name; // the button's objectName
    TSwitch follows;
};
// "Чертеж" opens the drawing of the pair that "Выбор" scales.
inline constexpr TFollower Followers[] = { { "btDrawing", TSwitch::scaleChoice } };

// The window copies the workflow's texts and switches to its widgets as they
// change, hands the user's texts and clicks to the workflow, and shows its
// messages and faults in message boxes.
class TForm1 : public QWidget, private TWorkflowView {
    Q_OBJECT

public:
    explicit TForm1(TMeshCalc& calc, QWidget* parent = nullptr);
    ~TForm1() override;

    // The first show asks the window system to map the window and then makes its controls: the
    // window manager maps it while they are built, and the first paint, which waits for both,
    // comes sooner. The controls exist once show() has returned.
    void setVisible(bool visible) override;

    // The rules window that "Таблица" shows. Without one the window makes its own on the first
    // "Таблица".
    void SetRulesWindow(TForm2* form2);
    // The rules window: the one set, or the window's own once "Таблица" has made it; nullptr before.
    TForm2* RulesWindow() const { return form2_; }

    // The decimal separator for reading and writing numbers.
    QChar DecimalSeparator() const { return flow_.DecimalSeparator(); }
    // The workflow behind the window.
    const TWorkflow& Workflow() const { return flow_; }
    // The window "Картина зацепления", once "Чертеж" has made it; nullptr before.
    TMeshWindow* MeshWindow() const { return meshWindow_.get(); }
    // The window "Подбор зацепления", once "Подбор…" has made it; nullptr before.
    TSearchWindow* SearchWindow() const { return searchWindow_.get(); }
    // The day the drawing's title block gives; today unless set.
    void SetClock(TClock clock);

signals:
    // The workflow's Geometry() has changed; `geometry` is null when there is none.
    void geometryChanged(const TMeshCalc* geometry);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Up and Down in the fields of the spin buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program, the rules window with it.
    void closeEvent(QCloseEvent* event) override;

private:
    // TWorkflowView
    void Show(const TNotice& notice) override;
    void AppendLines(const TReportText& lines) override;
    void ClearReport() override;
    void FocusField(TField field) override;
    void TextChanged(TField field, const QString& text) override;
    void SwitchChanged(TSwitch sw, bool on) override;
    void GeometryChanged(const TMeshCalc* geometry) override;

    // Handlers of the window's own commands.
    void btExitClick();
    void dtTabelClick();
    // Saving and printing (MainOutput.cpp).
    void btSaveClick();
    void btPrintClick();
    // "Чертеж" and the window it shows (MainDrawing.cpp).
    void btDrawingClick();
    // lbChecks says what the checks of `geometry` found; nothing when there is none.
    void ShowVerdict(const TMeshCalc* geometry);
    // The mesh window shows `geometry` (the workflow's Geometry()); nothing when there is none.
    void ShowGeometry(const TMeshCalc* geometry);
    // "Печать" of the drawing: the sheet on the default printer's page.
    void PrintSheet();
    // "Подбор…" and the search window's requests (MainSearch.cpp).
    void OpenSearch();
    // The inputs the search takes: the main window's aw, u, m and the load tab's.
    TSearchStart SearchStart() const;
    // The mesh window shows the pair of `variant`, the workflow's geometry staying as it is.
    void ShowVariant(const TVariant& variant);
    // "В расчет": the workflow calculates the pair of `variant`, through the rules when they reach
    // its very record, else as a pair given by its data.
    void EnterVariant(const TVariant& variant);
    // Whether the inputs are open to an entry ("Ввод" done); otherwise a message over `over` says
    // that `what` cannot be entered yet.
    bool EntryOpen(QWidget* over, const QString& what);
    // "Пара…" of the mesh window and its dialog (MainGiven.cpp).
    void OpenGivenPair();
    // The pair given by `texts` calculated as the command line's given pair; false, with the
    // command line's message over `over` and nothing changed, when it is refused.
    bool EnterGivenPair(const TGivenTexts& texts, QWidget* over);

    // Runs a handler; an exception that leaves it goes to the general fault
    // report. Returns false when the handler failed.
    bool Guard(const std::function<void()>& handler);

    // The controls at the first show, in the workflow's state, the first field focused.
    void BuildShown();
    void BuildControls();
    void ConnectHandlers();
    // An edit field or a label that shows a text of the workflow.
    TEdit* FieldEdit(QWidget* parent, TField field, int left, int top, int width, int height);
    QLabel* FieldLabel(QWidget* parent, TField field, int left, int top);
    // Registers a group or a button as the widget of a switch, in its initial state.
    template <class W> W* Switched(TSwitch sw, W* widget);
    // The user's text of an edit field goes to the workflow.
    void UserEdited(TField field, const QString& text);

    TWorkflow flow_;
    TForm2* form2_ = nullptr;
    std::unique_ptr<TForm2> ownRules_; // made by the first "Таблица" when none was set
    bool placed_ = false; // centred on the screen at the first show
    bool applying_ = false; // a text of the workflow is being copied to its widget
    std::array<QWidget*, FieldCount> fieldWidgets_ {};
    std::array<QWidget*, SwitchCount> switchWidgets_ {};
    // The buttons of Followers, in its order.
    std::array<QWidget*, std::size(Followers)> followerWidgets_ {};
    // The fields whose spin button Up and Down press.
    struct TSpinField {
        QWidget* field;
        TSpinButton* spin;
    };
    std::array<TSpinField, 3> spinFields_ {};

    std::unique_ptr<TMeshWindow> meshWindow_; // made by the first "Чертеж"
    TDrawingPanel* drawingPanel_ = nullptr; // inside meshWindow_
    TClock clock_ = Today;
    std::unique_ptr<TSearchWindow> searchWindow_; // made by the first "Подбор…"; destroyed first
    TGivenPairDialog* givenDialog_ = nullptr; // made by the first "Пара…", inside meshWindow_

    // Helpers of MainOutput.cpp.
    // SaveDialog1, built and set up on first use.
    QFileDialog* SaveDialog();
    // The full path of the last successful save; the save dialog offers it.
    QString lastSavedPath_;

public:
    // The controls; each has its member's name as objectName. Null until the first show.
    QGroupBox* GroupBox1 = nullptr;
    TEdit* edInputName = nullptr;
    QPushButton* btName = nullptr;

    QGroupBox* gbInputData = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TEdit* edInputaw = nullptr;
    TEdit* edInputu = nullptr;
    TEdit* edInputm = nullptr;
    QPushButton* btCalculation = nullptr;

    QGroupBox* gbTempData = nullptr;
    QLabel* Label4 = nullptr;
    TEdit* edz1 = nullptr;
    TSpinButton* sbZ1 = nullptr;
    QLabel* Label5 = nullptr;
    TEdit* edz2 = nullptr;
    TSpinButton* sbZ2 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* lbRaschz1 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* lbProvu = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lbksiSum = nullptr;
    QLabel* Label8 = nullptr;
    TEdit* edksi1 = nullptr;
    QLabel* Label9 = nullptr;
    TEdit* edksi2 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* lbe1 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* lbe2 = nullptr;
    QPushButton* dtTabel = nullptr;
    QPushButton* btRecalculation = nullptr;

    QGroupBox* gbScale = nullptr;
    QLabel* Label14 = nullptr;
    TEdit* edKoef = nullptr;
    TSpinButton* sbKoef = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* lbKoefaw = nullptr;
    QPushButton* btCoefChoice = nullptr;
    QPushButton* btDrawing = nullptr;
    QLabel* lbChecks = nullptr; // what the checks found, beside "Чертеж"

    QGroupBox* GroupBox4 = nullptr;
    QPlainTextEdit* mmOutPut = nullptr;
    QPushButton* btNewCalc = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btExit = nullptr;
    QFileDialog* SaveDialog1 = nullptr; // until the first "Сохранить"
};
