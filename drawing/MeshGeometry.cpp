#include "MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

constexpr double PiD = std::numbers::pi;
// On paper, the largest distance between a drawn chord and the true curve.
constexpr double PaperChordError = 0.01; // mm
// Halving a piece stops here even when the chord is not yet close enough (a bound on vertices).
constexpr int MaxSplitDepth = 16;
// A span is accepted when its three samples lie within this share of the tolerance: where the
// curvature changes along the span, the chord's worst point lies off the samples, a little farther.
constexpr double SampledShare = 0.9;
// Steps of the search for the crossing of an undercut fillet with the involute.
constexpr int UndercutSearchSteps = 400;
// The record's radii must agree with its tooth numbers and module to this relative error.
constexpr double RecordConsistency = 1e-9;

double Inv(double a) { return std::tan(a) - a; }

double Dist(TPoint a, TPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

double DistToSegment(TPoint p, TPoint a, TPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return Dist(p, a);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return Dist(p, TPoint { a.x + t * dx, a.y + t * dy });
}

TPoint Rotate(TPoint p, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

// A point at radius r and at angle a clockwise from the gear frame's +y axis.
TPoint FromCentreLine(double r, double a) { return { r * std::sin(a), r * std::cos(a) }; }

std::string Num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

using TCurve = std::function<TPoint(double)>;

// Appends the points of f after f(t0) up to f(t1), halving each span until the curve's point
// at the quarters and the middle lies within SampledShare * tol of the chord.
void SampleSpan(const TCurve& f, double t0, TPoint p0, double t1, TPoint p1, double tol, int depth,
    std::vector<TPoint>& out)
{
    const double tm = 0.5 * (t0 + t1);
    const TPoint pm = f(tm);
    double err = DistToSegment(pm, p0, p1);
    err = std::max(err, DistToSegment(f(0.5 * (t0 + tm)), p0, p1));
    err = std::max(err, DistToSegment(f(0.5 * (tm + t1)), p0, p1));
    if (err <= SampledShare * tol || depth >= MaxSplitDepth) {
        out.push_back(p1);
        return;
    }
    SampleSpan(f, t0, p0, tm, pm, tol, depth + 1, out);
    SampleSpan(f, tm, pm, t1, p1, tol, depth + 1, out);
}

// The end point f(t1) is given so that neighbouring pieces share it exactly.
void SampleCurve(const TCurve& f, double t0, double t1, TPoint end, double tol, std::vector<TPoint>& out)
{
    constexpr int FirstSpans = 4;
    TPoint prev = out.back();
    for (int i = 1; i <= FirstSpans; ++i) {
        const double ta = t0 + (t1 - t0) * (i - 1) / FirstSpans;
        const double tb = i == FirstSpans ? t1 : t0 + (t1 - t0) * i / FirstSpans;
        const TPoint pb = i == FirstSpans ? end : f(tb);
        SampleSpan(f, ta, prev, tb, pb, tol, 0, out);
        prev = pb;
    }
}

// Appends the arc of radius r from the last point (at angle a0) to angle a1, ending on `end`.
void SampleArc(double r, double a0, double a1, TPoint end, double tol, std::vector<TPoint>& out)
{
    const double maxStep = 2.0 * std::acos(std::max(0.0, 1.0 - tol / r));
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) / maxStep)));
    for (int i = 1; i < n; ++i)
        out.push_back(FromCentreLine(r, a0 + (a1 - a0) * i / n));
    out.push_back(end);
}

// What one gear needs of the record.
struct TGearInput {
    int index = 1; // 1 or 2, for the messages
    int z = 0;
    double m = 0, ksi = 0, rd = 0, ro = 0, rn = 0, rv = 0, rg = 0, sd = 0, sg = 0;
    const TToothSystem* rack = nullptr; // the basic rack that cuts it
};

// The profile angle of the basic rack that cuts g, as the drawing computes: in double.
double RackAlpha(const TGearInput& g) { return static_cast<double>(g.rack->alpha); }

[[noreturn]] void Fail(const std::string& text) { throw TDrawingError(text); }

