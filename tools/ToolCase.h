#pragma once
// One case of gearmesh-report: its input texts, the window's commands on them, and what the
// case prints. A case owns its workflow, so cases on different threads are independent.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include "MeshCalc.h"
#include "WorkflowView.h"

// The texts of one case, as the options or a row of a batch file give them.
struct TCaseInputs {
    QString author = DesignedText(TField::edInputName);
    std::optional<QString> aw, u, m, ksi1, koef;
    std::optional<std::int32_t> z1, z2;
};

// What applies to every case of a run.
struct TCaseSettings {
    QChar sep = u'.';
    bool recalc = false;
    bool checks = false; // the check tables after the report
};

struct TCaseResult {
    int exitCode = 0; // ExitOk, ExitRefused or ExitFault
    TMeshCalc record; // as the commands left it
    QStringList report; // the report's lines
    QStringList messages; // every notice shown, in order
    // The last calculated geometry when every command was done; none otherwise.
    std::optional<TMeshCalc> geometry;
};

// Runs the window's commands in the order a user would give them: "Ввод" and "Расчет", the
// tooth numbers, the typed ksi1, "Перерасчет", "Выбор". The texts aw, u and m must be given.
TCaseResult RunCase(const TCaseInputs& inputs, const TCaseSettings& settings);

// The report's lines, then the check tables when they are asked for and the case was done.
QStringList CaseLines(const TCaseResult& result, const TCaseSettings& settings);
// `lines` each ended by '\n', in UTF-8.
QByteArray LinesText(const QStringList& lines);
// The case's JSON object in one line without its line end; with a "row" member when given, and
// then a "record" of null when the case was not done.
QByteArray CaseJson(const TCaseResult& result, std::optional<qint64> row = std::nullopt);

// A whole number of 32 bits: optional sign and decimal digits, nothing else.
std::optional<std::int32_t> ParseInt32(const QString& text);
// The reason a tooth number `name` (an option or a column) is refused.
QString NotWholeNumber(const QString& name, const QString& text);
