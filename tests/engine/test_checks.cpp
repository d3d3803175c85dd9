#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CalculatedPair.h"
#include "DesignChecks.h"
#include "GivenPair.h"
#include "MeshCalc.h"
#include "RecordingView.h"
#include "Strength.h"

namespace {

constexpr double Degrees = 180.0 / 3.14159265358979323846;

TMeshCalc PublishedRecord() { return Calculated(Published); }

TMeshCalc GivenPair(double m, int z1, int z2, double x1, double x2)
{
    TMeshCalc c;
    TSilentView view;
    const auto error = CalcGivenPair(c, { m, z1, z2, x1, x2 }, view);
    EXPECT_FALSE(error) << *error;
    return c;
}

} // namespace

// The published profile-shifted pair. The expected values of the checks are the
// output of checks_reference.py: the same formulas in mpmath at 40 digits,
// starting from aw, m, z1, z2 and x1 = 0.6 alone (ksiSum rounded to 4 decimals as
// the calculation does); they agree with the engine to 1e-12.
TEST(DesignChecks, PublishedPairIsGoodInEveryCheck)
{
    const TMeshCalc c = PublishedRecord();
    ASSERT_EQ(c.z1, 12);
    ASSERT_EQ(c.z2, 24);
    EXPECT_DOUBLE_EQ(c.ksi1, 0.6);
    EXPECT_DOUBLE_EQ(c.ksi2, 0.36);
    EXPECT_NEAR(c.Alfsb * Degrees, 26.089, 5e-4);
    EXPECT_NEAR(2 * c.rg1, 44.840, 5e-4);
    EXPECT_NEAR(2 * c.rg2, 79.400, 5e-4);
    EXPECT_NEAR(2 * c.rv1, 32.100, 5e-4);
    EXPECT_NEAR(2 * c.rv2, 66.660, 5e-4);
    EXPECT_NEAR(c.eps, 1.202, 5e-4);

    const TDesignChecks r = DesignChecks(c);
    EXPECT_TRUE(AllOk(r));
    constexpr double Tol = 1e-12;

    EXPECT_NEAR(r.undercut[0].xMin, 0.298100983820688, Tol);
    EXPECT_NEAR(r.undercut[1].xMin, -0.403765686822378, Tol);
    EXPECT_DOUBLE_EQ(r.undercut[0].x, 0.6);

    EXPECT_DOUBLE_EQ(r.tipThickness[0].sa, c.sg1);
    EXPECT_NEAR(r.tipThickness[0].saM, 1.263969089643693 / 3, Tol);
    EXPECT_NEAR(r.tipThickness[1].saM, 2.213210880050058 / 3, Tol);
    EXPECT_DOUBLE_EQ(r.tipThickness[0].okFrom, 1.2);
    EXPECT_DOUBLE_EQ(r.tipThickness[0].errorBelow, 0.75);

    EXPECT_DOUBLE_EQ(r.contactRatio.eps, c.eps);

    EXPECT_NEAR(r.interference[0].rhoN, 4.06940960058627, 1e-11);
    EXPECT_NEAR(r.interference[0].rhoF, 2.64808101572994, 1e-11);
    EXPECT_NEAR(r.interference[0].dNf, 34.7942118337299, 1e-11);
    EXPECT_NEAR(r.interference[0].dFf, 34.2410007360266, 1e-11);
    EXPECT_NEAR(r.interference[1].dNf, 70.6265732019172, 1e-11);
    EXPECT_NEAR(r.interference[1].dFf, 68.9718052236732, 1e-11);

    EXPECT_NEAR(r.clearance[0].c, 0.75, Tol);
    EXPECT_NEAR(r.clearance[1].c, 0.75, Tol);
    EXPECT_DOUBLE_EQ(r.clearance[0].okFrom, 0.75);

    // Practically zero: what the rounding of ksiSum to 4 decimals leaves.
    EXPECT_NEAR(r.backlash.jt, 2.965280028e-5, 1e-12);
    EXPECT_NEAR(r.backlash.jn, 2.663162149e-5, 1e-12);
    EXPECT_DOUBLE_EQ(r.backlash.tolerance, 0.003);

    EXPECT_EQ(r.span[0].k, 3);
    EXPECT_EQ(r.span[1].k, 4);
    EXPECT_NEAR(r.span[0].W, 23.8764576950239, 1e-11);
    EXPECT_NEAR(r.span[1].W, 32.7445424142655, 1e-11);
    EXPECT_NEAR(r.span[0].dW, 41.4063042446843, 1e-11);
    EXPECT_NEAR(r.span[1].dW, 75.1650999765451, 1e-11);
    EXPECT_DOUBLE_EQ(r.span[0].dFf, r.interference[0].dFf);
    EXPECT_DOUBLE_EQ(r.span[0].da, 2 * c.rg1);
}

