// Load capacity (ISO 6336 method B) and accuracy (ISO 1328-1:2013) of given pairs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Accuracy.h"
#include "CalculatedPair.h"
#include "DesignChecks.h"
#include "GivenPair.h"
#include "JsonFixture.h"
#include "Materials.h"
#include "RecordingView.h"
#include "Search.h"
#include "Strength.h"
#include "TestInputs.h"

namespace {

TMeshCalc Given(const TGivenPair& p)
{
    TMeshCalc c;
    RecordingView view;
    const auto error = CalcGivenPair(c, p, view);
    EXPECT_FALSE(error) << *error;
    EXPECT_EQ(view.geometries, 1);
    return c;
}

void ExpectRel(double actual, double expected, double tol, const char* what)
{
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual << " where nothing is computed";
        return;
    }
    const double scale = std::fmax(std::fabs(expected), 1e-300);
    EXPECT_LE(std::fabs(actual - expected) / scale, tol) << what << ": " << actual << " vs " << expected;
}

TGearLoad Steel(const char* name, TAllowances a, std::optional<TTreatment> t = std::nullopt)
{
    TGearLoad g;
    g.material = name;
    g.treatment = t;
    g.allowances = a;
    return g;
}

TGearLoad Graded(const char* name, TQuality q, std::optional<THardness> h, TAllowances a,
    std::optional<TTreatment> t = std::nullopt)
{
    TGearLoad g = Steel(name, a, t);
    g.quality = q;
    g.hardness = h;
    return g;
}

TLoadInputs Load(double torque, double speed, double width, TGearLoad g1, TGearLoad g2)
{
    TLoadInputs in;
    in.torque = torque;
    in.speed = speed;
    in.width = width;
    in.gear = { std::move(g1), std::move(g2) };
    return in;
}

// strength_reference.json: each case's inputs as the engine takes them and every expected value
// under its name, written by strength_reference.py (mpmath at 40 digits, from m, z, x and the
// load alone).
const TJson& Reference()
{
    static const TJson reference = TJson::ReadFile(STRENGTH_REFERENCE_JSON);
    return reference;
}

// A member the reader does not know would be an input the engine never gets.
void ExpectOnlyKeys(const TJson& object, std::initializer_list<std::string_view> keys, const char* what)
{
    for (const auto& [key, value] : object.Members())
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end())
            << what << " has an unknown \"" << key << '"';
}

std::optional<double> OptionalNumber(const TJson& object, std::string_view key)
{
    return object.Has(key) ? std::optional(object[key].Number()) : std::nullopt;
}

template <class E> E Known(std::optional<E> parsed, const TJson& word)
{
    if (!parsed)
        throw std::runtime_error("unknown word \"" + word.String() + '"');
    return *parsed;
}

TGearLoad GearLoadOf(const TJson& j)
{
    ExpectOnlyKeys(j, { "material", "treatment", "quality", "hardness", "allowances" }, "gear");
    TGearLoad g;
    g.material = j["material"].String();
    if (j.Has("treatment"))
        g.treatment = Known(ParseTreatment(j["treatment"].String()), j["treatment"]);
    if (j.Has("quality"))
        g.quality = Known(ParseQuality(j["quality"].String()), j["quality"]);
    if (j.Has("hardness")) {
        const TJson& h = j["hardness"];
        ExpectOnlyKeys(h, { "value", "unit" }, "hardness");
        g.hardness = THardness { h["value"].Number(),
            h.Has("unit") ? std::optional(Known(ParseHardnessUnit(h["unit"].String()), h["unit"]))
                          : std::nullopt };
    }
    g.allowances = TAllowances { j["allowances"]["upper"].Number(), j["allowances"]["lower"].Number() };
    return g;
}

TLoadInputs LoadOf(const TJson& j)
{
    ExpectOnlyKeys(j,
        { "torque", "power", "speed", "width", "ka", "life", "rzFlank", "rzRoot", "nu40", "grade", "kv",
            "khb", "kfb", "kha", "face", "gear" },
        "load");
    TLoadInputs in;
    in.torque = OptionalNumber(j, "torque");
    in.power = OptionalNumber(j, "power");
    in.speed = j["speed"].Number();
    in.width = j["width"].Number();
    in.ka = j["ka"].Number();
    in.life = j["life"].Number();
    in.rzFlank = j["rzFlank"].Number();
    in.rzRoot = j["rzRoot"].Number();
    in.nu40 = j["nu40"].Number();
    in.grade = j["grade"].Int();
    in.kv = OptionalNumber(j, "kv");
    in.khb = OptionalNumber(j, "khb");
    in.kfb = OptionalNumber(j, "kfb");
    in.kha = OptionalNumber(j, "kha");
    if (j.Has("face")) {
        const TJson& f = j["face"];
        ExpectOnlyKeys(
            f, { "arrangement", "shaft", "offset", "span", "shaftDiameter", "correction" }, "face");
        in.face = { Known(ParseArrangement(f["arrangement"].String()), f["arrangement"]),
            Known(ParseShaftStiff(f["shaft"].String()), f["shaft"]), f["offset"].Number(), f["span"].Number(),
            f["shaftDiameter"].Number(),
            Known(ParseFlankCorrection(f["correction"].String()), f["correction"]) };
    }
    for (std::size_t i = 0; i < 2; ++i)
        in.gear[i] = GearLoadOf(j["gear"][i]);
    return in;
}

TGivenPair PairOf(const TJson& j)
{
    ExpectOnlyKeys(j, { "m", "z1", "z2", "x1", "x2" }, "pair");
    return { j["m"].Number(), j["z1"].Int(), j["z2"].Int(), j["x1"].Number(), j["x2"].Number() };
}

// How a value meets the reference's: relatively within a tolerance, exactly (the rounded
// tolerances), or within an absolute tolerance (a range whose ends lie near zero). A null
// reference is a value the engine leaves uncomputed (KHβ's parts when KHβ is given).
enum class TMatch { Relative, Exact, Absolute };

template <class R> struct TNamedValue {
    const char* name;
    double R::*member;
    TMatch match = TMatch::Relative;
    double tol = 1e-9;
};

constexpr TNamedValue<TStrengthResult> StrengthValues[] = { { "Ft", &TStrengthResult::Ft },
    { "v", &TStrengthResult::v }, { "KA", &TStrengthResult::KA }, { "KV", &TStrengthResult::KV },
    { "KHbeta", &TStrengthResult::KHbeta }, { "KFbeta", &TStrengthResult::KFbeta },
    { "KHalpha", &TStrengthResult::KHalpha }, { "KFalpha", &TStrengthResult::KFalpha },
    { "ZH", &TStrengthResult::ZH }, { "ZE", &TStrengthResult::ZE }, { "Zeps", &TStrengthResult::Zeps },
    { "ZB", &TStrengthResult::ZB }, { "ZD", &TStrengthResult::ZD }, { "ZL", &TStrengthResult::ZL },
    { "ZV", &TStrengthResult::ZV }, { "ZR", &TStrengthResult::ZR }, { "sigmaH0", &TStrengthResult::sigmaH0 },
    { "cprime", &TStrengthResult::cprime }, { "cgammaAlpha", &TStrengthResult::cgammaAlpha },
    { "Kprime", &TStrengthResult::Kprime }, { "fsh", &TStrengthResult::fsh },
    { "fma", &TStrengthResult::fma }, { "Fbetax", &TStrengthResult::Fbetax } };

constexpr TNamedValue<TStrengthGear> GearValues[]
    = { { "ZW", &TStrengthGear::ZW }, { "sigmaH", &TStrengthGear::sigmaH }, { "ZNT", &TStrengthGear::ZNT },
          { "sigmaHG", &TStrengthGear::sigmaHG }, { "SH", &TStrengthGear::SH }, { "xE", &TStrengthGear::xE },
          { "YF", &TStrengthGear::YF }, { "YS", &TStrengthGear::YS }, { "sFn", &TStrengthGear::sFn },
          { "hFe", &TStrengthGear::hFe }, { "rhoF", &TStrengthGear::rhoF },
          { "alphaFen", &TStrengthGear::alphaFen }, { "den", &TStrengthGear::den },
          { "sigmaF0", &TStrengthGear::sigmaF0 }, { "sigmaF", &TStrengthGear::sigmaF },
          { "YNT", &TStrengthGear::YNT }, { "YdeltarelT", &TStrengthGear::YdeltarelT },
          { "YRrelT", &TStrengthGear::YRrelT }, { "YX", &TStrengthGear::YX },
          { "sigmaFG", &TStrengthGear::sigmaFG }, { "SF", &TStrengthGear::SF } };

