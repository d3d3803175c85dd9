#pragma once
// The main window's workflow without the window: the commands "Ввод",
// "Расчет", the tooth-number steps, the change of ksi1, "Перерасчет", the
// koef steps, "Выбор" and "Новый", on one calculation record. It holds every
// text and switch the commands read and write and tells a TWorkflowView what
// changes. One object serves one case: it has no global state, needs no
// QCoreApplication, and objects on different threads are independent.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

#include "MeshCalc.h"
#include "StateTable.h"
#include "Texts.h"
#include "WorkflowView.h"

// How a command ended.
enum class TOutcome {
    Done,
    Stopped, // a message was shown and the command ended there
    Fault, // an error ended the command; the general fault report was shown
};

// A fixed number format of the window, as precision and decimals of FormatFixed.
struct TFixedFormat {
    int precision, digits;
};

class TWorkflow {
public:
    // Works on `calc`, which the owner keeps; tells `view` what changes.
    TWorkflow(TMeshCalc& calc, TWorkflowView& view);
    TWorkflow(const TWorkflow&) = delete;
    TWorkflow& operator=(const TWorkflow&) = delete;

    // ---- Settings ----
    // The decimal separator for reading and writing numbers ("." at first).
    void SetDecimalSeparator(QChar sep) { sep_ = sep; }
    QChar DecimalSeparator() const { return sep_; }
    // The longest text the bad-number message quotes whole (no limit at first).
    void SetLongestQuote(qsizetype longest) { longestQuote_ = longest; }

    // ---- What the commands read and write ----
    const QString& Text(TField field) const
    {
        TFieldText& t = texts_[std::size_t(field)];
        if (t.pending != TPending::None)
            MakeText(t);
        return t.text;
    }
    bool IsOn(TSwitch sw) const { return switches_[std::size_t(sw)]; }
    const TSwitches& Switches() const { return switches_; }
    TMeshCalc& Record() { return calc_; }
    const TMeshCalc& Record() const { return calc_; }
    // The record as the last successful "Расчет" or "Перерасчет" left it, with
    // the koef shown since; nothing at the start, after "Новый" and after a
    // geometry that faulted.
    const std::optional<TMeshCalc>& Geometry() const { return geometry_; }

    // The user's text in an input field (author, centreDistance, ratio, module; for the
    // tool also drawingScale). No command runs. For ksi1 use ChangeKsi1.
    void Edit(TField field, const QString& text);

    // ---- The commands; each shows its messages and faults through the view ----
    TOutcome Name(); // "Ввод"
    TOutcome Calculate(); // "Расчет"
    // "Расчет" of a pair given by its data: the module's text, the tooth numbers and the texts
    // of both shifts, written into module, ksi1 and ksi2 as typed. The centre distance and the
    // ratio follow; the header's input line shows them in the general format. A text that is
    // not a number or a pair without a working angle stops with its message.
    TOutcome CalculateGiven(
        const QString& m, std::int32_t z1, std::int32_t z2, const QString& x1, const QString& x2);
    TOutcome Z1Up();
    TOutcome Z1Down();
    TOutcome Z2Up();
    TOutcome Z2Down();
    // Both tooth numbers at once, then the distribution for the pair, as a step does.
    TOutcome SetToothNumbers(std::int32_t z1, std::int32_t z2);
    // The text of ksi1 has changed to `text`: the ksi2 that goes with it.
    TOutcome ChangeKsi1(const QString& text);
    TOutcome Recalculate(); // "Перерасчет"
    TOutcome KoefUp();
    TOutcome KoefDown();
    TOutcome ChooseCoef(); // "Выбор"
    TOutcome NewCalc(); // "Новый"

private:
    class TMeshAdapter;
    friend class TMeshAdapter;

