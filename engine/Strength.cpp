#include "Strength.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string_view>
#include <utility>

#include "InputDomains.h"

namespace {

using enum TTreatment;

// Density of steel, kg/mm³ (ISO 6336-1 for the reduced mass).
constexpr long double SteelDensity = 7.83e-6L;
// Life of a pinion in hours to load cycles: 60 min/h.
constexpr long double MinutesPerHour = 60.0L;
// YST of the reference test gear.
constexpr long double YST = 2.0L;
// Relative stress gradient of the test gear's notch, qsT = 2.5: χ*T = (1 + 2·2.5)/5.
constexpr long double ChiTest = 1.2L;
// Mesh stiffness corrections of ISO 6336-1: CM (solid gears), CR (solid
// blanks), CB = [1 + 0.5·(1.2 − hfP/m)]·[1 − 0.02·(20° − α)].
constexpr long double CM = 0.8L;
constexpr long double CR = 1.0L;
constexpr long double LineLoadRef = 100.0L; // N/mm, below it c′ and NS fall

// The circular functions of the tooth form's angles. glibc reduces an extended argument of π/4
// or more through the multi-precision __kernel_rem_pio2, the dearest part of the root's stress;
// for π/4 <= |x| <= π/2 the co-functions of r = π/2 − |x| take its place, with r below π/4, where
// the library reduces nothing. PiHalf − |x| is exact (|x| is at least half of it), and adding
// the rest of π/2 leaves r within half a unit of its last bit. Elsewhere the library's own.
constexpr long double QuarterPi = PiHalf / 2; // exact: a power of two apart
constexpr long double PiHalfRest = -0xECE675D1FC8F8CBBp-129L; // π/2 − PiHalf, to 64 more bits

bool InSecondOctant(long double a) { return a >= QuarterPi && a <= PiHalf; }
long double CoAngle(long double a) { return (PiHalf - a) + PiHalfRest; }

// The sine and cosine of a tooth form's angle by one library call (sincos gives the very values of
// sin and cos); the angle's tangent is s / c.
struct TSinCos {
    Ext s, c;
};
inline TSinCos FormSinCos(Ext x)
{
    const long double a = std::fabs(x.v);
    long double s = 0.0L, c = 0.0L;
    if (InSecondOctant(a)) {
        ::sincosl(CoAngle(a), &c, &s); // sin x = cos r, cos x = sin r
        s = std::copysign(s, x.v);
    } else {
        ::sincosl(x.v, &s, &c);
    }
    return { CheckedResult(s), CheckedResult(c) };
}

inline Ext Sq(Ext v) { return v * v; }

// x^y for x > 0 as e^(y·ln x): the library's exp and log take a tenth of its pow, and for the
// exponents here (|y·ln x| below about 10) the result is within a few units of the extended
// number's last bit, some 10⁻¹⁸ relative. x ≤ 0 is an invalid operation, as for Pow.
GEARMESH_INLINE Ext Power(Ext x, Ext y)
{
    if (!(x.v > 0.0L))
        RaiseFault(TFaultKind::InvalidOp);
    return Exp(y * Log(x));
}
// The cube root of x > 0 (the library's cbrt, within a unit of the last bit).
inline Ext CubeRoot(Ext x)
{
    if (!(x.v > 0.0L))
        RaiseFault(TFaultKind::InvalidOp);
    return Ext(std::cbrt(x.v));
}
// x^(1/4) for x > 0: two correctly rounded square roots.
inline Ext FourthRoot(Ext x)
{
    if (!(x.v > 0.0L))
        RaiseFault(TFaultKind::InvalidOp);
    return Sqrt(Sqrt(x));
}
// fmax and fmin inline, a NaN ignored as by them (the tolerances and endurance limits they take
// are positive, so that the sign of a zero never matters).
inline double Larger(double a, double b) { return a >= b || std::isnan(b) ? a : b; }
inline double Smaller(double a, double b) { return a <= b || std::isnan(b) ? a : b; }
inline Ext Max(Ext a, Ext b) { return a.v >= b.v ? a : b; }
inline Ext Min(Ext a, Ext b) { return a.v <= b.v ? a : b; }
inline Ext Abs(Ext a) { return a.v < 0.0L ? -a : a; }
Ext Degrees(Ext rad) { return rad * Ext(180) / Ext(Pi); }

bool Finite(double v) { return std::isfinite(v); }
bool Positive(double v) { return Finite(v) && v > 0.0; }
bool AtLeastOne(double v) { return Finite(v) && v >= 1.0; }
bool Surface(TTreatment t) { return t == CaseHardened || t == Nitrided; }

// ---------------------------------------------------------------- life curves

// A life factor as the standard prints it: the static value up to `static_`, then (knee/NL)^low up
// to the knee and (knee/NL)^high up to 10¹⁰ cycles, held at its 10¹⁰ value beyond.
struct TCurve {
    long double static_, value, knee, low, high;
};
constexpr long double FarCycles = 1e10L;

// ISO 6336-2 Table 2 without pitting permitted; ISO 6336-3 Table 3. The nitrided root's first
// exponent is ln 1.6 / ln 3000, the line through its points.
constexpr TCurve ContactNitrided { 1e5L, 1.3L, 2e6L, 0.0875L, 0.0191L };
constexpr TCurve ContactOther { 1e5L, 1.6L, 5e7L, 0.0756L, 0.0307L };
constexpr TCurve RootCase { 1e3L, 2.5L, 3e6L, 0.115L, 0.02L };
constexpr TCurve RootNitrided { 1e3L, 1.6L, 3e6L, 0.0587L, 0.02L };
constexpr TCurve RootOther { 1e4L, 2.5L, 3e6L, 0.16L, 0.02L };

const TCurve& ContactCurve(TTreatment t) { return t == Nitrided ? ContactNitrided : ContactOther; }

const TCurve& RootCurve(TTreatment t)
{
    switch (t) {
    case CaseHardened:
        return RootCase;
    case Nitrided:
        return RootNitrided;
    case ThroughHardened:
    case Normalized:
        break;
    }
    return RootOther;
}

// One log and one exp off the static range, inline once.
GEARMESH_INLINE Ext OnCurve(const TCurve& c, Ext n)
{
    if (n.v <= c.static_)
        return Ext(c.value);
    const Ext cycles = n.v > FarCycles ? Ext(FarCycles) : n;
    const long double exponent = cycles.v <= c.knee ? c.low : c.high;
    return Exp(Ext(exponent) * Log(Ext(c.knee) / cycles));
}

// ---------------------------------------------------------------- ISO 6336-2 factors

Ext ZEx() { return Sqrt(Ext(SteelE) / (Ext(2) * Ext(Pi) * (Ext(1) - Sq(Ext(SteelNu))))); }

inline Ext CZL(Ext sigmaHlim)
{
    if (sigmaHlim.v < 850.0L)
        return Ext(0.83L);
    if (sigmaHlim.v > 1200.0L)
        return Ext(0.91L);
    return sigmaHlim / Ext(4375) + Ext(0.6357L);
}

inline Ext ZLx(Ext sigmaHlim, Ext nu40)
{
    const Ext c = CZL(sigmaHlim);
    return c + Ext(4) * (Ext(1) - c) / Sq(Ext(1.2L) + Ext(134) / nu40);
}

inline Ext ZVx(Ext sigmaHlim, Ext v)
{
    const Ext c = CZL(sigmaHlim) + Ext(0.02L);
    return c + Ext(2) * (Ext(1) - c) / Sqrt(Ext(0.8L) + Ext(32) / v);
}

inline Ext ZRx(Ext sigmaHlim, Ext rz10)
{
    Ext c;
    if (sigmaHlim.v < 850.0L)
        c = Ext(0.15L);
    else if (sigmaHlim.v > 1200.0L)
        c = Ext(0.08L);
    else
        c = Ext(0.32L) - Ext(0.0002L) * sigmaHlim;
    return Power(Ext(3) / rz10, c);
}

// ZW of ISO 6336-2:2019 for a soft (through-hardened or normalized) gear against a surface-
// hardened mate: (1.2 − (HB − 130)/1700)·(3/RzH)^0.15, HB within [130, 470].
bool Soft(TTreatment t) { return t == ThroughHardened || t == Normalized; }
bool WorksHardened(const TGearMaterial& own, const TGearMaterial& mate)
{
    return Soft(own.treatment) && Surface(mate.treatment);
}

// RzH = Rz1·(10/ρred)^0.33·(Rz1/Rz2)^0.66/(ν40·v/1500)^0.33 within [3, 16] µm, both flanks of the
// one roughness given (Rz1/Rz2 = 1); nothing when neither gear works hardened.
std::optional<Ext> WorkHardeningRoughness(std::span<const TGearMaterial, 2> mat, Ext rz, Ext rhoRed, Ext nu40, Ext v)
{
    if (!WorksHardened(mat[0], mat[1]) && !WorksHardened(mat[1], mat[0]))
        return std::nullopt;
    const Ext e(0.33L);
    const Ext rzH = rz * Power(Ext(10) / rhoRed, e) / Power(nu40 * v / Ext(1500), e);
    return Min(Max(rzH, Ext(3)), Ext(16));
}

// A soft gear of unknown hardness keeps ZW = 1.
Ext WorkHardening(const TGearMaterial& own, const TGearMaterial& mate, Ext rzH)
{
    const std::optional<double> hb = own.hardness ? Brinell(*own.hardness, own.unit) : std::nullopt;
    if (!WorksHardened(own, mate) || !hb)
        return Ext(1);
    const Ext h = Min(Max(Ext(*hb), Ext(130)), Ext(470));
    return (Ext(1.2L) - (h - Ext(130)) / Ext(1700)) * Power(Ext(3) / rzH, Ext(0.15L));
}

inline Ext CayX(Ext sigmaHlim) { return Sq(sigmaHlim / Ext(97) - Ext(18.45L)) / Ext(18) + Ext(1.5L); }

// ---------------------------------------------------------------- ISO 6336-3 factors

// Slip-layer thickness ρ′ (mm) of ISO 6336-3 Table 4: 0.0030 for case-hardened roots,
// 0.1005 for nitrided steel at any hardness, and linear between the rows and constant beyond
// them for through-hardened steel in σ0.2 and for normalized (structural) steel in σB.
Ext SlipLayer(TTreatment t, double yield)
{
    struct TRow {
        long double yield, rho;
    };
    static constexpr TRow Through[] = { { 500, 0.0281L }, { 600, 0.0194L }, { 800, 0.0064L }, { 1000, 0.0014L } };
    static constexpr TRow Normal[] = { { 300, 0.0833L }, { 400, 0.0445L } };
    if (t == CaseHardened)
        return Ext(0.0030L);
    if (t == Nitrided)
        return Ext(0.1005L);
    const bool through = t == ThroughHardened;
    const TRow* rows = through ? Through : Normal;
    const int count = through ? 4 : 2;
    const Ext s(yield > 0.0 ? yield : (through ? 600.0 : 400.0));
    if (s.v <= rows[0].yield)
        return Ext(rows[0].rho);
    for (int i = 1; i < count; ++i) {
        if (s.v <= rows[i].yield) {
            const Ext share = (s - Ext(rows[i - 1].yield)) / (Ext(rows[i].yield) - Ext(rows[i - 1].yield));
            return Ext(rows[i - 1].rho) + share * (Ext(rows[i].rho) - Ext(rows[i - 1].rho));
        }
    }
    return Ext(rows[count - 1].rho);
}

Ext YdeltaRelT(TTreatment t, double yield, Ext qs)
{
    const Ext rho = SlipLayer(t, yield);
    const Ext chi = (Ext(1) + Ext(2) * qs) / Ext(5);
    return (Ext(1) + Sqrt(rho * chi)) / (Ext(1) + Sqrt(rho * Ext(ChiTest)));
}

Ext YRrelT(TTreatment t, Ext rz)
{
    const bool smooth = rz.v < 1.0L;
    switch (t) {
    case Normalized:
        return smooth ? Ext(1.070L) : Ext(5.306L) - Ext(4.203L) * Power(rz + Ext(1), Ext(0.01L));
    case Nitrided:
        return smooth ? Ext(1.025L) : Ext(4.299L) - Ext(3.259L) * Power(rz + Ext(1), Ext(0.0058L));
    case CaseHardened:
    case ThroughHardened:
        break;
    }
    return smooth ? Ext(1.120L) : Ext(1.674L) - Ext(0.529L) * Power(rz + Ext(1), Ext(0.1L));
}

Ext YX(TTreatment t, Ext m)
{
    if (m.v <= 5.0L)
        return Ext(1);
    if (Surface(t))
        return m.v < 25.0L ? Ext(1.05L) - Ext(0.01L) * m : Ext(0.8L);
    return m.v < 30.0L ? Ext(1.03L) - Ext(0.006L) * m : Ext(0.85L);
}

struct TFormX {
    Ext YF, YS, sFn, hFe, rhoF, alphaFen, den, qs;
};

// ϑ of the 30° tangent, with its sine and cosine: the root of f(ϑ) = ϑ − 2G/z·tan ϑ + H,
// f′(ϑ) = 1 − 2G/(z·cos² ϑ).
struct TTangent {
    Ext th;
    TSinCos sc;
};

// Newton in double, whose functions cost a tenth of the extended ones, from Halley's step at π/6:
// nothing when it does not settle. Newton's error after a step δ is about f″/(2f′)·δ², with
// f″(ϑ) = −2k·tan ϑ/cos² ϑ; it stops where that is under the tolerance, relative to ϑ, and the step
// small enough for the estimate to hold.
constexpr int DoubleSteps = 30;
constexpr double DoubleTolerance = 1e-12;
constexpr double QuadraticStep = 1e-4; // the largest step whose error the estimate gives
// The start of Halley's step, with its cosine and tangent as constants (the compiler folds them).
constexpr double TangentStart = std::numbers::pi / 6;
const double CosStart = std::cos(TangentStart), TanStart = std::tan(TangentStart);

// Halley's step from π/6: f, f′ and f″ there need no library call.
double TangentStartStep(double k, double H)
{
    const double sec2 = 1.0 / (CosStart * CosStart);
    const double f0 = TangentStart - k * TanStart + H, f1 = 1.0 - k * sec2, f2 = -2.0 * k * TanStart * sec2;
    return TangentStart - 2.0 * f0 * f1 / (2.0 * f1 * f1 - f0 * f2);
}

std::optional<double> DoubleTangentAngle(double k, double H) // k = 2G/z
{
    double th = TangentStartStep(k, H);
    for (int i = 0; i < DoubleSteps; ++i) {
        const double c = std::cos(th), t = std::tan(th);
        const double df = 1.0 - k / (c * c);
        const double step = (th - k * t + H) / df;
        th -= step;
        if (!std::isfinite(th))
            return std::nullopt;
        const double error = std::fabs(k * t / (c * c * df)) * step * step;
        if (std::fabs(step) <= QuadraticStep && error <= DoubleTolerance * std::fabs(th))
            return th;
    }
    return std::nullopt;
}

// Newton in extended precision from `th` until the step is zero or stops shrinking: ϑ to the last bit.
Ext ExtendedTangentAngle(Ext G, Ext H, Ext z, Ext th)
{
    constexpr int Steps = 100;
    long double lastStep = INFINITY;
    for (int i = 0; i < Steps; ++i) {
        const TSinCos sc = FormSinCos(th);
        const Ext f = th - Ext(2) * G / z * (sc.s / sc.c) + H;
        const Ext df = Ext(1) - Ext(2) * G / (z * sc.c * sc.c);
        const Ext step = f / df;
        const long double size = std::fabs(step.v);
        if (size == 0.0L || size >= lastStep)
            break;
        th = th - step;
        lastStep = size;
    }
    return th;
}

// From the double's root, within some 10⁻¹² relative (Newton's error after its last step, or the
// double's last bit), one extended step leaves an error of the order of the square of that, far
// below the extended number's last bit; the sine and cosine at the root follow from those at the
// double's root to first order in the step δ (the next term, δ²/2, is as far below). Where the
// double does not settle, Newton in extended precision from π/6.
TTangent TangentAngle(Ext G, Ext H, Ext z)
{
    const std::optional<double> start = DoubleTangentAngle(StoreD(Ext(2) * G / z), StoreD(H));
    if (!start) {
        const Ext th = ExtendedTangentAngle(G, H, z, Ext(Pi) / Ext(6));
        return { th, FormSinCos(th) };
    }
    const Ext th0(*start);
    const TSinCos sc = FormSinCos(th0);
    // f(ϑ0) = (ϑ0 − k·tan ϑ0) + H, where the sum nearly cancels: the rounding of the difference, the
    // step's largest error, is carried by TwoSum and added to the small sum.
    const Ext kt = Ext(2) * G / z * (sc.s / sc.c);
    const Ext diff = th0 - kt;
    const Ext back = diff - th0;
    const Ext rounding = (th0 - (diff - back)) + (-kt - back);
    const Ext f = (diff + H) + rounding;
    const Ext df = Ext(1) - Ext(2) * G / (z * sc.c * sc.c);
    const Ext step = f / df;
    return { th0 - step, { sc.s - sc.c * step, sc.c + sc.s * step } };
}

// What the tooth form takes of the tooth system and the module alone, the same for both gears of a
// pair: ρfP/m, the rack's part of G, π/2 − E/m, and π·m·cos α.
struct TRackForm {
    const TToothSystem* teeth;
    Ext m, rhoPm, Gm, halfPiLessEm, piMCos;
};

TRackForm RackForm(const TToothSystem& teeth, Ext m)
{
    const Ext hfP = Ext(teeth.hfP) * m, rhoP = Ext(teeth.rhoFP) * m;
    const Ext E
        = Ext(Pi) / Ext(4) * m - hfP * teeth.tanAlpha - (Ext(1) - teeth.sinAlpha) * rhoP / teeth.cosAlpha;
    const Ext rhoPm = rhoP / m;
    return { &teeth, m, rhoPm, rhoPm - hfP / m, Ext(PiHalf) - E / m, Ext(Pi) * m * teeth.cosAlpha };
}

TFormX ToothFormX(const TRackForm& rack, Ext z, Ext x, Ext da, Ext epsAlpha)
{
    const TToothSystem& teeth = *rack.teeth;
    const Ext m = rack.m, rhoPm = rack.rhoPm;
    const Ext G = rack.Gm + x;
    const Ext H = Ext(2) / z * rack.halfPiLessEm - Ext(Pi) / Ext(3);
    const TTangent t = TangentAngle(G, H, z);
    const Ext cth = t.sc.c;
    // sin and cos of π/3 − ϑ from those of ϑ.
    const Ext sin60 = Sqrt(Ext(3)) / Ext(2), cos60(0.5L);
    const Ext sinThird = sin60 * cth - cos60 * t.sc.s, cosThird = cos60 * cth + sin60 * t.sc.s;
    const Ext sFnM = z * sinThird + Sqrt(Ext(3)) * (G / cth - rhoPm);
    const Ext rhoFM = rhoPm + Ext(2) * G * G / (cth * (z * Sq(cth) - Ext(2) * G));
    // The outer point of single tooth contact, one base pitch·(εα − 1) below the tip.
    const Ext rb = z * m * teeth.cosAlpha / Ext(2);
    const Ext tip = Sqrt(Sq(da / Ext(2)) - Sq(rb));
    const Ext den = Ext(2) * Sqrt(Sq(tip - rack.piMCos * (epsAlpha - Ext(1))) + Sq(rb));
    // αen = arccos q, whose tangent is √(1 − q²)/q.
    const Ext q = Ext(2) * rb / den;
    const Ext sinEn = Sqrt(Ext(1) - q * q);
    const Ext alphaEn = ArcTan2(sinEn, q);
    const Ext gammaE
        = (Ext(PiHalf) + Ext(2) * teeth.tanAlpha * x) / z + teeth.invAlpha - (sinEn / q - alphaEn);
    const Ext alphaFen = alphaEn - gammaE;
    const TSinCos g = FormSinCos(gammaE), fen = FormSinCos(alphaFen);
    const Ext arm = (g.c - g.s * (fen.s / fen.c)) * den / m;
    const Ext hFeM = (arm - z * cosThird - G / cth + rhoPm) / Ext(2);
    TFormX r;
    r.YF = Ext(6) * hFeM * fen.c / (Sq(sFnM) * teeth.cosAlpha);
    const Ext L = sFnM / hFeM;
    r.qs = sFnM / (Ext(2) * rhoFM);
    r.YS = (Ext(1.2L) + Ext(0.13L) * L) * Power(r.qs, Ext(1) / (Ext(1.21L) + Ext(2.3L) / L));
    r.sFn = sFnM * m;
    r.hFe = hFeM * m;
    r.rhoF = rhoFM * m;
    r.alphaFen = alphaFen;
    r.den = den;
    return r;
}

// ---------------------------------------------------------------- the pair

struct TPair {
    const TToothSystem* teeth;
    Ext m, u, aw, eps, b, n1;
    Ext epsGamma; // the total contact ratio εγ
    Ext sinW, cosW, tanW; // of the working pressure angle
    Ext z[2], x[2], d[2], db[2], da[2], df[2];
    Ext zn[2]; // the virtual numbers of teeth
};

TPair PairOf(const TMeshCalc& c, const TLoadInputs& in, const TPairDescription& pair)
{
    TPair p;
    p.teeth = &pair.Teeth();
    p.m = Ext(c.m);
    p.u = ToothRatio(c);
    p.aw = Ext(c.aw);
    p.sinW = SinOf(c.Alfsb);
    p.cosW = CosOf(c.Alfsb);
    p.tanW = TanOf(c.Alfsb);
    p.eps = Ext(c.eps);
    p.epsGamma = pair.TotalContactRatio(p.eps);
    p.b = Ext(in.width);
    p.n1 = Ext(in.speed);
    const double rd[2] = { c.rd1, c.rd2 }, ro[2] = { c.ro1, c.ro2 }, rg[2] = { c.rg1, c.rg2 },
                 rv[2] = { c.rv1, c.rv2 }, x[2] = { c.ksi1, c.ksi2 };
    const std::int32_t z[2] = { c.z1, c.z2 };
    for (int i = 0; i < 2; ++i) {
        p.z[i] = Ext(z[i]);
        p.zn[i] = pair.VirtualTeeth(p.z[i]);
        p.x[i] = Ext(x[i]);
        p.d[i] = Ext(2) * Ext(rd[i]);
        p.db[i] = Ext(2) * Ext(ro[i]);
        p.da[i] = Ext(2) * Ext(rg[i]);
        p.df[i] = Ext(2) * Ext(rv[i]);
    }
    return p;
}

// tan αa of each gear's tip, √((da/db)² − 1).
std::array<Ext, 2> TipTangents(const TPair& p)
{
    std::array<Ext, 2> t;
    for (int i = 0; i < 2; ++i)
        t[i] = Sqrt(Sq(p.da[i] / p.db[i]) - Ext(1));
    return t;
}

// ZB (gear 0) and ZD (gear 1): the inner points of single tooth contact.
Ext SingleContact(const TPair& p, int i, Ext tanW, const std::array<Ext, 2>& tipTan)
{
    const int j = 1 - i;
    const Ext twoPi = Ext(2) * Ext(Pi);
    const Ext own = tipTan[i] - twoPi / p.z[i];
    const Ext mate = tipTan[j] - (p.eps - Ext(1)) * twoPi / p.z[j];
    return Max(Ext(1), tanW / Sqrt(own * mate));
}

// Single tooth stiffness c′th = 1/q′ of ISO 6336-1, of the virtual numbers of teeth.
Ext StiffnessTh(const TPair& p)
{
    const Ext z1 = p.zn[0], z2 = p.zn[1], x1 = p.x[0], x2 = p.x[1];
    const Ext q = Ext(0.04723L) + Ext(0.15551L) / z1 + Ext(0.25791L) / z2 - Ext(0.00635L) * x1
        - Ext(0.11654L) * x1 / z1 - Ext(0.00193L) * x2 - Ext(0.24188L) * x2 / z2 + Ext(0.00529L) * Sq(x1)
        + Ext(0.00182L) * Sq(x2);
    return Ext(1) / q;
}

// Running-in allowance of one gear for a deviation f (µm).
inline Ext RunIn(const TGearMaterial& g, Ext f, Ext v)
{
    if (Surface(g.treatment))
        return Min(Ext(0.075L) * f, Ext(3));
    const Ext s(g.sigmaHlim);
    Ext y = Ext(160) / s * f;
    if (v.v > 10.0L)
        y = Min(y, Ext(6400) / s);
    else if (v.v > 5.0L)
        y = Min(y, Ext(12800) / s);
    return y;
}

inline Ext RunInHelix(const TGearMaterial& g, Ext f, Ext v)
{
    if (Surface(g.treatment))
        return Min(Ext(0.15L) * f, Ext(6));
    const Ext s(g.sigmaHlim);
    Ext y = Ext(320) / s * f;
    if (v.v > 10.0L)
        y = Min(y, Ext(12800) / s);
    else if (v.v > 5.0L)
        y = Min(y, Ext(25600) / s);
    return y;
}

// The plan's and the tolerances' parts are theirs, not copies.
struct TLoadCtx {
    TPair p;
    std::span<const TGearMaterial, 2> mat;
    std::span<const TGearTolerances, 2> tol;
    std::span<const long double, 2> YR; // YRrelT of the plan
    Ext Ft {}, v {}, KA {}, cp {}, cga {};
    Ext line {}; // KA·Ft/b, N/mm
    Ext fpb {}, ya {}; // the single pitch deviation and its running-in, for KV and KHα
};

// ISO 6336-1 method B: the resonance ratio N and the range it falls in.
Ext DynamicFactor(const TLoadCtx& c, Ext& resonanceN, Ext& lowerResonance)
{
    const TPair& p = c.p;
    const Ext line = c.line;
    const Ext dm = (p.da[0] + p.df[0]) / Ext(2);
    const Ext mred = Ext(Pi) / Ext(8) * Sq(dm / p.db[0]) * Sq(dm) * Ext(SteelDensity) / (Ext(1) + Ext(1) / Sq(p.u));
    const Ext nE1 = Ext(30000) / (Ext(Pi) * p.z[0]) * Sqrt(c.cga / mred);
    const Ext N = p.n1 / nE1;
    resonanceN = N;
    const Ext fpb = c.fpb, ya = c.ya;
    const Ext ffa(Larger(c.tol[0].ffalphaT, c.tol[1].ffalphaT));
    const Ext yf = (RunIn(c.mat[0], ffa, c.v) + RunIn(c.mat[1], ffa, c.v)) / Ext(2);
    const Ext Ca = (CayX(Ext(c.mat[0].sigmaHlim)) + CayX(Ext(c.mat[1].sigmaHlim))) / Ext(2);
    const Ext Bp = c.cp * (fpb - ya) / line;
    const Ext Bf = c.cp * (ffa - yf) / line;
    const Ext Bk = Abs(Ext(1) - c.cp * Ca / line);
    const Ext eg = p.epsGamma;
    const bool two = eg.v <= 2.0L;
    const Ext cv1(0.32L), cv5(0.47L);
    const Ext cv2 = two ? Ext(0.34L) : Ext(0.57L) / (eg - Ext(0.3L));
    const Ext cv3 = two ? Ext(0.23L) : Ext(0.096L) / (eg - Ext(1.56L));
    const Ext cv4 = two ? Ext(0.90L) : (Ext(0.57L) - Ext(0.05L) * eg) / (eg - Ext(1.44L));
    const Ext cv6 = two ? Ext(0.47L) : Ext(0.12L) / (eg - Ext(1.74L));
    Ext cv7(1);
    if (eg.v <= 1.5L)
        cv7 = Ext(0.75L);
    else if (eg.v <= 2.5L)
        cv7 = Ext(0.125L) * Sin(Ext(Pi) * (eg - Ext(2))) + Ext(0.875L);
    const Ext NS = line.v < LineLoadRef ? Ext(0.5L) + Ext(0.35L) * Sqrt(line / Ext(LineLoadRef)) : Ext(0.85L);
    lowerResonance = NS;
    const Ext main = cv1 * Bp + cv2 * Bf + cv4 * Bk + Ext(1);
    const Ext super = cv5 * Bp + cv6 * Bf + cv7;
    if (N.v <= NS.v)
        return N * (cv1 * Bp + cv2 * Bf + cv3 * Bk) + Ext(1);
    if (N.v <= 1.15L)
        return main;
    if (N.v < 1.5L)
        return super + (main - super) / Ext(0.35L) * (Ext(1.5L) - N);
    return super;
}

// A line load of KHβ (Fm/b) or KHα (FtH/b), at least the reference load, as ISO 6336-1 takes it.
inline Ext AtLeastReference(Ext lineLoad) { return Max(lineLoad, Ext(LineLoadRef)); }

// K′ of ISO 6336-1's figure of pinion arrangements a–e, stiff and soft shaft, and the largest s/l
// (exclusive) each arrangement holds for.
struct TArrangementRow {
    long double stiff, soft, offsetRatio;
};
constexpr TArrangementRow Arrangements[PinionArrangementCount] = {
    { 0.48L, 0.8L, 0.3L },
    { -0.48L, -0.8L, 0.3L },
    { 1.33L, 1.33L, 0.5L },
    { -0.36L, -0.6L, 0.3L },
    { -0.6L, -1.0L, 0.3L },
};
const TArrangementRow& ArrangementRow(TPinionArrangement a) { return Arrangements[int(a)]; }

// B1 (of fsh) and B2 (of fma) of ISO 6336-1 for the flank line's modification.
struct TCorrectionRow {
    long double B1, B2;
};
constexpr TCorrectionRow Corrections[FlankCorrectionCount] = {
    { 1.0L, 1.0L }, // none
    { 0.1L, 1.0L }, // helix correction
    { 0.1L, 0.5L }, // helix correction and crowning
    { 0.5L, 0.5L }, // crowning
    { 0.7L, 0.7L }, // end relief
};

// What FaceLoad makes on the way, for the result.
struct TFaceLoadParts {
    Ext Kprime, fsh, fma, B1, B2, Fbx;
};

// KHβ of ISO 6336-1: fsh = 0.023·γ·Fm/b with γ = (|1 + K′·l·s/d1²·(d1/dsh)⁴ − 0.3| + 0.3)·(b/d1)²,
// fma = fHβ (the larger fHβT of the two gears, no adjustment); Fβx = 1.33·B1·fsh + B2·fma.
Ext FaceLoad(const TLoadCtx& c, const TFaceLoadChoice& face, Ext KV, TFaceLoadParts& parts)
{
    const TPair& p = c.p;
    const Ext wm = AtLeastReference(c.Ft * c.KA * KV / p.b);
    const TArrangementRow& a = ArrangementRow(face.arrangement);
    const Ext Kp(face.stiff ? a.stiff : a.soft);
    Ext bend(0);
    if (face.offset > 0.0) {
        const Ext d1 = p.d[0], ratio = d1 / Ext(*face.shaftDiameter);
        bend = Kp * Ext(*face.span) * Ext(face.offset) / Sq(d1) * Sq(Sq(ratio));
    }
    const Ext gamma = (Abs(Ext(1) + bend - Ext(0.3L)) + Ext(0.3L)) * Sq(p.b / p.d[0]);
    const Ext fsh = Ext(0.023L) * gamma * wm;
    const Ext fHb(Larger(c.tol[0].fHbetaT, c.tol[1].fHbetaT));
    const TCorrectionRow& k = Corrections[int(face.correction)];
    const Ext minimum = Max(Ext(0.005L) * wm, Ext(0.5L) * fHb);
    const Ext Fbx = Max(Ext(1.33L) * Ext(k.B1) * fsh + Ext(k.B2) * fHb, minimum);
    parts = { Kp, fsh, fHb, Ext(k.B1), Ext(k.B2), Fbx };
    const Ext yb = (RunInHelix(c.mat[0], Fbx, c.v) + RunInHelix(c.mat[1], Fbx, c.v)) / Ext(2);
    const Ext Fby = Fbx - yb;
    const Ext cgb = Ext(0.85L) * c.cga;
    const Ext kk = cgb * Fby / (Ext(2) * wm);
    if (kk.v <= 1.0L)
        return Ext(1) + kk;
    return Sqrt(Ext(2) * cgb * Fby / wm);
}

// KFβ = KHβ^NF with h the tooth depth; b/h the smaller of the two, at least 3.
Ext FaceLoadRoot(const TPair& p, Ext KHb)
{
    const Ext h = Max(p.da[0] - p.df[0], p.da[1] - p.df[1]) / Ext(2);
    const Ext bh = Max(p.b / h, Ext(3));
    const Ext NF = Sq(bh) / (Ext(1) + bh + Sq(bh));
    return Power(KHb, NF);
}

// KHα (first) and KFα (second) of ISO 6336-1, with their limits.
std::pair<Ext, Ext> TransverseLoad(const TLoadCtx& c, Ext KV, Ext KHb, Ext Zeps)
{
    const TPair& p = c.p;
    const Ext FtH = c.Ft * c.KA * KV * KHb;
    const Ext term = c.cga * (c.fpb - c.ya) / AtLeastReference(FtH / p.b);
    const Ext eg = p.epsGamma;
    const Ext k = eg.v <= 2.0L ? eg / Ext(2) * (Ext(0.9L) + Ext(0.4L) * term)
                               : Ext(0.9L) + Ext(0.4L) * Sqrt(Ext(2) * (eg - Ext(1)) / eg) * term;
    const Ext kh = Max(Ext(1), Min(k, eg / (p.eps * Sq(Zeps))));
    const Ext kf = Max(Ext(1), Min(k, eg / (Ext(0.25L) * p.eps + Ext(0.75L))));
    return { kh, kf };
}

// ---------------------------------------------------------------- inputs

// The row of a named gear whose treatment is the row's own (nullptr for another treatment,
// whose values are given).
const TMaterial* OwnRow(const TGearLoad& g)
{
    return g.material ? FindMaterial(*g.material, g.treatment) : nullptr;
}

// The hardness a gear's line or its work hardening takes, in `unit`: the given one converted,
// else the row's.
std::optional<double> GearHardness(const TGearLoad& g, const TMaterial* row, THardnessUnit unit)
{
    if (g.hardness)
        return ConvertHardness(g.hardness->value, g.hardness->unit.value_or(unit), unit);
    if (row)
        return row->hardnessValue;
    return std::nullopt;
}

// A hardness that does not convert into the material's unit, or lies beyond its line.
std::optional<std::string> HardnessError(const TGearLoad& g, const TMaterial* row, THardnessUnit unit,
    const char* suffix)
{
    const std::optional<double> h = GearHardness(g, row, unit);
    if (g.hardness && !h)
        return std::string(MsgHardnessUnit) + suffix + ": " + HardnessUnitWord(*g.hardness->unit) + " → "
            + HardnessUnitWord(unit);
    if (!row || row->line == TIsoLine::None || (g.sigmaHlim && g.sigmaFlim))
        return std::nullopt;
    const TQuality q = g.quality.value_or(QualityDefault);
    if (IsoLimits(row->line, q, *h))
        return std::nullopt;
    const THardnessRange range = IsoHardnessRange(row->line, q);
    std::string text = std::string(MsgHardnessRange) + " " + QualityWord(q) + suffix + ": " + MessageNumber(*h, 10) + " "
        + HardnessUnitWord(unit) + ", ";
    text += std::isinf(range.high) ? "нужно не меньше " + MessageNumber(range.low, 10)
                                   : "нужно от " + MessageNumber(range.low, 10) + " до " + MessageNumber(range.high, 10);
    return text + " " + HardnessUnitWord(unit);
}

std::optional<std::string> FaceError(const TFaceLoadChoice& f)
{
    if (!Finite(f.offset) || f.offset < 0.0)
        return MsgPinionOffset;
    if (f.span && !Positive(*f.span))
        return MsgBearingSpan;
    if (f.shaftDiameter && !Positive(*f.shaftDiameter))
        return MsgShaftDiameter;
    if (f.offset == 0.0)
        return std::nullopt;
    if (!f.span)
        return MsgBearingSpan;
    if (!f.shaftDiameter)
        return MsgShaftDiameter;
    const long double most = ArrangementRow(f.arrangement).offsetRatio;
    if (!(static_cast<long double>(f.offset) / *f.span < most))
        return std::string(MsgOffsetRatio) + " " + MessageNumber(static_cast<double>(most), 10) + " для схемы "
            + ArrangementWord(f.arrangement);
    return std::nullopt;
}

std::optional<std::string> GearError(const TGearLoad& g, int i)
{
    const char* const suffix = GearSuffix[i]; // a string only for a message
    if (g.sigmaHlim && !Positive(*g.sigmaHlim))
        return std::string(MsgSigmaHlim) + suffix;
    if (g.sigmaFlim && !Positive(*g.sigmaFlim))
        return std::string(MsgSigmaFlim) + suffix;
    if (g.allowances) {
        const TAllowances& a = *g.allowances;
        if (!Finite(a.upper) || !Finite(a.lower) || a.upper < a.lower)
            return i == 0 ? MsgAllowances1 : MsgAllowances2;
    }
    if (g.hardness && !Positive(g.hardness->value))
        return std::string(MsgHardness) + suffix;
    if (!g.material) {
        if (!g.sigmaHlim || !g.sigmaFlim || !g.treatment)
            return std::string(MsgMaterialMissing) + suffix;
        if (g.quality)
            return std::string(MsgQualityRow) + suffix;
        return HardnessError(g, nullptr, TreatmentHardnessUnit(*g.treatment), suffix);
    }
    if (!FindMaterial(*g.material))
        return std::string(MsgMaterialUnknown) + suffix + ": " + *g.material;
    if (g.treatment && !FindMaterial(*g.material, g.treatment) && !(g.sigmaHlim && g.sigmaFlim))
        return std::string(MsgMaterialTreatment) + suffix + ": " + *g.material + ", "
            + TreatmentWord(*g.treatment);
    const TMaterial* row = OwnRow(g);
    if (g.quality && (!row || row->line == TIsoLine::None))
        return std::string(MsgQualityRow) + suffix;
    return HardnessError(g, row, row ? row->unit : TreatmentHardnessUnit(*g.treatment), suffix);
}

std::optional<std::string> FactorError(const TLoadInputs& in)
{
    const std::pair<const std::optional<double>*, const char*> factors[] = {
        { &in.kv, MsgKv }, { &in.khb, MsgKhb }, { &in.kfb, MsgKfb }, { &in.kha, MsgKha }
    };
    for (const auto& [value, message] : factors)
        if (*value && !AtLeastOne(**value))
            return message;
    return std::nullopt;
}

bool Roughness(double rz) { return Positive(rz) && rz <= 40.0; }

// ---------------------------------------------------------------- refusals

// The first design check that reports an error: its name and the gear's (null for the pair's).
struct TFailedCheck {
    const char* check;
    const char* gear;
};

// Each gear's checks, the pinion's first, then the pair's.
std::optional<TFailedCheck> FailedCheck(const TDesignChecks& r)
{
    const auto failed = [&r](const TCheckEntry& e, std::size_t gear) {
        return e.check(r, gear).status == TCheckStatus::Error;
    };
    const char* gear[2] = { "шестерни", "колеса" };
    for (std::size_t i = 0; i < 2; ++i)
        for (const TCheckEntry& e : DesignCheckTable)
            if (e.perGear && failed(e, i))
                return TFailedCheck { e.named, gear[i] };
    for (const TCheckEntry& e : DesignCheckTable)
        if (!e.perGear && failed(e, 0))
            return TFailedCheck { e.named, nullptr };
    return std::nullopt;
}

// The refusal's reason for a failed check, made in one piece.
std::string ChecksReason(const TFailedCheck& f)
{
    constexpr std::string_view open = " «", space = " ", close = "» дает ошибку";
    const std::string_view check = f.check, gear = f.gear ? f.gear : "";
    std::string reason;
    reason.reserve(
        std::strlen(MsgChecks) + open.size() + check.size() + space.size() + gear.size() + close.size());
    reason.append(MsgChecks).append(open).append(check);
    if (f.gear)
        reason.append(space).append(gear);
    reason.append(close);
    return reason;
}

// A refusal of `kind` in place of whatever `r` held: every value NaN, both statuses Error.
void Refuse(TStrengthResult& r, TStrengthRefusal kind, std::string reason)
{
    r = TStrengthResult();
    r.refusal = kind;
    r.reason = std::move(reason);
}

// ---------------------------------------------------------------- the computation

void Contact(const TLoadCtx& c, const TLoadInputs& in, TStrengthResult& r, const Ext K[3], Ext Zeps)
{
    const TPair& p = c.p;
    const Ext ZH = Sqrt(Ext(2) * p.cosW / (Sq(p.teeth->cosAlpha) * p.sinW));
    const Ext ZE = ZEx();
    const Ext sH0 = ZH * ZE * Zeps * Sqrt(c.Ft / (p.d[0] * p.b) * (p.u + Ext(1)) / p.u);
    const Ext load = Sqrt(c.KA * K[0] * K[1] * K[2]); // KV, KHβ, KHα
    const Ext low(Smaller(c.mat[0].sigmaHlim, c.mat[1].sigmaHlim));
    const Ext ZL = ZLx(low, Ext(in.nu40));
    const Ext ZV = ZVx(low, c.v);
    const Ext tanW = p.tanW;
    const Ext rho1 = p.db[0] * tanW / Ext(2), rho2 = p.db[1] * tanW / Ext(2);
    const Ext rhoRed = rho1 * rho2 / (rho1 + rho2);
    const Ext rz10 = Ext(in.rzFlank) * CubeRoot(Ext(10) / rhoRed);
    const Ext ZR = ZRx(low, rz10);
    r.range.rz10 = StoreD(rz10);
    const std::optional<Ext> rzH = WorkHardeningRoughness(c.mat, Ext(in.rzFlank), rhoRed, Ext(in.nu40), c.v);
    const std::array<Ext, 2> tipTan = TipTangents(p);
    const Ext Z[2] = { SingleContact(p, 0, tanW, tipTan), SingleContact(p, 1, tanW, tipTan) };
    const Ext NL1 = MinutesPerHour * p.n1 * Ext(in.life);
    const Ext NL[2] = { NL1, NL1 / p.u };
    for (int i = 0; i < 2; ++i) {
        TStrengthGear& g = r.gear[i];
        const Ext sH = Z[i] * sH0 * load;
        const Ext ZNT = OnCurve(ContactCurve(c.mat[i].treatment), NL[i]);
        const Ext ZW = rzH ? WorkHardening(c.mat[i], c.mat[1 - i], *rzH) : Ext(1);
        const Ext sHG = Ext(c.mat[i].sigmaHlim) * ZNT * ZL * ZV * ZR * ZW;
        g.NL = StoreD(NL[i]);
        g.ZW = StoreD(ZW);
        g.sigmaH = StoreD(sH);
        g.ZNT = StoreD(ZNT);
        g.sigmaHG = StoreD(sHG);
        g.SH = StoreD(sHG / sH);
    }
    r.ZH = StoreD(ZH);
    r.ZE = StoreD(ZE);
    r.Zeps = StoreD(Zeps);
    r.ZB = StoreD(Z[0]);
    r.ZD = StoreD(Z[1]);
    r.ZL = StoreD(ZL);
    r.ZV = StoreD(ZV);
    r.ZR = StoreD(ZR);
    r.RzH = rzH ? StoreD(*rzH) : NotComputed;
    r.sigmaH0 = StoreD(sH0);
}

void Root(const TLoadCtx& c, const TLoadInputs& in, TStrengthResult& r, Ext KV, Ext KFb, Ext KFa)
{
    const TPair& p = c.p;
    const TRackForm rack = RackForm(*p.teeth, p.m);
    Ext xE[2];
    for (int i = 0; i < 2; ++i) {
        const auto& a = in.gear[i].allowances;
        xE[i] = a ? p.x[i] + Ext(a->lower) / (Ext(2) * p.m * p.teeth->tanAlpha) : p.x[i];
    }
    // The wheel of a pair of twins (u = 1, the same shift and tip) has the pinion's form: a zero
    // shift of either sign gives the same, as x enters only sums with terms that are not zero.
    const bool twins = p.z[1].v == p.z[0].v && xE[1].v == xE[0].v && p.da[1].v == p.da[0].v;
    TFormX form[2];
    form[0] = ToothFormX(rack, p.z[0], xE[0], p.da[0], p.eps);
    form[1] = twins ? form[0] : ToothFormX(rack, p.z[1], xE[1], p.da[1], p.eps);
    for (int i = 0; i < 2; ++i) {
        TStrengthGear& g = r.gear[i];
        const TFormX& f = form[i];
        const Ext sF0 = c.Ft / (p.b * p.m) * f.YF * f.YS;
        const Ext sF = sF0 * c.KA * KV * KFb * KFa;
        const TTreatment t = c.mat[i].treatment;
        const Ext YNT = OnCurve(RootCurve(t), Ext(g.NL));
        const Ext Yd = YdeltaRelT(t, c.mat[i].yield, f.qs);
        const Ext YR(c.YR[i]);
        const Ext Yx = YX(t, p.m);
        const Ext sFG = Ext(c.mat[i].sigmaFlim) * Ext(YST) * YNT * Yd * YR * Yx;
        r.range.qs[i] = StoreD(f.qs);
        g.xE = StoreD(xE[i]);
        g.YF = StoreD(f.YF);
        g.YS = StoreD(f.YS);
        g.sFn = StoreD(f.sFn);
        g.hFe = StoreD(f.hFe);
        g.rhoF = StoreD(f.rhoF);
        g.alphaFen = StoreD(Degrees(f.alphaFen));
        g.den = StoreD(f.den);
        g.sigmaF0 = StoreD(sF0);
        g.sigmaF = StoreD(sF);
        g.YNT = StoreD(YNT);
        g.YdeltarelT = StoreD(Yd);
        g.YRrelT = StoreD(YR);
        g.YX = StoreD(Yx);
        g.sigmaFG = StoreD(sFG);
        g.SF = StoreD(sFG / sF);
    }
}

// Fills `r`, fresh, with the strength; may throw TFloatFault with `r` half filled.
void Compute(const TMeshCalc& calc, const TPairDescription& pair, const TStrengthPlan& plan,
    const std::array<TGearTolerances, 2>& tol, TStrengthResult& r)
{
    const TLoadInputs& in = plan.inputs;
    TLoadCtx c { PairOf(calc, in, pair), plan.material, tol, plan.YRrelT };
    const TPair& p = c.p;
    const Ext torque = in.torque ? Ext(*in.torque) : Ext(*in.power) * Ext(30000) / (Ext(Pi) * p.n1);
    c.Ft = Ext(2000) * torque / p.d[0];
    c.v = Ext(Pi) * p.d[0] * p.n1 / Ext(60000);
    c.KA = Ext(in.ka);
    const Ext line = c.KA * c.Ft / p.b;
    c.line = line;
    c.fpb = Ext(Larger(c.tol[0].fpT, c.tol[1].fpT));
    c.ya = (RunIn(c.mat[0], c.fpb, c.v) + RunIn(c.mat[1], c.fpb, c.v)) / Ext(2);
    const Ext CB = (Ext(1) + Ext(0.5L) * (Ext(1.2L) - Ext(p.teeth->hfP)));
    Ext cp = StiffnessTh(p) * Ext(CM) * Ext(CR) * CB;
    if (line.v < LineLoadRef)
        cp = cp * FourthRoot(line / Ext(LineLoadRef));
    c.cp = cp;
    c.cga = cp * (Ext(0.75L) * p.eps + Ext(0.25L));

    Ext N(NotComputed), NS(NotComputed);
    const Ext KV = in.kv ? Ext(*in.kv) : DynamicFactor(c, N, NS);
    TFaceLoadParts face { Ext(NotComputed), Ext(NotComputed), Ext(NotComputed), Ext(NotComputed),
        Ext(NotComputed), Ext(NotComputed) };
    const Ext KHb = in.khb ? Ext(*in.khb) : FaceLoad(c, in.face, KV, face);
    const Ext KFb = in.kfb ? Ext(*in.kfb) : FaceLoadRoot(p, KHb);
    const Ext Zeps = Sqrt((Ext(4) - p.eps) / Ext(3));
    const auto [KHa, KFa] = in.kha ? std::pair { Ext(*in.kha), Ext(*in.kha) } : TransverseLoad(c, KV, KHb, Zeps);
    const Ext K[3] = { KV, KHb, KHa };
    Contact(c, in, r, K, Zeps);
    Root(c, in, r, KV, KFb, KFa);
    r.Ft = StoreD(c.Ft);
    r.v = StoreD(c.v);
    r.KA = StoreD(c.KA);
    r.KV = StoreD(KV);
    r.KHbeta = StoreD(KHb);
    r.KFbeta = StoreD(KFb);
    r.KHalpha = StoreD(KHa);
    r.KFalpha = StoreD(KFa);
    r.cprime = StoreD(c.cp);
    r.cgammaAlpha = StoreD(c.cga);
    r.resonanceN = StoreD(N);
    r.face = in.face;
    r.Kprime = StoreD(face.Kprime);
    r.fsh = StoreD(face.fsh);
    r.fma = StoreD(face.fma);
    r.B1 = StoreD(face.B1);
    r.B2 = StoreD(face.B2);
    r.Fbetax = StoreD(face.Fbx);
    TStrengthRange& range = r.range;
    range.specificLoad = StoreD(line);
    range.N = r.resonanceN;
    range.NS = StoreD(NS);
    range.widthRatio = StoreD(p.b / p.d[0]);
    range.v = r.v;
    range.m = calc.m;
    range.b = in.width;
    for (int i = 0; i < 2; ++i) {
        range.z[i] = StoreD(p.z[i]);
        range.d[i] = StoreD(p.d[i]);
    }
    r.notes = NotesFor(range);
    const bool outside = HasNote(r.notes, TNoteKind::OutOfRange);
    for (int i = 0; i < 2; ++i) {
        TStrengthGear& g = r.gear[i];
        g.material = c.mat[i];
        const bool ok = g.SH >= in.shMin && g.SF >= in.sfMin;
        g.status = outside ? TCheckStatus::Warning : ok ? TCheckStatus::Ok : TCheckStatus::Error;
    }
}

// Every value a number: a NaN left by a formula beyond its range is a refusal.
bool AllFinite(const TStrengthResult& r)
{
    for (const double v : { r.Ft, r.v, r.KV, r.KHbeta, r.KFbeta, r.KHalpha, r.KFalpha, r.ZB, r.ZD, r.sigmaH0 })
        if (!Finite(v))
            return false;
    for (const TStrengthGear& g : r.gear)
        for (const double v : { g.SH, g.SF, g.YF, g.YS, g.sFn, g.hFe, g.rhoF })
            if (!Finite(v) || v <= 0.0)
                return false;
    return true;
}

} // namespace