// k, an integer, is compared by itself.
constexpr TNamedValue<TAccuracyGear> AccuracyValues[] = { { "fpT", &TAccuracyGear::fpT, TMatch::Exact },
    { "FpT", &TAccuracyGear::FpT, TMatch::Exact }, { "fHalphaT", &TAccuracyGear::fHalphaT, TMatch::Exact },
    { "ffalphaT", &TAccuracyGear::ffalphaT, TMatch::Exact },
    { "FalphaT", &TAccuracyGear::FalphaT, TMatch::Exact },
    { "fHbetaT", &TAccuracyGear::fHbetaT, TMatch::Exact },
    { "ffbetaT", &TAccuracyGear::ffbetaT, TMatch::Exact },
    { "FbetaT", &TAccuracyGear::FbetaT, TMatch::Exact }, { "FrT", &TAccuracyGear::FrT, TMatch::Exact },
    { "W", &TAccuracyGear::W, TMatch::Relative, 1e-12 },
    { "Wupper", &TAccuracyGear::Wupper, TMatch::Relative, 1e-12 },
    { "Wlower", &TAccuracyGear::Wlower, TMatch::Relative, 1e-12 } };

// jn of the record is ~1e-16 mm here; the range is the allowances' and the centre's.
constexpr TNamedValue<TAccuracyResult> BacklashValues[]
    = { { "jbnmin", &TAccuracyResult::jbnmin, TMatch::Relative, 1e-12 },
          { "jnmin", &TAccuracyResult::jnmin, TMatch::Absolute, 1e-12 },
          { "jnmax", &TAccuracyResult::jnmax, TMatch::Absolute, 1e-12 } };

// Each member of `expected` against the value of that name in `actual`; a name the table does
// not know fails, and so does a name of the table missing from `expected`. Returns the count.
template <class R, std::size_t N>
int ExpectNamed(
    const R& actual, const TJson& expected, const TNamedValue<R> (&table)[N], std::string_view skip = {})
{
    int compared = 0;
    for (const auto& [name, value] : expected.Members()) {
        if (name == skip)
            continue;
        const auto* v
            = std::find_if(std::begin(table), std::end(table), [&](const auto& t) { return t.name == name; });
        if (v == std::end(table)) {
            ADD_FAILURE() << "the test compares no \"" << name << '"';
            continue;
        }
        const double a = actual.*(v->member);
        if (value.IsNull()) {
            EXPECT_TRUE(std::isnan(a)) << name << ": " << a << " where nothing is computed";
        } else if (v->match == TMatch::Exact) {
            EXPECT_EQ(a, value.Number()) << name;
        } else if (v->match == TMatch::Absolute) {
            EXPECT_NEAR(a, value.Number(), v->tol) << name;
        } else {
            ExpectRel(a, value.Number(), v->tol, name.c_str());
        }
        ++compared;
    }
    EXPECT_EQ(compared, int(N)) << "values missing from the reference";
    return compared;
}

} // namespace

// Every factor and stress of the engine against the independent mpmath
// reference of strength_reference.json, to 1e-9 relative: subcritical, main resonance, intermediate and
// supercritical KV; case, through, nitrided (smooth root; both gears) and normalized steel; c′ and NS
// reduced by a light load, Fm/b and FtH/b taken as 100 N/mm below it; factors given directly.
TEST(Strength, AgreesWithTheReference)
{
    const TJson& cases = Reference()["cases"];
    ASSERT_EQ(cases.Items().size(), 18u) << "the cases of strength_reference.py, none lost";
    int compared = 0;
    for (const TJson& t : cases.Items()) {
        SCOPED_TRACE(t["name"].String());
        ExpectOnlyKeys(t, { "name", "pair", "load", "awAllowance", "expected" }, "case");
        const TJson& expected = t["expected"];
        ExpectOnlyKeys(
            expected, { "outsideMethodRange", "strength", "gear", "accuracy", "backlash" }, "expected");
        const TLoadInputs load = LoadOf(t["load"]);
        const TMeshCalc c = Given(PairOf(t["pair"]));
        const TDesignChecks checks = DesignChecks(c);
        const TStrengthResult r = CalcStrength(c, checks, load);
        ASSERT_TRUE(r.Evaluated()) << r.reason;
        compared += ExpectNamed(r, expected["strength"], StrengthValues);
        const bool outsideTheMethod = expected["outsideMethodRange"].Bool(); // both gears a warning
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("gear " + std::to_string(i));
            const TStrengthGear& g = r.gear[i];
            compared += ExpectNamed(g, expected["gear"][i], GearValues);
            const bool ok = g.SH >= load.shMin && g.SF >= load.sfMin;
            EXPECT_EQ(g.status,
                outsideTheMethod ? TCheckStatus::Warning
                    : ok         ? TCheckStatus::Ok
                                 : TCheckStatus::Error);
            ++compared;
        }

        TAccuracyInputs ai;
        ai.grade = load.grade;
        ai.width = load.width;
        ai.allowances = { load.gear[0].allowances, load.gear[1].allowances };
        ai.awAllowance = t["awAllowance"].Number();
        const TAccuracyResult a = CalcAccuracy(c, checks, ai);
        ASSERT_TRUE(a.Evaluated()) << a.reason;
        EXPECT_EQ(a.grade, load.grade);
        ++compared;
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("gear " + std::to_string(i));
            const TJson& e = expected["accuracy"][i];
            compared += ExpectNamed(a.gear[i], e, AccuracyValues, "k");
            EXPECT_EQ(a.gear[i].k, e["k"].Int());
            ++compared;
        }
        compared += ExpectNamed(a, expected["backlash"], BacklashValues);
    }
    // 23 pair values, 21 per gear and its status, the grade, 13 per gear of the accuracy and 3 of
    // the backlash, in each case.
    EXPECT_EQ(compared, int(cases.Items().size()) * 97);
}

// ISO/TR 6336-30:2017, example 1 (m 8, z 17/103, 18CrNiMo7-6 case hardened,
// σHlim 1500, ν40 320 mm²/s, v 2.664 m/s, NL 1.08·10⁹ and 1.783·10⁸): the
// factors that do not depend on its helix, to the digits the report prints
// (values as tabulated in the report's example 1).
TEST(Strength, PublishedExampleIsoTr6336_30)
{
    EXPECT_NEAR(Iso6336::ZE(), 189.8117, 5e-5);
    EXPECT_NEAR(Iso6336::ZL(1500, 320), 1.04739, 5e-6);
    EXPECT_NEAR(Iso6336::ZV(1500, 2.664), 0.96911, 5e-6);
    EXPECT_NEAR(Iso6336::ZNT(TTreatment::CaseHardened, 1.080e9), 0.910, 5e-4);
    EXPECT_NEAR(Iso6336::ZNT(TTreatment::CaseHardened, 1.783e8), 0.962, 5e-4);
}

// The life curves as ISO 6336-2 Table 2 (no pitting permitted) and ISO 6336-3 Table 3 print them:
// the static value, (knee/NL)^e on each side of the knee, held at 10¹⁰ cycles beyond.
TEST(Strength, LifeCurvesAreThePrintedFormulas)
{
    using enum TTreatment;
    struct TCase {
        TTreatment t;
        double NL, ZNT, YNT;
    };
    const TCase cases[] = {
        { CaseHardened, 1e3, 1.6, 2.5 },
        { CaseHardened, 2e3, 1.6, std::pow(3e6 / 2e3, 0.115) },
        { CaseHardened, 1e6, std::pow(5e7 / 1e6, 0.0756), std::pow(3e6 / 1e6, 0.115) },
        { CaseHardened, 5e7, 1.0, std::pow(3e6 / 5e7, 0.02) },
        { CaseHardened, 1e9, std::pow(5e7 / 1e9, 0.0307), std::pow(3e6 / 1e9, 0.02) },
        { CaseHardened, 1e12, std::pow(5e7 / 1e10, 0.0307), std::pow(3e6 / 1e10, 0.02) },
        { ThroughHardened, 1e4, 1.6, 2.5 },
        { ThroughHardened, 1e5, 1.6, std::pow(3e6 / 1e5, 0.16) },
        { ThroughHardened, 3e6, std::pow(5e7 / 3e6, 0.0756), 1.0 },
        { Normalized, 2e5, std::pow(5e7 / 2e5, 0.0756), std::pow(3e6 / 2e5, 0.16) },
        { Normalized, 1e11, std::pow(5e7 / 1e10, 0.0307), std::pow(3e6 / 1e10, 0.02) },
        { Nitrided, 1e5, 1.3, std::pow(3e6 / 1e5, 0.0587) },
        { Nitrided, 1e6, std::pow(2e6 / 1e6, 0.0875), std::pow(3e6 / 1e6, 0.0587) },
        { Nitrided, 2e6, 1.0, std::pow(3e6 / 2e6, 0.0587) },
        { Nitrided, 1e8, std::pow(2e6 / 1e8, 0.0191), std::pow(3e6 / 1e8, 0.02) },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(std::string(TreatmentWord(t.t)) + " " + std::to_string(t.NL));
        EXPECT_NEAR(Iso6336::ZNT(t.t, t.NL), t.ZNT, 1e-14);
        EXPECT_NEAR(Iso6336::YNT(t.t, t.NL), t.YNT, 1e-14);
    }
}