TEST(DesignChecks, DefaultPairIsGood)
{
    const TDesignChecks r = DesignChecks(Calculated(Default));
    EXPECT_TRUE(AllOk(r));
    // k by hand: z/π·(tan αx − 2x·tan α/z − inv α) + 0.5 is 2.594 and 4.383.
    EXPECT_EQ(r.span[0].k, 3);
    EXPECT_EQ(r.span[1].k, 4);
}

namespace {

using TSelect = std::function<const TCheck&(const TDesignChecks&)>;
using TEdit = std::function<void(TMeshCalc&)>;

struct TBreakCase {
    const char* name;
    TPair pair;
    TEdit edit; // applied to the calculated record, or empty
    TSelect check;
    TCheckStatus expected;
};

const TCheck& Undercut1(const TDesignChecks& r) { return r.undercut[0]; }
const TCheck& Undercut2(const TDesignChecks& r) { return r.undercut[1]; }
const TCheck& Tip1(const TDesignChecks& r) { return r.tipThickness[0]; }
const TCheck& Eps(const TDesignChecks& r) { return r.contactRatio; }
const TCheck& Interference1(const TDesignChecks& r) { return r.interference[0]; }
const TCheck& Interference2(const TDesignChecks& r) { return r.interference[1]; }
const TCheck& Clearance1(const TDesignChecks& r) { return r.clearance[0]; }
const TCheck& Clearance2(const TDesignChecks& r) { return r.clearance[1]; }
const TCheck& Backlash(const TDesignChecks& r) { return r.backlash; }
const TCheck& Span1(const TDesignChecks& r) { return r.span[0]; }

const TPair WideCentre { 60, 2, 3, std::pair { 12, 24 }, 0.35 }; // ksiSum 2.6302
TPair PublishedWith(double ksi1) { return { 56.4999, 2, 3, std::pair { 12, 24 }, ksi1 }; }

// ksi1 typed while ksi2 keeps the value of the published pair, so the sum of
// the shifts is no longer the ksiSum of the centre distance.
TEdit Ksi1Only(double ksi1)
{
    return [ksi1](TMeshCalc& c) {
        RecordingView view;
        c.ksi1 = ksi1;
        CalcGeometry(c, view);
    };
}

const TBreakCase BreakCases[] = {
    { "undercut pinion z 10, x 0", Undercut10, {}, Undercut1, TCheckStatus::Error },
    { "its wheel is not undercut", Undercut10, {}, Undercut2, TCheckStatus::Ok },
    { "the undercut pinion's active profile starts inside the base circle", Undercut10, {}, Interference1,
        TCheckStatus::Error },
    { "contact ratio 1.35 of an interfering pinion is not judged", Undercut10, {}, Eps, TCheckStatus::Warning },
    { "thin tip, x1 0.7", PublishedWith(0.7), {}, Tip1, TCheckStatus::Warning },
    { "pointed tip, x1 0.9", PublishedWith(0.9), {}, Tip1, TCheckStatus::Error },
    { "contact ratio 1.188, x1 0.7", PublishedWith(0.7), {}, Eps, TCheckStatus::Warning },
    { "contact ratio 0.79 at aw 60", WideCentre, {}, Eps, TCheckStatus::Error },
    { "wheel with x2 2.28: the pinion tip reaches below its involute", WideCentre, {}, Interference2,
        TCheckStatus::Error },
    { "that wheel is not undercut", WideCentre, {}, Undercut2, TCheckStatus::Ok },
    { "pinion tip 0.5 mm too large", Published, [](TMeshCalc& c) { c.rg1 += 0.5; }, Clearance1,
        TCheckStatus::Warning },
    { "pinion tip touching the wheel root", Published, [](TMeshCalc& c) { c.rg1 += 0.75; }, Clearance1,
        TCheckStatus::Error },
    { "wheel tip digging into the pinion root", Published, [](TMeshCalc& c) { c.rg2 += 1.0; }, Clearance2,
        TCheckStatus::Error },
    { "play: ksi1 0.5 typed, ksi2 kept", Published, Ksi1Only(0.5), Backlash, TCheckStatus::Warning },
    { "overlap: ksi1 0.7 typed, ksi2 kept", Published, Ksi1Only(0.7), Backlash, TCheckStatus::Error },
    { "tip circle turned down below the span contact", Published, [](TMeshCalc& c) { c.rg1 = 20.5; }, Span1,
        TCheckStatus::Warning },
    // dW1 17.1665 below dFf1 17.1751 (checks_reference.py).
    { "span contact below the involute of an undercut pinion, z 9 : 60, x1 -0.2", Published,
        [](TMeshCalc& c) { c = GivenPair(2, 9, 60, -0.2, 0); }, Span1, TCheckStatus::Warning },
};

} // namespace

