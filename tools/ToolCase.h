#pragma once
// One case of gearmesh-report: its input texts, the window's commands on them, and what the
// case prints. A case owns its workflow, so cases on different threads are independent.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include "CaseData.h"
#include "LoadInputs.h"
#include "WorkflowView.h"

// The texts of one case, as the options or a row of a batch file give them.
struct TCaseInputs {
    QString author = DesignedText(TField::edInputName);
    std::optional<QString> aw, u, m, ksi1, koef;
    std::optional<std::int32_t> z1, z2;
    // A pair given by its data: m, z1, z2 and both shifts, without aw and u.
    std::optional<QString> x1, x2;
    TLoadTexts load;
    bool Given() const { return x1 || x2; }
};

// A case as it was run, and its exit code.
struct TCaseResult : TCaseData {
    int exitCode = 0; // ExitOk, ExitRefused or ExitFault
};

// Reads the load inputs, then runs the window's commands in the order a user would give them:
// "Ввод" and "Расчет" (or, for a pair given by its data, its calculation), the tooth numbers, the
// typed ksi1, "Перерасчет", "Выбор"; then the strength and the accuracy asked for. The texts aw,
// u and m (or m, z1, z2, x1 and x2) must be given. `planner`, when given, plans the strength
// (a batch's worker keeps one over its rows).
TCaseResult RunCase(const TCaseInputs& inputs, const TCaseSettings& settings, TStrengthPlanner* planner = nullptr);

// A whole number of 32 bits: optional sign and decimal digits, nothing else.
std::optional<std::int32_t> ParseInt32(const QString& text);
// The reason a tooth number `name` (an option or a column) is refused.
QString NotWholeNumber(const QString& name, const QString& text);
