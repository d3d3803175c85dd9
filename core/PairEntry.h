#pragma once
// A pair given by its data (a variant of the search) entered in the main
// window's workflow as a user would: aw, u and m typed, "Расчет", both tooth
// numbers set, ksi1 typed and "Перерасчет"; the dry run on a workflow without a
// window says whether that reaches the pair before anything in the window changes.

#include <cstdint>
#include <optional>

#include <QChar>
#include <QString>

#include "CasePipeline.h"
#include "GivenPair.h"

// The texts and numbers the entry types and sets.
struct TPairEntry {
    QString aw, u, m; // shortest texts that read back to the pair's doubles
    QString ksi1; // ShiftText: the rules reach the pair only when it reads back to x1
    std::int32_t z1 = 0, z2 = 0;
};

// The shortest text of `value` that reads back to the same double, with `sep`.
QString ShortestText(double value, QChar sep);

// The decimals of a shift as the search's window shows it and the entry types it: those the
// workflow rounds ksiSum to.
inline constexpr int ShiftDecimals = 4;
// A shift x with ShiftDecimals decimals and `sep` (a zero with no sign).
QString ShiftText(double x, QChar sep);

// The entry of `pair`, whose centre distance (as CalcGivenPair computes it) is `aw`.
TPairEntry PairEntry(const TGivenPair& pair, double aw, QChar sep);

// The texts of `pair` as the command line's given pair takes them: the shortest that read back.
TGivenTexts GivenTexts(const TGivenPair& pair, QChar sep);

// `a` holds the very pair of `b`, whatever the drawing scale of each.
bool SamePairAs(TMeshCalc a, const TMeshCalc& b);

// Runs the entry on a workflow without a window (the author `name`, numbers with `sep`): why the
// rules do not reach the pair, or nothing when the geometry they leave is the very record the
// pair given by its data has (CalcGivenPair), the drawing scale aside. The workflow derives ksiSum
// from aw (rounded to 4 decimals) and reads ksi2 from its 4-decimal preview, so many pairs it
// reaches only nearly; those are entered as given pairs.
std::optional<QString> TryEntry(const TPairEntry& entry, const TGivenPair& pair, double aw, const QString& name, QChar sep);