void CheckGear(const TGearInput& g)
{
    const std::string n = std::to_string(g.index);
    if (g.z <= 0)
        Fail("Число зубьев колеса " + n + " должно быть больше нуля: z" + n + " = " + std::to_string(g.z));
    if (g.z > MaxDrawnTeeth)
        Fail("Слишком много зубьев для чертежа: z" + n + " = " + std::to_string(g.z) + ", можно не более "
            + std::to_string(MaxDrawnTeeth));
    for (double v : { g.rd, g.ro, g.rn, g.rv, g.rg, g.sd, g.sg })
        if (!std::isfinite(v))
            Fail("Размеры колеса " + n + " не вычислены (не число): выполните расчет");
    const double rd = g.z * g.m / 2.0;
    if (std::fabs(g.rd - rd) > RecordConsistency * rd
        || std::fabs(g.ro - rd * std::cos(RackAlpha(g))) > RecordConsistency * rd)
        Fail("Размеры колеса " + n + " не соответствуют числу зубьев z" + n + " = " + std::to_string(g.z)
            + ": выполните перерасчет");
    if (g.rv <= 0.0)
        Fail("Окружность впадин колеса " + n + " вырождена: rv" + n + " = " + Num(g.rv));
    if (g.rg <= g.ro)
        Fail("Окружность вершин колеса " + n + " лежит внутри основной окружности: rg" + n + " = " + Num(g.rg)
            + ", ro" + n + " = " + Num(g.ro));
    if (g.sg <= 0.0)
        Fail("Зуб колеса " + n + " заострен: толщина на окружности вершин sg" + n + " = " + Num(g.sg));
}

// The half tooth of one gear on the side of +x, from the tip's middle down to the middle of the
// space, in the gear's frame.
class THalfTooth {
public:
    THalfTooth(const TGearInput& g, double tol)
        : g_(g)
        , tol_(tol)
    {
        K_ = g.sd / (2.0 * g.rd) + Inv(std::acos(std::min(1.0, g.ro / g.rd)));
        const double rho = static_cast<double>(g.rack->rhoFP) * g.m;
        // The rack rolls with its rolling line on rd; eta is height above that line (outwards),
        // xi along it from the middle of the rack's space (where the tooth's centre line is).
        etaC_ = (g.rv - g.rd) + rho; // centre of the cutter's tip rounding
        xiC_ = g.sd / 2.0 + (rho - etaC_ * std::sin(RackAlpha(g))) / std::cos(RackAlpha(g));
        rho_ = rho;
    }

    // Tip arc, involute, fillet and root arc; also the pieces of each span.
    void Build(std::vector<TPoint>& pts, std::vector<TPiece>& pieces, double& formRadius)
    {
        const double psiTip = Psi(g_.rg);
        pts.push_back(FromCentreLine(g_.rg, 0.0));
        SampleArc(g_.rg, 0.0, psiTip, FromCentreLine(g_.rg, psiTip), tol_, pts);
        pieces.resize(pts.size() - 1, TPiece::Tip);

        const double thetaJ = FilletJunction();
        const double rJ = std::hypot(Fillet(thetaJ).x, Fillet(thetaJ).y);
        formRadius = rJ;
        if (rJ >= g_.rg)
            Fail("Эвольвента колеса " + std::to_string(g_.index)
                + " начинается выше окружности вершин: высота головки зуба слишком мала");

        // The involute from the tip down to the form circle, with a vertex on every record
        // circle that it crosses, so that the thickness there is the vertex's.
        const double tTip = RollOf(g_.rg), tForm = RollOf(rJ);
        std::vector<double> breaks { tTip };
        for (double r : { g_.rn, g_.rd, g_.ro })
            if (r > rJ && r < g_.rg)
                breaks.push_back(RollOf(r));
        std::sort(breaks.begin(), breaks.end(), std::greater<>());
        // rn is rd for an unshifted pair: one vertex for both.
        constexpr double SameRoll = 1e-12;
        breaks.erase(std::unique(breaks.begin(), breaks.end(),
                         [](double a, double b) { return std::fabs(a - b) <= SameRoll * std::fabs(a); }),
            breaks.end());
        breaks.push_back(tForm);
        const TCurve inv = [this](double t) { return Involute(t); };
        for (std::size_t i = 1; i < breaks.size(); ++i)
            SampleCurve(inv, breaks[i - 1], breaks[i], Involute(breaks[i]), tol_, pts);
        pieces.resize(pts.size() - 1, TPiece::Involute);

        const TCurve fillet = [this](double th) { return Fillet(th); };
        const double thetaRoot = 1.5 * PiD;
        const TPoint root = Fillet(thetaRoot);
        SampleCurve(fillet, thetaJ, thetaRoot, root, tol_, pts);
        pieces.resize(pts.size() - 1, TPiece::Fillet);

        const double aRoot = std::atan2(root.x, root.y);
        const double aSpace = PiD / g_.z;
        if (aRoot >= aSpace)
            Fail("Впадина колеса " + std::to_string(g_.index) + " не помещается между зубьями");
        SampleArc(g_.rv, aRoot, aSpace, FromCentreLine(g_.rv, aSpace), tol_, pts);
        pieces.resize(pts.size() - 1, TPiece::Root);
    }

