#pragma once
// One case of gearmesh-report: its input texts, the window's commands on them, and what the
// case prints. A case owns its workflow, so cases on different threads are independent.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include "DesignChecks.h"
#include "LoadInputs.h"
#include "MeshCalc.h"
#include "ReportText.h"
#include "SheetTables.h"
#include "WorkflowView.h"

// The texts of one case, as the options or a row of a batch file give them.
struct TCaseInputs {
    QString author = DesignedText(TField::author);
    std::optional<QString> aw, u, m, ksi1, koef;
    std::optional<std::int32_t> z1, z2;
    // A pair given by its data: m, z1, z2 and both shifts, without aw and u.
    std::optional<QString> x1, x2;
    TLoadTexts load;
    bool Given() const { return x1 || x2; }
};

// What applies to every case of a run.
struct TCaseSettings {
    QChar sep = u'.';
    bool recalc = false;
    bool checks = false; // the check tables after the report
    bool strength = false; // the load capacity after them, and in the JSON and CSV
    // Nothing of the run shows the tolerances (a text batch without the check tables, a CSV):
    // they are not computed unless the strength needs them.
    bool accuracyUnused = false;
};

struct TCaseResult {
    int exitCode = 0; // ExitOk, ExitRefused or ExitFault
    TMeshCalc record; // as the commands left it
    TReportText report; // the report's lines
    QStringList messages; // every notice shown, in order
    // The last calculated geometry when every command was done; none otherwise.
    std::optional<TMeshCalc> geometry;
    TLoadCase load; // as read
    // With the geometry, when the strength or the accuracy is asked for: the checks they start from.
    std::optional<TDesignChecks> checks;
    TPairRating rating;
};

// Reads the load inputs, then runs the window's commands in the order a user would give them:
// "Ввод" and "Расчет" (or, for a pair given by its data, its calculation), the tooth numbers, the
// typed ksi1, "Перерасчет", "Выбор"; then the strength and the accuracy asked for. The texts aw,
// u and m (or m, z1, z2, x1 and x2) must be given. `planner`, when given, plans the strength
// (a batch's worker keeps one over its rows).
TCaseResult RunCase(const TCaseInputs& inputs, const TCaseSettings& settings, TStrengthPlanner* planner = nullptr);

// The report's lines, then the check tables when they are asked for and the strength table
// when it is, of a case that was done.
TReportText CaseLines(const TCaseResult& result, const TCaseSettings& settings);
// The tables alone, appended to `to`: what CaseLines writes after the report's lines.
void AppendCaseTables(TReportText& to, const TCaseResult& result, const TCaseSettings& settings);
// The two check tables of a case that was done, with its accuracy.
QStringList CaseCheckTables(const TCaseResult& result, QChar sep);
// The same tables as the drawing's sheet sets them, as cells.
QList<TSheetTable> CaseSheetTables(const TCaseResult& result, QChar sep);
// The case's JSON object in one line without its line end; with a "row" member when given; its
// "record" is null when the case was not done.
QByteArray CaseJson(const TCaseResult& result, std::optional<qint64> row = std::nullopt);
// The same appended to `out`.
void AppendCaseJson(QByteArray& out, const TCaseResult& result, std::optional<qint64> row = std::nullopt);

// A whole number of 32 bits: optional sign and decimal digits, nothing else.
std::optional<std::int32_t> ParseInt32(const QString& text);
// The reason a tooth number `name` (an option or a column) is refused.
QString NotWholeNumber(const QString& name, const QString& text);