namespace {

// CheckLoadInputs but for the gears.
std::optional<std::string> LoadError(const TLoadInputs& in)
{
    if (!in.torque && !in.power)
        return MsgLoadNone;
    if (in.torque && in.power)
        return MsgLoadBoth;
    if (in.torque && !Positive(*in.torque))
        return MsgTorque;
    if (in.power && !Positive(*in.power))
        return MsgPower;
    if (!Positive(in.speed))
        return MsgSpeed;
    if (!Positive(in.width))
        return MsgLoadWidth;
    if (!AtLeastOne(in.ka))
        return MsgKa;
    if (!Positive(in.life))
        return MsgLife;
    if (!Roughness(in.rzFlank))
        return MsgRzFlank;
    if (!Roughness(in.rzRoot))
        return MsgRzRoot;
    if (!Positive(in.nu40))
        return MsgNu40;
    if (!Positive(in.shMin))
        return MsgShMin;
    if (!Positive(in.sfMin))
        return MsgSfMin;
    if (in.grade < GradeMin || in.grade > GradeMax)
        return MsgGrade;
    if (auto e = FaceError(in.face))
        return e;
    return FactorError(in);
}

} // namespace

std::optional<std::string> CheckLoadInputs(const TLoadInputs& in)
{
    if (auto e = LoadError(in))
        return e;
    for (int i = 0; i < 2; ++i)
        if (auto e = GearError(in.gear[i], i))
            return e;
    return std::nullopt;
}

