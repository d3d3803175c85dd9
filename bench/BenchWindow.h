#pragma once
// The main window on Qt's offscreen platform, driven through its buttons as a
// user's session would drive it, for the window benchmarks.

#include <memory>

#include <QString>

#include "Main.h"
#include "MeshCalc.h"
#include "Pravila.h"

class QTimer;

class TBenchWindow {
public:
    // Shows the window, then "Ввод" and "Расчет" on the designed inputs.
    TBenchWindow();
    // Why the window is not in the state the benchmarks want ("Расчет" done,
    // the memo filled); empty when it is.
    const QString& Fault() const { return fault_; }
    ~TBenchWindow();

    TForm1& Form() { return form_; }
    // The memo's lines: its blocks less the empty one after the last line break.
    int Lines() const;
    // Appends whole blocks ("Перерасчет" and "Выбор" in turn) until the memo
    // holds at least `lines` lines; ends with "Выбор", so saving and printing
    // are enabled. Stops with a fault when a round appends nothing.
    void FillTo(int lines);
    // Empties the memo as a user deleting all of its text would.
    void EmptyMemo();
    // Removes everything after the first `lines` lines, so a timed command
    // finds the memo as it was before the previous one.
    void TruncateTo(int lines);
    // Handles every pending event, repaints included.
    static void Settle();
    // The text of the first message box seen since the last call, closed at
    // once; empty when none appeared. A box means the window was driven into
    // a state the benchmark did not intend.
    QString TakeUnexpectedBox();
    // Paint events the memo's viewport received since the last call.
    int TakePaints();
    // How much the process's resident memory grew while this window was
    // built and filled, in MiB (what the allocator kept counts too).
    double BuildMiB() const { return buildMiB_; }

private:
    TMeshCalc calc_;
    TForm2 form2_;
    TForm1 form_;
    std::unique_ptr<QTimer> boxWatch_;
    std::unique_ptr<QObject> paintCounter_;
    QString box_;
    QString fault_;
    double buildMiB_ = 0;
    friend TBenchWindow& WindowWithLines(int lines);
};

// The process's resident memory in MiB.
double ResidentMiB();

// A window whose memo holds at least `lines` lines (none for 0), built and
// filled on first use and kept until RunWindowBenchmarks ends: filling
// 150,000 lines takes seconds.
TBenchWindow& WindowWithLines(int lines);

// The main() of a window benchmark: the offscreen platform unless another is
// set, the C locale, one QApplication around the registered benchmarks.
int RunWindowBenchmarks(int argc, char** argv);