// The 30° tangent's start, Halley's step at π/6, takes the cosine and tangent there as the compiler
// folds them: the library's own values, which the steps after it call.
TEST(Strength, TangentStartIsTheLibrarysOwn)
{
    volatile double start = 3.14159265358979323846 / 6;
    const double x = start;
    EXPECT_EQ(std::cos(x), std::cos(3.14159265358979323846 / 6));
    EXPECT_EQ(std::tan(x), std::tan(3.14159265358979323846 / 6));
}

// A larger shift gives a thicker root and a smaller YF, with the notch parameter
// inside the range of the YS formula.
TEST(Strength, ToothFormFollowsTheShift)
{
    const double da = 3 * (20 + 2) + 2 * 3 * 0.3;
    double last = INFINITY;
    for (const double x : { -0.2, 0.0, 0.2, 0.4, 0.6 }) {
        const Iso6336::TToothForm f = Iso6336::ToothForm(20, 3, x, da + 2 * 3 * (x - 0.3), 1.5);
        EXPECT_LT(f.YF, last) << x;
        last = f.YF;
        EXPECT_GT(f.qs, 1.0);
        EXPECT_LT(f.qs, 8.0);
    }
}

// The gears of a 1:1 pair with the same shift share their tooth form; different allowances on the
// wheel give it its own. Each gear's form is that of its own generating shift (to the rounding of
// the shift stored).
TEST(Strength, TwinGearsShareTheirFormOnlyWhenTheSame)
{
    const TMeshCalc c = Given({ 3, 24, 24, 0.2, 0.2 });
    ASSERT_EQ(c.rg1, c.rg2);
    const TDesignChecks checks = DesignChecks(c);
    for (const double lower : { -0.1, -0.16 }) {
        SCOPED_TRACE(lower);
        const TLoadInputs l = Load(
            200, 1450, 30, Steel("18CrNiMo7-6", { -0.05, -0.1 }), Steel("18CrNiMo7-6", { -0.05, lower }));
        const TStrengthResult r = CalcStrength(c, checks, l);
        ASSERT_TRUE(r.Evaluated()) << r.reason;
        for (int i = 0; i < 2; ++i) {
            const TStrengthGear& g = r.gear[i];
            const Iso6336::TToothForm f = Iso6336::ToothForm(24, 3, g.xE, 2 * c.rg1, c.eps);
            ExpectRel(g.YF, f.YF, 1e-13, "YF");
            ExpectRel(g.YS, f.YS, 1e-13, "YS");
            ExpectRel(g.hFe, f.hFe, 1e-13, "hFe");
            ExpectRel(g.sFn, f.sFn, 1e-13, "sFn");
        }
        EXPECT_EQ(r.gear[0].YF == r.gear[1].YF, lower == -0.1);
    }
}

