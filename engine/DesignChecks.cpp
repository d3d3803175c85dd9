#include "DesignChecks.h"

#include <algorithm>
#include <cmath>

namespace {

// The record's fields of one gear, with their names for the reasons.
struct TGear {
    int index; // 1 or 2
    std::int32_t z;
    double x, rd, ro, rg, rv, sg;
    const TToothSystem* rack; // that generated it; null where no check of its flank reads it
};

TGear Gear(const TMeshCalc& c, int index, const TToothSystem* rack = nullptr)
{
    if (index == 1)
        return { 1, c.z1, c.ksi1, c.rd1, c.ro1, c.rg1, c.rv1, c.sg1, rack };
    return { 2, c.z2, c.ksi2, c.rd2, c.ro2, c.rg2, c.rv2, c.sg2, rack };
}

std::string Name(const char* field, const TGear& g) { return field + std::to_string(g.index); }

// A field's name, made into text only when a reason needs it (index 0: no gear number).
struct TField {
    const char* field;
    int index = 0;
    std::string Text() const { return index == 0 ? std::string(field) : field + std::to_string(index); }
};
TField Field(const char* field, const TGear& g) { return { field, g.index }; }

// Collects the first reason that makes a check meaningless. The tests are inline; a reason is
// made out of line, and only when it is the first.
class TInputs {
public:
    TInputs& Finite(TField name, double v)
    {
        if (!std::isfinite(v)) [[unlikely]]
            Give("значение ", name, " не является конечным числом");
        return *this;
    }
    TInputs& Finite(const char* name, double v) { return Finite(TField { name }, v); }
    TInputs& Teeth(const TGear& g)
    {
        if (g.z <= 0) [[unlikely]]
            Give("число зубьев ", Field("z", g), " не больше нуля");
        return *this;
    }
    TInputs& Module(double m)
    {
        Finite("m", m);
        if (m <= 0.0) [[unlikely]]
            Give("модуль m не больше нуля");
        return *this;
    }
    // A positive base circle with the tip circle on or outside it.
    TInputs& TipOutsideBase(const TGear& g)
    {
        Finite(Field("ro", g), g.ro).Finite(Field("rg", g), g.rg);
        if (g.ro <= 0.0) [[unlikely]]
            Give("радиус основной окружности ", Field("ro", g), " не больше нуля");
        if (g.rg < g.ro) [[unlikely]]
            Give("радиус вершин ", Field("rg", g), " меньше радиуса основной окружности ", Field("ro", g));
        return *this;
    }
    const std::string& Reason() const { return reason_; }

private:
    [[gnu::cold, gnu::noinline]] void Give(const char* text)
    {
        if (reason_.empty())
            reason_ = text;
    }
    [[gnu::cold, gnu::noinline]] void Give(const char* before, TField name, const char* after)
    {
        if (reason_.empty())
            reason_ = before + name.Text() + after;
    }
    [[gnu::cold, gnu::noinline]] void Give(
        const char* before, TField first, const char* between, TField second)
    {
        if (reason_.empty())
            reason_ = before + first.Text() + between + second.Text();
    }