TGearMaterial ResolveMaterial(const TLoadInputs& in, int i)
{
    const TGearLoad& g = in.gear[i];
    TGearMaterial m;
    if (g.material) {
        const TMaterial* row = FindMaterial(*g.material, g.treatment);
        if (!row)
            row = FindMaterial(*g.material);
        m.name = row->name;
        m.treatment = row->treatment;
        m.sigmaHlim = row->sigmaHlim;
        m.sigmaFlim = row->sigmaFlim;
        m.yield = row->treatment == (g.treatment ? *g.treatment : row->treatment) ? row->yield : 0.0;
    }
    if (g.treatment)
        m.treatment = *g.treatment;
    const TMaterial* row = OwnRow(g);
    m.unit = row ? row->unit : TreatmentHardnessUnit(m.treatment);
    m.hardness = GearHardness(g, row, m.unit);
    if (row && row->line != TIsoLine::None) {
        m.quality = g.quality.value_or(QualityDefault);
        if (const std::optional<TIsoLimits> l = m.hardness ? IsoLimits(row->line, *m.quality, *m.hardness) : std::nullopt) {
            m.sigmaHlim = l->sigmaHlim;
            m.sigmaFlim = l->sigmaFlim;
        }
    }
    if (g.sigmaHlim)
        m.sigmaHlim = *g.sigmaHlim;
    if (g.sigmaFlim)
        m.sigmaFlim = *g.sigmaFlim;
    return m;
}

