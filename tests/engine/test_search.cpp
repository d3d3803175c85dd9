// The design-space search against the single-case path it must reproduce.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "GivenPair.h"
#include "RecordingView.h"
#include "Search.h"
#include "Sliding.h"
#include "TestInputs.h"

namespace {

constexpr long double AlfL = 0.349065850398865915384738153697L; // 20°

// The k-th shift of a grid of `step` (a decimal of a few digits) as a user would type it: the
// decimal k·step written out, then read as a double.
double GridX(long k, double step)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.12Lf", static_cast<long double>(k) * static_cast<long double>(step));
    return std::strtod(text, nullptr);
}

// Some pairs carry the load, some pit; every grid point a row, as the brute force loops list them.
TSearchSpace Small()
{
    TSearchSpace s = SmallSearchSpace(12.0);
    s.allShifts = true;
    return s;
}

using TKey = std::tuple<std::int32_t, std::int32_t, double>; // z1, z2, x1

struct TBrute {
    std::int32_t z1, z2;
    double x1, x2, aw, eps;
    std::array<double, 2> SH, SF;
};

// x1 + x2 of the asked aw, computed here from the textbook formula.
long double ShiftSum(double m, double aw, int zSum)
{
    const long double aw0 = std::acos(m * zSum * std::cos(AlfL) / (2 * aw));
    const auto inv = [](long double a) { return std::tan(a) - a; };
    return (inv(aw0) - inv(AlfL)) * zSum / (2 * std::tan(AlfL));
}

// The statuses of the checks in the search's order.
std::array<TCheckStatus, DesignCheckCount> CheckStatuses(const TDesignChecks& k)
{
    return { k.undercut[0].status, k.undercut[1].status, k.tipThickness[0].status, k.tipThickness[1].status,
        k.contactRatio.status, k.interference[0].status, k.interference[1].status, k.clearance[0].status,
        k.clearance[1].status, k.backlash.status, k.span[0].status, k.span[1].status };
}

// Every check ok, or with warnings allowed ok or warning.
bool Passes(const TDesignChecks& checks, bool allowWarnings)
{
    if (!allowWarnings)
        return AllOk(checks);
    for (const TCheckStatus st : CheckStatuses(checks))
        if (st == TCheckStatus::Error)
            return false;
    return true;
}

// The z2 within 2.5 % of u for z1.
std::vector<int> Wheels(const TSearchSpace& s, int z1)
{
    std::vector<int> out;
    for (int z2 = 1; z2 <= 4 * z1; ++z2)
        if (std::fabs(double(z2) / z1 - s.u) <= 0.025 * s.u)
            out.push_back(z2);
    return out;
}

// The pair through the single-case path, or nothing when it is refused or faults.
std::optional<TMeshCalc> Geometry(const TGivenPair& p)
{
    RecordingView view;
    TMeshCalc c;
    try {
        if (CalcGivenPair(c, p, view))
            return std::nullopt;
    } catch (const TFloatFault&) {
        return std::nullopt;
    }
    return c;
}

// Every z2 within 2.5 % of u and x1 on −3 … 3, each pair through the single-case path.
std::map<TKey, TBrute> BruteForce(const TSearchSpace& s)
{
    std::map<TKey, TBrute> kept;
    for (int z1 = s.z1Min; z1 <= s.z1Max; ++z1)
        for (const int z2 : Wheels(s, z1)) {
            const long double sum = ShiftSum(s.module.value, s.centre.aw, z1 + z2);
            for (int k = -60; k <= 60; ++k) {
                const double x1 = GridX(k, s.xStep);
                const double x2 = static_cast<double>(sum - x1);
                const std::optional<TMeshCalc> geometry = Geometry({ s.module.value, z1, z2, x1, x2 });
                if (!geometry)
                    continue;
                const TMeshCalc& c = *geometry;
                const TDesignChecks checks = DesignChecks(c);
                if (!Passes(checks, s.allowWarnings) || std::fabs(c.aw - s.centre.aw) > 1e-6)
                    continue;
                const TStrengthResult r = CalcStrength(c, checks, *s.load);
                if (!r.Evaluated() || r.gear[0].status != TCheckStatus::Ok || r.gear[1].status != TCheckStatus::Ok)
                    continue;
                kept[{ z1, z2, x1 }] = { z1, z2, x1, x2, c.aw, c.eps, { r.gear[0].SH, r.gear[1].SH },
                    { r.gear[0].SF, r.gear[1].SF } };
            }
        }
    return kept;
}

std::uint64_t Sum(const std::array<std::uint64_t, SearchCheckCount>& a)
{
    std::uint64_t s = 0;
    for (auto v : a)
        s += v;
    return s;
}

// Relative, with a floor for a shift that is zero in one and a rounding off it in the other.
void ExpectNear(double a, double b) { EXPECT_NEAR(a, b, 1e-9 * std::fabs(b) + 1e-15) << a << " vs " << b; }

// The search kept exactly the brute force's variants, with its numbers.
void ExpectKeptAsBruteForce(const TSearchResult& r, const std::map<TKey, TBrute>& brute)
{
    EXPECT_EQ(r.kept, brute.size());
    ASSERT_EQ(r.variants.size(), brute.size());
    for (const TVariant& v : r.variants) {
        const auto it = brute.find({ v.z1, v.z2, v.x1 });
        ASSERT_NE(it, brute.end()) << v.z1 << "/" << v.z2 << " x1 " << v.x1;
        const TBrute& b = it->second;
        ExpectNear(v.x2, b.x2);
        ExpectNear(v.aw, b.aw);
        ExpectNear(v.eps, b.eps);
        for (int i = 0; i < 2; ++i) {
            ExpectNear(v.SH[i], b.SH[i]);
            ExpectNear(v.SF[i], b.SF[i]);
        }
    }
}

using TFreeKey = std::tuple<int, int, double, double>; // z1, z2, x1, x2

// A free centre distance, no load: every z2 within 2.5 % of u, x1 and x2 on ±30 steps.
std::set<TFreeKey> FreeBruteForce(const TSearchSpace& s)
{
    std::set<TFreeKey> kept;
    const double step = s.xStep;
    for (int z1 = s.z1Min; z1 <= s.z1Max; ++z1)
        for (const int z2 : Wheels(s, z1))
            for (int k1 = -30; k1 <= 30; ++k1)
                for (int k2 = -30; k2 <= 30; ++k2) {
                    const double x1 = GridX(k1, step), x2 = GridX(k2, step);
                    const std::optional<TMeshCalc> c = Geometry({ s.module.value, z1, z2, x1, x2 });
                    if (c && Passes(DesignChecks(*c), s.allowWarnings))
                        kept.insert({ z1, z2, x1, x2 });
                }
    return kept;
}