namespace {

struct TInputError {
    const char* name;
    std::function<void(TLoadInputs&)> edit;
    std::string message;
};

TLoadInputs GoodLoad()
{
    return Load(200, 1450, 30, Steel("18CrNiMo7-6", { -0.05, -0.1 }), Steel("42CrMo4", { -0.06, -0.12 }));
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(Strength, EachInputErrorGivesItsMessage)
{
    const std::string pinion = GearSuffix[0], wheel = GearSuffix[1];
    const TInputError cases[] = {
        { "no load", [](TLoadInputs& l) { l.torque.reset(); }, MsgLoadNone },
        { "torque and power", [](TLoadInputs& l) { l.power = 10; }, MsgLoadBoth },
        { "zero torque", [](TLoadInputs& l) { l.torque = 0; }, MsgTorque },
        { "negative power", [](TLoadInputs& l) { l.torque.reset(); l.power = -1; }, MsgPower },
        { "zero speed", [](TLoadInputs& l) { l.speed = 0; }, MsgSpeed },
        { "NaN speed", [](TLoadInputs& l) { l.speed = NaN; }, MsgSpeed },
        { "negative width", [](TLoadInputs& l) { l.width = -30; }, MsgLoadWidth },
        { "ka below 1", [](TLoadInputs& l) { l.ka = 0.9; }, MsgKa },
        { "zero life", [](TLoadInputs& l) { l.life = 0; }, MsgLife },
        { "flank roughness 0", [](TLoadInputs& l) { l.rzFlank = 0; }, MsgRzFlank },
        { "root roughness 41", [](TLoadInputs& l) { l.rzRoot = 41; }, MsgRzRoot },
        { "viscosity 0", [](TLoadInputs& l) { l.nu40 = 0; }, MsgNu40 },
        { "sh-min 0", [](TLoadInputs& l) { l.shMin = 0; }, MsgShMin },
        { "sf-min infinite", [](TLoadInputs& l) { l.sfMin = INFINITY; }, MsgSfMin },
        { "class 0", [](TLoadInputs& l) { l.grade = 0; }, MsgGrade },
        { "class 12", [](TLoadInputs& l) { l.grade = 12; }, MsgGrade },
        { "kv 0.5", [](TLoadInputs& l) { l.kv = 0.5; }, MsgKv },
        { "khb NaN", [](TLoadInputs& l) { l.khb = NaN; }, MsgKhb },
        { "kfb 0", [](TLoadInputs& l) { l.kfb = 0; }, MsgKfb },
        { "kha -1", [](TLoadInputs& l) { l.kha = -1; }, MsgKha },
        { "unknown material", [](TLoadInputs& l) { l.gear[1].material = "unobtainium"; },
            MsgMaterialUnknown + wheel + ": unobtainium" },
        { "no such treatment", [](TLoadInputs& l) { l.gear[0].treatment = TTreatment::Normalized; },
            MsgMaterialTreatment + pinion + ": 18CrNiMo7-6, normalized" },
        { "no material", [](TLoadInputs& l) { l.gear[0].material.reset(); l.gear[0].sigmaHlim = 1500; },
            MsgMaterialMissing + pinion },
        { "sigma-hlim 0", [](TLoadInputs& l) { l.gear[1].sigmaHlim = 0; }, MsgSigmaHlim + wheel },
        { "sigma-flim negative", [](TLoadInputs& l) { l.gear[0].sigmaFlim = -425; }, MsgSigmaFlim + pinion },
        { "allowances upside down", [](TLoadInputs& l) { l.gear[1].allowances = TAllowances { -0.2, -0.1 }; },
            MsgAllowances2 },
        { "grade of a ГОСТ steel", [](TLoadInputs& l) { l.gear[1].material = "40Х"; l.gear[1].quality = TQuality::ME; },
            MsgQualityRow + wheel },
        { "grade without a material",
            [](TLoadInputs& l) {
                l.gear[0] = TGearLoad { {}, 1500, 425, TTreatment::CaseHardened, {}, TQuality::MQ, {} };
            },
            MsgQualityRow + pinion },
        { "hardness 0", [](TLoadInputs& l) { l.gear[1].hardness = THardness { 0, {} }; }, MsgHardness + wheel },
        { "HRC for a through-hardened wheel",
            [](TLoadInputs& l) { l.gear[1].hardness = THardness { 30, THardnessUnit::HRC }; },
            MsgHardnessUnit + wheel + ": HRC → HV" },
        { "through-hardened MQ above its line",
            [](TLoadInputs& l) { l.gear[1].hardness = THardness { 400, {} }; },
            MsgHardnessRange + std::string(" MQ") + wheel + ": 400 HV, нужно от 200 до 360 HV" },
        { "HB converted below the line",
            [](TLoadInputs& l) { l.gear[1].hardness = THardness { 171, THardnessUnit::HB }; },
            MsgHardnessRange + std::string(" MQ") + wheel + ": 180 HV, нужно от 200 до 360 HV" },
        { "case core below MQ's 25 HRC", [](TLoadInputs& l) { l.gear[0].hardness = THardness { 24, {} }; },
            MsgHardnessRange + std::string(" MQ") + pinion + ": 24 HRC, нужно не меньше 25 HRC" },
        { "case core below ME's 30 HRC",
            [](TLoadInputs& l) {
                l.gear[0].quality = TQuality::ME;
                l.gear[0].hardness = THardness { 29, THardnessUnit::HRC };
            },
            MsgHardnessRange + std::string(" ME") + pinion + ": 29 HRC, нужно не меньше 30 HRC" },
        { "negative pinion offset", [](TLoadInputs& l) { l.face.offset = -1; }, MsgPinionOffset },
        { "offset without the span",
            [](TLoadInputs& l) {
                l.face.offset = 10;
                l.face.shaftDiameter = 40;
            },
            MsgBearingSpan },
        { "offset without the shaft",
            [](TLoadInputs& l) {
                l.face.offset = 10;
                l.face.span = 100;
            },
            MsgShaftDiameter },
        { "span 0 without an offset", [](TLoadInputs& l) { l.face.span = 0; }, MsgBearingSpan },
        { "s/l at the limit of a", [](TLoadInputs& l) { l.face = { TPinionArrangement::A, true, 30, 100, 40, {} }; },
            MsgOffsetRatio + std::string(" 0.3 для схемы a") },
        { "s/l at the limit of c",
            [](TLoadInputs& l) { l.face = { TPinionArrangement::C, false, 50, 100, 40, {} }; },
            MsgOffsetRatio + std::string(" 0.5 для схемы c") },
    };
    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    for (const TInputError& t : cases) {
        SCOPED_TRACE(t.name);
        TLoadInputs in = GoodLoad();
        t.edit(in);
        EXPECT_EQ(CheckLoadInputs(in).value_or("(none)"), t.message);
        const TStrengthResult r = CalcStrength(c, checks, in);
        EXPECT_EQ(r.refusal, TStrengthRefusal::Input);
        EXPECT_EQ(r.reason, t.message);
        EXPECT_TRUE(std::isnan(r.KV) && std::isnan(r.gear[0].SH));
        EXPECT_EQ(r.gear[1].status, TCheckStatus::Error);
    }
    EXPECT_FALSE(CheckLoadInputs(GoodLoad()));
}

// A pair that the design checks call an error gets the strength "ошибка" with
// that reason, whatever the load; a meaningless record is refused, never thrown.
TEST(Strength, PairWithACheckErrorIsRefusedWithTheReason)
{
    const TMeshCalc undercut = Calculated(Undercut10);
    const TStrengthResult r = CalcStrength(undercut, DesignChecks(undercut), GoodLoad());
    EXPECT_EQ(r.refusal, TStrengthRefusal::Checks);
    EXPECT_NE(r.reason.find("подрезание зуба шестерни"), std::string::npos) << r.reason;
    EXPECT_EQ(r.gear[0].status, TCheckStatus::Error);
    EXPECT_TRUE(std::isnan(r.sigmaH0));

    const TMeshCalc zero {};
    TStrengthResult z;
    ASSERT_NO_THROW(z = CalcStrength(zero, DesignChecks(zero), GoodLoad()));
    EXPECT_EQ(z.refusal, TStrengthRefusal::Checks);
    TAccuracyInputs ai;
    ai.width = 30;
    TAccuracyResult a;
    ASSERT_NO_THROW(a = CalcAccuracy(zero, DesignChecks(zero), ai));
    EXPECT_FALSE(a.Evaluated());
    EXPECT_TRUE(std::isnan(a.jbnmin));
}

TEST(Strength, StatusFollowsTheMinimumSafetyFactors)
{
    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    TLoadInputs in = GoodLoad();
    const TStrengthResult r = CalcStrength(c, checks, in);
    // The through-hardened wheel pits: SH 0.59.
    EXPECT_EQ(r.gear[0].status, TCheckStatus::Ok);
    EXPECT_EQ(r.gear[1].status, TCheckStatus::Error);
    in.shMin = r.gear[1].SH;
    in.sfMin = std::fmin(r.gear[0].SF, r.gear[1].SF);
    const TStrengthResult at = CalcStrength(c, checks, in);
    EXPECT_EQ(at.gear[1].status, TCheckStatus::Ok) << "SH = SHmin is enough";
    in.sfMin = std::nextafter(r.gear[1].SF, INFINITY);
    EXPECT_EQ(CalcStrength(c, checks, in).gear[1].status, TCheckStatus::Error);
}

// Power and torque give the same load; the values typed for a gear replace the
// table's; a treatment picks its row.
TEST(Strength, MaterialsAndTheirOverrides)
{
    EXPECT_EQ(FindMaterial("18crnimo7-6"), FindMaterial("18CrNiMo7-6"));
    ASSERT_NE(FindMaterial("42CrMo4", TTreatment::Nitrided), nullptr);
    EXPECT_EQ(FindMaterial("42CrMo4")->treatment, TTreatment::ThroughHardened);
    EXPECT_EQ(FindMaterial("18CrNiMo7-6", TTreatment::ThroughHardened), nullptr);
    for (const char* name : { "18CrNiMo7-6", "20MnCr5", "42CrMo4", "C45", "сталь 45", "40Х", "40ХН", "20ХН3А", "18ХГТ" })
        EXPECT_NE(FindMaterial(name), nullptr) << name;
    EXPECT_EQ(ParseTreatment("nitrided"), TTreatment::Nitrided);
    EXPECT_FALSE(ParseTreatment("hardened"));

    TLoadInputs in = GoodLoad();
    in.gear[1].sigmaHlim = 1200;
    const TGearMaterial m = ResolveMaterial(in, 1);
    EXPECT_EQ(m.sigmaHlim, 1200.0);
    EXPECT_EQ(m.sigmaFlim, 314.5);
    EXPECT_EQ(m.treatment, TTreatment::ThroughHardened);

    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    const TStrengthResult byTorque = CalcStrength(c, checks, GoodLoad());
    TLoadInputs byPower = GoodLoad();
    byPower.torque.reset();
    byPower.power = 200 * 1450 * 3.14159265358979323846 / 30000;
    const TStrengthResult p = CalcStrength(c, checks, byPower);
    ExpectRel(p.Ft, byTorque.Ft, 1e-14, "Ft");
    ExpectRel(p.gear[0].SF, byTorque.gear[0].SF, 1e-13, "SF");
}

// Feeding the m, z1, z2, ksi1, ksi2 of a pair that the normal path computed
// back as a given pair reproduces its record. aw differs by what the rounding of
// ksiSum to 4 decimals moves it: daw = 2·aw·tan α·dx / ((z1 + z2)·tan αw) with
// dx = ksiSum − the unrounded sum of the normal path's aw. Measured: −3.03e-5 mm
// (published pair), −3.95e-6 mm (default), 0 (aw 100, x 0), +8.24e-5 mm (aw 60).
TEST(GivenPair, ReproducesTheNormalPath)
{
    const TPair wide { 60, 2, 3, std::pair { 12, 24 }, 0.35 };
    for (const TPair& pair : { Published, Default, TPair { 100, 3, 2, std::nullopt, std::nullopt }, wide }) {
        const TMeshCalc n = Calculated(pair);
        SCOPED_TRACE(n.aw);
        const TMeshCalc g = Given({ n.m, n.z1, n.z2, n.ksi1, n.ksi2 });
        EXPECT_EQ(g.z1, n.z1);
        EXPECT_EQ(g.z2, n.z2);
        EXPECT_EQ(g.u, n.u);
        EXPECT_EQ(g.ksi1, n.ksi1);
        EXPECT_EQ(g.ksi2, n.ksi2);
        EXPECT_EQ(g.ksiSum, n.ksiSum);
        EXPECT_EQ(g.e1, n.e1);
        EXPECT_EQ(g.e2, n.e2);
        EXPECT_EQ(g.invAlf, n.invAlf);
        const double tanA = std::tan(20 * 3.14159265358979323846 / 180);
        const double zSum = n.z1 + n.z2;
        const double unrounded = (n.invAlfsb - n.invAlf) * zSum / (2 * tanA);
        const double predicted = 2 * n.aw * tanA * (n.ksiSum - unrounded) / (zSum * std::tan(n.Alfsb));
        const double daw = g.aw - n.aw;
        EXPECT_NEAR(daw, predicted, 1e-4 * std::fabs(predicted) + 1e-13); // to first order
        EXPECT_LT(std::fabs(daw), 1e-4);
        // The fields that do not depend on aw are bit for bit the same.
        for (const auto f : { &TMeshCalc::t, &TMeshCalc::rd1, &TMeshCalc::rd2, &TMeshCalc::ro1, &TMeshCalc::ro2,
                 &TMeshCalc::rv1, &TMeshCalc::rv2, &TMeshCalc::sd1, &TMeshCalc::sd2, &TMeshCalc::so1, &TMeshCalc::so2 })
            EXPECT_EQ(g.*f, n.*f);
        // Those built on aw move with it: the tips by daw, the working pitch radius by daw/(1 + u).
        EXPECT_NEAR(g.rg1 - n.rg1, daw, 1e-12);
        EXPECT_NEAR(g.rg2 - n.rg2, daw, 1e-12);
        EXPECT_NEAR(g.rn1 - n.rn1, daw / (1 + n.u), 1e-12);
        EXPECT_NEAR(g.Alfsb, n.Alfsb, 1e-5);
        EXPECT_NEAR(g.eps, n.eps, 1e-4);
        // With the exact sum of the shifts the teeth mesh without play.
        EXPECT_LT(std::fabs(DesignChecks(g).backlash.jt), 1e-13);
    }
}

TEST(GivenPair, WorkingAngleSolvesTheInvoluteEquation)
{
    for (const TGivenPair p : { TGivenPair { 3, 12, 24, 0.6, 0.36 }, TGivenPair { 2, 30, 60, 0, 0 },
             TGivenPair { 1, 8, 9, -0.3, -0.2 }, TGivenPair { 5, 10, 11, 3, 3 } }) {
        const long double a = WorkingAngle(p).v;
        const long double target
            = 2 * std::tan(static_cast<long double>(Alf)) * (p.x1 + p.x2) / (p.z1 + p.z2) + Inv(Ext(Alf)).v;
        EXPECT_NEAR(static_cast<double>((std::tan(a) - a - target) / target), 0.0, 1e-17) << p.x1;
    }
    // x1 + x2 = 0: the working angle is the profile angle itself.
    EXPECT_NEAR(static_cast<double>(WorkingAngle({ 2, 30, 60, 0.25, -0.25 }).v - Alf), 0.0, 1e-18);
}

TEST(GivenPair, RefusesMeaninglessInputWithItsMessageAndChangesNothing)
{
    struct TCase {
        TGivenPair pair;
        const char* message;
    };
    const TCase cases[] = {
        { { 0, 20, 40, 0, 0 }, MsgGivenModule },
        { { NaN, 20, 40, 0, 0 }, MsgGivenModule },
        { { 3, 0, 40, 0, 0 }, MsgGivenZ1 },
        { { 3, 20, -1, 0, 0 }, MsgGivenZ2 },
        { { 3, 20, 40, INFINITY, 0 }, MsgGivenX1 },
        { { 3, 20, 40, 0, NaN }, MsgGivenX2 },
        { { 3, 20, 40, -1, -1 }, MsgGivenShiftSum },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.message);
        TMeshCalc c = Calculated(Published);
        const TMeshCalc before = c;
        RecordingView view;
        EXPECT_EQ(CalcGivenPair(c, t.pair, view).value_or(""), t.message);
        EXPECT_EQ(view.geometries, 0);
        EXPECT_EQ(c.aw, before.aw);
        EXPECT_EQ(c.z1, before.z1);
        EXPECT_EQ(c.ksi1, before.ksi1);
    }
}

// ISO 1328-1:2013: two classes apart is a factor 2 before rounding; the rounding
// steps are 0.1, 0.5 and 1 µm.
TEST(Accuracy, ClassStepsAndRounding)
{
    EXPECT_EQ(RoundTolerance(Ext(4.94)), 4.9);
    EXPECT_EQ(RoundTolerance(Ext(4.96)), 5.0);
    EXPECT_EQ(RoundTolerance(Ext(7.74)), 7.5);
    EXPECT_EQ(RoundTolerance(Ext(7.76)), 8.0);
    EXPECT_EQ(RoundTolerance(Ext(10.4)), 10.0);
    EXPECT_EQ(RoundTolerance(Ext(10.6)), 11.0);
    // d 100, m 3, b 40: fpT = 0.1 + 1.2 + 5 = 6.3 → 6.5 in class 5, 12.6 → 13 in class 7.
    EXPECT_EQ(FlankTolerances(100, 3, 40, 5).fpT, 6.5);
    EXPECT_EQ(FlankTolerances(100, 3, 40, 7).fpT, 13.0);
    // FpT = 0.2 + 5.5 + 2.1 + 12 = 19.8 → 20; FrT = 0.9·19.8 = 17.82 → 18.
    EXPECT_EQ(FlankTolerances(100, 3, 40, 5).FpT, 20.0);
    EXPECT_EQ(FlankTolerances(100, 3, 40, 5).FrT, 18.0);
    // ffαT = 0.55·3 + 5 = 6.65 → 6.5; fHαT = 1.2 + 0.1 + 4 = 5.3 → 5.5; FαT = √(5.3² + 6.65²) = 8.50 → 8.5.
    EXPECT_EQ(FlankTolerances(100, 3, 40, 5).ffalphaT, 6.5);
    EXPECT_EQ(FlankTolerances(100, 3, 40, 5).fHalphaT, 5.5);
    EXPECT_EQ(FlankTolerances(100, 3, 40, 5).FalphaT, 8.5);
    // Class 1 is a quarter of class 5: fpT 6.3/4 = 1.575 → 1.6.
    EXPECT_EQ(FlankTolerances(100, 3, 40, 1).fpT, 1.6);
}

// FlankTolerances keeps the last two gears' tolerances: each gear gets its own bit for bit whatever was
// asked before (the same gear again, the other, a third that takes a place), and a fault keeps
// nothing: the same inputs fault again, and the others are still right.
TEST(Accuracy, TolerancesAreEachGearsOwnWhateverCameBefore)
{
    struct TArgs {
        double d, m, b;
        int grade;
    };
    const TArgs args[]
        = { { 100, 3, 40, 7 }, { 200, 3, 40, 7 }, { 100, 3, 41, 7 }, { 100, 3, 40, 8 }, { 100, 2.5, 40, 7 } };
    const auto bits = [](const TGearTolerances& t) {
        return std::vector<double> { t.fpT, t.FpT, t.fHalphaT, t.ffalphaT, t.FalphaT, t.fHbetaT, t.ffbetaT,
            t.FbetaT, t.FrT };
    };
    std::vector<std::vector<double>> first;
    for (const TArgs& a : args)
        first.push_back(bits(FlankTolerances(a.d, a.m, a.b, a.grade)));
    for (const int i : { 0, 0, 1, 0, 2, 1, 3, 4, 0, 4, 2, 2, 3 }) {
        const TArgs& a = args[i];
        SCOPED_TRACE(i);
        const std::vector<double> again = bits(FlankTolerances(a.d, a.m, a.b, a.grade));
        EXPECT_EQ(std::memcmp(again.data(), first[i].data(), again.size() * sizeof(double)), 0);
    }
    // A reference diameter so large that the rounding leaves the 64-bit range.
    for (int k = 0; k < 2; ++k)
        EXPECT_THROW(FlankTolerances(1e30, 3, 40, 7), TFloatFault);
    EXPECT_EQ(bits(FlankTolerances(100, 3, 40, 7)), first[0]);
}

TEST(Accuracy, InputErrorsAndMissingAllowances)
{
    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    TAccuracyInputs in;
    in.width = 30;
    const TAccuracyResult plain = CalcAccuracy(c, checks, in);
    ASSERT_TRUE(plain.Evaluated());
    EXPECT_EQ(plain.gear[0].k, checks.span[0].k);
    EXPECT_EQ(plain.gear[0].W, checks.span[0].W);
    EXPECT_TRUE(std::isnan(plain.gear[0].Wupper) && std::isnan(plain.jnmin));
    EXPECT_FALSE(std::isnan(plain.jbnmin));

    const std::pair<std::function<void(TAccuracyInputs&)>, const char*> errors[] = {
        { [](TAccuracyInputs& a) { a.grade = 0; }, MsgGrade },
        { [](TAccuracyInputs& a) { a.grade = 12; }, MsgGrade },
        { [](TAccuracyInputs& a) { a.width = 0; }, MsgWidth },
        { [](TAccuracyInputs& a) { a.allowances[0] = TAllowances { -0.1, -0.05 }; }, MsgAllowances1 },
        { [](TAccuracyInputs& a) { a.allowances[1] = TAllowances { NaN, -0.05 }; }, MsgAllowances2 },
        { [](TAccuracyInputs& a) { a.awAllowance = -0.01; }, MsgAwAllowance },
    };
    for (const auto& [edit, message] : errors) {
        SCOPED_TRACE(message);
        TAccuracyInputs bad = in;
        edit(bad);
        const TAccuracyResult r = CalcAccuracy(c, checks, bad);
        EXPECT_EQ(r.reason, message);
        EXPECT_TRUE(std::isnan(r.gear[0].fpT));
    }
}

namespace {

// Bit for bit, every value a batch shows and the intermediates that feed them.
void ExpectSameResult(const TStrengthResult& got, const TStrengthResult& want)
{
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_EQ(got.refusal, want.refusal);
    EXPECT_EQ(got.reason, want.reason);
    for (const auto& [a, b] : { std::pair { got.Ft, want.Ft }, { got.KV, want.KV }, { got.KHbeta, want.KHbeta },
             { got.KFalpha, want.KFalpha }, { got.ZR, want.ZR }, { got.sigmaH0, want.sigmaH0 } })
        EXPECT_TRUE(same(a, b)) << a << " vs " << b;
    for (int i = 0; i < 2; ++i) {
        const TStrengthGear &g = got.gear[i], &w = want.gear[i];
        EXPECT_EQ(g.material.name, w.material.name);
        EXPECT_EQ(g.material.treatment, w.material.treatment);
        for (const auto& [a, b] : { std::pair { g.SH, w.SH }, { g.SF, w.SF }, { g.sigmaF, w.sigmaF },
                 { g.xE, w.xE }, { g.YF, w.YF }, { g.YS, w.YS }, { g.YRrelT, w.YRrelT }, { g.YNT, w.YNT } })
            EXPECT_TRUE(same(a, b)) << "gear " << i << ": " << a << " vs " << b;
    }
}

} // namespace

// The planner serves its last plan while the inputs stay the same, and plans anew for any change:
// each result is the one of the inputs alone.
TEST(StrengthPlanner, ServesTheLastPlanOnlyForTheSameInputs)
{
    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    const TLoadInputs base = GoodLoad();
    TStrengthPlanner planner;
    ExpectSameResult(CalcStrength(c, checks, planner.Plan(base)), CalcStrength(c, checks, base));
    ExpectSameResult(CalcStrength(c, checks, planner.Plan(base)), CalcStrength(c, checks, base));
    EXPECT_EQ(planner.Made(), 1);

    const std::pair<const char*, std::function<void(TLoadInputs&)>> changes[] = {
        { "torque", [](TLoadInputs& l) { l.torque = 201; } },
        { "power instead", [](TLoadInputs& l) { l.torque.reset(), l.power = 30; } },
        { "material", [](TLoadInputs& l) { l.gear[1].material = "C45"; } },
        { "material case", [](TLoadInputs& l) { l.gear[1].material = "42crmo4"; } },
        { "materials swapped", [](TLoadInputs& l) { std::swap(l.gear[0].material, l.gear[1].material); } },
        { "both through hardened", [](TLoadInputs& l) { l.gear[0].material = "42CrMo4"; } },
        { "treatment", [](TLoadInputs& l) { l.gear[1].treatment = TTreatment::Nitrided; } },
        { "sigma-hlim", [](TLoadInputs& l) { l.gear[0].sigmaHlim = 1400; } },
        { "rz-root", [](TLoadInputs& l) { l.rzRoot = 3.2; } },
        { "allowance",
            [](TLoadInputs& l) {
                l.gear[0].allowances = TAllowances { -0.05, -0.11 };
            } },
        { "no allowance", [](TLoadInputs& l) { l.gear[0].allowances.reset(); } },
        { "grade", [](TLoadInputs& l) { l.grade = 8; } },
        { "kv", [](TLoadInputs& l) { l.kv = 1.1; } },
        { "bad speed", [](TLoadInputs& l) { l.speed = -1; } },
        { "unknown material", [](TLoadInputs& l) { l.gear[0].material = "X"; } },
    };
    int made = planner.Made();
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TLoadInputs other = base;
        change(other);
        // The changed load after the base, then the base again after the changed one.
        ExpectSameResult(CalcStrength(c, checks, planner.Plan(other)), CalcStrength(c, checks, other));
        ExpectSameResult(CalcStrength(c, checks, planner.Plan(base)), CalcStrength(c, checks, base));
        EXPECT_EQ(planner.Made(), made += 2);
    }
}

