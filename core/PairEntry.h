#pragma once
// A pair given by its data (a variant of the search) entered in the main
// window's workflow as a user would: aw, u and m typed, "Расчет", both tooth
// numbers set, ksi1 typed and "Перерасчет". The workflow derives ksiSum from
// aw (rounded to 4 decimals) and reads ksi2 from its 4-decimal preview, so
// many pairs cannot be reached that way; the dry run on a workflow without a
// window says which and why before anything in the window changes.

#include <cstdint>
#include <optional>

#include <QChar>
#include <QString>

#include "GivenPair.h"

// The texts and numbers the entry types and sets.
struct TPairEntry {
    QString aw, u, m, ksi1; // shortest texts that read back to the pair's doubles
    std::int32_t z1 = 0, z2 = 0;
};

// The shortest text of `value` that reads back to the same double, with `sep`.
QString ShortestText(double value, QChar sep);

// The entry of `pair`, whose centre distance (as CalcGivenPair computes it) is `aw`.
TPairEntry PairEntry(const TGivenPair& pair, double aw, QChar sep);

// Runs the entry on a workflow without a window (the author `name`, numbers with `sep`):
// nothing when the geometry it leaves has the pair's m, z1, z2, ksi1 = x1, ksi2 = x2 and aw;
// otherwise the reason, for the user.
std::optional<QString> EntryFault(const TPairEntry& entry, const TGivenPair& pair, double aw,
    const QString& name, QChar sep);