TEST(DesignChecks, PairsThatBreakEachCheck)
{
    for (const TBreakCase& t : BreakCases) {
        SCOPED_TRACE(t.name);
        TMeshCalc c = Calculated(t.pair);
        if (t.edit)
            t.edit(c);
        const TDesignChecks r = DesignChecks(c);
        const TCheck& check = t.check(r);
        EXPECT_TRUE(check.Evaluated()) << check.reason;
        EXPECT_EQ(check.status, t.expected);
        EXPECT_FALSE(AllOk(r));
    }
}

TEST(DesignChecks, BrokenPairsShowTheirNumbers)
{
    const TDesignChecks under = DesignChecks(Calculated(Undercut10));
    EXPECT_DOUBLE_EQ(under.undercut[0].x, 0.0);
    EXPECT_NEAR(under.undercut[0].xMin, 0.415079, 1e-6);
    EXPECT_LT(under.interference[0].rhoN, 0.0);
    EXPECT_GT(under.contactRatio.eps, ContactRatioOk) << "its value alone would be ok";
    EXPECT_EQ(under.contactRatio.interference, (std::array { true, false }));
    EXPECT_TRUE(DesignChecks(PublishedRecord()).contactRatio.Judged());

    const TMeshCalc wide = Calculated(WideCentre);
    const TDesignChecks w = DesignChecks(wide);
    EXPECT_NEAR(wide.ksi2, 2.2802, 1e-12);
    EXPECT_LT(w.interference[1].dNf, w.interference[1].dFf);
    EXPECT_NEAR(w.contactRatio.eps, 0.791307, 1e-6);

    TMeshCalc play = PublishedRecord();
    Ksi1Only(0.5)(play);
    const TDesignChecks p = DesignChecks(play);
    // 0.1 less shift on the pinion thins its tooth by 2·tan α·0.1·m on the pitch
    // circle, rn1/rd1 times that on the working pitch circle.
    const double thinner = play.rn1 / play.rd1 * 2 * std::tan(20 / Degrees) * 0.1 * play.m;
    EXPECT_NEAR(p.backlash.jt, 2.965280028e-5 + thinner, 1e-12);
    EXPECT_NEAR(p.backlash.jn, p.backlash.jt * std::cos(play.Alfsb), 1e-15);
}

// The window and gearmesh-report show, for a typed ksi1, the ksi2 that keeps
// the sum: whatever ksi1 is typed, the teeth mesh without play.
TEST(DesignChecks, TypedKsi1WithItsKsi2KeepsBacklashZero)
{
    for (const double ksi1 : { 0.1, 0.3, 0.45, 0.6, 0.75 }) {
        SCOPED_TRACE(ksi1);
        const TBacklashCheck b = DesignChecks(Calculated(PublishedWith(ksi1))).backlash;
        EXPECT_EQ(b.status, TCheckStatus::Ok);
        EXPECT_LT(std::fabs(b.jt), 1e-4);
    }
}

