#pragma once
// A pair given by its data (a variant of the search) entered in the main
// window's workflow as a user would: aw, u and m typed, "Расчет", both tooth
// numbers set, ksi1 typed and "Перерасчет". The workflow derives ksiSum from
// aw (rounded to 4 decimals) and reads ksi2 from its 4-decimal preview, so
// a pair is reached to 4 decimals: ksi1 is typed with them, as the search's table
// shows it. The dry run on a workflow without a window says which and why before
// anything in the window changes. A pair reached to the digits shown is entered
// without a word; one whose ksi2 shows other digits after that rounding is entered,
// and the difference said.

#include <cstdint>
#include <optional>

#include <QChar>
#include <QString>

#include "GivenPair.h"

// The texts and numbers the entry types and sets.
struct TPairEntry {
    QString aw, u, m; // shortest texts that read back to the pair's doubles
    QString ksi1; // ShiftText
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

// What the entry of a pair reaches.
struct TEntryOutcome {
    std::optional<QString> refused; // the entry cannot reach the pair: why, for the user
    std::optional<QString> rounded; // it reaches the pair but for ksi2's digits shown: the difference
};

// The largest difference of ksi2 the workflow's rounding of ksiSum to 4 decimals makes, with
// the rounding of the double ksi1 and of the sum: half a unit of the 4th decimal and a margin.
// ksi1 typed to 4 decimals adds its own difference.
inline constexpr double KsiSumRounding = 0.5e-4 * (1.0 + 1e-9);

// Runs the entry on a workflow without a window (the author `name`, numbers with `sep`). It
// reaches the pair when the geometry it leaves has the pair's m, z1, z2, aw, ksi1 as typed and
// ksi2 with the ShiftText of x2; with ksi2 off by no more than KsiSumRounding and the
// difference of ksi1 it reaches it but for those digits.
TEntryOutcome TryEntry(const TPairEntry& entry, const TGivenPair& pair, double aw, const QString& name, QChar sep);