// −0 equals 0 and is served the plan of 0, but the strength computes with the inputs given.
TEST(StrengthPlanner, ComputesWithTheInputsGiven)
{
    TMeshCalc c = Given({ 3, 20, 40, 0.0, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    TLoadInputs plus = GoodLoad(), minus = GoodLoad();
    plus.gear[0].allowances = TAllowances { 0.0, 0.0 };
    minus.gear[0].allowances = TAllowances { -0.0, -0.0 };
    TStrengthPlanner planner;
    planner.Plan(plus);
    const TStrengthPlan& served = planner.Plan(minus);
    EXPECT_EQ(planner.Made(), 1);
    EXPECT_TRUE(std::signbit(served.inputs.gear[0].allowances->lower));
    ExpectSameResult(CalcStrength(c, checks, served), CalcStrength(c, checks, minus));
}

// The gears a planner has seen pass keep their materials, and the treatments their YRrelT for the
// last rz-root: loads cycling through more materials than it keeps, in either gear, with a
// treatment, a limit given or an error among them, and rz-root changing now and then (below 1 µm
// too), get the plan a fresh one gets, error included.
TEST(StrengthPlanner, KnownGearsGiveTheMaterialsOfAFreshPlan)
{
    const char* const names[] = { "18CrNiMo7-6", "42CrMo4", "C45", "40Х", "сталь 45", "20ХН3А", "unobtainium" };
    TStrengthPlanner planner;
    for (int row = 0; row < 60; ++row) {
        TLoadInputs in = GoodLoad();
        in.torque = 100 + row; // a new plan every row
        in.gear[0].material = names[row % 7];
        in.gear[1].material = names[(row / 3) % 6];
        if (row % 5 == 0)
            in.gear[1].treatment = TTreatment::Nitrided;
        if (row % 4 == 0)
            in.gear[0].sigmaHlim = 1400;
        const double roughness[] = { 6.3, 6.3, 0.8, 12.5, 6.3 };
        in.rzRoot = roughness[(row / 3) % 5];
        SCOPED_TRACE(row);
        const TStrengthPlan fresh = PlanStrength(in);
        const TStrengthPlan& served = planner.Plan(in);
        EXPECT_EQ(served.error, fresh.error);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(served.material[i].name, fresh.material[i].name);
            EXPECT_EQ(served.material[i].treatment, fresh.material[i].treatment);
            EXPECT_EQ(served.material[i].sigmaHlim, fresh.material[i].sigmaHlim);
            EXPECT_EQ(served.material[i].sigmaFlim, fresh.material[i].sigmaFlim);
            EXPECT_EQ(served.material[i].yield, fresh.material[i].yield);
            EXPECT_EQ(std::memcmp(&served.YRrelT[i], &fresh.YRrelT[i], 10), 0);
        }
    }
    EXPECT_EQ(planner.Made(), 60);
}

namespace {

// The codes of the notes that apply to `r`, in the table's order.
std::vector<std::string> NoteCodes(const TStrengthResult& r)
{
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < StrengthNotes().size(); ++i)
        if (r.notes >> i & 1u)
            codes.emplace_back(StrengthNotes()[i].code);
    return codes;
}

// A pair well inside every range: a mid load, ISO 1328's limits far off, qs about 2.
TStrengthRange InsideRange()
{
    return { .specificLoad = 300, .N = 0.2, .NS = 0.85, .widthRatio = 0.8, .v = 5, .rz10 = 3, .qs = { 2, 2 },
        .m = 3, .b = 30, .z = { 20, 40 }, .d = { 60, 120 } };
}

} // namespace