TEST(DesignChecks, LimitsAreInclusiveWhereStated)
{
    struct TCase {
        const char* name;
        TEdit edit;
        TSelect check;
        TCheckStatus expected;
    };
    const double m = 3;
    const auto clearanceOf = [](double c) { return [c](TMeshCalc& r) { r.rg1 = r.aw - r.rv2 - c; }; };
    const TCase cases[] = {
        { "eps at 1.2", [](TMeshCalc& c) { c.eps = 1.2; }, Eps, TCheckStatus::Ok },
        { "eps just below 1.2", [](TMeshCalc& c) { c.eps = std::nextafter(1.2, 0.0); }, Eps,
            TCheckStatus::Warning },
        { "eps at 1.0", [](TMeshCalc& c) { c.eps = 1.0; }, Eps, TCheckStatus::Warning },
        { "eps just below 1.0", [](TMeshCalc& c) { c.eps = std::nextafter(1.0, 0.0); }, Eps,
            TCheckStatus::Error },
        { "tip 1.21 mm", [](TMeshCalc& c) { c.sg1 = 1.21; }, Tip1, TCheckStatus::Ok },
        { "tip 1.19 mm", [](TMeshCalc& c) { c.sg1 = 1.19; }, Tip1, TCheckStatus::Warning },
        { "tip 0.76 mm", [](TMeshCalc& c) { c.sg1 = 0.76; }, Tip1, TCheckStatus::Warning },
        { "tip 0.74 mm", [](TMeshCalc& c) { c.sg1 = 0.74; }, Tip1, TCheckStatus::Error },
        { "clearance short of 0.25 m by 0.5e-9 m", clearanceOf(0.75 - 0.5e-9 * m), Clearance1,
            TCheckStatus::Ok },
        { "clearance short of 0.25 m by 2e-9 m", clearanceOf(0.75 - 2e-9 * m), Clearance1,
            TCheckStatus::Warning },
        { "clearance 1 µm", clearanceOf(1e-3), Clearance1, TCheckStatus::Warning },
        { "no clearance", clearanceOf(0.0), Clearance1, TCheckStatus::Error },
        { "x1 at x_min", [](TMeshCalc& c) { c.ksi1 = DesignChecks(c).undercut[0].xMin; }, Undercut1,
            TCheckStatus::Ok },
        // Undercut, far below the start of the active profile.
        { "x1 just below x_min",
            [](TMeshCalc& c) { c.ksi1 = std::nextafter(DesignChecks(c).undercut[0].xMin, -1.0); }, Undercut1,
            TCheckStatus::Warning },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        TMeshCalc c = PublishedRecord();
        t.edit(c);
        const TDesignChecks r = DesignChecks(c);
        const TCheck& check = t.check(r);
        EXPECT_TRUE(check.Evaluated()) << check.reason;
        EXPECT_EQ(check.status, t.expected);
    }
}

TEST(DesignChecks, BacklashToleranceIsOneThousandthOfTheModule)
{
    // sn2 set so that jt is 0.9e-3·m, 1.1e-3·m and −1.1e-3·m.
    struct TCase {
        double jtOverM;
        TCheckStatus expected;
    };
    for (const TCase t : { TCase { 0.9e-3, TCheckStatus::Ok }, TCase { -0.9e-3, TCheckStatus::Ok },
             TCase { 1.1e-3, TCheckStatus::Warning }, TCase { -1.1e-3, TCheckStatus::Error } }) {
        SCOPED_TRACE(t.jtOverM);
        TMeshCalc c = PublishedRecord();
        const double pitch = 2 * 3.14159265358979323846 * c.rn1 / c.z1;
        c.sn2 = pitch - c.sn1 - t.jtOverM * c.m;
        const TBacklashCheck b = DesignChecks(c).backlash;
        EXPECT_NEAR(b.jt, t.jtOverM * c.m, 1e-12);
        EXPECT_EQ(b.status, t.expected);
    }
}