    double Psi(double r) const { return K_ - Inv(std::acos(std::min(1.0, g_.ro / r))); }

private:
    // Roll parameter tan(alpha_r) of the involute at radius r.
    double RollOf(double r) const { return std::sqrt(std::max(0.0, (r / g_.ro) * (r / g_.ro) - 1.0)); }

    TPoint Involute(double t) const
    {
        const double r = g_.ro * std::sqrt(1.0 + t * t);
        return FromCentreLine(r, K_ - (t - std::atan(t)));
    }

    // The point that the cutter's tip rounding cuts while its normal at the point has the
    // direction theta (pi + alpha at the flank's end, 3 pi / 2 at the tip line): the normal
    // passes through the pitch point, which fixes the rolling angle phi.
    TPoint Fillet(double theta) const
    {
        const double c = std::cos(theta), s = std::sin(theta);
        const double shift = etaC_ * c / s; // xi_c + rd * phi
        const double phi = (shift - xiC_) / g_.rd;
        const TPoint q { shift + rho_ * c, g_.rd + etaC_ + rho_ * s };
        return Rotate(q, phi);
    }

    // The fillet's direction theta where the outline passes from the involute to the fillet.
    // Without undercut the fillet leaves more metal than the involute's continuation below the
    // form circle and meets the involute tangentially at pi + alpha. When the cutter undercuts,
    // the fillet cuts into the involute's tooth above the base circle: the outline turns onto the
    // fillet where it crosses the involute.
    double FilletJunction() const
    {
        const double lo = PiD + RackAlpha(g_), hi = 1.5 * PiD;
        constexpr double Crossing = 1e-12; // rad
        // The straight flank ends beyond the tangent point of the line of action: at lo the fillet
        // starts outside the tooth, and crosses the involute on its way to the base circle.
        const double sinA = std::sin(RackAlpha(g_));
        const bool undercut = g_.rd * sinA + (etaC_ - rho_ * sinA) / sinA < 0.0;
        // The fillet's point lies inside the tooth that the involute bounds (or, undercutting,
        // below the base circle, which the crossing lies above).
        const auto inside = [this, undercut](double th) {
            const TPoint f = Fillet(th);
            const double r = std::hypot(f.x, f.y);
            if (r < g_.ro)
                return undercut;
            return std::atan2(f.x, f.y) - Psi(r) < -Crossing;
        };
        double outside = lo;
        for (int i = 1; i <= UndercutSearchSteps; ++i) {
            const double th = lo + (hi - lo) * i / UndercutSearchSteps;
            const TPoint f = Fillet(th);
            if (!undercut && std::hypot(f.x, f.y) < g_.ro)
                break;
            if (inside(th)) {
                double a = outside, b = th;
                for (int k = 0; k < 60; ++k) {
                    const double mid = 0.5 * (a + b);
                    (inside(mid) ? b : a) = mid;
                }
                return a;
            }
            outside = th;
        }
        return lo;
    }

    const TGearInput& g_;
    double tol_;
    double K_ = 0, etaC_ = 0, xiC_ = 0, rho_ = 0;
};

