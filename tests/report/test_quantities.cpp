#include <bit>
#include <ostream>
#include <string_view>

#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

#include "../engine/CalculatedPair.h"
#include "CheckTables.h"
#include "Quantities.h"
#include "ReportJson.h"

// Every output of the strength and the tolerances reads its table in Quantities.h: the rows of the
// text table and of the window are the table's rows in its order, the JSON's members its keys.
// (The CSV's columns: tests/tools/test_tool_strength.cpp.)

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

template <class R> QString LabelOf(const TQuantity<R>& q, bool window)
{
    const QString words = Utf8(window && !q.window.empty() ? q.window : q.label);
    const std::string_view unit = window && !q.windowUnit.empty() ? q.windowUnit : q.unit;
    return unit.empty() ? words : words + QStringLiteral(", ") + Utf8(unit);
}

// The keys the JSON object of `table` has, sorted as QJsonObject keeps them.
template <class R, std::size_t N> QStringList JsonKeys(const TQuantity<R> (&table)[N], bool evaluated)
{
    QStringList keys;
    for (const TQuantity<R>& q : table) {
        if (!q.gearKeys[0].empty())
            keys << Utf8(q.gearKeys[0]) << Utf8(q.gearKeys[1]);
        else if (!q.key.empty() && !(q.kind == TQuantityKind::Reason && evaluated))
            keys << Utf8(q.key);
    }
    keys.sort();
    return keys;
}

struct TRated {
    TMeshCalc calc;
    TStrengthResult strength;
    TAccuracyResult accuracy;
};

// A pair under a load too small for the method (a note), or one refused for its face width of 0.
TRated Rated(double width)
{
    TRated r { Calculated({ 120, 3, 2, {}, {} }), {}, {} };
    TLoadInputs in;
    in.torque = 5;
    in.speed = 1500;
    in.width = width;
    in.gear[0].material = "18CrNiMo7-6";
    in.gear[1].material = "42CrMo4";
    const TDesignChecks checks = DesignChecks(r.calc);
    r.strength = CalcStrength(r.calc, checks, in);
    TAccuracyInputs a;
    a.width = width;
    a.allowances = { TAllowances { -0.05, -0.1 }, TAllowances { -0.06, -0.12 } };
    r.accuracy = CalcAccuracy(r.calc, checks, a);
    return r;
}

} // namespace

TEST(Quantities, StrengthRowsAreTheTablesRowsInItsOrder)
{
    const TRated r = Rated(60);
    ASSERT_TRUE(r.strength.Evaluated());
    ASSERT_NE(r.strength.notes, 0u); // the notes' rows are there too
    for (const bool window : { false, true }) {
        QStringList want;
        for (const TQuantity<TStrengthResult>& q : StrengthQuantities) {
            if (q.label.empty() || q.kind == TQuantityKind::Reason)
                continue;
            const int rows = q.kind == TQuantityKind::Notes ? std::popcount(r.strength.notes) : 1;
            for (int i = 0; i < rows; ++i)
                want << LabelOf(q, window);
        }
        QStringList got;
        for (const TStrengthRow& row : StrengthRows(r.strength, 1.0, 1.4, u'.', window))
            got << row.quantity;
        EXPECT_EQ(got, want) << window;
    }
    // A refused strength: the reason's row alone.
    const TRated refused = Rated(0);
    ASSERT_FALSE(refused.strength.Evaluated());
    const QList<TStrengthRow> rows = StrengthRows(refused.strength, 1.0, 1.4);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].quantity, LabelOf(QuantityOfKind(StrengthQuantities, TQuantityKind::Reason), false));
}

TEST(Quantities, TolerancesRowsAreTheTablesRowsInItsOrder)
{
    const TRated r = Rated(60);
    ASSERT_TRUE(r.accuracy.Evaluated());
    QStringList want;
    for (const TQuantity<TAccuracyResult>& q : AccuracyQuantities)
        if (!q.label.empty())
            want << LabelOf(q, false);
    QStringList got;
    for (const TGearDataRow& row : GearDataRows(r.calc, DesignChecks(r.calc), u'.', &r.accuracy))
        if (want.contains(row.quantity))
            got << row.quantity;
    EXPECT_EQ(got, want);
}

TEST(Quantities, JsonMembersAreTheTablesKeys)
{
    for (const double width : { 60.0, 0.0 }) {
        const TRated r = Rated(width);
        EXPECT_EQ(QJsonObject(StrengthJson(r.strength)).keys(), JsonKeys(StrengthQuantities, width > 0)) << width;
        EXPECT_EQ(QJsonObject(AccuracyJson(r.accuracy)).keys(), JsonKeys(AccuracyQuantities, width > 0)) << width;
    }
}