namespace {

struct TMeaningless {
    const char* name;
    TEdit edit;
    std::vector<TSelect> broken; // each an error with a reason naming `field`
    const char* field;
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

const TCheck& Tip2(const TDesignChecks& r) { return r.tipThickness[1]; }
const TCheck& Span2(const TDesignChecks& r) { return r.span[1]; }

} // namespace

TEST(DesignChecks, MeaninglessInputIsAnErrorWithItsReason)
{
    const TMeaningless cases[] = {
        { "z1 = 0", [](TMeshCalc& c) { c.z1 = 0; }, { Undercut1, Interference1, Backlash, Span1 }, "z1" },
        { "z2 < 0", [](TMeshCalc& c) { c.z2 = -24; }, { Undercut2, Interference2, Span2 }, "z2" },
        { "rg2 NaN", [](TMeshCalc& c) { c.rg2 = NaN; }, { Tip2, Eps, Interference1, Clearance2, Span2 },
            "rg2" },
        { "rg1 infinite", [](TMeshCalc& c) { c.rg1 = Inf; }, { Tip1, Eps, Interference2, Clearance1, Span1 },
            "rg1" },
        { "rg1 below ro1", [](TMeshCalc& c) { c.rg1 = c.ro1 - 0.01; }, { Tip1, Eps, Interference2, Span1 },
            "rg1" },
        { "m = 0", [](TMeshCalc& c) { c.m = 0; },
            { Tip1, Tip2, Interference1, Interference2, Clearance1, Clearance2, Backlash, Span1, Span2 },
            "m" },
        { "ksi1 NaN", [](TMeshCalc& c) { c.ksi1 = NaN; }, { Undercut1, Interference1, Span1 }, "ksi1" },
        { "ro2 negative", [](TMeshCalc& c) { c.ro2 = -1; }, { Tip2, Eps, Interference1, Span2 }, "ro2" },
        { "eps NaN", [](TMeshCalc& c) { c.eps = NaN; }, { Eps }, "eps" },
        { "sn1 -inf", [](TMeshCalc& c) { c.sn1 = -Inf; }, { Backlash }, "sn1" },
        { "x1 so negative that no span can be measured", [](TMeshCalc& c) { c.ksi1 = -1.0; }, { Span1 },
            "ksi1" },
        // Each of the other fields the checks read, not finite.
        { "aw NaN", [](TMeshCalc& c) { c.aw = NaN; },
            { Interference1, Interference2, Clearance1, Clearance2 }, "aw" },
        { "Alfsb infinite", [](TMeshCalc& c) { c.Alfsb = Inf; }, { Interference1, Interference2, Backlash },
            "Alfsb" },
        { "rd1 NaN", [](TMeshCalc& c) { c.rd1 = NaN; }, { Interference1, Span1 }, "rd1" },
        { "rd2 -inf", [](TMeshCalc& c) { c.rd2 = -Inf; }, { Interference2, Span2 }, "rd2" },
        { "rv1 NaN", [](TMeshCalc& c) { c.rv1 = NaN; }, { Clearance2 }, "rv1" },
        { "rv2 infinite", [](TMeshCalc& c) { c.rv2 = Inf; }, { Clearance1 }, "rv2" },
        { "sg1 NaN", [](TMeshCalc& c) { c.sg1 = NaN; }, { Tip1 }, "sg1" },
        { "sg2 -inf", [](TMeshCalc& c) { c.sg2 = -Inf; }, { Tip2 }, "sg2" },
        { "ksi2 infinite", [](TMeshCalc& c) { c.ksi2 = Inf; }, { Undercut2, Interference2, Span2 }, "ksi2" },
        { "ro1 NaN", [](TMeshCalc& c) { c.ro1 = NaN; }, { Tip1, Eps, Interference1, Interference2, Span1 },
            "ro1" },
        { "rn1 NaN", [](TMeshCalc& c) { c.rn1 = NaN; }, { Backlash }, "rn1" },
        { "sn2 infinite", [](TMeshCalc& c) { c.sn2 = Inf; }, { Backlash }, "sn2" },
        { "rg2 below ro2", [](TMeshCalc& c) { c.rg2 = c.ro2 - 0.01; }, { Tip2, Eps, Interference1, Span2 },
            "rg2" },
    };
    for (const TMeaningless& t : cases) {
        SCOPED_TRACE(t.name);
        TMeshCalc c = PublishedRecord();
        t.edit(c);
        const TDesignChecks r = DesignChecks(c);
        for (std::size_t i = 0; i < t.broken.size(); ++i) {
            SCOPED_TRACE(i);
            const TCheck& check = t.broken[i](r);
            EXPECT_EQ(check.status, TCheckStatus::Error);
            EXPECT_NE(check.reason.find(t.field), std::string::npos) << check.reason;
        }
        EXPECT_FALSE(AllOk(r));
    }
}

TEST(DesignChecks, ReasonsClearTheValues)
{
    TMeshCalc c = PublishedRecord();
    c.z1 = 0;
    c.rg2 = NaN;
    const TDesignChecks r = DesignChecks(c);
    EXPECT_EQ(r.undercut[0].reason, "число зубьев z1 не больше нуля");
    EXPECT_TRUE(std::isnan(r.undercut[0].x) && std::isnan(r.undercut[0].xMin));
    EXPECT_EQ(r.tipThickness[1].reason, "значение rg2 не является конечным числом");
    EXPECT_TRUE(std::isnan(r.tipThickness[1].sa));
    EXPECT_EQ(r.span[0].k, 0);
    EXPECT_TRUE(std::isnan(r.span[0].W));
    // The checks of gear 2 that need neither z1 nor rg2 are still evaluated.
    EXPECT_TRUE(r.undercut[1].Evaluated());
    EXPECT_EQ(r.undercut[1].status, TCheckStatus::Ok);
}

TEST(DesignChecks, NeverThrows)
{
    const TMeshCalc zero {};
    TDesignChecks r;
    ASSERT_NO_THROW(r = DesignChecks(zero));
    const std::vector<const TCheck*> all { &r.undercut[0], &r.tipThickness[1], &r.contactRatio,
        &r.interference[0], &r.clearance[1], &r.backlash, &r.span[0] };
    for (const TCheck* check : all) {
        EXPECT_EQ(check->status, TCheckStatus::Error);
        EXPECT_FALSE(check->reason.empty());
    }

    // Diameters beyond the double range.
    TMeshCalc huge = PublishedRecord();
    huge.ro1 = huge.ro2 = huge.rg1 = huge.rg2 = 1.5e308;
    ASSERT_NO_THROW(r = DesignChecks(huge));
    EXPECT_EQ(r.interference[0].status, TCheckStatus::Error);
    EXPECT_NE(r.interference[0].reason.find("Floating point overflow"), std::string::npos)
        << r.interference[0].reason;
    EXPECT_TRUE(std::isnan(r.interference[0].dNf));
}

namespace {

// The span's k as it was always found: the tangent of the angle ArcCos gives, by the library.
std::int32_t SpanTeethByTheAngle(const TMeshCalc& c)
{
    const TToothSystem& rack = StandardToothSystem();
    const Ext z(c.z1), twoX = Ext(2) * Ext(c.ksi1);
    const Ext cosX = z * rack.cosAlpha / (z + twoX);
    const Ext span = z / Ext(Pi) * (Tan(ArcCos(cosX)) - twoX * rack.tanAlpha / z - rack.invAlpha);
    const std::int64_t k = Round(span + Ext(0.5));
    return static_cast<std::int32_t>(k < 1 ? 1 : k);
}

// The span itself, by the same form.
long double SpanByTheAngle(int z, double x)
{
    const TToothSystem& rack = StandardToothSystem();
    const Ext zz(z), twoX = Ext(2) * Ext(x);
    const Ext cosX = zz * rack.cosAlpha / (zz + twoX);
    return (zz / Ext(Pi) * (Tan(ArcCos(cosX)) - twoX * rack.tanAlpha / zz - rack.invAlpha)).v;
}

TMeshCalc GivenRecord(int z1, double x1)
{
    TMeshCalc c;
    TSilentView view;
    const auto error = CalcGivenPair(c, { 2.0, z1, 2 * z1, x1, 0.5 }, view);
    EXPECT_FALSE(error) << *error;
    return c;
}

} // namespace

// k comes from tan αx = √(1 − cos²αx)/cos αx, without the angle: the same k as by the angle's own
// tangent over the tooth numbers and shifts of practice.
TEST(DesignChecks, SpanTeethAsByTheAngleOverZAndX)
{
    int compared = 0;
    for (int z = 5; z <= 200; z += 3)
        for (int step = -10; step <= 30; ++step) {
            const TMeshCalc c = GivenRecord(z, 0.05 * step);
            const TSpanCheck s = DesignChecks(c).span[0];
            if (!s.Evaluated())
                continue;
            SCOPED_TRACE(std::to_string(z) + " " + std::to_string(c.ksi1));
            EXPECT_EQ(s.k, SpanTeethByTheAngle(c));
            ++compared;
        }
    EXPECT_GT(compared, 2000);
}

// Where the span is an integer to the last bits, k = round(span + 1/2) is a tie: the smaller k,
// whichever side of the integer the rounding leaves the span. The shifts found by bisection lie on
// either side of an integer span, one double apart.
TEST(DesignChecks, SpanTeethAtAnIntegerSpanAreTheSmaller)
{
    int ties = 0;
    for (const int z : { 8, 12, 17, 25, 40, 70, 120, 200 })
        for (int n = 1; n <= 40; ++n) {
            // From where the circle of diameter (z + 2x)·m leaves the base circle.
            double lo
                = std::fmax(-0.5, z * (static_cast<double>(StandardToothSystem().cosAlpha.v) - 1) / 2 + 1e-9),
                hi = 1.5;
            if (!(SpanByTheAngle(z, lo) < n && SpanByTheAngle(z, hi) > n))
                continue;
            while (std::nextafter(lo, hi) < hi) {
                const double mid = lo + (hi - lo) / 2;
                (SpanByTheAngle(z, mid) < n ? lo : hi) = mid;
            }
            for (const double x : { lo, hi }) {
                const TMeshCalc c = GivenRecord(z, x);
                const TSpanCheck s = DesignChecks(c).span[0];
                ASSERT_TRUE(s.Evaluated()) << z << " " << x;
                EXPECT_NEAR(static_cast<double>(SpanByTheAngle(z, x)), n, 1e-12);
                EXPECT_EQ(s.k, n) << z << " " << x;
            }
            ++ties;
        }
    EXPECT_GT(ties, 20);
}

// x = 0 and z = 9n: the span z/9 is n exactly (checks_reference.py), and the tables of the span give
// k = n; one tooth more or less is no tie.
TEST(DesignChecks, SpanTeethOfUnshiftedNinesAreTheTablesOwn)
{
    for (int n = 1; n <= 22; ++n) {
        SCOPED_TRACE(9 * n);
        EXPECT_EQ(DesignChecks(GivenRecord(9 * n, 0.0)).span[0].k, n);
        EXPECT_EQ(DesignChecks(GivenRecord(9 * n - 1, 0.0)).span[0].k, n);
        EXPECT_EQ(DesignChecks(GivenRecord(9 * n + 1, 0.0)).span[0].k, n + 1);
    }
}

// Below x_min the involute starts where the path of the rack's tip rounding crosses it. The form
// diameters over m are checks_reference.py's (mpmath: the trochoid of the rounding's centre by the
// rolling angle, its equidistant, findroot), each above the base circle.
TEST(DesignChecks, UndercutFormDiameterIsWhereTheTipPathCutsTheInvolute)
{
    struct TCase {
        int z;
        double x, dFf; // over m
    };
    const TCase cases[] = {
        { 17, 0.0, 15.9747830805552 },
        { 14, 0.0, 13.1649752007568 },
        { 12, 0.0, 11.3027020449096 },
        { 10, 0.0, 9.45120440028766 },
        { 15, -0.1, 14.1082274806853 },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.z);
        const TMeshCalc c = GivenRecord(t.z, t.x);
        const TDesignChecks r = DesignChecks(c);
        ASSERT_TRUE(r.interference[0].Evaluated()) << r.interference[0].reason;
        EXPECT_NEAR(r.interference[0].dFf / c.m, t.dFf, 1e-11);
        EXPECT_GT(r.interference[0].dFf, 2 * c.ro1);
        // ρF is that diameter's, along the line of action.
        EXPECT_NEAR(r.interference[0].rhoF, std::sqrt(std::pow(t.dFf * c.m / 2, 2) - c.ro1 * c.ro1), 1e-9);
        EXPECT_DOUBLE_EQ(r.undercut[0].dFf, r.interference[0].dFf);
        EXPECT_DOUBLE_EQ(r.span[0].dFf, r.interference[0].dFf);
    }
    // At x_min the straight flank's end touches the base circle: the two ways meet.
    TMeshCalc c = GivenRecord(17, 0.0);
    c.ksi1 = DesignChecks(c).undercut[0].xMin;
    const double atLimit = DesignChecks(c).interference[0].dFf;
    c.ksi1 = std::nextafter(c.ksi1, -1.0);
    EXPECT_NEAR(DesignChecks(c).interference[0].dFf, atLimit, 1e-9);
}