TGearOutline BuildGear(const TGearInput& g, double tol)
{
    TGearOutline out;
    out.z = g.z;
    out.rb = g.ro;
    out.rd = g.rd;
    out.rn = g.rn;
    out.rv = g.rv;
    out.rg = g.rg;
    out.index = g.index;
    out.m = g.m;
    out.sd = g.sd;
    out.sg = g.sg;
    out.rack = g.rack;
    std::vector<TPoint> right;
    std::vector<TPiece> rightPieces;
    THalfTooth half(g, tol);
    half.Build(right, rightPieces, out.formRadius);
    // The left half is the mirror image, walked from the space to the tip.
    for (std::size_t i = right.size(); i-- > 1;)
        out.tooth.push_back({ -right[i].x, right[i].y });
    for (std::size_t i = rightPieces.size(); i-- > 0;)
        out.pieces.push_back(rightPieces[i]);
    out.tooth.insert(out.tooth.end(), right.begin(), right.end());
    out.pieces.insert(out.pieces.end(), rightPieces.begin(), rightPieces.end());
    return out;
}

TGearInput Gear1(const TMeshCalc& c, const TToothSystem& rack)
{
    return { 1, c.z1, c.m, c.ksi1, c.rd1, c.ro1, c.rn1, c.rv1, c.rg1, c.sd1, c.sg1, &rack };
}

TGearInput Gear2(const TMeshCalc& c, const TToothSystem& rack)
{
    return { 2, c.z2, c.m, c.ksi2, c.rd2, c.ro2, c.rn2, c.rv2, c.rg2, c.sd2, c.sg2, &rack };
}

std::vector<TCircle> Circles(const TGearInput& g, TPoint centre)
{
    const std::string n = std::to_string(g.index);
    return { { centre, g.rd, "rd" + n }, { centre, g.ro, "ro" + n }, { centre, g.rn, "rn" + n },
        { centre, g.rv, "rv" + n }, { centre, g.rg, "rg" + n } };
}

TPoint Along(TPoint p, double dx, double dy, double t) { return { p.x + t * dx, p.y + t * dy }; }

void CheckKoef(double koef)
{
    if (!std::isfinite(koef) || koef <= 0.0)
        Fail("Масштаб чертежа должен быть положительным числом: koef = " + Num(koef));
}

} // namespace

double InvoluteHalfAngle(double s, double rs, double rb, double r)
{
    return s / (2.0 * rs) + Inv(std::acos(std::min(1.0, rb / rs))) - Inv(std::acos(std::min(1.0, rb / r)));
}

std::vector<TPoint> TGearOutline::Outline(int first, int last) const
{
    std::vector<TPoint> out;
    const bool ring = last - first + 1 == z;
    out.reserve(static_cast<std::size_t>(last - first + 1) * tooth.size());
    for (int k = first; k <= last; ++k) {
        const double turn = toothAngle - PiD / 2.0 - 2.0 * PiD * k / z;
        const std::size_t from = k == first ? 0 : 1;
        const std::size_t to = ring && k == last ? tooth.size() - 1 : tooth.size();
        for (std::size_t i = from; i < to; ++i) {
            const TPoint p = Rotate(tooth[i], turn);
            out.push_back({ centre.x + p.x, centre.y + p.y });
        }
    }
    return out;
}

TGearOutline Recut(const TGearOutline& g, double tol)
{
    const TGearInput input { g.index, g.z, g.m, 0.0 /* ksi: the radii carry the shift */, g.rd, g.rb, g.rn,
        g.rv, g.rg, g.sd, g.sg, g.rack };
    TGearOutline out = BuildGear(input, tol);
    out.centre = g.centre;
    out.toothAngle = g.toothAngle;
    return out;
}

void CheckDrawingFileBytes(std::size_t bytes)
{
    if (bytes > MaxDrawingFileBytes)
        Fail("Файл чертежа слишком велик: более " + std::to_string(MaxDrawingFileBytes) + " байт");
}

TMeshDrawing BuildMeshDrawing(const TMeshCalc& c, double koef, const TPairDescription& pair)
{
    CheckKoef(koef);
    return BuildMeshDrawing(c, koef, PaperChordError / koef, pair);
}