std::set<TFreeKey> Found(const TSearchResult& r)
{
    std::set<TFreeKey> found;
    for (const TVariant& v : r.variants)
        found.insert({ v.z1, v.z2, v.x1, v.x2 });
    return found;
}

// Searches a free-centre space and expects what FreeBruteForce keeps, of at least `least` variants.
TSearchResult SearchAsFreeBruteForce(const TSearchSpace& s, std::size_t least)
{
    const TSearchResult r = Search(s, 3);
    EXPECT_FALSE(r.error) << *r.error;
    const std::set<TFreeKey> brute = FreeBruteForce(s);
    EXPECT_GT(brute.size(), least);
    EXPECT_EQ(r.kept, brute.size());
    EXPECT_EQ(Found(r), brute);
    EXPECT_EQ(r.tried, r.kept + Sum(r.rejected));
    return r;
}

} // namespace

TEST(Search, KeepsWhatTheBruteForceLoopKeeps)
{
    const TSearchSpace s = Small();
    const TSearchResult r = Search(s, 4);
    ASSERT_FALSE(r.error) << *r.error;
    const auto brute = BruteForce(s);
    ASSERT_GT(brute.size(), 10u);
    ExpectKeptAsBruteForce(r, brute);
    // Some pairs fail the load and some the geometry: both are counted, and add up.
    EXPECT_GT(r.rejected[int(TSearchCheck::StrengthSH)] + r.rejected[int(TSearchCheck::StrengthSF)], 0u);
    EXPECT_GT(r.rejected[CheckSlotOf(TCheckKind::ContactRatio)], 0u);
    EXPECT_EQ(r.tried, r.kept + Sum(r.rejected));
}

TEST(Search, FreeCentreDistanceKeepsWhatTheBruteForceLoopKeeps)
{
    TSearchSpace s;
    s.module.value = 3;
    s.centre.mode = TCentreMode::Free;
    s.u = 1.5;
    s.z1Min = 12;
    s.z1Max = 14;
    s.xStep = 0.1;
    s.topN = MaxTopN;
    s.allShifts = true;
    const TSearchResult r = SearchAsFreeBruteForce(s, 10);
    for (const TVariant& v : r.variants)
        EXPECT_TRUE(std::isnan(v.awAsked));
}

// An aw range over a module row: the kept variants of each (m, aw) are the brute force's at that
// module and centre distance, where the shift limits of every pair move with both.
TEST(Search, CentreRangeOverModulesKeepsWhatTheBruteForceLoopKeeps)
{
    TSearchSpace s = Small();
    s.module = { TModuleSource::FirstRow, 0.0, 1.5, 2.5 };
    s.centre = { TCentreMode::Range, 55, 65, 2.5 };
    const TSearchResult r = Search(s, 4);
    ASSERT_FALSE(r.error) << *r.error;
    std::map<std::pair<double, double>, TSearchResult> cells; // (m, aw asked): its kept variants
    for (const TVariant& v : r.variants)
        cells[{ v.m, v.awAsked }].variants.push_back(v);
    std::uint64_t kept = 0;
    int reached = 0;
    for (const double m : { 1.5, 2.0, 2.5 })
        for (const double aw : { 55.0, 57.5, 60.0, 62.5, 65.0 }) {
            TSearchSpace one = s;
            one.module = { TModuleSource::Value, m };
            one.centre = { TCentreMode::Given, aw };
            const auto brute = BruteForce(one);
            TSearchResult& cell = cells[{ m, aw }];
            cell.kept = cell.variants.size();
            ExpectKeptAsBruteForce(cell, brute);
            kept += brute.size();
            reached += brute.empty() ? 0 : 1;
        }
    EXPECT_EQ(r.kept, kept);
    EXPECT_GT(reached, 6); // several modules and centre distances keep variants
    EXPECT_EQ(r.tried, r.kept + Sum(r.rejected));
}

// The shifts at which neither tooth is pointed before its tip, found by bisection, are those a
// scan of every grid index finds, and they form one interval (each tooth's bound rises and then
// falls with its shift), on pairs of many modules, tooth numbers and shift sums.
TEST(Search, UnpointedShiftsByBisectionAreThoseOfTheScan)
{
    const double step = 0.01;
    int cases = 0, narrowed = 0;
    for (const double m : { 0.5, 2.5, 9.0 })
        for (const int z1 : { 6, 8, 13, 17, 25, 40, 60, 150 })
            for (const int z2 : { 7, 19, 33, 80, 400 })
                for (const long double sum : { -1.3L, -0.4L, 0.0L, 0.37L, 1.1L, 2.6L, 5.0L }) {
                    const std::int64_t kFrom = -400, kTo = 600;
                    std::uint64_t calls = 0;
                    const auto found = UnpointedShiftIndices(m, z1, z2, sum, step, kFrom, kTo, calls);
                    ASSERT_TRUE(found);
                    std::int64_t first = kTo + 1, last = kTo, count = 0;
                    for (std::int64_t k = kFrom; k <= kTo; ++k) {
                        const double x1 = GridX(k, step);
                        const double x2 = static_cast<double>(sum - x1);
                        if (!ToothPointedBeforeTip(m, z1, x1) && !ToothPointedBeforeTip(m, z2, x2)) {
                            first = std::min(first, k);
                            last = k;
                            ++count;
                        }
                    }
                    const auto cell = ::testing::Message() << "m " << m << " z " << z1 << "/" << z2 << " sum " << double(sum);
                    if (count == 0) {
                        EXPECT_LT(found->second, found->first) << cell;
                        continue;
                    }
                    EXPECT_EQ(last - first + 1, count) << cell << ": not one interval";
                    EXPECT_EQ(found->first, first) << cell;
                    EXPECT_EQ(found->second, last) << cell;
                    EXPECT_LT(calls, 100u) << cell;
                    ++cases;
                    narrowed += first > kFrom && last < kTo ? 1 : 0;
                }
    EXPECT_GT(cases, 300);
    EXPECT_GT(narrowed, 200); // the interval lies inside the indices given, both ends found
}