    // Runs a command; an error that leaves it is shown as a fault.
    template <class F> TOutcome Run(F&& command);
    void Notify(const TNotice& notice) { view_.Show(notice); }
    // Sets a text only when it differs; a new text of ksi1 raises its change.
    void SetText(TField field, const QString& text);
    // A text as the user would have typed it: a watching view shows it, no change is raised.
    void Type(TField field, const QString& text);
    // The text of a number in a fixed format, or of a tooth number; made at once for a watched
    // field, when it is read otherwise.
    void SetNumber(TField field, long double value, TFixedFormat format);
    void SetCount(TField field, std::int32_t count);
    // Whether a field's texts are made when they are set: the view watches them, or a change of
    // the text raises an event (ksi1).
    bool Watched(TField field) const { return field == TField::ksi1 || view_.WatchesTexts(); }
    void Apply(TTransition transition);
    // The lines `compose` writes into the block, appended whole: a fault while composing
    // appends nothing.
    template <class Compose> void Append(Compose&& compose)
    {
        if (TReportText* report = view_.ReportText()) {
            TAppendGuard guard(*report);
            std::forward<Compose>(compose)(*report);
            guard.Done();
            return;
        }
        block_.Clear();
        std::forward<Compose>(compose)(block_);
        view_.AppendLines(block_);
    }
    QString Fixed(long double value, TFixedFormat format) const;
    // actualRatio := z2 / z1.
    void ShowRatio();
    // Reads a number from a field into `target`; on a bad text shows the
    // message, focuses the field and returns false, leaving `target` alone.
    bool ReadNumber(TField field, double& target);
    // Whether the author field holds no control character; otherwise shows why and focuses it.
    bool NameFits();

    // The closing step of CalcKsi, by its outcome.
    void ShowShift();
    void ResetShift();
    // The change event of ksi1.
    void Ksi1Changed();
    // One step or setting of the pair; rewrites the fields given.
    TOutcome ChangePair(std::int32_t z1, std::int32_t z2, bool rewriteZ1, bool rewriteZ2);
    // CalcGeometry with the results block; a fault leaves no geometry.
    void RunGeometry();
    void InitScale();
    // koef := koef + delta rounded to a double, then both displays.
    TOutcome StepKoef(long double delta);
    // drawingScale := koef, scaledCentreDistance := koef * aw.
    void ShowKoef();
    // Geometry() takes the koef now in the record.
    void FollowKoef();
    void SetGeometry(std::optional<TMeshCalc> geometry);

    // A field's text, or the number it is to show: invariant, a watched field is never pending.
    enum class TPending : std::uint8_t { None, Fixed, Count };
    struct TFieldText {
        QString text;
        TPending pending = TPending::None;
        TFixedFormat format {};
        QChar sep = u'.'; // at the time the number was set
        long double value = 0;
    };
    static void MakeText(TFieldText& t);

    TMeshCalc& calc_;
    TWorkflowView& view_;
    QChar sep_ = u'.';
    qsizetype longestQuote_ = QuoteWhole;
    mutable std::array<TFieldText, FieldCount> texts_;
    TSwitches switches_ {};
    std::optional<TMeshCalc> geometry_;
    TReportText block_; // the block being appended, its room kept for the next
};

// A view that keeps what it is told: the report since it was last emptied and
// every notice in order. For runs without a window. The report is kept as its lines
// (`Report` = QStringList) or as its UTF-8 (TReportText), as the tool writes it.
template <class Report> class TRecordingViewOf : public TWorkflowView {
public:
    void Show(const TNotice& notice) override { notices.push_back(notice); }
    void AppendLines(const TReportText& lines) override { Add(report, lines); }
    void ClearReport() override { report = Report(); }

    Report report;
    std::vector<TNotice> notices;

private:
    static void Add(QStringList& to, const TReportText& lines) { to += lines.Lines(); }
    static void Add(TReportText& to, const TReportText& lines) { to.Append(lines); }
};
using TRecordingView = TRecordingViewOf<QStringList>;
// The tool's: the report as the UTF-8 it writes, each block written into it, and no text watched.
class TTextRecordingView : public TRecordingViewOf<TReportText> {
public:
    TReportText* ReportText() override { return &report; }
    bool WatchesTexts() const override { return false; }
};

// One case without a window: its own record, a recording view and the workflow on them.
template <class View> struct TRecordedWorkflowOf {
    TMeshCalc calc;
    View view;
    TWorkflow flow { calc, view };
};
using TRecordedWorkflow = TRecordedWorkflowOf<TRecordingView>;
using TRecordedTextWorkflow = TRecordedWorkflowOf<TTextRecordingView>;