namespace {

// CheckLoadInputs and the materials of a plan, the gears `known` holds (when given) taken from it.
// The error is CheckLoadInputs's: the first of the load's, then of gear 0, then of gear 1.
void CheckAndResolve(TStrengthPlan& plan, TKnownGears* known)
{
    const TLoadInputs& in = plan.inputs;
    plan.error = LoadError(in);
    for (int i = 0; i < 2 && !plan.error; ++i) {
        if (const TGearMaterial* m = known ? known->Find(in.gear[i]) : nullptr) {
            plan.material[i] = *m;
            continue;
        }
        plan.error = GearError(in.gear[i], i);
        if (plan.error)
            break;
        plan.material[i] = ResolveMaterial(in, i);
        if (known)
            known->Add(in.gear[i], plan.material[i]);
    }
    if (plan.error)
        plan.material = {};
}

// YRrelT of gear i, which depends on its treatment and rz-root alone: the pinion's for the same
// treatment, else one `known` holds (when given), else made (and kept there).
long double PlanYRrelT(const TStrengthPlan& plan, int i, TKnownRoughness* known)
{
    const TTreatment t = plan.material[i].treatment;
    const double rz = plan.inputs.rzRoot;
    if (i == 1 && plan.material[0].treatment == t)
        return plan.YRrelT[0];
    if (const std::optional<long double> y = known ? known->Find(t, rz) : std::nullopt)
        return *y;
    const long double y = YRrelT(t, Ext(rz)).v; // may throw: nothing kept
    if (known)
        known->Add(t, rz, y);
    return y;
}

// PlanStrength, taking what `known` and `roughness` (when given) already hold.
TStrengthPlan MakePlan(const TLoadInputs& in, TKnownGears* known, TKnownRoughness* roughness)
{
    TStrengthPlan plan;
    plan.inputs = in;
    CheckAndResolve(plan, known);
    if (plan.error)
        return plan;
    try {
        for (int i = 0; i < 2; ++i)
            plan.YRrelT[i] = PlanYRrelT(plan, i, roughness);
    } catch (const TFloatFault& fault) {
        plan.error = std::string("арифметическая ошибка: ") + fault.what(); // rz-root in (0, 40] never faults
    }
    return plan;
}

} // namespace