// With warnings allowed the shifts start below the undercut limit: a pinion undercut below its
// active profile (z 17, x 0 against x_min ≈ 0.006) is kept, and nothing the brute force keeps
// lower down is missed, at an asked centre distance with a load and with the centre free.
TEST(Search, WithWarningsKeepsTheUndercutBelowTheActiveProfile)
{
    const auto undercutPinion = [](const TSearchResult& r) {
        for (const TVariant& v : r.variants) {
            const TUndercutCheck u = EvaluateVariant(v, std::nullopt).checks.undercut[0];
            if (v.z1 == 17 && v.status[CheckSlotOf(TCheckKind::Undercut, 0)] == TCheckStatus::Warning
                && v.x1 < u.xMin)
                return true;
        }
        return false;
    };
    TSearchSpace s = SmallSearchSpace();
    s.allShifts = true;
    s.centre.aw = 51; // m(z1 + z2)/2 of 17 : 34, so x1 ≈ 0 there
    s.u = 2;
    s.z1Min = 14;
    s.z1Max = 18;
    s.allowWarnings = true;
    const TSearchResult given = Search(s, 4);
    ASSERT_FALSE(given.error) << *given.error;
    const auto brute = BruteForce(s);
    ASSERT_GT(brute.size(), 10u);
    ExpectKeptAsBruteForce(given, brute);
    EXPECT_TRUE(undercutPinion(given));
    EXPECT_EQ(given.tried, given.kept + Sum(given.rejected));

    s.centre.mode = TCentreMode::Free;
    s.load.reset();
    s.xStep = 0.1;
    EXPECT_TRUE(undercutPinion(SearchAsFreeBruteForce(s, 10)));

    // Without warnings the grid starts at the undercut limit as before: no undercut is tried.
    s.allowWarnings = false;
    const TSearchResult strict = SearchAsFreeBruteForce(s, 10);
    EXPECT_EQ(strict.failed[CheckSlotOf(TCheckKind::Undercut, 0)]
            + strict.failed[CheckSlotOf(TCheckKind::Undercut, 1)],
        0u);
}

// Each kept variant, given to the single-case path by its m, z1, z2, x1, x2,
// gives exactly the statuses and numbers the search stored.
TEST(Search, KeptVariantsAreTheSingleCasePathBitForBit)
{
    TSearchSpace s = Small();
    s.allowWarnings = true; // warnings too, so the statuses vary
    const TSearchResult r = Search(s, 2);
    ASSERT_GT(r.variants.size(), 10u);
    bool warned = false;
    for (const TVariant& v : r.variants) {
        const TVariantCase c = EvaluateVariant(v, s.load);
        EXPECT_EQ(c.calc.aw, v.aw);
        EXPECT_EQ(c.calc.eps, v.eps);
        const auto expected = CheckStatuses(c.checks);
        for (int i = 0; i < DesignCheckCount; ++i) {
            EXPECT_EQ(v.status[i], expected[i]) << SearchCheckName[i];
            EXPECT_NE(v.status[i], TCheckStatus::Error);
            warned = warned || v.status[i] == TCheckStatus::Warning;
        }
        ASSERT_TRUE(c.strength && c.strength->Evaluated());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.strength->gear[i].SH, v.SH[i]);
            EXPECT_EQ(c.strength->gear[i].SF, v.SF[i]);
            EXPECT_EQ(c.strength->gear[i].status, TCheckStatus::Ok);
        }
        EXPECT_EQ(c.sliding.imbalance, v.sliding.imbalance);
    }
    EXPECT_TRUE(warned);
}

TEST(Search, OneAndEightThreadsGiveTheSameResult)
{
    TSearchSpace s = Small();
    s.z1Min = 8;
    s.z1Max = 60;
    s.xStep = 0.01;
    s.topN = 50;
    s.rankBy = TRankBy::Safety;
    const TSearchResult a = Search(s, 1), b = Search(s, 8);
    EXPECT_EQ(a.tried, b.tried);
    EXPECT_EQ(a.pruned, b.pruned);
    EXPECT_EQ(a.kept, b.kept);
    EXPECT_EQ(a.rejected, b.rejected);
    EXPECT_EQ(a.failed, b.failed);
    ASSERT_EQ(a.variants.size(), b.variants.size());
    ASSERT_EQ(a.variants.size(), 50u);
    EXPECT_GT(a.kept, 50u);
    for (std::size_t i = 0; i < a.variants.size(); ++i) {
        const TVariant &x = a.variants[i], &y = b.variants[i];
        EXPECT_EQ(std::tie(x.z1, x.z2, x.x1, x.x2, x.aw, x.SH, x.SF, x.pareto),
            std::tie(y.z1, y.z2, y.x1, y.x2, y.aw, y.SH, y.SF, y.pareto));
    }
}

