#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "MeshCalc.h"
#include "RecordingView.h"

namespace {

struct Outcome {
    TMeshCalc calc;
    RecordingView view;
    bool ok = false;
    std::optional<TFaultKind> fault;
};

Outcome Select(double aw, double u, double m)
{
    Outcome r;
    r.calc.aw = aw;
    r.calc.u = u;
    r.calc.m = m;
    try {
        r.ok = SelectToothNumbers(r.calc, r.view);
    } catch (const TFloatFault& e) {
        r.fault = e.kind();
    }
    return r;
}

std::optional<TFaultKind> Geometry(TMeshCalc& c, RecordingView& v)
{
    try {
        CalcGeometry(c, v);
    } catch (const TFloatFault& e) {
        return e.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(Record, HoldsThirtySixDoublesAndTwoIntsInOrderAllZero)
{
    static_assert(sizeof(TMeshCalc) == 36 * sizeof(double) + 2 * sizeof(std::int32_t));
    static_assert(offsetof(TMeshCalc, e2) == 10 * sizeof(double));
    static_assert(offsetof(TMeshCalc, z1) == 11 * sizeof(double));
    static_assert(offsetof(TMeshCalc, z2) == 11 * sizeof(double) + 4);
    static_assert(offsetof(TMeshCalc, t) == 12 * sizeof(double));
    static_assert(offsetof(TMeshCalc, koef) == 35 * sizeof(double) + 8);
    const TMeshCalc c {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
    for (std::size_t i = 0; i < sizeof c; ++i)
        ASSERT_EQ(bytes[i], 0u) << "byte " << i;
}

// Tooth-number selection: which pair is accepted, and what a failure leaves.
struct SelectCase {
    double aw, u, m;
    bool ok;
    std::int32_t z1, z2;
    const char* message; // the first message shown, or nullptr
};

class SelectTable : public ::testing::TestWithParam<SelectCase> { };

TEST_P(SelectTable, ChoosesThePair)
{
    const auto& c = GetParam();
    Outcome r = Select(c.aw, c.u, c.m);
    EXPECT_FALSE(r.fault);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.calc.z1, c.z1);
    EXPECT_EQ(r.calc.z2, c.z2);
    if (c.message) {
        ASSERT_EQ(r.view.messages.size(), 1u);
        EXPECT_EQ(r.view.messages[0], c.message);
    } else {
        EXPECT_TRUE(r.view.messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Selection, SelectTable,
    ::testing::Values(SelectCase { 195, 2, 8, true, 16, 32, nullptr }, // E = 16.25
        SelectCase { 99, 2, 4, true, 16, 32, nullptr }, // E = 16.5: ties to even
        SelectCase { 105, 2, 4, true, 18, 36, nullptr }, // E = 17.5
        SelectCase { 100, 2.5, 2, true, 30, 75, nullptr }, // 29 rejected
        SelectCase { 100, 2.25, 2, true, 32, 72, nullptr }, // 31 rejected
        SelectCase { 37.5, 2.125, 2, false, 16, 34, MsgImpossible }, // the fifth candidate; x > 1
        SelectCase { 28.125, 2.125, 2, false, 14, 0, MsgNoPair }, // five rejections: R + 5
        SelectCase { 100, 3.2, 2, false, 29, 0, MsgNoPair }, // no exact double form
        SelectCase { 5, 2, 8, true, 0, 0, nullptr }, // z1 = 0 accepted at once
        SelectCase { 0, 2, 8, false, 0, 0, MsgImpossible }, // 0/0 in the angle
        SelectCase { 10, 2, 8, false, 1, 2, MsgImpossible })); // x > 1; no further candidate

TEST(Selection, NoPairLeavesTheEarlierZ2)
{
    Outcome r = Select(195, 2, 8);
    r.calc.aw = 100;
    r.calc.u = 3.2;
    r.calc.m = 2;
    EXPECT_FALSE(SelectToothNumbers(r.calc, r.view));
    EXPECT_EQ(r.calc.z1, 29);
    EXPECT_EQ(r.calc.z2, 32);
}

TEST(Selection, ZeroDivisorInTheEstimateFaultsBeforeAnyField)
{
    struct {
        double aw, u, m;
        TFaultKind kind;
    } cases[] = { { 195, 2, 0, TFaultKind::ZeroDivide }, { 195, -1, 8, TFaultKind::ZeroDivide },
        { 0, 2, 0, TFaultKind::InvalidOp }, { 1e300, 2, 1e-300, TFaultKind::InvalidOp } };
    for (const auto& c : cases) {
        Outcome r = Select(c.aw, c.u, c.m);
        EXPECT_EQ(r.fault, c.kind) << c.aw << " " << c.u << " " << c.m;
        EXPECT_EQ(r.calc.z1, 0);
        EXPECT_EQ(r.calc.z2, 0);
        EXPECT_TRUE(r.view.messages.empty());
    }
}

// The shift distribution, one case for each row of the decision table.
struct KsiCase {
    double aw, u, m;
    std::int32_t z1, z2;
    double ksiSum, e1, e2, ksi1, ksi2;
};

class KsiTable : public ::testing::TestWithParam<KsiCase> { };

TEST_P(KsiTable, DistributesTheShift)
{
    const auto& c = GetParam();
    Outcome r = Select(c.aw, c.u, c.m);
    ASSERT_TRUE(r.ok) << (r.view.messages.empty() ? "" : r.view.messages[0]);
    EXPECT_EQ(r.calc.z1, c.z1);
    EXPECT_EQ(r.calc.z2, c.z2);
    EXPECT_EQ(r.calc.ksiSum, c.ksiSum);
    EXPECT_EQ(r.calc.e1, c.e1);
    EXPECT_EQ(r.calc.e2, c.e2);
    EXPECT_EQ(r.calc.ksi1, c.ksi1);
    EXPECT_DOUBLE_EQ(r.calc.ksi2, c.ksi2);
    // ksi2 is one subtraction of the stored doubles.
    EXPECT_EQ(r.calc.ksi2, static_cast<double>(static_cast<long double>(r.calc.ksiSum) - r.calc.ksi1));
    EXPECT_EQ(r.calc.e1, r.calc.ksiSum / 2);
    EXPECT_EQ(r.calc.invAlf, 0.014904383867336446);
    EXPECT_EQ(r.view.shifts, 1);
    EXPECT_TRUE(r.view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Distribution, KsiTable,
    ::testing::Values( // ksiSum > 0, z1 <= 16, e2 < e1
        KsiCase { 195, 2, 8, 16, 32, 0.396, 0.198, 0.05882, 0.198, 0.198 },
        // ksiSum > 0, z1 <= 16, e2 > e1
        KsiCase { 31, 2, 2, 10, 20, 0.5567, 0.27835, 0.41176, 0.41176, 0.14494 },
        // ksiSum < 0, z1 <= 16
        KsiCase { 29, 2, 2, 10, 20, -0.4277, -0.21385, 0.41176, 0.41176, -0.83946 },
        // ksiSum > 0, z1 >= 18
        KsiCase { 100, 2, 2, 33, 66, 0.5184, 0.2592, -0.94118, 0.2592, 0.2592 },
        // ksiSum < 0, z1 >= 18, |e2| > |e1|
        KsiCase { 98, 2, 2, 33, 66, -0.4802, -0.2401, -0.94118, -0.2401, -0.2401 },
        // ksiSum < 0, z1 >= 18, |e2| < |e1|
        KsiCase { 53, 2, 2, 18, 36, -0.4625, -0.23125, -0.05882, -0.05882, -0.40368 },
        // ksiSum < 0, z1 = 17
        KsiCase { 50.5, 2, 2, 17, 34, -0.2404, -0.1202, 0, 0, -0.2404 },
        // ksiSum = 0, z1 >= 17
        KsiCase { 120, 3, 3, 20, 60, 0, 0, -0.17647, 0, 0 },
        // ksiSum = 0, z1 <= 16
        KsiCase { 60, 1, 4, 15, 15, 0, 0, 0.11765, 0.11765, -0.11765 },
        // z1 = z2 = 0: x = 0, Alfsb = pi/2
        KsiCase { 5, 2, 8, 0, 0, 0, 0, 1, 1, -1 }));

TEST(Distribution, DefaultAngleAndInvolutes)
{
    Outcome r = Select(195, 2, 8);
    EXPECT_NEAR(r.calc.Alfsb, 0.389139653623561, 1e-15);
    EXPECT_NEAR(r.calc.invAlfsb, 0.0209099010403965, 1e-16);
    Outcome z0 = Select(5, 2, 8);
    EXPECT_EQ(z0.calc.Alfsb, static_cast<double>(PiHalf));
}

TEST(Distribution, RefusalsLeaveTheShiftsOfTheEarlierCalculation)
{
    struct {
        double aw;
        const char* message;
        bool reset;
    } cases[] = { { 52, MsgZ17, false }, { 51, MsgE1E2, false } };
    for (const auto& c : cases) {
        TMeshCalc calc;
        calc.ksi1 = 0.125;
        calc.ksi2 = -0.5;
        calc.aw = c.aw;
        calc.u = 2;
        calc.m = 2;
        RecordingView view;
        EXPECT_FALSE(SelectToothNumbers(calc, view));
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0], c.message);
        EXPECT_EQ(view.resets, 0);
        EXPECT_EQ(view.shifts, 0);
        EXPECT_EQ(calc.z1, 17);
        EXPECT_EQ(calc.z2, 34);
        EXPECT_EQ(calc.ksi1, 0.125);
        EXPECT_EQ(calc.ksi2, -0.5);
        // The six fields before the table are written.
        EXPECT_NE(calc.Alfsb, 0.0);
        EXPECT_EQ(calc.invAlf, 0.014904383867336446);
        EXPECT_EQ(calc.e2, 0.0);
    }
    TMeshCalc z17;
    z17.aw = 52;
    z17.u = 2;
    z17.m = 2;
    RecordingView v;
    SelectToothNumbers(z17, v);
    EXPECT_EQ(z17.ksiSum, 0.5347);
}

TEST(Distribution, AngleFaultChangesNoFieldAndResetsTheDisplayAfterTheMessage)
{
    for (double aw : { 10.0, 0.0 }) {
        TMeshCalc calc;
        calc.Alfsb = 7;
        calc.invAlfsb = 7;
        calc.invAlf = 7;
        calc.ksiSum = 7;
        calc.ksi1 = 7;
        calc.ksi2 = 7;
        calc.e1 = 7;
        calc.e2 = 7;
        calc.aw = aw;
        calc.u = 2;
        calc.m = 8;
        const TMeshCalc before = calc;
        RecordingView view;
        EXPECT_FALSE(SelectToothNumbers(calc, view));
        EXPECT_EQ(view.messages, std::vector<std::string> { MsgImpossible });
        EXPECT_EQ(view.resets, 1);
        for (double TMeshCalc::*f : { &TMeshCalc::Alfsb, &TMeshCalc::invAlfsb, &TMeshCalc::invAlf,
                 &TMeshCalc::ksiSum, &TMeshCalc::ksi1, &TMeshCalc::ksi2, &TMeshCalc::e1, &TMeshCalc::e2 })
            EXPECT_EQ(calc.*f, before.*f);
    }
}

TEST(Distribution, ManualPairsWithoutTheRatioCheck)
{
    // A stepped pair is distributed as it stands, negative tooth numbers included.
    TMeshCalc c;
    c.aw = 195;
    c.u = 2;
    c.m = 8;
    RecordingView v;
    c.z1 = -1;
    c.z2 = 32;
    EXPECT_TRUE(CalcKsi(c, v));
    EXPECT_EQ(v.shifts, 1);
    EXPECT_EQ(c.e2, 1.05882);
    EXPECT_GT(c.ksiSum, 0.0);
    EXPECT_EQ(c.ksi1, std::max(c.e1, c.e2));
}

// Geometry of the default pair, to more digits than the report prints.
TEST(Geometry, DefaultInputs)
{
    Outcome r = Select(195, 2, 8);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(Geometry(r.calc, r.view));
    EXPECT_EQ(r.view.geometries, 1);
    const TMeshCalc& c = r.calc;
    struct {
        const char* name;
        double got, want;
    } rows[] = { { "t", c.t, 25.1327412287 }, { "rd1", c.rd1, 64 }, { "rd2", c.rd2, 128 },
        { "ro1", c.ro1, 60.1403277303 }, { "ro2", c.ro2, 120.280655461 }, { "rn1", c.rn1, 65 },
        { "rn2", c.rn2, 130 }, { "rv1", c.rv1, 55.584 }, { "rv2", c.rv2, 119.584 }, { "rg1", c.rg1, 73.416 },
        { "rg2", c.rg2, 137.416 }, { "sd1", c.sd1, 13.7194283165 }, { "sd2", c.sd2, 13.7194283165 },
        { "so1", c.so1, 14.6847546112 }, { "so2", c.so2, 16.4774636720 }, { "sn1", c.sn1, 13.1530771515 },
        { "sn2", c.sn2, 12.3723599190 }, { "Alfg1", c.Alfg1, 0.610830536374 },
        { "Alfg2", c.Alfg2, 0.504734004653 }, { "invAlfg1", c.invAlfg1, 0.0893252872901 },
        { "invAlfg2", c.invAlfg2, 0.0477313208942 }, { "sg1", c.sg1, 4.81052911622 },
        { "sg2", c.sg2, 5.70677100509 }, { "eps", c.eps, 1.46406711286 } };
    for (const auto& row : rows)
        EXPECT_NEAR(row.got, row.want, std::fabs(row.want) * 2e-11 + 1e-12) << row.name;
    EXPECT_EQ(c.sd1, c.sd2);
}

TEST(Geometry, ARepeatedCallWritesTheSameValues)
{
    Outcome r = Select(195, 2, 8);
    Geometry(r.calc, r.view);
    const TMeshCalc first = r.calc;
    Geometry(r.calc, r.view);
    EXPECT_EQ(std::memcmp(&first, &r.calc, sizeof first), 0);
    EXPECT_EQ(r.view.geometries, 2);
}

TEST(Geometry, TipInsideBaseCircleStopsAtStep19)
{
    Outcome r = Select(195, 2, 8);
    Geometry(r.calc, r.view);
    const TMeshCalc before = r.calc;
    r.calc.ksi1 = 5;
    r.calc.ksi2 = -4.604;
    EXPECT_EQ(Geometry(r.calc, r.view), TFaultKind::InvalidOp);
    EXPECT_EQ(r.view.geometries, 1);
    const TMeshCalc& c = r.calc;
    EXPECT_DOUBLE_EQ(c.rv1, 94);
    EXPECT_DOUBLE_EQ(c.rv2, 81.168);
    EXPECT_DOUBLE_EQ(c.rg1, 111.832);
    EXPECT_DOUBLE_EQ(c.rg2, 99);
    EXPECT_NEAR(c.Alfg1, 1.00300188907, 1e-11);
    EXPECT_NE(c.Alfg1, before.Alfg1);
    for (double TMeshCalc::*f : { &TMeshCalc::Alfg2, &TMeshCalc::invAlfg1, &TMeshCalc::invAlfg2,
             &TMeshCalc::sg1, &TMeshCalc::sg2, &TMeshCalc::eps })
        EXPECT_EQ(c.*f, before.*f);
}

TEST(Geometry, ZeroRatioStopsAtStep15)
{
    Outcome r = Select(100, 0, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.calc.z2, 0);
    r.calc.so2 = 42;
    r.calc.sn1 = 43;
    EXPECT_EQ(Geometry(r.calc, r.view), TFaultKind::ZeroDivide);
    EXPECT_EQ(r.view.geometries, 0);
    EXPECT_NE(r.calc.so1, 0.0); // step 14 stored
    EXPECT_EQ(r.calc.so2, 42);
    EXPECT_EQ(r.calc.sn1, 43);
}

TEST(Geometry, ZeroToothNumberDividesInStep14)
{
    Outcome r = Select(5, 2, 8);
    ASSERT_TRUE(r.ok);
    // rd1 = 0 and sd1 != 0: a division of a non-zero number by zero.
    EXPECT_EQ(Geometry(r.calc, r.view), TFaultKind::ZeroDivide);
    EXPECT_EQ(r.calc.so1, 0.0);
    EXPECT_NE(r.calc.sd2, 0.0);
}

TEST(Geometry, AnOverflowingStoreIsAFault)
{
    Outcome r = Select(195, 2, 8);
    r.calc.m = 1e308;
    r.calc.z1 = 16;
    EXPECT_EQ(Geometry(r.calc, r.view), TFaultKind::Overflow); // t = pi * m
    EXPECT_EQ(r.calc.t, 0.0);
}