// Each note's condition at its bounds, one value moved at a time from a pair inside every range.
TEST(StrengthNotes, EachConditionAtItsBounds)
{
    struct TCase {
        const char* what;
        std::function<void(TStrengthRange&)> move;
        std::vector<std::string> codes;
    };
    const TCase cases[] = {
        { "inside", [](TStrengthRange&) {}, {} },
        { "N = NS", [](TStrengthRange& r) { r.N = 0.85; }, {} },
        { "N just above NS", [](TStrengthRange& r) { r.N = std::nextafter(0.85, 1.0); }, { "main-resonance" } },
        { "N = 1.15", [](TStrengthRange& r) { r.N = 1.15; }, { "main-resonance" } },
        { "N above 1.15", [](TStrengthRange& r) { r.N = 1.16; }, {} },
        { "N not computed (KV given)", [](TStrengthRange& r) { r.N = r.NS = NAN; }, {} },
        { "100 N/mm", [](TStrengthRange& r) { r.specificLoad = 100; }, {} },
        { "99 N/mm", [](TStrengthRange& r) { r.specificLoad = 99; }, { "light-load" } },
        { "10 N/mm", [](TStrengthRange& r) { r.specificLoad = 10; }, { "light-load" } },
        { "9.99 N/mm", [](TStrengthRange& r) { r.specificLoad = 9.99; }, { "load-below-range" } },
        { "1e-300 N/mm", [](TStrengthRange& r) { r.specificLoad = 1e-300; }, { "load-below-range" } },
        { "b = 2·d1", [](TStrengthRange& r) { r.widthRatio = 2; }, {} },
        { "b above 2·d1", [](TStrengthRange& r) { r.widthRatio = 2.01; }, { "width-ratio" } },
        { "Rz10 1 µm", [](TStrengthRange& r) { r.rz10 = 1; }, {} },
        { "Rz10 0.99 µm", [](TStrengthRange& r) { r.rz10 = 0.99; }, { "roughness" } },
        { "qs 1 and 7.99", [](TStrengthRange& r) { r.qs[0] = 1, r.qs[1] = 7.99; }, {} },
        { "qs 0.99 of the pinion", [](TStrengthRange& r) { r.qs[0] = 0.99; }, { "qs-range" } },
        { "qs 8 of the wheel", [](TStrengthRange& r) { r.qs[1] = 8; }, { "qs-range" } },
        { "m 0.5 and 70", [](TStrengthRange& r) { r.m = 70; }, {} },
        { "m 0.49", [](TStrengthRange& r) { r.m = 0.49; }, { "iso1328-range" } },
        { "b 4 mm", [](TStrengthRange& r) { r.b = 4; }, {} },
        { "b 3.9 mm", [](TStrengthRange& r) { r.b = 3.9; }, { "iso1328-range" } },
        { "b 1201 mm", [](TStrengthRange& r) { r.b = 1201; }, { "iso1328-range" } },
        { "z 4", [](TStrengthRange& r) { r.z[0] = 4; }, { "iso1328-range" } },
        { "z 1001", [](TStrengthRange& r) { r.z[1] = 1001; }, { "iso1328-range" } },
        { "d 15001 mm", [](TStrengthRange& r) { r.d[1] = 15001; }, { "iso1328-range" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TStrengthRange range = InsideRange();
        c.move(range);
        TStrengthResult r;
        r.notes = NotesFor(range);
        EXPECT_EQ(NoteCodes(r), c.codes);
        const bool outside = !c.codes.empty() && c.codes[0] != "main-resonance" && c.codes[0] != "light-load";
        EXPECT_EQ(HasNote(r.notes, TNoteKind::OutOfRange), outside);
    }
}

// The absurd results of inputs outside the method's range (KV 2.2·10²²⁶ and SH 3.1·10³⁷ at
// 1e-300 N·m, SH 0.104 at b 10⁶ mm, ZR 1.1·10⁴⁵ at Rz 1e-300 µm) are warnings with their notes,
// never "норма" nor "ошибка"; the same pair at 100 N·m is rated.
TEST(Strength, AbsurdInputsAreFlaggedNeverRated)
{
    const TMeshCalc c = Given({ 3, 12, 24, 0.6, 0.36 });
    const TDesignChecks checks = DesignChecks(c);
    const auto load = [](double torque, double width) {
        TLoadInputs in = Load(torque, 1500, width, TGearLoad {}, TGearLoad {});
        in.gear[0].material = "42CrMo4";
        in.gear[1].material = "C45";
        return in;
    };
    struct TCase {
        const char* what;
        TLoadInputs in;
        std::vector<std::string> codes;
    };
    TLoadInputs rough = load(100, 30);
    rough.rzFlank = 1e-300;
    const TCase cases[] = {
        { "torque 1e-300 N·m", load(1e-300, 30), { "load-below-range" } },
        { "torque 0.01 N·m", load(0.01, 30), { "load-below-range" } },
        { "width 1e6 mm", load(100, 1e6), { "load-below-range", "width-ratio", "iso1328-range" } },
        { "width 100 mm", load(100, 100), { "light-load", "width-ratio" } },
        { "rz-flank 1e-300 µm", rough, { "roughness" } },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.what);
        const TStrengthResult r = CalcStrength(c, checks, t.in);
        ASSERT_TRUE(r.Evaluated()) << r.reason;
        EXPECT_EQ(NoteCodes(r), t.codes);
        EXPECT_FALSE(WithinMethodRange(r));
        for (const TStrengthGear& g : r.gear)
            EXPECT_EQ(g.status, TCheckStatus::Warning);
    }
    const TStrengthResult rated = CalcStrength(c, checks, load(100, 30));
    EXPECT_TRUE(WithinMethodRange(rated));
    EXPECT_EQ(NoteCodes(rated), std::vector<std::string> {});
    EXPECT_EQ(rated.gear[1].status, TCheckStatus::Error) << "the normalized wheel pits: SH " << rated.gear[1].SH;
}

// At light loads Fm/b and FtH/b are taken as 100 N/mm: the pair of m 2.5, z 19/61, b 60
// (18CrNiMo7-6/42CrMo4, 1000 min⁻¹), without the floor KHβ 3.63 at 20 N·m and 2.33 at 100 N·m and SH
// falling as T^−0.2, has KHβ falling with the load (with c′) and SH falling as about T^−0.5.
TEST(Strength, LightLoadsTakeTheReferenceLoadInKHbetaAndKHalpha)
{
    const TMeshCalc c = Given({ 2.5, 19, 61, 0, 0 });
    const TDesignChecks checks = DesignChecks(c);
    std::vector<TStrengthResult> r;
    for (const double torque : { 20.0, 50.0, 100.0 }) {
        TLoadInputs in = Load(torque, 1000, 60, TGearLoad {}, TGearLoad {});
        in.gear[0].material = "18CrNiMo7-6";
        in.gear[1].material = "42CrMo4";
        r.push_back(CalcStrength(c, checks, in));
        ASSERT_TRUE(WithinMethodRange(r.back()));
        EXPECT_EQ(NoteCodes(r.back()), std::vector<std::string> { "light-load" });
    }
    EXPECT_LT(r[0].KHbeta, r[1].KHbeta);
    EXPECT_LT(r[1].KHbeta, r[2].KHbeta);
    EXPECT_LT(r[0].KHbeta, 1.8);
    EXPECT_LT(r[2].KHbeta, 2.1);
    for (const TStrengthResult& x : r)
        EXPECT_LT(x.KHalpha, 1.3);
    const double exponent = std::log(r[0].gear[0].SH / r[2].gear[0].SH) / std::log(5.0);
    EXPECT_NEAR(exponent, 0.5, 0.02);
}

// The search keeps no variant whose strength is outside the method's range: at 1e-300 N·m every
// pair that passes the geometry is rejected for its strength (SH 10³⁷ before), at 12 N·m some are kept.
TEST(Strength, SearchKeepsNothingOutsideTheMethodsRange)
{
    const TSearchResult absurd = Search(SmallSearchSpace(1e-300), 2);
    ASSERT_FALSE(absurd.error) << *absurd.error;
    EXPECT_EQ(absurd.kept, 0u);
    EXPECT_GT(absurd.rejected[int(TSearchCheck::Strength)], 10u);
    const TSearchResult rated = Search(SmallSearchSpace(12.0), 2);
    EXPECT_GT(rated.kept, 0u);
    EXPECT_EQ(rated.rejected[int(TSearchCheck::Strength)], 0u);
}

// The limits of ISO 6336-5:2016 for the grades ML, MQ, ME from the lines σ = A·x + B in the
// hardness (HV of the through-hardened, HB of the normalized, core HRC of the case-hardened
// steels), values worked by hand from the standard's coefficients; the ГОСТ rows keep theirs.
TEST(Strength, GradesAndHardnessGiveTheLimitsOfTheLines)
{
    using enum TQuality;
    using enum THardnessUnit;
    struct TCase {
        const char* name;
        std::optional<TTreatment> treatment;
        std::optional<TQuality> quality;
        std::optional<THardness> hardness;
        double sigmaHlim, sigmaFlim, hardnessInUnit;
    };
    const TCase cases[] = {
        // 18CrNiMo7-6 MQ with a core of 30 HRC or more takes 500 MPa; 425 from 25 HRC.
        { "18CrNiMo7-6", {}, {}, {}, 1500, 500, 30 },
        { "18CrNiMo7-6", {}, MQ, THardness { 28, HRC }, 1500, 425, 28 },
        { "18CrNiMo7-6", {}, ML, {}, 1300, 312, 30 },
        { "18CrNiMo7-6", {}, ME, THardness { 35, {} }, 1650, 525, 35 },
        { "20MnCr5", {}, {}, {}, 1500, 425, 25 },
        { "42CrMo4", {}, {}, {}, 766.9, 314.5, 300 }, // 1.313·300 + 373, 0.425·300 + 187
        { "42CrMo4", {}, ML, {}, 581.9, 287, 300 }, // 1.313·300 + 188, 0.250·300 + 212
        { "42CrMo4", {}, ME, THardness { 380, HV }, 1100.94, 367.04, 380 }, // 2.213·380 + 260, 0.358·380 + 231
        { "42CrMo4", {}, {}, THardness { 285, HB }, 766.9, 314.5, 300 }, // 285 HB = 300 HV
        { "42CrMo4", TTreatment::Nitrided, {}, {}, 998, 363, 450 },
        { "42CrMo4", TTreatment::Nitrided, ML, {}, 788, 258, 450 },
        { "42CrMo4", TTreatment::Nitrided, ME, THardness { 600, {} }, 1217, 432, 600 },
        { "C45", {}, {}, {}, 380, 155.45, 190 }, // 1.000·190 + 190, 0.455·190 + 69
        { "C45", {}, ME, THardness { 120, {} }, 432.4, 193.32, 120 }, // 1.520·120 + 250, 0.386·120 + 147
        { "C45", TTreatment::ThroughHardened, {}, {}, 554.25, 213.4, 210 },
        { "C45", TTreatment::ThroughHardened, ME, THardness { 200, {} }, 599.6, 258.6, 200 },
        { "C45", TTreatment::ThroughHardened, ML, THardness { 115, {} }, 393.745, 136.75, 115 },
        { "сталь 45", {}, {}, {}, 567, 223.65, 248.5 },
        { "сталь 45", {}, {}, THardness { 270, HB }, 567, 223.65, 270 },
        { "20ХН3А", {}, {}, {}, 1368.5, 375, 59.5 },
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(std::string(t.name) + " " + (t.quality ? QualityWord(*t.quality) : "-"));
        TLoadInputs in = GoodLoad();
        in.gear[1] = Graded(t.name, {}, t.hardness, { -0.06, -0.12 }, t.treatment);
        in.gear[1].quality = t.quality;
        ASSERT_FALSE(CheckLoadInputs(in)) << *CheckLoadInputs(in);
        const TGearMaterial m = ResolveMaterial(in, 1);
        EXPECT_NEAR(m.sigmaHlim, t.sigmaHlim, 1e-12 * t.sigmaHlim);
        EXPECT_NEAR(m.sigmaFlim, t.sigmaFlim, 1e-12 * t.sigmaFlim);
        ASSERT_TRUE(m.hardness);
        EXPECT_NEAR(*m.hardness, t.hardnessInUnit, 1e-12 * t.hardnessInUnit);
        const bool iso = FindMaterial(t.name, t.treatment)->line != TIsoLine::None;
        EXPECT_EQ(m.quality, iso ? std::optional(t.quality.value_or(MQ)) : std::nullopt);
    }
    // The values typed replace the line's, whatever the grade.
    TLoadInputs in = GoodLoad();
    in.gear[1].quality = ML;
    in.gear[1].sigmaFlim = 300;
    EXPECT_EQ(ResolveMaterial(in, 1).sigmaFlim, 300.0);
    EXPECT_EQ(ResolveMaterial(in, 1).sigmaHlim, 581.9);
    in.gear[1].sigmaHlim = 700;
    in.gear[1].hardness = THardness { 500, {} }; // beyond the line, which no longer counts
    EXPECT_FALSE(CheckLoadInputs(in));
    EXPECT_EQ(ResolveMaterial(in, 1).sigmaHlim, 700.0);
}

// ZW raises the soft gear of a pair with a surface-hardened mate and no other: either gear, a
// hardness from the table or typed, none when a soft gear given by its values has no hardness.
TEST(Strength, WorkHardeningOnlyForTheSoftGearOfAHardSoftPair)
{
    using enum TTreatment;
    const auto byValues = [](TTreatment t, std::optional<THardness> h) {
        return TGearLoad { {}, 700, 250, t, TAllowances { -0.06, -0.12 }, {}, h };
    };
    struct TCase {
        const char* name;
        TGearLoad g0, g1;
        bool raised0, raised1;
    };
    const TCase cases[] = {
        { "case / through", Steel("18CrNiMo7-6", { -0.05, -0.1 }), Steel("42CrMo4", { -0.06, -0.12 }), false, true },
        { "through / nitrided", Steel("42CrMo4", { -0.05, -0.1 }), Steel("42CrMo4", { -0.06, -0.12 }, Nitrided), true,
            false },
        { "ГОСТ case / ГОСТ through", Steel("20ХН3А", { -0.05, -0.1 }), Steel("40Х", { -0.06, -0.12 }), false, true },
        { "through / normalized", Steel("42CrMo4", { -0.05, -0.1 }), Steel("C45", { -0.06, -0.12 }), false, false },
        { "case / nitrided", Steel("18CrNiMo7-6", { -0.05, -0.1 }), Steel("42CrMo4", { -0.06, -0.12 }, Nitrided),
            false, false },
        { "case / soft by values, no hardness", Steel("18CrNiMo7-6", { -0.05, -0.1 }), byValues(ThroughHardened, {}),
            false, false },
        { "case / soft by values, 250 HB", Steel("18CrNiMo7-6", { -0.05, -0.1 }),
            byValues(Normalized, THardness { 250, {} }), false, true },
    };
    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        const TStrengthResult r = CalcStrength(c, checks, Load(200, 1450, 30, t.g0, t.g1));
        ASSERT_TRUE(r.Evaluated()) << r.reason;
        EXPECT_EQ(r.gear[0].ZW > 1.0, t.raised0) << r.gear[0].ZW;
        EXPECT_EQ(r.gear[1].ZW > 1.0, t.raised1) << r.gear[1].ZW;
        if (!t.raised0) {
            EXPECT_EQ(r.gear[0].ZW, 1.0);
        }
        if (!t.raised1) {
            EXPECT_EQ(r.gear[1].ZW, 1.0);
        }
    }
}

