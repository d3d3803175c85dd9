#pragma once
// The main window: its controls, its commands and the shift display.

#include <functional>
#include <string>

#include <QFont>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "MeshCalc.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TForm2;
class TSpinButton;

// An edit field that selects its whole text when it gets the focus from the
// keyboard or from the program, not from a mouse click.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// The windows' font: "MS Sans Serif" or the nearest sans-serif face.
QFont SansFont(int points);
// The program's name as message boxes show it: the executable's file name up
// to its first full stop, lower case after the first letter.
QString ProgramName();
// The modal message box with an OK button.
void MessageBox(QWidget* parent, const QString& text);
// The general fault report: an error icon, the text with a full stop appended
// when its last character sorts after ".", an OK button.
void ReportFault(QWidget* parent, const QString& text);

class TForm1 : public QWidget, public TMeshView {
    Q_OBJECT

public:
    explicit TForm1(TMeshCalc& calc, QWidget* parent = nullptr);
    ~TForm1() override;

    // The rules window that "Таблица" shows.
    void SetRulesWindow(TForm2* form2);

    // The decimal separator for reading and writing numbers.
    QChar DecimalSeparator() const { return sep_; }

    // TMeshView
    void ShowMessage(const std::string& text) override;
    void ShowShift(const TMeshCalc& calc) override;
    void ResetShift() override;
    void GeometryReady(const TMeshCalc& calc) override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Command handlers (Main.cpp).
    void btNameClick();
    void btCalculationClick();
    void btNewCalcClick();
    void btExitClick();
    void dtTabelClick();
    void edksi1Change();
    // Tooth-number steps, recalculation, drawing scale (MainAdjust.cpp).
    void sbZ1UpClick();
    void sbZ1DownClick();
    void sbZ2UpClick();
    void sbZ2DownClick();
    void btRecalculationClick();
    void sbKoefUpClick();
    void sbKoefDownClick();
    void btCoefChoiceClick();
    // Scale initialisation of a successful "Расчет": koef = 5, displays, group shown.
    void InitScale();
    // edKoef := koef, lbKoefaw := koef * aw.
    void ShowKoef();
    // Saving and printing (MainOutput.cpp).
    void btSaveClick();
    void btPrintClick();

    // Runs a handler; an exception that leaves it goes to the general fault
    // report. Returns false when the handler failed.
    bool Guard(const std::function<void()>& handler);

    // Reads a number from `field` into `target`; on a bad text shows the
    // message, focuses the field with its text selected and returns false.
    bool EditToFloat(QLineEdit* field, double& target);
    // Sets a text only when it differs, so no change event is raised otherwise.
    static void SetText(QLineEdit* field, const QString& text);
    static void SetText(QLabel* label, const QString& text);
    QString Fixed(long double value, int precision, int digits) const;
    // Appends whole lines at the end of the report memo.
    void AppendLines(const QStringList& lines);
    // Puts the focus on an edit field and selects its whole text.
    static void FocusField(QLineEdit* field);
    // Reads the decimal separator from the default locale.
    void ReadDecimalSeparator();
    void BuildControls();
    void ConnectHandlers();
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program, the rules window with it.
    void closeEvent(QCloseEvent* event) override;

    TMeshCalc& calc_;
    TForm2* form2_ = nullptr;
    QChar sep_ = u'.';
    QString badNumber_; // the message pattern of EditToFloat
    // The message for a text that is not a number: the pattern and the text in quotes.
    QString BadNumberText(const QString& text) const;
    bool placed_ = false; // centred on the screen at the first show

    // Helpers of MainAdjust.cpp.
    // One tooth-number step: z += delta, lbProvu, the field, the distribution, the buttons.
    void StepToothNumber(std::int32_t& z, std::int32_t delta, QLineEdit* field);
    // koef := koef + delta rounded to a double, then both displays.
    void StepKoef(long double delta);

    // Helpers of MainOutput.cpp.
    // SaveDialog1, built and set up on first use.
    QFileDialog* SaveDialog();
    // The full path of the last successful save; the save dialog offers it.
    QString lastSavedPath_;

public:
    // The controls; each has its member's name as objectName.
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

    QGroupBox* GroupBox4 = nullptr;
    QPlainTextEdit* mmOutPut = nullptr;
    QPushButton* btNewCalc = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btExit = nullptr;
    QFileDialog* SaveDialog1 = nullptr; // until the first "Сохранить"
};