    std::string reason_;
};

// Runs `compute` on a fresh result unless the inputs gave a reason. An
// arithmetic fault, or a reason set by `compute`, leaves only the reason. One
// result throughout, built where the caller keeps it.
template <class T, class Compute> T Evaluate(const TInputs& in, Compute compute)
{
    T r;
    if (!in.Reason().empty()) {
        r.reason = in.Reason();
    } else {
        try {
            compute(r);
        } catch (const TFloatFault& fault) {
            r.reason = std::string("арифметическая ошибка: ") + fault.what();
        }
        if (!r.reason.empty()) {
            std::string reason = std::move(r.reason);
            r = T();
            r.reason = std::move(reason);
        }
    }
    return r;
}

inline Ext Square(Ext v) { return v * v; }

// Steps along the tip rounding's path in which its crossing with the involute is looked for.
constexpr int UndercutSteps = 64;

// Distance along the line of action from the tangent point on the base circle
// to the start of the involute that the rack's straight flank generates.
inline Ext RhoF(const TGear& g, Ext m)
{
    const Ext s = g.rack->sinAlpha;
    return Ext(g.rd) * s - (g.rack->flankHeight - Ext(g.x)) * m / s;
}

// The diameter of the point at distance rho from the tangent point on the base circle.
inline Ext DiameterAt(const TGear& g, Ext rho) { return Ext(2) * Sqrt(Square(Ext(g.ro)) + Square(rho)); }

// Where the generated involute starts, which the interference and the span checks both take: its
// distance from the tangent point and its diameter d_Ff.
struct TFlankStart {
    Ext rho;
    Ext diameter;
};
// The radius at which the path of the rack's tip rounding crosses the involute of an undercut
// tooth (RhoF < 0), the base radius when it reaches the base circle first. The rack rolls on the
// pitch circle; the rounding cuts the point whose normal, of direction θ, passes through the pitch
// point, θ running from π + α (where the rounding meets the straight flank, a point beyond the
// tangent point, outside the tooth) to 3π/2 (the tip line). Coordinates of the gear's frame, its
// tooth's centre line along +y; angles from it towards the flank.
Ext UndercutRadius(const TGear& g, Ext m)
{
    const TToothSystem& rack = *g.rack;
    const Ext rd(g.rd), rb(g.ro), rho = Ext(rack.rhoFP) * m;
    const Ext s = m * (Ext(PiHalf) + Ext(2) * Ext(g.x) * rack.tanAlpha); // tooth thickness on rd
    const Ext etaC = (Ext(g.x) - Ext(rack.hfP)) * m + rho; // the rounding's centre above rd
    const Ext xiC = s / Ext(2) + (rho - etaC * rack.sinAlpha) / rack.cosAlpha; // ... from the centre line
    const Ext half = s / (Ext(2) * rd) + rack.invAlpha; // the involute's angle at the base circle
    struct TPoint {
        Ext r, angle;
    };
    const auto cut = [&](Ext theta) {
        const Ext c = Cos(theta), sn = Sin(theta);
        const Ext shift = etaC * c / sn; // of the centre along rd while the normal meets the pitch point
        const Ext phi = (shift - xiC) / rd;
        const Ext qx = shift + rho * c, qy = rd + etaC + rho * sn;
        const Ext cp = Cos(phi), sp = Sin(phi);
        const Ext x = qx * cp - qy * sp, y = qx * sp + qy * cp;
        return TPoint { Sqrt(x * x + y * y), ArcTan2(x, y) };
    };
    // Inside the tooth the involute bounds, or below the base circle.
    const auto inside = [&](const TPoint& p) {
        if (p.r.v <= rb.v)
            return true;
        const Ext t = Sqrt(Square(p.r / rb) - Ext(1));
        return p.angle.v <= (half - (t - ArcTan2(t, Ext(1)))).v;
    };
    const Ext from = Ext(Pi) + Ext(rack.alpha), to = Ext(3) * Ext(PiHalf);
    Ext lo = from;
    for (int i = 1; i <= UndercutSteps; ++i) {
        const Ext hi = from + (to - from) * Ext(i) / Ext(UndercutSteps);
        if (!inside(cut(hi))) {
            lo = hi;
            continue;
        }
        Ext in = hi;
        for (Ext mid = (lo + in) / Ext(2); mid.v > lo.v && mid.v < in.v; mid = (lo + in) / Ext(2))
            (inside(cut(mid)) ? in : lo) = mid;
        const Ext r = cut(lo).r;
        return r.v > rb.v ? r : rb;
    }
    return rb; // not reached: the rounding's path ends on the root circle, inside the base circle
}

TFlankStart FlankStart(const TGear& g, Ext m)
{
    const Ext rho = RhoF(g, m);
    if (rho.v >= 0.0L)
        return { rho, DiameterAt(g, rho) };
    const Ext r = UndercutRadius(g, m);
    return { Sqrt(Square(r) - Square(Ext(g.ro))), Ext(2) * r };
}

// A gear's flank start, made by the first check that takes it and kept for the others. One that
// faults is not kept: each check that asks has the fault as its own.
class TFlankStartOnce {
public:
    TFlankStartOnce(const TGear& g, double m)
        : g_(g)
        , m_(m)
    {
    }
    const TFlankStart& operator()()
    {
        if (!start_)
            start_ = FlankStart(g_, Ext(m_));
        return *start_;
    }

private:
    const TGear& g_;
    double m_;
    std::optional<TFlankStart> start_;
};

// Distance along the line of action from g's tangent point to where the mate's tip starts contact.
inline Ext RhoN(const TMeshCalc& c, const TGear& mate)
{
    return Ext(c.aw) * SinOf(c.Alfsb) - Sqrt(Square(Ext(mate.rg)) - Square(Ext(mate.ro)));
}

// The inputs of each check, of gear g against its mate where it has one. The inputs of the active
// profile's start and of the flank's start (the interference's) are also an undercut tooth's.
void ProfileInputs(TInputs& in, const TMeshCalc& c, const TGear& g, const TGear& mate)
{
    in.Teeth(g).Module(c.m).Finite("aw", c.aw).Finite("Alfsb", c.Alfsb).Finite(Field("ksi", g), g.x);
    in.Finite(Field("rd", g), g.rd).Finite(Field("ro", g), g.ro).TipOutsideBase(mate);
}
void UndercutInputs(TInputs& in, const TGear& g) { in.Teeth(g).Finite(Field("ksi", g), g.x); }
void TipThicknessInputs(TInputs& in, const TGear& g, double m)
{
    in.Module(m).Finite(Field("sg", g), g.sg).TipOutsideBase(g);
}
void ContactRatioInputs(TInputs& in, const TMeshCalc& c)
{
    in.Finite("eps", c.eps).TipOutsideBase(Gear(c, 1)).TipOutsideBase(Gear(c, 2));
}
void ClearanceInputs(TInputs& in, const TMeshCalc& c, const TGear& g, const TGear& mate)
{
    in.Module(c.m).Finite("aw", c.aw).Finite(Field("rg", g), g.rg).Finite(Field("rv", mate), mate.rv);
}
void BacklashInputs(TInputs& in, const TMeshCalc& c)
{
    in.Teeth(Gear(c, 1)).Module(c.m).Finite("rn1", c.rn1).Finite("sn1", c.sn1).Finite("sn2", c.sn2);
    in.Finite("Alfsb", c.Alfsb);
}
void SpanInputs(TInputs& in, const TMeshCalc& c, const TGear& g)
{
    in.Teeth(g).Module(c.m).Finite(Field("ksi", g), g.x).Finite(Field("rd", g), g.rd).TipOutsideBase(g);
}

// True when no check's inputs give a reason.
bool InputsValid(const TMeshCalc& c)
{
    TInputs in;
    for (int i = 1; i <= 2; ++i) {
        const TGear g = Gear(c, i), mate = Gear(c, 3 - i);
        UndercutInputs(in, g);
        TipThicknessInputs(in, g, c.m);
        ProfileInputs(in, c, g, mate);
        ClearanceInputs(in, c, g, mate);
        SpanInputs(in, c, g);
    }
    ContactRatioInputs(in, c);
    BacklashInputs(in, c);
    return in.Reason().empty();
}

// An undercut tooth is judged against the active profile, which its mate gives.
TUndercutCheck Undercut(const TMeshCalc& c, const TGear& g, const TGear& mate, TFlankStartOnce& start)
{
    TInputs in;
    UndercutInputs(in, g);
    return Evaluate<TUndercutCheck>(in, [&](TUndercutCheck& r) {
        const Ext xMin = g.rack->flankHeight - Ext(g.z) * Square(g.rack->sinAlpha) / Ext(2);
        r.x = g.x;
        r.xMin = StoreD(xMin);
        if (Ext(g.x).v >= xMin.v) {
            r.status = TCheckStatus::Ok;
            return;
        }
        TInputs more;
        ProfileInputs(more, c, g, mate);
        if (!more.Reason().empty()) {
            r.reason = more.Reason();
            return;
        }
        const TFlankStart flank = start();
        const Ext rhoN = RhoN(c, mate);
        const Ext dNf = DiameterAt(g, rhoN);
        r.dFf = StoreD(flank.diameter);
        r.dNf = StoreD(dNf);
        r.status = rhoN.v > 0.0L && dNf.v >= flank.diameter.v ? TCheckStatus::Warning : TCheckStatus::Error;
    });
}

TTipThicknessCheck TipThickness(const TGear& g, double m)
{
    TInputs in;
    TipThicknessInputs(in, g, m);
    return Evaluate<TTipThicknessCheck>(in, [&g, m](TTipThicknessCheck& r) {
        const Ext okFrom = Ext(TipThicknessOk) * Ext(m);
        const Ext errorBelow = Ext(TipThicknessMin) * Ext(m);
        r.sa = g.sg;
        r.saM = StoreD(Ext(g.sg) / Ext(m));
        r.okFrom = StoreD(okFrom);
        r.errorBelow = StoreD(errorBelow);
        const long double sa = g.sg;
        r.status = sa >= okFrom.v ? TCheckStatus::Ok
            : sa >= errorBelow.v  ? TCheckStatus::Warning
                                  : TCheckStatus::Error;
    });
}

TContactRatioCheck ContactRatio(const TMeshCalc& c)
{
    TInputs in;
    ContactRatioInputs(in, c);
    return Evaluate<TContactRatioCheck>(in, [&c](TContactRatioCheck& r) {
        r.eps = c.eps;
        const long double eps = c.eps;
        r.status = eps >= Ext(ContactRatioOk).v ? TCheckStatus::Ok
            : eps >= Ext(ContactRatioMin).v     ? TCheckStatus::Warning
                                                : TCheckStatus::Error;
    });
}

TInterferenceCheck Interference(const TMeshCalc& c, const TGear& g, const TGear& mate, TFlankStartOnce& start)
{
    TInputs in;
    ProfileInputs(in, c, g, mate);
    return Evaluate<TInterferenceCheck>(in, [&](TInterferenceCheck& r) {
        const Ext rhoN = RhoN(c, mate);
        const TFlankStart flank = start();
        const Ext rhoF = flank.rho;
        r.rhoN = StoreD(rhoN);
        r.rhoF = StoreD(rhoF);
        r.dNf = StoreD(DiameterAt(g, rhoN));
        r.dFf = StoreD(flank.diameter);
        r.status = rhoN.v >= rhoF.v && rhoN.v > 0.0L ? TCheckStatus::Ok : TCheckStatus::Error;
    });
}

// The tip of `g` against the root of `mate`.
TClearanceCheck Clearance(const TMeshCalc& c, const TGear& g, const TGear& mate)
{
    TInputs in;
    ClearanceInputs(in, c, g, mate);
    return Evaluate<TClearanceCheck>(in, [&](TClearanceCheck& r) {
        const Ext m(c.m);
        const Ext cl = Ext(c.aw) - Ext(g.rg) - Ext(mate.rv);
        const Ext okFrom = Ext(ClearanceOk) * m;
        r.c = StoreD(cl);
        r.okFrom = StoreD(okFrom);
        r.status = cl.v >= (okFrom - Ext(ClearanceSlack) * m).v ? TCheckStatus::Ok
            : cl.v > 0.0L                                       ? TCheckStatus::Warning
                                                                : TCheckStatus::Error;
    });
}

TBacklashCheck Backlash(const TMeshCalc& c)
{
    TInputs in;
    BacklashInputs(in, c);
    return Evaluate<TBacklashCheck>(in, [&c](TBacklashCheck& r) {
        const Ext pitch = Ext(2) * Ext(Pi) * Ext(c.rn1) / Ext(c.z1);
        const Ext jt = pitch - Ext(c.sn1) - Ext(c.sn2);
        const Ext tolerance = Ext(BacklashTolerance) * Ext(c.m);
        r.jt = StoreD(jt);
        r.jn = StoreD(jt * CosOf(c.Alfsb));
        r.tolerance = StoreD(tolerance);
        r.status = std::fabs(jt.v) <= tolerance.v ? TCheckStatus::Ok
            : jt.v > 0.0L                         ? TCheckStatus::Warning
                                                  : TCheckStatus::Error;
    });
}

// The span z/π·(tan αx − 2x·tan α/z − inv α) at cos αx = z·cos α / (z + 2x), of the circle of
// diameter (z + 2x)·m, which lies outside the base circle.
inline Ext SpanAt(const TToothSystem& rack, Ext z, Ext twoX, Ext tanX)
{
    return z / Ext(Pi) * (tanX - twoX * rack.tanAlpha / z - rack.invAlpha);
}

// Within this of an integer (relative to the span) the span counts as that integer: the tie of
// k = round(span + 1/2) that x = 0 and z = 9n give, which the rounding of the stored fields and of
// tan αx (some 10⁻¹⁸ of the span) would otherwise decide.
constexpr long double SpanTieWidth = 1e-12L;

// The teeth spanned, round(span + 1/2), the smaller of the two at a tie; tan αx as
// √(1 − cos²αx)/cos αx, the tangent of the angle ArcCos would give, without the angle.
std::int64_t SpanTeeth(const TToothSystem& rack, Ext z, Ext twoX, Ext cosX)
{
    const Ext span = SpanAt(rack, z, twoX, Sqrt(Ext(1) - cosX * cosX) / cosX);
    const long double nearest = __builtin_rintl(span.v);
    if (std::fabs(span.v - nearest) <= SpanTieWidth * (1.0L + std::fabs(span.v)))
        return Round(Ext(nearest));
    return Round(span + Ext(0.5));
}

TSpanCheck Span(const TMeshCalc& c, const TGear& g, TFlankStartOnce& start)
{
    TInputs in;
    SpanInputs(in, c, g);
    return Evaluate<TSpanCheck>(in, [&](TSpanCheck& r) {
        const Ext m(c.m), z(g.z), x(g.x);
        const Ext twoX = Ext(2) * x;
        const Ext shifted = z + twoX;
        // The circle of diameter (z + 2x)·m must lie outside the base circle: cos αx ≤ 1.
        const bool outside = shifted.v > 0.0L;
        const Ext cosX = outside ? z * g.rack->cosAlpha / shifted : Ext(0);
        if (!outside || cosX.v > 1.0L) {
            r.reason = "при " + Name("z", g) + " + 2·" + Name("ksi", g) + " ≤ " + Name("z", g)
                + "·cos α общую нормаль измерить нельзя";
            return;
        }
        const Ext invA = g.rack->invAlpha;
        const std::int64_t k = SpanTeeth(*g.rack, z, twoX, cosX);
        if (k > std::numeric_limits<std::int32_t>::max()) {
            r.reason = "число зубьев в охвате вне диапазона";
            return;
        }
        r.k = static_cast<std::int32_t>(k < 1 ? 1 : k);
        const Ext around = Ext(Pi) * (Ext(r.k) - Ext(0.5)) + z * invA;
        const Ext W = m * g.rack->cosAlpha * around + twoX * m * g.rack->sinAlpha;
        const Ext dW = Sqrt(Square(Ext(2) * Ext(g.ro)) + Square(W));
        const Ext dFf = start().diameter;
        const Ext da = Ext(2) * Ext(g.rg);
        r.W = StoreD(W);
        r.dW = StoreD(dW);
        r.dFf = StoreD(dFf);
        r.da = StoreD(da);
        r.status = dW.v >= dFf.v && dW.v <= da.v ? TCheckStatus::Ok : TCheckStatus::Warning;
    });
}

bool Ok(const TCheck& check) { return check.Evaluated() && check.status == TCheckStatus::Ok; }

} // namespace

