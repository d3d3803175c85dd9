// The tooth outlines as built, against the involute and circle formulas written out here.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "DesignChecks.h"
#include "DrawingTestSupport.h"
#include "GivenPair.h"
#include "MeshCalc.h"
#include "MeshGeometry.h"

namespace {

constexpr double Pi = std::numbers::pi;
const double Alpha = 20.0 * Pi / 180.0;

double Radius(TPoint p) { return std::hypot(p.x, p.y); }
// Angle clockwise from the gear frame's +y axis.
double FromCentreLine(TPoint p) { return std::atan2(p.x, p.y); }

double DistToSegment(TPoint p, TPoint a, TPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

struct TGearRecord {
    double sd, rd, ro, rv, rg, m;
};

TGearRecord Gear1(const TMeshCalc& c) { return { c.sd1, c.rd1, c.ro1, c.rv1, c.rg1, c.m }; }
TGearRecord Gear2(const TMeshCalc& c) { return { c.sd2, c.rd2, c.ro2, c.rv2, c.rg2, c.m }; }

// The right flank's involute at radius r, in the gear frame.
TPoint InvolutePoint(const TGearRecord& g, double r)
{
    const double inv = [](double a) { return std::tan(a) - a; }(Alpha);
    const double psi = g.sd / (2 * g.rd) + inv - (std::tan(std::acos(g.ro / r)) - std::acos(g.ro / r));
    return { r * std::sin(psi), r * std::cos(psi) };
}

struct TCase {
    const char* name;
    TMeshCalc (*record)();
    double koef;
    bool model = false; // cut for the DXF's model, not for the sheet
};

TMeshCalc Undercut() { return EngineRecord(20, 3, 1, {}, {}, 0.0); } // z 10/30, both unshifted

const TCase Cases[] = {
    { "Published", PublishedPair, 5.0 },
    { "Default", DefaultPair, 5.0 },
    { "DefaultAtKoef1", DefaultPair, 1.0 },
    { "Undercut", Undercut, 20.0 },
    { "DefaultModel", DefaultPair, 5.0, true },
    { "UndercutModel", Undercut, 20.0, true },
};

class ToothOutline : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        calc = GetParam().record();
        d = GetParam().model ? BuildMeshDrawing(calc, GetParam().koef, ModelChordTolerance(calc.m))
                             : BuildMeshDrawing(calc, GetParam().koef);
    }
    TMeshCalc calc;
    TMeshDrawing d;
};

TEST_P(ToothOutline, ChordsStayWithinTheChordErrorOnPaper)
{
    ASSERT_DOUBLE_EQ(d.chordTolerance, GetParam().model ? 1e-4 * calc.m : 0.01 / GetParam().koef);
    for (const auto& [gear, rec] :
        { std::pair { &d.gear1, Gear1(calc) }, std::pair { &d.gear2, Gear2(calc) } }) {
        const auto& t = gear->tooth;
        ASSERT_EQ(t.size(), gear->pieces.size() + 1);
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            const TPoint a = t[i], b = t[i + 1];
            ASSERT_GT(std::hypot(b.x - a.x, b.y - a.y), 0.0) << "repeated vertex " << i;
            double worst = 0.0;
            for (int k = 1; k < 16; ++k) {
                const double f = k / 16.0;
                TPoint on {};
                switch (gear->pieces[i]) {
                case TPiece::Involute: {
                    const double r = Radius(a) + f * (Radius(b) - Radius(a));
                    on = InvolutePoint(rec, r);
                    on.x = a.x < 0 ? -on.x : on.x;
                    break;
                }
                case TPiece::Tip:
                case TPiece::Root: {
                    const double r = Radius(a);
                    const double u = FromCentreLine(a) + f * (FromCentreLine(b) - FromCentreLine(a));
                    on = { r * std::sin(u), r * std::cos(u) };
                    break;
                }
                case TPiece::Fillet:
                    continue; // the rack's tip rounding has no closed form to compare with
                }
                worst = std::max(worst, DistToSegment(on, a, b));
            }
            EXPECT_LE(worst, d.chordTolerance * 1.0001) << "span " << i;
        }
    }
}