TStrengthPlan PlanStrength(const TLoadInputs& in) { return MakePlan(in, nullptr, nullptr); }

std::optional<long double> TKnownRoughness::Find(TTreatment t, double rzRoot) const
{
    const std::optional<TEntry>& e = byTreatment_[static_cast<std::size_t>(t)];
    if (e && e->rzRoot == rzRoot)
        return e->YRrelT;
    return std::nullopt;
}

void TKnownRoughness::Add(TTreatment t, double rzRoot, long double YRrelT)
{
    byTreatment_[static_cast<std::size_t>(t)] = TEntry { rzRoot, YRrelT };
}

const TGearMaterial* TKnownGears::Find(const TGearLoad& gear) const
{
    for (const std::optional<TEntry>& e : entries_)
        if (e && e->gear == gear)
            return &e->material;
    return nullptr;
}

void TKnownGears::Add(const TGearLoad& gear, const TGearMaterial& material)
{
    entries_[next_] = TEntry { gear, material };
    next_ = (next_ + 1) % entries_.size();
}

std::array<TGearTolerances, 2> StrengthTolerances(const TMeshCalc& calc, const TLoadInputs& in)
{
    const Ext d[2] = { Ext(2) * Ext(calc.rd1), Ext(2) * Ext(calc.rd2) };
    std::array<TGearTolerances, 2> tol;
    for (int i = 0; i < 2; ++i)
        tol[i] = FlankTolerances(StoreD(d[i]), calc.m, in.width, in.grade);
    return tol;
}