// With the pinion in the middle (s = 0) every arrangement and shaft gives the KHβ of the default;
// an offset moves it, the way the figure's K′ turns.
TEST(Strength, FaceLoadArrangementMattersOnlyOffCentre)
{
    const TMeshCalc c = Given({ 3, 20, 40, 0.3, 0.1 });
    const TDesignChecks checks = DesignChecks(c);
    const TStrengthResult base = CalcStrength(c, checks, GoodLoad());
    for (int a = 0; a < PinionArrangementCount; ++a) {
        for (const bool stiff : { true, false }) {
            TLoadInputs in = GoodLoad();
            in.face.arrangement = TPinionArrangement(a);
            in.face.stiff = stiff;
            in.face.span = 200; // without an offset the span and the shaft count for nothing
            in.face.shaftDiameter = 10;
            EXPECT_EQ(CalcStrength(c, checks, in).KHbeta, base.KHbeta) << a << stiff;
        }
    }
    TLoadInputs in = GoodLoad();
    in.face = { TPinionArrangement::A, true, 20, 100, 50, {} };
    const double towardA = CalcStrength(c, checks, in).KHbeta;
    in.face.arrangement = TPinionArrangement::B; // K′ < 0: the bending cancels part of the twist
    const double towardB = CalcStrength(c, checks, in).KHbeta;
    EXPECT_GT(towardA, base.KHbeta);
    EXPECT_LT(towardB, base.KHbeta);
    in.face.correction = TFlankCorrection::Crowning; // B1 = B2 = 0.5
    EXPECT_LT(CalcStrength(c, checks, in).KHbeta, towardB);
}