TEST_P(ToothOutline, PiecesFollowOneAnotherFromSpaceToSpace)
{
    for (const TGearOutline* g : { &d.gear1, &d.gear2 }) {
        const auto& t = g->tooth;
        // Root, fillet, involute, tip, involute, fillet, root: each piece once per side.
        std::vector<TPiece> order;
        for (TPiece p : g->pieces)
            if (order.empty() || order.back() != p)
                order.push_back(p);
        const std::vector<TPiece> want { TPiece::Root, TPiece::Fillet, TPiece::Involute, TPiece::Tip,
            TPiece::Involute, TPiece::Fillet, TPiece::Root };
        EXPECT_EQ(order, want);
        // Ends on the root circle at the middle of the spaces; the tooth symmetric.
        EXPECT_NEAR(Radius(t.front()), g->rv, 1e-12);
        EXPECT_NEAR(FromCentreLine(t.back()), Pi / g->z, 1e-12);
        EXPECT_NEAR(FromCentreLine(t.front()), -Pi / g->z, 1e-12);
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].x, -t[t.size() - 1 - i].x);
            EXPECT_EQ(t[i].y, t[t.size() - 1 - i].y);
        }
        // Every radius between the root and the tip circle.
        for (const TPoint& p : t) {
            EXPECT_GE(Radius(p), g->rv - 1e-9);
            EXPECT_LE(Radius(p), g->rg + 1e-9);
        }
    }
}

TEST_P(ToothOutline, AllTeethCloseTheRingAndNeighboursShareTheirPoint)
{
    for (const TGearOutline* g : { &d.gear1, &d.gear2 }) {
        const auto ring = g->AllTeeth();
        EXPECT_EQ(ring.size(), static_cast<std::size_t>(g->z) * (g->tooth.size() - 1));
        const auto few = g->Outline(-3, 2);
        EXPECT_EQ(few.size(), 6 * (g->tooth.size() - 1) + 1);
        // Consecutive teeth meet in one point on the root circle.
        const TPoint c = g->centre;
        for (std::size_t k = 1; k < 6; ++k) {
            const TPoint p = few[k * (g->tooth.size() - 1)];
            EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), g->rv, 1e-9);
        }
    }
}

