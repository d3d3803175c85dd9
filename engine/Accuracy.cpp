#include "Accuracy.h"

#include <bit>
#include <cmath>
#include <utility>

namespace {

// √2^(A − 5): the step between neighbouring classes, by products or quotients of √2 from class 5.
Ext StepOfClass(int grade)
{
    Ext step(1);
    const Ext root2 = Sqrt(Ext(2));
    for (int a = 5; a < grade; ++a)
        step = step * root2;
    for (int a = grade; a < 5; ++a)
        step = step / root2;
    return step;
}

// StepOfClass, from a table made once for the classes 1–11 (others, which the inputs' checks
// refuse, by the products).
Ext ClassStep(int grade)
{
    static const auto steps = [] {
        std::array<Ext, GradeMax + 1> t {};
        for (int a = GradeMin; a <= GradeMax; ++a)
            t[static_cast<std::size_t>(a)] = StepOfClass(a);
        return t;
    }();
    if (grade < GradeMin || grade > GradeMax)
        return StepOfClass(grade);
    return steps[static_cast<std::size_t>(grade)];
}

constexpr double FineBelow = 5.0; // µm: rounded to 0.1 µm below
constexpr double CoarseAbove = 10.0; // µm: rounded to 1 µm above; 0.5 µm between

bool Finite(double v) { return std::isfinite(v); }

bool ValidAllowances(const std::optional<TAllowances>& a)
{
    return !a || (Finite(a->upper) && Finite(a->lower) && a->upper >= a->lower);
}

// Why the record cannot carry tolerances, or empty.
std::string RecordReason(const TMeshCalc& c)
{
    if (!Finite(c.m) || c.m <= 0.0)
        return "модуль m не больше нуля или не является числом";
    if (c.z1 <= 0 || c.z2 <= 0)
        return "число зубьев не больше нуля";
    for (const double v : { c.rd1, c.rd2, c.aw, c.Alfsb })
        if (!Finite(v) || v <= 0.0)
            return "геометрия пары не рассчитана";
    return {};
}

TAccuracyGear Gear(const TGearTolerances& t, const TSpanCheck& span, const std::optional<TAllowances>& a,
    const TToothSystem& rack)
{
    TAccuracyGear g;
    static_cast<TGearTolerances&>(g) = t;
    g.k = span.k;
    g.W = span.W;
    if (a && span.Evaluated()) {
        g.Wupper = StoreD(Ext(span.W) + Ext(a->upper) * rack.cosAlpha);
        g.Wlower = StoreD(Ext(span.W) + Ext(a->lower) * rack.cosAlpha);
    }
    return g;
}

} // namespace

namespace {

// RoundTolerance, inline in the tolerances' loop (an extended argument of a call goes through
// memory): the nearest multiple of 1/perUnit, halves upward (v ≥ 0). The halves and the whole
// numbers are the integer times 1/2 or 1, exact, which is its quotient; only the tenths divide.
GEARMESH_INLINE double Rounded(Ext v)
{
    if (v.v < FineBelow)
        return StoreD(Whole(v * Ext(10) + Ext(0.5)) / Ext(10));
    const long double perUnit = v.v <= CoarseAbove ? 2.0L : 1.0L;
    const long double unit = v.v <= CoarseAbove ? 0.5L : 1.0L;
    return StoreD(Whole(v * Ext(perUnit) + Ext(0.5)) * Ext(unit));
}

TGearTolerances ComputeTolerances(double dIn, double mIn, double bIn, int grade)
{
    const Ext d(dIn), m(mIn), b(bIn), s = ClassStep(grade);
    const Ext sd = Sqrt(d), sb = Sqrt(b);
    const Ext fp = (Ext(0.001) * d + Ext(0.4) * m + Ext(5)) * s;
    const Ext Fp = (Ext(0.002) * d + Ext(0.55) * sd + Ext(0.7) * m + Ext(12)) * s;
    const Ext fHa = (Ext(0.4) * m + Ext(0.001) * d + Ext(4)) * s;
    const Ext ffa = (Ext(0.55) * m + Ext(5)) * s;
    const Ext fHb = (Ext(0.05) * sd + Ext(0.35) * sb + Ext(4)) * s;
    const Ext ffb = (Ext(0.07) * sd + Ext(0.45) * sb + Ext(4)) * s;
    using T = TGearTolerances;
    const std::pair<double T::*, Ext> unrounded[] = {
        { &T::fpT, fp },
        { &T::FpT, Fp },
        { &T::fHalphaT, fHa },
        { &T::ffalphaT, ffa },
        { &T::FalphaT, Sqrt(fHa * fHa + ffa * ffa) },
        { &T::fHbetaT, fHb },
        { &T::ffbetaT, ffb },
        { &T::FbetaT, Sqrt(fHb * fHb + ffb * ffb) },
        { &T::FrT, Ext(0.9) * Fp },
    };
    T t;
    for (const auto& [field, value] : unrounded)
        t.*field = Rounded(value);
    return t;
}

// The last tolerances of this thread, one entry a gear: the strength and the accuracy of a pair
// ask for those of the same two gears one after the other. Invariant: `t` is ComputeTolerances
// of the arguments whose bits the entry holds.
struct TToleranceMemo {
    bool filled = false;
    std::uint64_t d = 0, m = 0, b = 0;
    int grade = 0;
    TGearTolerances t;
    bool Holds(std::uint64_t dBits, std::uint64_t mBits, std::uint64_t bBits, int g) const
    {
        return filled && grade == g && d == dBits && m == mBits && b == bBits;
    }
};
thread_local std::array<TToleranceMemo, 2> toleranceMemo;
thread_local unsigned toleranceNext = 0; // the entry the next new tolerances replace

} // namespace