namespace {

// The checks' refusal, or the computation with its arithmetic refusals; one result throughout,
// built where the caller keeps it.
TStrengthResult Evaluated(const TMeshCalc& calc, const TPairDescription& pair, const TDesignChecks& checks,
    const TStrengthPlan& plan, const std::array<TGearTolerances, 2>* tolerances)
{
    TStrengthResult r;
    if (plan.error) {
        Refuse(r, TStrengthRefusal::Input, *plan.error);
    } else if (const std::optional<TFailedCheck> failed = FailedCheck(checks)) {
        Refuse(r, TStrengthRefusal::Checks, ChecksReason(*failed));
    } else {
        try {
            if (tolerances)
                Compute(calc, pair, plan, *tolerances, r);
            else
                Compute(calc, pair, plan, StrengthTolerances(calc, plan.inputs), r);
            if (!AllFinite(r))
                Refuse(r, TStrengthRefusal::Arithmetic, "расчет на прочность вне области формул ISO 6336");
        } catch (const TFloatFault& fault) {
            Refuse(r, TStrengthRefusal::Arithmetic, std::string("арифметическая ошибка: ") + fault.what());
        }
    }
    return r;
}

} // namespace

bool WithinMethodRange(const TStrengthResult& r)
{
    return r.Evaluated() && !HasNote(r.notes, TNoteKind::OutOfRange);
}