TMeshDrawing BuildMeshDrawing(
    const TMeshCalc& c, double koef, double chordTolerance, const TPairDescription& pair)
{
    CheckKoef(koef);
    if (!std::isfinite(c.m) || c.m <= 0.0 || !std::isfinite(c.aw) || c.aw <= 0.0)
        Fail("Модуль и межосевое расстояние должны быть положительными: m = " + Num(c.m)
            + ", aw = " + Num(c.aw));
    const TGearInput g1 = Gear1(c, pair.Teeth()), g2 = Gear2(c, pair.Teeth());
    CheckGear(g1);
    CheckGear(g2);
    if (g1.ro + g2.ro >= c.aw)
        Fail("Основные окружности колес пересекаются: ro1 + ro2 = " + Num(g1.ro + g2.ro)
            + " при aw = " + Num(c.aw));
    if (std::fabs(g1.rn + g2.rn - c.aw) > RecordConsistency * c.aw
        || std::fabs(g1.rn * (g1.ro + g2.ro) - g1.ro * c.aw) > 1e-9 * c.aw * c.aw)
        Fail("Начальные окружности не соответствуют числам зубьев: выполните перерасчет");

    TMeshDrawing d;
    d.m = c.m;
    d.aw = c.aw;
    d.koef = koef;
    if (!std::isfinite(chordTolerance) || chordTolerance <= 0.0)
        Fail("Допуск хорды чертежа должен быть положительным числом: " + Num(chordTolerance));
    d.chordTolerance = chordTolerance;
    d.alphaW = std::acos((g1.ro + g2.ro) / c.aw);
    d.basePitch = PiD * c.m * std::cos(RackAlpha(g1));
    d.o1 = { 0.0, 0.0 };
    d.o2 = { 0.0, c.aw };
    d.p = { 0.0, g1.rn };

    const double psi1 = InvoluteHalfAngle(g1.sd, g1.rd, g1.ro, g1.rn);
    const double psi2 = InvoluteHalfAngle(g2.sd, g2.rd, g2.ro, g2.rn);
    d.backlash = 2.0 * PiD * g1.rn / g1.z - 2.0 * g1.rn * psi1 - 2.0 * g2.rn * psi2;

    d.gear1 = BuildGear(g1, d.chordTolerance);
    d.gear1.centre = d.o1;
    d.gear1.toothAngle = PiD / 2.0 - psi1; // its left flank through P
    d.gear2 = BuildGear(g2, d.chordTolerance);
    d.gear2.centre = d.o2;
    d.gear2.toothAngle = -PiD / 2.0 - psi2; // its flank facing gear 1's through P
    const std::size_t vertices
        = g1.z * (d.gear1.tooth.size() - 1) + static_cast<std::size_t>(g2.z) * (d.gear2.tooth.size() - 1);
    if (vertices > MaxDrawnVertices)
        Fail("Чертеж при koef = " + Num(koef) + " слишком подробен (" + std::to_string(vertices)
            + " точек, можно не более " + std::to_string(MaxDrawnVertices) + "): уменьшите масштаб");

    // The line of action from N1 to N2, direction (-cos aw, sin aw); t = 0 at P.
    const double sw = std::sin(d.alphaW), cw = std::cos(d.alphaW);
    const double dx = -cw, dy = sw;
    d.n1 = Along(d.o1, sw, cw, g1.ro);
    d.n2 = Along(d.o2, -sw, -cw, g2.ro);
    const double tA = g2.rn * sw - std::sqrt(g2.rg * g2.rg - g2.ro * g2.ro);
    const double tB = -g1.rn * sw + std::sqrt(g1.rg * g1.rg - g1.ro * g1.ro);
    d.a = Along(d.p, dx, dy, tA);
    d.b = Along(d.p, dx, dy, tB);
    for (int k = 0; tA + k * d.basePitch <= tB + 1e-9 * d.basePitch; ++k)
        d.pitchMarks.push_back(Along(d.p, dx, dy, tA + k * d.basePitch));
    d.circles1 = Circles(g1, d.o1);
    d.circles2 = Circles(g2, d.o2);
    return d;
}