double RoundTolerance(Ext v) { return Rounded(v); }

TGearTolerances FlankTolerances(double d, double m, double b, int grade)
{
    const auto dBits = std::bit_cast<std::uint64_t>(d), mBits = std::bit_cast<std::uint64_t>(m),
               bBits = std::bit_cast<std::uint64_t>(b);
    for (const TToleranceMemo& e : toleranceMemo)
        if (e.Holds(dBits, mBits, bBits, grade))
            return e.t;
    const TGearTolerances t = ComputeTolerances(d, m, b, grade); // may throw: nothing kept
    toleranceMemo[toleranceNext] = { true, dBits, mBits, bBits, grade, t };
    toleranceNext ^= 1u;
    return t;
}

std::optional<std::string> CheckAccuracyInputs(const TAccuracyInputs& in)
{
    if (in.grade < GradeMin || in.grade > GradeMax)
        return MsgGrade;
    if (!Finite(in.width) || in.width <= 0.0)
        return MsgWidth;
    if (!ValidAllowances(in.allowances[0]))
        return MsgAllowances1;
    if (!ValidAllowances(in.allowances[1]))
        return MsgAllowances2;
    if (!Finite(in.awAllowance) || in.awAllowance < 0.0)
        return MsgAwAllowance;
    return std::nullopt;
}

TAccuracyResult CalcAccuracy(
    const TMeshCalc& c, const TDesignChecks& checks, const TAccuracyInputs& in, const TPairDescription& pair)
{
    const TToothSystem& rack = pair.Teeth();
    TAccuracyResult r;
    if (auto error = CheckAccuracyInputs(in)) {
        r.reason = *error;
        return r;
    }
    r.reason = RecordReason(c);
    if (!r.reason.empty())
        return r;
    try {
        const Ext m(c.m);
        const double d[2] = { StoreD(Ext(2) * Ext(c.rd1)), StoreD(Ext(2) * Ext(c.rd2)) };
        for (int i = 0; i < 2; ++i)
            r.gear[i] = Gear(
                FlankTolerances(d[i], c.m, in.width, in.grade), checks.span[i], in.allowances[i], rack);
        // ISO/TR 10064-2: jbn,min = (2/3)·(0.06 + 0.0005·aw + 0.03·mn).
        r.jbnmin = StoreD(Ext(2) / Ext(3) * (Ext(0.06) + Ext(0.0005) * Ext(c.aw) + Ext(0.03) * m));
        const auto& a1 = in.allowances[0];
        const auto& a2 = in.allowances[1];
        if (a1 && a2 && checks.backlash.Evaluated()) {
            const Ext centre = Ext(2) * Ext(in.awAllowance) * SinOf(c.Alfsb);
            const Ext jn(checks.backlash.jn);
            r.jnmin = StoreD(jn - (Ext(a1->upper) + Ext(a2->upper)) * rack.cosAlpha - centre);
            r.jnmax = StoreD(jn - (Ext(a1->lower) + Ext(a2->lower)) * rack.cosAlpha + centre);
        }
        r.grade = in.grade;
    } catch (const TFloatFault& fault) {
        TAccuracyResult failed;
        failed.reason = std::string("арифметическая ошибка: ") + fault.what();
        return failed;
    }
    return r;
}