TStrengthResult CalcStrength(
    const TMeshCalc& calc, const TDesignChecks& checks, const TLoadInputs& in, const TPairDescription& pair)
{
    return Evaluated(calc, pair, checks, PlanStrength(in), nullptr);
}

TStrengthResult CalcStrength(const TMeshCalc& calc, const TDesignChecks& checks, const TStrengthPlan& plan,
    const std::array<TGearTolerances, 2>& tolerances, const TPairDescription& pair)
{
    return Evaluated(calc, pair, checks, plan, &tolerances);
}

TStrengthResult CalcStrength(const TMeshCalc& calc, const TDesignChecks& checks, const TStrengthPlan& plan,
    const TPairDescription& pair)
{
    return Evaluated(calc, pair, checks, plan, nullptr);
}

const TStrengthPlan& TStrengthPlanner::Plan(const TLoadInputs& inputs)
{
    if (last_ && last_->inputs == inputs) {
        last_->inputs = inputs;
        return *last_;
    }
    last_ = MakePlan(inputs, &known_, &roughness_);
    ++made_;
    return *last_;
}

namespace {

constexpr const char* ArrangementWords[PinionArrangementCount] = { "a", "b", "c", "d", "e" };
constexpr const char* CorrectionWords[FlankCorrectionCount] = { "none", "helix", "helix-crowning", "crowning",
    "end-relief" };

} // namespace

