#include "GivenPair.h"

#include <cmath>

#include "InputDomains.h"

namespace {

// Newton's method on the convex, increasing inv converges downward from any
// start above the root, quadratically near it; it stops when a step is zero or
// no longer smaller than the one before (the last bit reached).
constexpr int NewtonSteps = 200;
// Below π/2, where tan is finite; inv there is far above any target.
constexpr long double StartCap = 1.5607963267948966L; // π/2 − 0.01

Ext InvRoot(Ext target)
{
    // inv(a) ≥ a³/3, so a = ∛(3·target) is on or above the root.
    Ext a(std::cbrt((Ext(3) * target).v));
    if (a.v > StartCap)
        a = Ext(StartCap);
    long double lastStep = INFINITY;
    for (int i = 0; i < NewtonSteps; ++i) {
        const Ext t = Tan(a);
        const Ext step = (t - a - target) / (t * t);
        const long double size = std::fabs(step.v);
        if (size == 0.0L || size >= lastStep)
            break;
        a = a - step;
        lastStep = size;
    }
    return a;
}

Ext InvTarget(const TGivenPair& p, const TToothSystem& rack)
{
    const Ext zSum = Ext(Add32(p.z1, p.z2));
    const Ext shift = Ext(2) * rack.tanAlpha * (Ext(p.x1) + Ext(p.x2)) / zSum;
    return shift + rack.invAlpha;
}

// A computed value in a message, as a designer reads it.
std::string Shown(double v) { return MessageNumber(v, 6); }

std::optional<std::string> Outside(const char* what, double v, const TInputDomain& d)
{
    if (d.Holds(v))
        return std::nullopt;
    return OutsideDomain(what, MessageNumber(v), d);
}

// "колеса 1", "колеса 2".
std::string OfGear(int i) { return "колеса " + std::to_string(i + 1); }

} // namespace

std::optional<std::string> CheckGivenPair(const TGivenPair& p, const TPairDescription& pair)
{
    if (!std::isfinite(p.m) || p.m <= 0.0)
        return MsgGivenModule;
    if (auto e = Outside("модуль m", p.m, ModuleDomain))
        return e;
    if (p.z1 < 1)
        return MsgGivenZ1;
    if (auto e = Outside("число зубьев z1", p.z1, TeethDomain))
        return e;
    if (p.z2 < 1)
        return MsgGivenZ2;
    if (auto e = Outside("число зубьев z2", p.z2, TeethDomain))
        return e;
    if (!std::isfinite(p.x1))
        return MsgGivenX1;
    if (auto e = Outside("смещение x1", p.x1, ShiftDomain))
        return e;
    if (!std::isfinite(p.x2))
        return MsgGivenX2;
    if (auto e = Outside("смещение x2", p.x2, ShiftDomain))
        return e;
    const Ext target = InvTarget(p, pair.Teeth());
    if (!(target.v > 0.0L))
        return MsgGivenShiftSum;
    // Newton's start is capped below π/2: a root above the cap is not found.
    static const long double capInv = (Tan(Ext(StartCap)) - Ext(StartCap)).v;
    if (!(target.v < capInv))
        return MsgGivenShiftSumLarge;
    return std::nullopt;
}

std::optional<std::string> GeometryFault(const TMeshCalc& c)
{
    const double rv[2] = { c.rv1, c.rv2 }, rg[2] = { c.rg1, c.rg2 }, ro[2] = { c.ro1, c.ro2 };
    for (int i = 0; i < 2; ++i) {
        if (!(rv[i] > 0.0))
            return "окружность впадин " + OfGear(i) + " стянута в точку: радиус впадин " + Shown(rv[i])
                + " мм не больше нуля";
        if (!(rv[i] < rg[i]))
            return "окружность впадин " + OfGear(i) + " не ниже окружности вершин: радиус впадин "
                + Shown(rv[i]) + " мм, радиус вершин " + Shown(rg[i]) + " мм";
        if (!(rg[i] > ro[i]))
            return "окружность вершин " + OfGear(i) + " внутри основной окружности: эвольвенты нет";
    }
    if (!(c.Alfsb > 0.0 && c.Alfsb < std::acos(-1.0) / 2))
        return "угол зацепления αw вне 0…90°";
    if (!(c.eps > 0.0))
        return "коэффициент перекрытия eps = " + Shown(c.eps) + " не больше нуля: зубья не входят в зацепление";
    return std::nullopt;
}

std::optional<std::string> CheckGivenGeometry(const TGivenPair& p, const TPairDescription& pair)
{
    if (auto e = CheckGivenPair(p, pair))
        return e;
    TMeshCalc c;
    TSilentView view;
    try {
        CalcGivenPair(c, p, view, pair);
    } catch (const TFloatFault&) {
        // ArcCos of a ratio beyond 1: a tip circle inside its base circle; the loop above says which.
        if (auto e = GeometryFault(c))
            return e;
        return "окружность вершин внутри основной окружности: эвольвенты нет";
    }
    return GeometryFault(c);
}

Ext WorkingAngle(const TGivenPair& p, const TPairDescription& pair)
{
    return InvRoot(InvTarget(p, pair.Teeth()));
}

std::optional<std::string> CalcGivenPair(
    TMeshCalc& c, const TGivenPair& p, TMeshView& view, const TPairDescription& pair)
{
    if (auto error = CheckGivenPair(p, pair))
        return error;
    const TToothSystem& rack = pair.Teeth();
    const Ext alphaW = WorkingAngle(p, pair);
    const std::int32_t zSum = Add32(p.z1, p.z2);
    c.m = p.m;
    c.z1 = p.z1;
    c.z2 = p.z2;
    c.u = StoreD(Ext(p.z2) / Ext(p.z1));
    c.aw = StoreD(rack.cosAlpha * Ext(p.m) * Ext(zSum) / (Ext(2) * Cos(alphaW)));
    c.Alfsb = StoreD(alphaW);
    c.invAlfsb = StoreD(TanOf(c.Alfsb) - Ext(c.Alfsb)); // Inv, its tangent kept for the pair
    c.invAlf = StoreD(rack.invAlpha);
    c.ksiSum = StoreD(Ext(p.x1) + Ext(p.x2));
    c.e1 = StoreD(Ext(c.ksiSum) / Ext(2));
    c.e2 = RoundTo(Ext(Sub32(UndercutTeeth, c.z1)) / Ext(UndercutTeeth), E2Decimals);
    c.ksi1 = p.x1;
    c.ksi2 = p.x2;
    CalcGeometry(c, view, pair);
    return std::nullopt;
}