TEST_P(ToothOutline, RecutIsTheOutlineBuiltAtTheOtherTolerance)
{
    const double other = d.chordTolerance * 3.0;
    const TMeshDrawing want = BuildMeshDrawing(calc, GetParam().koef, other);
    for (const auto& [g, w] : { std::pair { &d.gear1, &want.gear1 }, std::pair { &d.gear2, &want.gear2 } }) {
        const TGearOutline r = Recut(*g, other);
        EXPECT_NE(r.tooth.size(), g->tooth.size());
        ASSERT_EQ(r.tooth.size(), w->tooth.size());
        for (std::size_t i = 0; i < r.tooth.size(); ++i) {
            EXPECT_EQ(r.tooth[i].x, w->tooth[i].x) << i;
            EXPECT_EQ(r.tooth[i].y, w->tooth[i].y) << i;
        }
        EXPECT_EQ(r.pieces, w->pieces);
        EXPECT_EQ(r.toothAngle, w->toothAngle);
        EXPECT_EQ(r.centre.y, w->centre.y);
        EXPECT_EQ(r.formRadius, w->formRadius);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ToothOutline, ::testing::ValuesIn(Cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormCircle, WithoutUndercutWhereTheRacksStraightFlankEnds)
{
    for (const TMeshCalc& c : { DefaultPair(), PublishedPair() }) {
        const TMeshDrawing d = BuildMeshDrawing(c, 5.0);
        for (const auto& [g, x] : { std::pair { &d.gear1, c.ksi1 }, std::pair { &d.gear2, c.ksi2 } }) {
            // The rack's straight flank ends where its tip rounding (0.38 m) begins.
            const double rho = 0.38 * c.m;
            const double depth = 1.25 * c.m - rho * (1.0 - std::sin(Alpha)) - x * c.m;
            const double along = g->rd * std::sin(Alpha) - depth / std::sin(Alpha);
            EXPECT_NEAR(g->formRadius, std::hypot(g->rb, along), 1e-6);
        }
    }
}

// The outlines are cut by the pair's rack: profile D of ISO 53 (hfP 1.4 m, ρfP 0.39 m) ends its
// straight flank lower. A record of another profile angle is not the standard pair's.
TEST(FormCircle, ThePairsRackCutsTheOutline)
{
    const TToothSystem profileD(20.0L, 1.0L, 1.4L, 0.39L, 0.4L), rack25(25.0L, 1.0L, 1.25L, 0.25L, 0.25L);
    TPairDescription d, w;
    d.toothSystem = &profileD;
    w.toothSystem = &rack25;
    TSilentView view;
    TMeshCalc c, c25;
    ASSERT_FALSE(CalcGivenPair(c, { 3.0, 12, 24, 0.6, 0.36 }, view, d));
    ASSERT_FALSE(CalcGivenPair(c25, { 3.0, 20, 40, 0.0, 0.0 }, view, w));
    const TMeshDrawing drawing = BuildMeshDrawing(c, 5.0, d);
    for (const auto& [g, x] :
        { std::pair { &drawing.gear1, c.ksi1 }, std::pair { &drawing.gear2, c.ksi2 } }) {
        const double depth = 1.4 * c.m - 0.39 * c.m * (1.0 - std::sin(Alpha)) - x * c.m;
        const double along = g->rd * std::sin(Alpha) - depth / std::sin(Alpha);
        EXPECT_NEAR(g->formRadius, std::hypot(g->rb, along), 1e-6);
    }
    EXPECT_NO_THROW(BuildMeshDrawing(c25, 5.0, w));
    EXPECT_THROW(BuildMeshDrawing(c25, 5.0), TDrawingError);
}

TEST(FormCircle, UndercutFilletCrossesTheInvoluteAboveTheBaseCircle)
{
    const TMeshCalc c = Undercut();
    ASSERT_EQ(c.z1, 10);
    ASSERT_EQ(c.ksi1, 0.0);
    const TMeshDrawing d = BuildMeshDrawing(c, 20.0);
    const TGearOutline& g = d.gear1;
    EXPECT_GT(g.formRadius, g.rb);
    // The rack's straight flank reaches below the line through N1: it undercuts.
    EXPECT_LT(g.rd * std::sin(Alpha) - (1.25 - 0.38 * (1.0 - std::sin(Alpha))) * c.m / std::sin(Alpha), 0.0);
    // Right half: the junction vertex is on the involute, and the fillet under it cuts into the
    // tooth that the involute's continuation would bound.
    const auto& t = g.tooth;
    std::size_t j = 0;
    for (std::size_t i = t.size() / 2; i + 1 < g.pieces.size(); ++i)
        if (g.pieces[i] == TPiece::Involute && g.pieces[i + 1] == TPiece::Fillet)
            j = i + 1;
    ASSERT_GT(j, 0u);
    const TGearRecord rec = Gear1(c);
    const TPoint on = InvolutePoint(rec, Radius(t[j]));
    EXPECT_NEAR(std::hypot(on.x - t[j].x, on.y - t[j].y), 0.0, 1e-9);
    for (std::size_t i = j + 1; i < t.size() && g.pieces[i - 1] == TPiece::Fillet; ++i) {
        if (Radius(t[i]) < g.rb)
            break;
        EXPECT_LT(FromCentreLine(t[i]), FromCentreLine(InvolutePoint(rec, Radius(t[i])))) << i;
    }
}

// The form circle of an undercut tooth that the design checks judge by is the one the drawing cuts:
// the radius of the outline's vertex where the involute passes to the fillet, measured.
TEST(FormCircle, UndercutFormCircleIsTheDesignChecksOwn)
{
    const auto given = [](double m, int z1, int z2) {
        TMeshCalc c;
        TSilentView view;
        EXPECT_FALSE(CalcGivenPair(c, { m, z1, z2, 0.0, 0.0 }, view));
        return c;
    };
    const TMeshCalc cases[] = { Undercut(), EngineRecord(30, 2, 2), given(2, 17, 34), given(3, 13, 26) };
    int undercut = 0;
    for (const TMeshCalc& c : cases) {
        SCOPED_TRACE(std::to_string(c.z1) + " " + std::to_string(c.ksi1));
        const TDesignChecks checks = DesignChecks(c);
        const TMeshDrawing d = BuildMeshDrawing(c, 5.0);
        for (const auto& [g, i] : { std::pair { &d.gear1, 0 }, std::pair { &d.gear2, 1 } }) {
            if (checks.undercut[i].status == TCheckStatus::Ok)
                continue;
            ++undercut;
            double junction = 0.0;
            for (std::size_t k = g->tooth.size() / 2; k + 1 < g->pieces.size(); ++k)
                if (g->pieces[k] == TPiece::Involute && g->pieces[k + 1] == TPiece::Fillet)
                    junction = Radius(g->tooth[k + 1]);
            EXPECT_NEAR(2 * junction, checks.interference[i].dFf, 1e-7 * c.m);
            EXPECT_DOUBLE_EQ(checks.undercut[i].dFf, checks.interference[i].dFf);
        }
    }
    EXPECT_EQ(undercut, 5) << "z 10, both of aw 30, z 17, z 13";
}

TEST(LineOfAction, TangentToBothBaseCirclesThroughPWithMarksOneBasePitchApart)
{
    const TMeshCalc c = PublishedPair();
    const TMeshDrawing d = BuildMeshDrawing(c, 5.0);
    EXPECT_NEAR(std::hypot(d.n1.x - d.o1.x, d.n1.y - d.o1.y), c.ro1, 1e-9);
    EXPECT_NEAR(std::hypot(d.n2.x - d.o2.x, d.n2.y - d.o2.y), c.ro2, 1e-9);
    // O1N1 and O2N2 are perpendicular to N1N2, and P lies on it.
    const double ux = d.n2.x - d.n1.x, uy = d.n2.y - d.n1.y;
    EXPECT_NEAR((d.n1.x - d.o1.x) * ux + (d.n1.y - d.o1.y) * uy, 0.0, 1e-9);
    EXPECT_NEAR((d.n2.x - d.o2.x) * ux + (d.n2.y - d.o2.y) * uy, 0.0, 1e-9);
    EXPECT_NEAR((d.p.x - d.n1.x) * uy - (d.p.y - d.n1.y) * ux, 0.0, 1e-9);
    EXPECT_NEAR(d.alphaW, c.Alfsb, 1e-12);
    // The active part: on the tip circles, eps base pitches long.
    EXPECT_NEAR(std::hypot(d.a.x - d.o2.x, d.a.y - d.o2.y), c.rg2, 1e-9);
    EXPECT_NEAR(std::hypot(d.b.x - d.o1.x, d.b.y - d.o1.y), c.rg1, 1e-9);
    const double pb = Pi * c.m * std::cos(Alpha);
    EXPECT_NEAR(std::hypot(d.b.x - d.a.x, d.b.y - d.a.y), c.eps * pb, 1e-9);
    ASSERT_EQ(d.pitchMarks.size(), static_cast<std::size_t>(std::floor(c.eps)) + 1);
    for (std::size_t i = 1; i < d.pitchMarks.size(); ++i) {
        const TPoint a = d.pitchMarks[i - 1], b = d.pitchMarks[i];
        EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), pb, 1e-9);
    }
}

} // namespace