TEST(Search, TheBestNAreKeptAndEveryVariantCounted)
{
    TSearchSpace s = Small();
    s.rankBy = TRankBy::Sliding;
    const TSearchResult all = Search(s, 3);
    ASSERT_GT(all.variants.size(), 5u);
    s.topN = 5;
    const TSearchResult best = Search(s, 3);
    EXPECT_EQ(best.kept, all.kept);
    EXPECT_EQ(best.tried, all.tried);
    EXPECT_EQ(best.rejected, all.rejected);
    ASSERT_EQ(best.variants.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(std::tie(best.variants[i].z1, best.variants[i].z2, best.variants[i].x1),
            std::tie(all.variants[i].z1, all.variants[i].z2, all.variants[i].x1));
    for (std::size_t i = 1; i < all.variants.size(); ++i)
        EXPECT_LE(all.variants[i - 1].sliding.imbalance, all.variants[i].sliding.imbalance);
    s.topN = 0;
    EXPECT_EQ(Search(s, 2).kept, all.kept);
}

TEST(Search, ASearchThatKeepsNothingSaysWhatRejected)
{
    TSearchSpace s = Small();
    s.load = TestLoad(500, 20.0); // far beyond what module 2 carries
    const TSearchResult r = Search(s, 2);
    EXPECT_EQ(r.kept, 0u);
    EXPECT_TRUE(r.variants.empty());
    EXPECT_GT(r.tried, 0u);
    EXPECT_EQ(r.tried, Sum(r.rejected));
    EXPECT_GT(r.rejected[int(TSearchCheck::StrengthSH)], 0u);
    EXPECT_GT(r.rejected[CheckSlotOf(TCheckKind::TipThickness, 0)]
            + r.rejected[CheckSlotOf(TCheckKind::Interference, 0)],
        0u);
    // Each check's own count holds every variant it fails, first or not.
    for (int i = 0; i < SearchCheckCount; ++i)
        EXPECT_GE(r.failed[i], r.rejected[i]) << SearchCheckName[i];
    // An interference error leaves the contact ratio, which comes first, a warning: the variant is
    // counted under the error.
    EXPECT_GT(r.rejected[CheckSlotOf(TCheckKind::Interference, 0)] + r.rejected[CheckSlotOf(TCheckKind::Interference, 1)],
        0u);
}

TEST(Search, CancelledSearchReturnsAndSaysSo)
{
    TSearchSpace s = Small();
    s.module = { TModuleSource::BothRows, 0, 1, 50 };
    s.centre = { TCentreMode::Range, 50, 500, 0.5 };
    s.z1Min = 8;
    s.z1Max = 60;
    s.xStep = 0.01;
    std::atomic<bool> cancel { false };
    std::uint64_t calls = 0, total = 0;
    const TSearchResult r = Search(s, 4, &cancel, [&](std::uint64_t, std::uint64_t all) {
        total = all;
        if (++calls == 20)
            cancel = true;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(calls, total);
    cancel = true;
    const TSearchResult before = Search(Small(), 2, &cancel);
    EXPECT_TRUE(before.cancelled);
    EXPECT_EQ(before.tried, 0u);
}

// Ranked by the sliding, the second walk for the front counts in the progress, which ends at its
// total, and cancelling during it returns the best of the first walk, marked cancelled.
TEST(Search, SecondWalkCountsInTheProgressAndCancels)
{
    TSearchSpace s = Small();
    s.rankBy = TRankBy::Sliding;
    s.topN = 5;
    std::uint64_t last = 0, total = 0;
    bool rising = true;
    const TSearchResult whole = Search(s, 3, nullptr, [&](std::uint64_t done, std::uint64_t all) {
        rising = rising && done >= last;
        last = done;
        total = all;
    });
    ASSERT_GT(whole.kept, s.topN);
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, total);
    const std::uint64_t cells = total / 2;
    EXPECT_EQ(cells, std::uint64_t(s.z1Max - s.z1Min + 1));

    std::atomic<bool> cancel { false };
    const TSearchResult r = Search(s, 3, &cancel, [&](std::uint64_t done, std::uint64_t) {
        if (done > cells)
            cancel = true;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.kept, whole.kept);
    ASSERT_EQ(r.variants.size(), whole.variants.size());
    for (std::size_t i = 0; i < r.variants.size(); ++i)
        EXPECT_EQ(std::tie(r.variants[i].z1, r.variants[i].z2, r.variants[i].x1),
            std::tie(whole.variants[i].z1, whole.variants[i].z2, whole.variants[i].x1));
}

// The progress a worker reports is counted under the lock that serializes the reports: workers
// that finish together, one of them slow to report (a yield while it holds the lock), still give
// counts that never go back, at any number of threads.
TEST(Search, ProgressNeverGoesBack)
{
    TSearchSpace s = Small();
    s.rankBy = TRankBy::Sliding;
    s.topN = 5;
    s.xStep = 0.5;
    s.z1Min = 8;
    s.z1Max = 400;
    for (const int threads : { 2, 8, 32 }) {
        std::uint64_t last = 0, reports = 0;
        bool rising = true;
        Search(s, threads, nullptr, [&](std::uint64_t done, std::uint64_t) {
            rising = rising && done >= last;
            last = done;
            ++reports;
            std::this_thread::yield();
        });
        EXPECT_TRUE(rising) << threads << " threads";
        EXPECT_GT(reports, 100u);
    }
}

TEST(Search, RatioToleranceFollowsThePractice)
{
    EXPECT_EQ(DefaultRatioTolerance(1.0), 2.5);
    EXPECT_EQ(DefaultRatioTolerance(4.5), 2.5);
    EXPECT_EQ(DefaultRatioTolerance(4.51), 4.0);
    struct TCase {
        double u;
        std::optional<double> percent;
        std::uint64_t pairs; // z1 = 21
    } cases[] = {
        { 4, std::nullopt, 5 }, // 82 … 86 (84 ± 2.1)
        { 5, std::nullopt, 9 }, // 101 … 109 (105 ± 4.2)
        { 4, 0.0, 1 }, // 84 only
        { 4, 5.0, 9 }, // 80 … 88 (84 ± 4.2)
    };
    for (const TCase& c : cases) {
        TSearchSpace s;
        s.module.value = 2;
        s.centre.mode = TCentreMode::Free;
        s.u = c.u;
        s.tolerancePercent = c.percent;
        s.z1Min = s.z1Max = 21;
        s.xStep = 0.5;
        EXPECT_EQ(Search(s, 1).pairs, c.pairs) << c.u;
    }
}

// A ratio that is not exactly z2 : z1 of a small pair: the shift rules give none.
TEST(Search, FindsPairsForARatioOfNoSmallPair)
{
    TSearchSpace s;
    s.module.value = 2.5;
    s.centre.aw = 100;
    s.u = 3.15;
    s.rankBy = TRankBy::RatioDeviation;
    const TSearchResult r = Search(s, 2);
    ASSERT_FALSE(r.error);
    ASSERT_GT(r.kept, 0u);
    for (const TVariant& v : r.variants) {
        EXPECT_NEAR(v.aw, 100.0, 1e-9);
        EXPECT_LE(std::fabs(v.uDeviation), 0.025);
    }
    EXPECT_LE(std::fabs(r.variants.front().uDeviation), std::fabs(r.variants.back().uDeviation));
}

TEST(Search, CentreDistanceRangeRanksBySize)
{
    TSearchSpace s;
    s.module.value = 2;
    s.centre = { TCentreMode::Range, 58, 62, 1 };
    s.u = 2.2;
    s.z1Min = 14;
    s.z1Max = 22;
    s.xStep = 0.05;
    s.rankBy = TRankBy::Size;
    s.topN = MaxTopN;
    const TSearchResult r = Search(s, 3);
    ASSERT_GT(r.variants.size(), 10u);
    std::set<double> aws;
    for (std::size_t i = 0; i < r.variants.size(); ++i) {
        aws.insert(std::round(r.variants[i].aw));
        EXPECT_NEAR(r.variants[i].aw, r.variants[i].awAsked, 1e-9);
        if (i > 0) {
            EXPECT_LE(r.variants[i - 1].aw, r.variants[i].aw);
        }
    }
    EXPECT_GE(aws.size(), 3u);
    EXPECT_EQ(*aws.begin(), 58.0);
}

TEST(Search, ParetoFrontIsTheUndominated)
{
    TSearchSpace s = Small();
    const TSearchResult r = Search(s, 2);
    ASSERT_GT(r.variants.size(), 10u);
    const auto dominates = [](const TVariant& a, const TVariant& b) {
        const double ma[4] = { std::min(a.SF[0], a.SF[1]), std::min(a.SH[0], a.SH[1]), a.eps, -a.aw };
        const double mb[4] = { std::min(b.SF[0], b.SF[1]), std::min(b.SH[0], b.SH[1]), b.eps, -b.aw };
        bool strict = false;
        for (int i = 0; i < 4; ++i) {
            if (ma[i] < mb[i])
                return false;
            strict = strict || ma[i] > mb[i];
        }
        return strict;
    };
    int front = 0;
    for (const TVariant& a : r.variants) {
        bool dominated = false;
        for (const TVariant& b : r.variants)
            dominated = dominated || dominates(b, a);
        EXPECT_EQ(a.pareto, !dominated);
        front += a.pareto;
    }
    EXPECT_GT(front, 1);
    EXPECT_LT(front, int(r.variants.size()));
}

// Whatever the ranking, the front marked among the best is the front of every kept row: every kept
// variant with allShifts, else the best of each pair by the criterion. With a free centre
// distance: equal wheels, where many variants share aw and εα, so that the cut of the best falls
// among equals; and u = 3, where the sliding and the ratio rank far from the front.
TEST(Search, ParetoFrontOfTheBestIsThatOfAllKept)
{
    struct TSpace {
        double u;
        const char* wheel;
    };
    for (const bool allShifts : { true, false })
        for (const TSpace& t : { TSpace { 1, "18CrNiMo7-6" }, TSpace { 3, "42CrMo4" } }) {
            TSearchSpace s;
            s.module.value = 2;
            s.centre.mode = TCentreMode::Free;
            s.u = t.u;
            s.z1Min = 10;
            s.z1Max = 16;
            s.xStep = 0.1;
            s.load = TestLoad(5.0, 20.0);
            s.load->gear[1].material = t.wheel;
            s.allShifts = allShifts;
            for (const TRankBy by : { TRankBy::Safety, TRankBy::ContactRatio, TRankBy::Size, TRankBy::Sliding,
                     TRankBy::RatioDeviation }) {
                s.rankBy = by;
                s.topN = MaxTopN;
                const TSearchResult all = Search(s, 3);
                ASSERT_FALSE(all.error) << *all.error;
                ASSERT_EQ(all.variants.size(), all.rows);
                ASSERT_GT(all.kept, 40u);
                ASSERT_GT(all.rows, allShifts ? 40u : 4u);
                std::map<std::tuple<int, int, double, double>, bool> front;
                for (const TVariant& v : all.variants)
                    front[{ v.z1, v.z2, v.x1, v.x2 }] = v.pareto;
                for (const std::size_t topN : { 1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u }) {
                    s.topN = topN;
                    const TSearchResult r = Search(s, 2);
                    ASSERT_EQ(r.variants.size(), std::min<std::size_t>(topN, all.rows));
                    for (const TVariant& v : r.variants)
                        EXPECT_EQ(v.pareto, front.at({ v.z1, v.z2, v.x1, v.x2 }))
                            << "u " << t.u << " by " << int(by) << " top " << topN << " all shifts " << allShifts
                            << ": " << v.z1 << "/" << v.z2 << " x " << v.x1 << ", " << v.x2;
                }
            }
        }
}

TEST(Search, ModuleSeries)
{
    EXPECT_EQ(SearchModules({ TModuleSource::FirstRow, 0, 2, 5 }), (std::vector<double> { 2, 2.5, 3, 4, 5 }));
    EXPECT_EQ(SearchModules({ TModuleSource::BothRows, 0, 2, 3 }), (std::vector<double> { 2, 2.25, 2.5, 2.75, 3 }));
    EXPECT_EQ(SearchModules({ TModuleSource::BothRows, 0, 1, 50 }).size(), 35u);
    EXPECT_EQ(SearchModules({ TModuleSource::Value, 3.15, 0, 0 }), (std::vector<double> { 3.15 }));
}

TEST(Search, BadSpacesAreRefusedWithTheirReason)
{
    struct TCase {
        const char* what;
        std::function<void(TSearchSpace&)> spoil;
        const char* words;
    } cases[] = {
        { "module", [](TSearchSpace& s) { s.module.value = -1; }, "модуль m -1 вне области допустимых значений: от 0.01 до 1000 мм" },
        { "module tiny", [](TSearchSpace& s) { s.module.value = 1e-300; }, "модуль m 1e-300 вне области" },
        { "module huge", [](TSearchSpace& s) { s.module.value = 1e300; }, "модуль m 1e+300 вне области" },
        { "aw huge", [](TSearchSpace& s) { s.centre.aw = 1e300; }, "межосевое расстояние aw 1e+300 вне области" },
        { "aw range end", [](TSearchSpace& s) { s.centre = { TCentreMode::Range, 100, 1e9, 1 }; },
            "конец диапазона aw 1e+09 вне области допустимых значений: от 0.01 до 10000000 мм" },
        { "aw range start", [](TSearchSpace& s) { s.centre = { TCentreMode::Range, 0, 100, 1 }; },
            "начало диапазона aw 0 вне области" },
        { "u huge", [](TSearchSpace& s) { s.u = 1e300; }, "передаточное число u 1e+300 вне области допустимых значений: от 0.00001 до 100000" },
        { "u NaN", [](TSearchSpace& s) { s.u = NAN; }, "передаточное число u nan вне области" },
        { "empty series", [](TSearchSpace& s) { s.module = { TModuleSource::FirstRow, 0, 2.6, 2.9 }; }, "нет ни одного" },
        { "aw", [](TSearchSpace& s) { s.centre.aw = NAN; }, "межосевое" },
        { "aw range", [](TSearchSpace& s) { s.centre = { TCentreMode::Range, 60, 50, 1 }; }, "конец диапазона" },
        { "aw step", [](TSearchSpace& s) { s.centre = { TCentreMode::Range, 60, 70, 0 }; }, "шаг межосевого" },
        { "u", [](TSearchSpace& s) { s.u = 0; }, "передаточное" },
        { "tolerance", [](TSearchSpace& s) { s.tolerancePercent = -1; }, "допуск передаточного" },
        { "z1", [](TSearchSpace& s) { s.z1Min = 30, s.z1Max = 20; }, "z1" },
        { "x step", [](TSearchSpace& s) { s.xStep = 0; }, "шаг смещения x 0 вне области допустимых значений: от 0.0001 до 1" },
        { "x step huge", [](TSearchSpace& s) { s.xStep = 1e300; }, "шаг смещения x 1e+300 вне области" },
        { "topN", [](TSearchSpace& s) { s.topN = MaxTopN + 1; }, "лучших" },
        { "safety without load", [](TSearchSpace& s) { s.load.reset(), s.rankBy = TRankBy::Safety; }, "нагрузки" },
        { "x1 range end", [](TSearchSpace& s) { s.x1Range = TShiftWindow { 0, 2000 }; },
            "конец диапазона x1 2000 вне области допустимых значений: от -1000 до 1000" },
        { "x2 range start", [](TSearchSpace& s) { s.x2Range = TShiftWindow { NAN, 1 }; }, "начало диапазона x2 nan вне области" },
        { "x1 range reversed", [](TSearchSpace& s) { s.x1Range = TShiftWindow { 0.5, 0.1 }; },
            "конец диапазона x1 должен быть не меньше начала" },
        { "load", [](TSearchSpace& s) { s.load->width = -1; }, "ширина" },
    };
    for (const TCase& c : cases) {
        TSearchSpace s = Small();
        c.spoil(s);
        const TSearchResult r = Search(s, 2);
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_NE(r.error->find(c.words), std::string::npos) << c.what << ": " << *r.error;
        EXPECT_EQ(r.tried, 0u);
    }
    EXPECT_TRUE(Search(Small(), 0).error);
    EXPECT_TRUE(Search(Small(), MaxThreads + 1).error);
}

// The specific sliding against the velocities of the two flanks at the ends of
// the path, worked out in the plane with the centres at (0, 0) and (aw, 0).
TEST(Sliding, MatchesTheFlankVelocities)
{
    RecordingView view;
    for (const TGivenPair p : { TGivenPair { 2, 18, 40, 0.1, 0.3 }, TGivenPair { 3, 25, 25, 0.2, 0.2 },
             TGivenPair { 1.5, 14, 45, 0.4, -0.2 } }) {
        TMeshCalc c;
        ASSERT_FALSE(CalcGivenPair(c, p, view));
        const TSliding s = SpecificSliding(c);
        ASSERT_TRUE(s.Evaluated());
        const double aw = c.aw, a = c.Alfsb, u = double(c.z2) / c.z1;
        const double w1 = 1.0, w2 = -1.0 / u; // counter-rotating
        // The line of action through the pitch point, tangent to both base circles.
        const double dx = std::sin(a), dy = std::cos(a); // along it
        const double t1x = c.ro1 * std::cos(a), t1y = -c.ro1 * std::sin(a); // pinion's tangent point
        const auto sliding = [&](double rho1, double& th1, double& th2) {
            const double px = t1x + rho1 * dx, py = t1y + rho1 * dy;
            // Velocity of the point on each gear, its component along the flank (normal to the line).
            const double v1x = -w1 * py, v1y = w1 * px;
            const double v2x = -w2 * py, v2y = w2 * (px - aw);
            const double nx = dy, ny = -dx;
            const double r1 = v1x * nx + v1y * ny, r2 = v2x * nx + v2y * ny;
            th1 = (r1 - r2) / r1;
            th2 = (r2 - r1) / r2;
        };
        const double path = aw * std::sin(a);
        double p1A, w2A, p1E, w2E;
        sliding(path - std::sqrt(c.rg2 * c.rg2 - c.ro2 * c.ro2), p1A, w2A);
        sliding(std::sqrt(c.rg1 * c.rg1 - c.ro1 * c.ro1), p1E, w2E);
        EXPECT_NEAR(s.pinionA, p1A, 1e-9);
        EXPECT_NEAR(s.wheelA, w2A, 1e-9);
        EXPECT_NEAR(s.pinionE, p1E, 1e-9);
        EXPECT_NEAR(s.wheelE, w2E, 1e-9);
        EXPECT_LT(s.pinionA, 0);
        EXPECT_LT(s.wheelE, 0);
        EXPECT_NEAR(s.imbalance, std::fabs(std::fabs(p1A) - std::fabs(w2E)), 1e-9);
        if (p.z1 == p.z2 && p.x1 == p.x2) {
            EXPECT_NEAR(s.imbalance, 0.0, 1e-12);
        }
    }
    TMeshCalc none;
    EXPECT_FALSE(SpecificSliding(none).Evaluated());
    EXPECT_TRUE(std::isnan(SpecificSliding(none).imbalance));
}

// A space whose shifts reach nothing ends at once, every pair out of reach or without a working
// angle, and says why; so does a u no z2 gives. Nothing is evaluated, and the grid points
// between the undercut limits are counted as pruned without being scanned.
TEST(Search, NothingReachedSaysWhy)
{
    struct TCase {
        const char* what;
        std::function<void(TSearchSpace&)> set;
        const char* says;
    } cases[] = {
        // aw 500 times the pairs' own: a shift sum of thousands, once an index cast beyond range.
        { "aw far beyond", [](TSearchSpace& s) { s.centre.aw = 30000; }, "ни одна пара не достигает заданного aw" },
        { "module too small for aw", [](TSearchSpace& s) { s.module.value = 0.01; }, "ни одна пара не достигает" },
        { "aw inside the base circles", [](TSearchSpace& s) { s.centre.aw = 10; }, "нет угла зацепления" },
        { "u beyond the tooth numbers", [](TSearchSpace& s) { s.u = 100000; },
            "ни одно число зубьев z2 от 1 до 100000 не дает u = 100000 с допуском 4 % при z1 от 12 до 30" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSearchSpace s = Small();
        c.set(s);
        const TSearchResult r = Search(s, 4);
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.tried, 0u);
        EXPECT_EQ(r.scanned, 0u);
        EXPECT_EQ(r.noAngle + r.outOfReach, r.pairs);
        ASSERT_TRUE(r.nothing);
        EXPECT_NE(r.nothing->find(c.says), std::string::npos) << *r.nothing;
    }
    TSearchSpace far = Small();
    far.centre.aw = 30000;
    const TSearchResult r = Search(far, 2);
    EXPECT_EQ(r.outOfReach, r.pairs);
    // x1 from about −0.5 to the shift sum of about 4000, on a 0.05 grid, for each pair.
    EXPECT_GT(r.pruned, 50000u * r.pairs);
    EXPECT_FALSE(Search(Small(), 2).nothing);
}

// The pairs are counted before they are listed: a space of too many is not weighed, and says
// how many it holds.
TEST(Search, TheEstimateWeighsNoSpaceOfTooManyPairs)
{
    TSearchSpace s = Small();
    s.z1Min = 1;
    s.z1Max = MaxTeeth;
    const TSearchEstimate e = SearchEstimate(s);
    EXPECT_FALSE(e.weighed);
    // About 2·2.5 % of 2.2·z1 wheels for each z1, up to z1 = 100000 / 2.2.
    EXPECT_GT(e.triples, MaxWeighedPairs);
    EXPECT_LT(e.triples, 2e8);
    s.z1Max = 60;
    EXPECT_TRUE(SearchEstimate(s).weighed);
    s.u = 0;
    EXPECT_FALSE(SearchEstimate(s).weighed) << "a meaningless space";
}

namespace {

// The rows of a search with distinct rows against its grid points: with allShifts the kept set is
// that of the brute force loop; without, each pair (m, z1, z2, asked aw) gives one row, its first
// grid point in the ranking of all of them, and the rows are in the same order.
void ExpectRowsTheBestOfEachPair(TSearchSpace s, std::size_t leastPairs)
{
    s.topN = MaxTopN;
    s.allShifts = true;
    const TSearchResult all = Search(s, 3);
    ASSERT_FALSE(all.error) << *all.error;
    ASSERT_EQ(all.variants.size(), all.kept);
    EXPECT_EQ(all.rows, all.kept);
    std::vector<const TVariant*> best;
    for (const TVariant& v : all.variants) {
        const auto same = [&v](const TVariant* b) {
            return b->m == v.m && b->z1 == v.z1 && b->z2 == v.z2
                && (b->awAsked == v.awAsked || (std::isnan(b->awAsked) && std::isnan(v.awAsked)));
        };
        if (std::none_of(best.begin(), best.end(), same))
            best.push_back(&v);
    }
    ASSERT_GT(best.size(), leastPairs);
    ASSERT_LT(best.size(), all.kept);
    s.allShifts = false;
    for (const int threads : { 1, 4 }) {
        const TSearchResult rows = Search(s, threads);
        EXPECT_EQ(rows.kept, all.kept);
        EXPECT_EQ(rows.tried, all.tried);
        EXPECT_EQ(rows.rejected, all.rejected);
        EXPECT_EQ(rows.rows, best.size());
        ASSERT_EQ(rows.variants.size(), best.size());
        for (std::size_t i = 0; i < best.size(); ++i) {
            const TVariant &a = rows.variants[i], &b = *best[i];
            EXPECT_EQ(std::tie(a.m, a.z1, a.z2, a.x1, a.x2, a.aw, a.score), std::tie(b.m, b.z1, b.z2, b.x1, b.x2, b.aw, b.score))
                << "row " << i;
        }
        // topN counts rows.
        s.topN = 2;
        const TSearchResult two = Search(s, threads);
        ASSERT_EQ(two.variants.size(), 2u);
        EXPECT_EQ(two.rows, best.size());
        EXPECT_EQ(std::tie(two.variants[1].z1, two.variants[1].z2, two.variants[1].x1),
            std::tie(best[1]->z1, best[1]->z2, best[1]->x1));
        s.topN = MaxTopN;
    }
}

} // namespace

// Three spaces, each under the criterion a search takes by default: one aw with a load (safety),
// an aw range over a module series with a load (safety), and a free centre without a load (size).
// The one-aw space is also ranked by the sliding, its default without a load.
TEST(Search, DistinctRowsAreTheBestOfEachPair)
{
    TSearchSpace one = Small();
    one.rankBy = DefaultRankBy(one.centre.mode, true);
    ExpectRowsTheBestOfEachPair(one, 1);
    one.load.reset();
    one.rankBy = DefaultRankBy(one.centre.mode, false);
    EXPECT_EQ(one.rankBy, TRankBy::Sliding);
    ExpectRowsTheBestOfEachPair(one, 2);

    TSearchSpace range = Small();
    range.module = { TModuleSource::FirstRow, 0, 2, 2.5 };
    range.centre = { TCentreMode::Range, 58, 66, 2 };
    range.rankBy = DefaultRankBy(range.centre.mode, true);
    EXPECT_EQ(range.rankBy, TRankBy::Safety);
    ExpectRowsTheBestOfEachPair(range, 10);

    TSearchSpace free;
    free.module.value = 3;
    free.centre.mode = TCentreMode::Free;
    free.u = 1.5;
    free.z1Min = 12;
    free.z1Max = 16;
    free.xStep = 0.1;
    free.rankBy = DefaultRankBy(free.centre.mode, false);
    EXPECT_EQ(free.rankBy, TRankBy::Size);
    ExpectRowsTheBestOfEachPair(free, 2);
}

// The kept set of an aw range over a module series, with allShifts, is the brute force loop's at
// each module and centre distance.
TEST(Search, ARangeOverAModuleSeriesKeepsWhatTheBruteForceLoopKeeps)
{
    TSearchSpace s = Small();
    s.module = { TModuleSource::FirstRow, 0, 2, 2.5 };
    s.centre = { TCentreMode::Range, 58, 66, 2 };
    const TSearchResult r = Search(s, 4);
    ASSERT_FALSE(r.error) << *r.error;
    std::size_t brute = 0;
    for (const double m : { 2.0, 2.5 })
        for (double aw = 58; aw <= 66; aw += 2) {
            TSearchSpace one = s;
            one.module = { TModuleSource::Value, m };
            one.centre = { TCentreMode::Given, aw };
            const auto kept = BruteForce(one);
            brute += kept.size();
            for (const auto& [key, b] : kept) {
                const auto found = std::find_if(r.variants.begin(), r.variants.end(), [&](const TVariant& v) {
                    return v.m == m && v.awAsked == aw && v.z1 == b.z1 && v.z2 == b.z2 && v.x1 == b.x1;
                });
                ASSERT_NE(found, r.variants.end()) << m << " " << aw << " " << b.z1 << "/" << b.z2 << " " << b.x1;
                ExpectNear(found->x2, b.x2);
                ExpectNear(found->eps, b.eps);
            }
        }
    EXPECT_GT(brute, 20u);
    EXPECT_EQ(r.kept, brute);
    EXPECT_EQ(r.variants.size(), brute);
}

// The safety is the smallest of SH/SHmin and SF/SFmin of both gears, worked out here from the
// factors the variant holds; ranked by it, the largest comes first.
TEST(Search, SafetyIsEachFactorOverItsMinimum)
{
    TSearchSpace s = Small();
    s.load->shMin = 1.1;
    s.load->sfMin = 1.6;
    s.rankBy = TRankBy::Safety;
    const TSearchResult r = Search(s, 2);
    ASSERT_GT(r.variants.size(), 10u);
    bool bending = false, pitting = false;
    for (std::size_t i = 0; i < r.variants.size(); ++i) {
        const TVariant& v = r.variants[i];
        const double sh = std::min(v.SH[0], v.SH[1]) / 1.1, sf = std::min(v.SF[0], v.SF[1]) / 1.6;
        EXPECT_NEAR(v.safety, std::min(sh, sf), 1e-12);
        (sh < sf ? pitting : bending) = true;
        if (i > 0) {
            EXPECT_GE(r.variants[i - 1].safety, v.safety);
        }
    }
    EXPECT_TRUE(pitting); // the raw min(SH, SF) would rank these by SH alone
    EXPECT_EQ(DefaultRankBy(TCentreMode::Free, true), TRankBy::Safety);
    EXPECT_EQ(DefaultRankBy(TCentreMode::Range, false), TRankBy::Size);
    EXPECT_EQ(DefaultRankBy(TCentreMode::Given, false), TRankBy::Sliding);
}

// The shift ranges keep the kept variants within them: the subset of the unlimited search's, the
// others counted as pruned.
TEST(Search, ShiftRangesLimitTheShifts)
{
    TSearchSpace s = Small();
    const TSearchResult all = Search(s, 2);
    s.x1Range = TShiftWindow { 0.5, 0.7 };
    s.x2Range = TShiftWindow { -0.6, 0.5 };
    const TSearchResult r = Search(s, 2);
    std::size_t within = 0;
    for (const TVariant& v : all.variants)
        within += s.x1Range->Holds(v.x1) && s.x2Range->Holds(v.x2);
    ASSERT_GT(within, 2u);
    ASSERT_LT(within, all.kept);
    EXPECT_EQ(r.kept, within);
    for (const TVariant& v : r.variants) {
        EXPECT_TRUE(s.x1Range->Holds(v.x1)) << v.x1;
        EXPECT_TRUE(s.x2Range->Holds(v.x2)) << v.x2;
    }
    EXPECT_GT(r.pruned, all.pruned);
    EXPECT_EQ(r.tried, r.kept + Sum(r.rejected));
}

// A search that keeps nothing gives the variants nearest to passing: each fails the check it names
// by the shortfall it gives (worked out here from the checks' own values), no nearer miss of the
// same pair is left out, and with a load the best safety reached is that of the strength misses.
TEST(Search, NothingKeptGivesTheNearestMisses)
{
    TSearchSpace s = SmallSearchSpace(500); // far beyond what module 2 carries
    const TSearchResult r = Search(s, 3);
    ASSERT_EQ(r.kept, 0u);
    ASSERT_EQ(r.misses.size(), SearchDefaults.misses);
    EXPECT_GT(r.bestSafety, 0.0);
    EXPECT_LT(r.bestSafety, 1.0);
    for (std::size_t i = 0; i < r.misses.size(); ++i) {
        const TMiss& miss = r.misses[i];
        const TVariant& v = miss.variant;
        if (i > 0) {
            EXPECT_LE(r.misses[i - 1].shortfall, miss.shortfall);
        }
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.misses[j].variant.z1 == v.z1 && r.misses[j].variant.z2 == v.z2) << "pair twice";
        const TVariantCase c = EvaluateVariant(v, s.load);
        const TDesignChecks& k = c.checks;
        const double m = v.m;
        switch (miss.check) {
        case int(CheckSlotOf(TCheckKind::TipThickness, 0)):
            EXPECT_NEAR(miss.shortfall, 0.4 - k.tipThickness[0].sa / m, 1e-12);
            break;
        case int(CheckSlotOf(TCheckKind::ContactRatio)):
            EXPECT_NEAR(miss.shortfall, 1.2 - k.contactRatio.eps, 1e-12);
            break;
        case int(CheckSlotOf(TCheckKind::Interference, 0)):
        case int(CheckSlotOf(TCheckKind::Interference, 1)): {
            const TInterferenceCheck& f = k.interference[miss.check == int(CheckSlotOf(TCheckKind::Interference, 1))];
            EXPECT_NEAR(miss.shortfall, std::max(f.rhoF - f.rhoN, -f.rhoN) / m, 1e-12);
            break;
        }
        case int(TSearchCheck::StrengthSH):
        case int(TSearchCheck::StrengthSF):
            EXPECT_NEAR(miss.shortfall, 1.0 - v.safety, 1e-15);
            EXPECT_LE(v.safety, r.bestSafety);
            break;
        default:
            break;
        }
        if (miss.check < DesignCheckCount) {
            EXPECT_NE(v.status[std::size_t(miss.check)], TCheckStatus::Ok) << SearchCheckName[miss.check];
        }
    }
    // A search that keeps a variant gives none.
    EXPECT_TRUE(Search(Small(), 2).misses.empty());
}