TDesignChecks DesignChecks(const TMeshCalc& c, const TPairDescription& pair)
{
    const TGear g1 = Gear(c, 1, &pair.Teeth()), g2 = Gear(c, 2, &pair.Teeth());
    TFlankStartOnce start1(g1, c.m), start2(g2, c.m);
    // Each check made in its place, in the order of the members.
    TDesignChecks r {
        .undercut = { Undercut(c, g1, g2, start1), Undercut(c, g2, g1, start2) },
        .tipThickness = { TipThickness(g1, c.m), TipThickness(g2, c.m) },
        .contactRatio = ContactRatio(c),
        .interference = { Interference(c, g1, g2, start1), Interference(c, g2, g1, start2) },
        .clearance = { Clearance(c, g1, g2), Clearance(c, g2, g1) },
        .backlash = Backlash(c),
        .span = { Span(c, g1, start1), Span(c, g2, start2) },
    };
    for (int i = 0; i < 2; ++i)
        r.contactRatio.interference[i] = r.interference[i].Evaluated() && r.interference[i].status == TCheckStatus::Error;
    if (r.contactRatio.Evaluated() && !r.contactRatio.Judged() && r.contactRatio.status == TCheckStatus::Ok)
        r.contactRatio.status = TCheckStatus::Warning;
    return r;
}

bool AllOk(const TDesignChecks& r)
{
    return std::ranges::all_of(CheckSlots, [&r](const TCheckSlot& s) { return Ok(s.Of(r)); });
}

std::optional<Ext> FlankStartRho(const TMeshCalc& c, int index, const TPairDescription& pair)
{
    if (!InputsValid(c))
        return std::nullopt;
    return FlankStart(Gear(c, index, &pair.Teeth()), Ext(c.m)).rho;
}

std::optional<Ext> ActiveStartRho(const TMeshCalc& c, int index, const TPairDescription& pair)
{
    if (!InputsValid(c))
        return std::nullopt;
    return RhoN(c, Gear(c, 3 - index, &pair.Teeth()));
}
