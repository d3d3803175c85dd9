#pragma once
// One case of the designer's workflow: its input texts, the pair (chosen by the rules, or given
// by its data), its design checks, its load capacity and accuracy as asked for, and what the
// views show of it. The tool, a batch's rows and the mesh window go through it; a case owns its
// workflow, so cases on different threads are independent.

#include <cstdint>
#include <optional>

#include <QString>

#include "CaseData.h"
#include "LoadInputs.h"
#include "WorkflowView.h"

// How a case ended: every command done, a refusal (a message, a text that is no number), or an
// arithmetic fault.
enum class TCaseStatus { Done, Refused, Fault };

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

// A case as it was run, and how it ended.
struct TCaseResult : TCaseData {
    TCaseStatus status = TCaseStatus::Done;
};

// Reads the load inputs, then runs the window's commands in the order a user would give them:
// "Ввод" and "Расчет" (or, for a pair given by its data, its calculation), the tooth numbers, the
// typed ksi1, "Перерасчет", "Выбор"; then the strength and the accuracy asked for. The texts aw,
// u and m (or m, z1, z2, x1 and x2) must be given. `planner`, when given, plans the strength
// (a batch's worker keeps one over its rows).
TCaseResult RunCase(const TCaseInputs& inputs, const TCaseSettings& settings, TStrengthPlanner* planner = nullptr);

// The texts of a pair given by its data, as a window's fields hold them.
struct TGivenTexts {
    QString m, z1, z2, x1, x2;
};
// A whole number of 32 bits: optional sign and decimal digits, nothing else.
std::optional<std::int32_t> ParseInt32(const QString& text);
// The case of the command line's given pair for `texts`, by `author` with the separator `sep`, run
// aside: why it is refused, in the command line's words (a tooth number that is no whole number
// as a text that is no number), or nothing when the workflow calculates it.
std::optional<QString> GivenPairRefusal(const TGivenTexts& texts, const QString& author, QChar sep);

// A calculated pair's design checks with its load capacity and accuracy.
struct TRatedPair {
    TDesignChecks checks;
    TPairRating rating;
};
// The checks of a calculated pair, then its load capacity and accuracy as `load` asks. Never throws.
TRatedPair RatePair(const TMeshCalc& calc, const TLoadCase& load);
// The load capacity and accuracy of a calculated pair with its checks, into `rating`, whose
// results are made in place (it holds nothing yet); the strength planned by `planner` when one
// is given (a batch's rows, which often repeat their load). Never throws.
void RatePair(TPairRating& rating, const TMeshCalc& calc, const TDesignChecks& checks, const TLoadCase& load,
    TStrengthPlanner* planner = nullptr);