namespace {

// The index of `word` among `words`, or nothing.
template <std::size_t N> std::optional<int> WordIndex(const char* const (&words)[N], std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i])
            return int(i);
    return std::nullopt;
}

} // namespace

std::optional<TPinionArrangement> ParseArrangement(std::string_view word)
{
    const std::string lower = word.size() == 1 && word[0] >= 'A' && word[0] <= 'E' ? std::string(1, char(word[0] - 'A' + 'a'))
                                                                                : std::string(word);
    const std::optional<int> i = WordIndex(ArrangementWords, lower);
    return i ? std::optional(TPinionArrangement(*i)) : std::nullopt;
}
const char* ArrangementWord(TPinionArrangement a) { return ArrangementWords[int(a)]; }

std::optional<bool> ParseShaftStiff(std::string_view word)
{
    if (word == ShaftWord(true))
        return true;
    if (word == ShaftWord(false))
        return false;
    return std::nullopt;
}
const char* ShaftWord(bool stiff) { return stiff ? "stiff" : "soft"; }

std::optional<TFlankCorrection> ParseFlankCorrection(std::string_view word)
{
    const std::optional<int> i = WordIndex(CorrectionWords, word);
    return i ? std::optional(TFlankCorrection(*i)) : std::nullopt;
}
const char* FlankCorrectionWord(TFlankCorrection c) { return CorrectionWords[int(c)]; }

namespace Iso6336 {

double ZE() { return StoreD(ZEx()); }
double ZNT(TTreatment t, double NL) { return StoreD(OnCurve(ContactCurve(t), Ext(NL))); }
double YNT(TTreatment t, double NL) { return StoreD(OnCurve(RootCurve(t), Ext(NL))); }
double ZL(double s, double nu40) { return StoreD(ZLx(Ext(s), Ext(nu40))); }
double ZV(double s, double v) { return StoreD(ZVx(Ext(s), Ext(v))); }
double ZR(double s, double rz10) { return StoreD(ZRx(Ext(s), Ext(rz10))); }
double Cay(double s) { return StoreD(CayX(Ext(s))); }

TToothForm ToothForm(int z, double m, double x, double da, double epsAlpha)
{
    const TFormX f
        = ToothFormX(RackForm(StandardToothSystem(), Ext(m)), Ext(z), Ext(x), Ext(da), Ext(epsAlpha));
    return { StoreD(f.YF), StoreD(f.YS), StoreD(f.sFn), StoreD(f.hFe), StoreD(f.rhoF), StoreD(f.alphaFen),
        StoreD(f.den), StoreD(f.qs) };
}

} // namespace Iso6336