// An undercut that stays below the start of the active profile is a warning, and the pair carries
// its load; one that reaches it is an error. dNf and dFf of checks_reference.py.
TEST(DesignChecks, UndercutIsJudgedByTheActiveProfile)
{
    struct TCase {
        const char* name;
        TMeshCalc calc;
        TCheckStatus undercut, interference;
        double dNf, dFf;
    };
    const TCase cases[] = {
        { "z 17 : 34, x 0, m 2", GivenPair(2, 17, 34, 0, 0), TCheckStatus::Warning, TCheckStatus::Ok,
            31.9950727185716, 31.9495661611104 },
        { "z 13 : 13, x 0, m 2", GivenPair(2, 13, 13, 0, 0), TCheckStatus::Error, TCheckStatus::Error,
            24.4349003192103, 24.4652512448898 },
        { "z 14 : 60, x 0, m 2: the mate's tip reaches past the tangent point", GivenPair(2, 14, 60, 0, 0),
            TCheckStatus::Error, TCheckStatus::Error, 26.3289322506101, 26.3299504015136 },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        const TDesignChecks r = DesignChecks(t.calc);
        ASSERT_TRUE(r.undercut[0].Evaluated()) << r.undercut[0].reason;
        EXPECT_EQ(r.undercut[0].status, t.undercut);
        EXPECT_EQ(r.interference[0].status, t.interference);
        EXPECT_NEAR(r.undercut[0].dNf, t.dNf, 1e-11);
        EXPECT_NEAR(r.undercut[0].dFf, t.dFf, 1e-11);
        EXPECT_DOUBLE_EQ(r.interference[0].dNf, r.undercut[0].dNf);
        // A wheel that is not undercut has no diameters of its own.
        if (t.calc.z2 > 17) {
            EXPECT_EQ(r.undercut[1].status, TCheckStatus::Ok);
            EXPECT_TRUE(std::isnan(r.undercut[1].dFf) && std::isnan(r.undercut[1].dNf));
        }
    }

    const TMeshCalc textbook = GivenPair(2, 17, 34, 0, 0);
    const TDesignChecks checks = DesignChecks(textbook);
    EXPECT_TRUE(checks.contactRatio.Judged());
    TLoadInputs load;
    load.torque = 50;
    load.speed = 1000;
    load.width = 20;
    for (TGearLoad& g : load.gear)
        g.material = "42CrMo4";
    const TStrengthResult s = CalcStrength(textbook, checks, load);
    EXPECT_TRUE(s.Evaluated()) << s.reason;
    EXPECT_TRUE(std::isfinite(s.gear[0].SH) && std::isfinite(s.gear[0].SF));
}

// A meaningless mate leaves an undercut tooth unjudged, with the reason; a tooth that is not
// undercut does not need its mate.
TEST(DesignChecks, UndercutNeedsTheMateOnlyWhenUndercut)
{
    TMeshCalc c = GivenPair(2, 17, 34, 0, 0);
    c.rg2 = NaN;
    const TDesignChecks r = DesignChecks(c);
    EXPECT_EQ(r.undercut[0].status, TCheckStatus::Error);
    EXPECT_NE(r.undercut[0].reason.find("rg2"), std::string::npos) << r.undercut[0].reason;
    EXPECT_TRUE(std::isnan(r.undercut[0].xMin));
    c = GivenPair(2, 17, 34, 0, 0);
    c.rg1 = NaN;
    EXPECT_TRUE(DesignChecks(c).undercut[1].Evaluated());
}
