// The tooth system: the standard rack's values, and that each calculation takes the rack of the
// pair it is given. Reference numbers by mpmath at 40 digits.
#include <cmath>

#include <gtest/gtest.h>

#include "Accuracy.h"
#include "CalculatedPair.h"
#include "DesignChecks.h"
#include "GivenPair.h"
#include "Strength.h"
#include "TestInputs.h"
#include "ToothSystem.h"

namespace {

// ISO 53 profile D: the deeper root with the larger fillet, the same 20° and addendum.
const TToothSystem& ProfileD()
{
    static const TToothSystem v(20.0L, 1.0L, 1.4L, 0.39L, 0.4L);
    return v;
}
// A 25° rack: the standard's depths, a tip rounding of 0.25 m that fits its narrower tip.
const TToothSystem& Rack25()
{
    static const TToothSystem v(25.0L, 1.0L, 1.25L, 0.25L, 0.25L);
    return v;
}
TPairDescription PairOf(const TToothSystem& rack)
{
    TPairDescription p;
    p.toothSystem = &rack;
    return p;
}

// The drawing's pair m 3, z 12/24, x 0.6/0.36, computed with `rack`.
TMeshCalc Given(const TToothSystem& rack)
{
    TMeshCalc c;
    RecordingView view;
    EXPECT_FALSE(CalcGivenPair(c, { 3.0, 12, 24, 0.6, 0.36 }, view, PairOf(rack)));
    return c;
}

} // namespace

TEST(ToothSystem, TheStandardIsIso53ProfileA)
{
    const TToothSystem& s = StandardToothSystem();
    EXPECT_EQ(s.alphaDegrees, 20.0L);
    EXPECT_EQ(s.alpha, Alf); // the extended number nearest to π/9
    EXPECT_EQ(s.haP, 1.0L);
    EXPECT_EQ(s.hfP, 1.25L);
    EXPECT_EQ(s.rhoFP, 0.38L);
    EXPECT_EQ(s.c, 0.25L);
    EXPECT_EQ(s.c, s.hfP - s.haP);
    EXPECT_EQ(&SpurPair().Teeth(), &s);
}

// Each value the calculations take of the standard rack: the very bits the literal 20° gave, and
// within two units of the extended number's last bit of the exact value.
TEST(ToothSystem, TheStandardsValuesAreThoseOfTwentyDegrees)
{
    const TToothSystem& s = StandardToothSystem();
    const struct {
        const char* name;
        Ext value;
        long double literal, exact;
    } cases[] = {
        { "sin α", s.sinAlpha, Sin(Ext(Alf)).v, 0.3420201433256687330440996146822595807631L },
        { "cos α", s.cosAlpha, Cos(Ext(Alf)).v, 0.9396926207859083840541092773247314699362L },
        { "tan α", s.tanAlpha, Tan(Ext(Alf)).v, 0.3639702342662023613510478827768340438905L },
        { "inv α", s.invAlpha, Inv(Ext(Alf)).v, 0.0149043838673364459663097290791115012019L },
        // 1.25 − 0.38·(1 − sin 20°)
        { "flank height", s.flankHeight, (Ext(1.25L) - Ext(0.38L) * (Ext(1) - Sin(Ext(Alf)))).v,
            0.99996765446375411855675785357925864069L },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.v, c.literal) << c.name;
        EXPECT_NEAR(c.value.v, c.exact, 2 * std::ldexp(std::fabs(c.exact), -63)) << c.name;
    }
}

TEST(ToothSystem, ASpurPairCarriesNoHelix)
{
    const TPairDescription& p = SpurPair();
    EXPECT_EQ(p.beta, 0.0);
    EXPECT_EQ(p.hand, THelixHand::None);
    EXPECT_EQ(p.VirtualTeeth(Ext(17)).v, 17.0L);
    EXPECT_EQ(p.TotalContactRatio(Ext(1.6L)).v, 1.6L);
}

// The root and tip circles follow the rack's dedendum and clearance; the angle enters the base
// circles and the centre distance.
TEST(ToothSystem, TheGeometryTakesThePairsRack)
{
    const TMeshCalc a = Given(StandardToothSystem()), d = Given(ProfileD()), w = Given(Rack25());
    EXPECT_NEAR(a.aw, 56.49986972030518222, 1e-12);
    EXPECT_EQ(d.aw, a.aw); // the angle alone fixes it
    EXPECT_NEAR(d.rv1, 18.0 - 1.4 * 3 + 0.6 * 3, 1e-12);
    EXPECT_NEAR(d.rv2, 36.0 - 1.4 * 3 + 0.36 * 3, 1e-12);
    EXPECT_NEAR(d.aw - d.rg1 - d.rv2, 0.4 * 3, 1e-12);
    EXPECT_NEAR(a.aw - a.rg1 - a.rv2, 0.25 * 3, 1e-12);
    EXPECT_NEAR(w.ro1, 16.31354016665969933837, 1e-12);
    EXPECT_NEAR(w.aw, 56.61850182609746025285, 1e-12);
    EXPECT_NEAR(w.Alfsb, 0.52685497704296746115, 1e-15);
}

// The undercut limit hfP* − ρfP*·(1 − sin α) − z·sin²α/2 of the rack the pair gives.
TEST(ToothSystem, TheChecksTakeThePairsRack)
{
    const TMeshCalc d = Given(ProfileD());
    EXPECT_NEAR(DesignChecks(d, PairOf(ProfileD())).undercut[0].xMin, 0.44152118525394491149, 1e-15);
    EXPECT_NEAR(DesignChecks(d).undercut[0].xMin, 0.29810098382068822416, 1e-15);
}

// The mesh stiffness's CB = 1 + 0.5·(1.2 − hfP*) of ISO 6336-1: 0.9 for profile D against 0.975;
// the flank allowances of the span, E·cos α.
TEST(ToothSystem, TheStrengthAndTheAccuracyTakeThePairsRack)
{
    const TMeshCalc c = Calculated(Default);
    const TDesignChecks checks = DesignChecks(c);
    const TStrengthResult a = CalcStrength(c, checks, TestLoad());
    const TStrengthResult d = CalcStrength(c, checks, TestLoad(), PairOf(ProfileD()));
    ASSERT_TRUE(a.Evaluated() && d.Evaluated()) << a.reason << d.reason;
    EXPECT_NEAR(d.cprime / a.cprime, 12.0 / 13.0, 1e-15);

    TAccuracyInputs in;
    in.width = 30.0;
    in.grade = 7;
    in.allowances[0] = TAllowances { -0.05, -0.1 };
    const TAccuracyResult w = CalcAccuracy(c, checks, in, PairOf(Rack25()));
    ASSERT_TRUE(w.Evaluated()) << w.reason;
    // Both stored to a double near W (some 60 mm): within a unit of their last bit.
    EXPECT_NEAR(w.gear[0].Wupper - w.gear[0].W, -0.05 * 0.90630778703664996324, 2e-14);
}
