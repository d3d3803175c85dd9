#include "Search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <thread>
#include <unordered_map>
#include <utility>

#include "GivenPair.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The ratio tolerance of ГОСТ 2185 practice, percent, and where it changes.
constexpr double RatioToleranceLow = 2.5, RatioToleranceHigh = 4.0, RatioToleranceFrom = 4.5;
// A tooth counts as pointed on its smallest tip circle only this far (rad) below
// zero tip half-angle: far beyond the rounding of the stored fields.
constexpr long double PointedMargin = 1e-9L;
// The most centre distances of a range: a wider range is an input error.
constexpr double MaxCentreCount = 1e9;
// Cancellation and progress are looked at every this many shift steps of a scan.
constexpr std::int64_t ScanPoll = 1024;
// A shift this far above the one from which a tooth is pointed for good is pruned without being
// looked at: far beyond the rounding of that shift, found with m = 1, at another m.
constexpr double ForGoodMargin = 1e-6;
// The grid indices a shift is converted to stay within this: far beyond any shift of the domains.
constexpr long double MaxStepIndex = 0x1p62L;
// A variant is screened out before its checks when its active profile starts this far (in units
// of m) below its flank start: far beyond the rounding of either.
constexpr long double ScreenMargin = 1e-9L;
// The cost of the steps other than an evaluation, in evaluations (bench_search): a pair set up
// at a centre distance, and a grid shift looked at.
constexpr double PairCost = 0.2, ScanCost = 0.1;
// The extra cost of a variant with an undercut gear (its flank start), in evaluations
// (bench_search, warnings allowed): at a given aw each makes its own; with aw free most are
// screened out by a flank start made once a shift, and cost little more than one.
constexpr double UndercutGivenCost = 12.0, UndercutFreeCost = 2.0;

bool Finite(double v) { return std::isfinite(v); }
bool Positive(double v) { return Finite(v) && v > 0.0; }

// ---------------------------------------------------------------- the limits of x

// The search's pairs are spur pairs of the standard tooth system.
const TToothSystem& Rack() { return StandardToothSystem(); }

// The undercut limit of DesignChecks: x ≥ the rack's flank height − z·sin²α/2.
Ext UndercutLimit(std::int32_t z)
{
    return Rack().flankHeight - Ext(z) * Rack().sinAlpha * Rack().sinAlpha / Ext(2);
}

// The lowest shift at which a gear of z teeth can pass with warnings: a passing pair has εα ≥ 1
// and ρN > 0, so ρ_tip = √(ra² − rb²) > pb; with ra = r + (1 + x − Δy)m ≤ r + (1 + x)m (Δy ≥ 0)
// that needs r + (1 + x)m > √(rb² + pb²). Independent of m; less ForGoodMargin for the rounding.
Ext EngagementLimit(std::int32_t z)
{
    const Ext r = Ext(z) / Ext(2), rb = r * Rack().cosAlpha, pb = Ext(Pi) * Rack().cosAlpha;
    return Sqrt(rb * rb + pb * pb) - r - (Ext(Rack().hfP) - Ext(Rack().c)) - Ext(ForGoodMargin);
}

// Where a gear's shifts start: the undercut limit, or with warnings allowed (an undercut that
// stays below the active profile is one) the lower of it and the engagement limit.
Ext LowestShift(std::int32_t z, bool allowWarnings)
{
    const Ext undercut = UndercutLimit(z);
    if (!allowWarnings)
        return undercut;
    const Ext engagement = EngagementLimit(z);
    return engagement.v < undercut.v ? engagement : undercut;
}

// True when no variant with this gear can pass: the tooth is pointed already on
// the smallest tip circle of a passing pair. εα ≥ 1 and no interference at the
// gear's root give ρ_tip ≥ pb + ρF along the line of action (docs/search.md); the
// involute's angle grows outward, so the tip half-angle is at most
// half − inv α(ρ_tip) there. Pure arithmetic of m, z, x; throws on faults.
bool PointedBeforeTip(Ext m, std::int32_t z, double x)
{
    const Ext rd = Ext(z) * m / Ext(2);
    const TToothSystem& rack = Rack();
    const Ext ro = rack.cosAlpha * rd;
    const Ext rhoF = rd * rack.sinAlpha - (rack.flankHeight - Ext(x)) * m / rack.sinAlpha;
    const Ext rho = Ext(Pi) * m * rack.cosAlpha + rhoF;
    const Ext half = (Ext(PiHalf) + Ext(2) * Ext(x) * rack.tanAlpha) / Ext(z) + rack.invAlpha;
    Ext inv(0);
    if (rho.v > 0.0L) {
        const Ext t = rho / ro;
        inv = t - ArcTan2(t, Ext(1));
    }
    return (half - inv).v < -PointedMargin;
}

// Once pointed with a tip half-angle above inv α on the pitch circle, a larger
// shift stays pointed: the smallest tip circle then lies beyond the pitch
// circle, where the involute's angle grows faster with x than the half-angle.
bool PointedForGood(Ext m, std::int32_t z, double x)
{
    const Ext half = (Ext(PiHalf) + Ext(2) * Ext(x) * Rack().tanAlpha) / Ext(z) + Rack().invAlpha;
    return half.v > Rack().invAlpha.v && PointedBeforeTip(m, z, x);
}

// The smallest shift from which a gear of z teeth is pointed for good, by bisection on
// PointedForGood, which is false below it and true above (its own invariant). Independent
// of m: every length of PointedBeforeTip scales with it. Infinity when none is found below a
// shift of the order of z, or the arithmetic fails.
double PointedFromShift(std::int32_t z)
{
    constexpr int Steps = 64;
    const Ext m(1);
    try {
        double lo = static_cast<double>(UndercutLimit(z).v);
        double hi = lo + 1.0;
        const double far = lo + 10.0 + static_cast<double>(z);
        while (!PointedForGood(m, z, hi)) {
            lo = hi;
            hi = lo + 2.0 * (hi - static_cast<double>(UndercutLimit(z).v));
            if (hi > far)
                return Infinity;
        }
        for (int i = 0; i < Steps && hi - lo > 1e-12; ++i) {
            const double mid = (lo + hi) / 2.0;
            (PointedForGood(m, z, mid) ? hi : lo) = mid;
        }
        return hi;
    } catch (const TFloatFault&) {
        return Infinity;
    }
}

// The grid of the shifts: x = k·step. A step of at most MaxStepDecimals decimals (every step a user
// types: 0.01, 0.05, 0.0001) gives the double nearest to the decimal k·step, the double its text
// reads as, so that a shift shown with those decimals reads back to itself; any other step gives
// k·step rounded once. Both grow strictly with k.
constexpr int MaxStepDecimals = 9;
double GridShift(std::int64_t k, Ext step)
{
    long double scale = 1.0L;
    for (int d = 0; d <= MaxStepDecimals; ++d, scale *= 10.0L) {
        const long double scaled = step.v * scale, units = std::rint(scaled);
        if (units < 1.0L || std::fabs(scaled - units) > 1e-9L * units)
            continue;
        // k·units and 10^d are exact doubles below 2^53: their quotient is rounded once.
        if (std::fabs(static_cast<long double>(k)) * units >= 0x1p53L)
            break;
        const double numerator = static_cast<double>(k * static_cast<std::int64_t>(units));
        return numerator / static_cast<double>(scale);
    }
    return StoreD(Ext(k) * step);
}

// The shift at which the bound of PointedBeforeTip, half − inv α(ρ), is largest (with m = 1, and
// so at any m). With ρ = pb + ρF and t = ρ/rb, d half/dx = 2 tan α / z and
// d inv α(ρ)/dx = t²/(1 + t²) · 2/(z sin α cos α) (0 while ρ ≤ 0), so
// d(half − inv)/dx = (2 tan α / z)(1 − t²/((1 + t²) sin²α)): positive while t < tan α, negative
// beyond. t = tan α is ρ = r sin α, the pitch point: ρF = r sin α − pb, x = h_flank − π sin α cos α,
// the same for every z. So the bound rises up to this shift and falls above it, and the shifts at
// which a tooth is not pointed before its tip form one interval.
Ext PointedPeakShift() { return Rack().flankHeight - Ext(Pi) * Rack().sinAlpha * Rack().cosAlpha; }

// The grid indices k in [lo, hi] where `pointed(k)` is false, as [first, last] (empty when
// last < first), for a predicate true, then false, then true again as k grows, its falls before
// `split` and its rise from it on (a tooth's bound is unimodal in its shift, the shift monotone in
// k). Bisection: some 2·log₂(hi − lo) calls, counted in `calls`; faults of the predicate pass.
template <class FPointed>
std::pair<std::int64_t, std::int64_t> NotPointed(std::int64_t lo, std::int64_t hi, std::int64_t split,
    FPointed pointed, std::uint64_t& calls)
{
    const auto at = [&](std::int64_t k) {
        ++calls;
        return pointed(k);
    };
    split = std::clamp(split, lo, hi + 1);
    const bool below = split > lo && !at(split - 1), above = split <= hi && !at(split);
    if (!below && !above)
        return { hi + 1, hi };
    std::int64_t first = split, last = split - 1;
    if (below) {
        // [lo, split − 1]: pointed, then not; the first not pointed.
        std::int64_t a = lo - 1, b = split - 1; // pointed(a) (or a before lo), !pointed(b)
        while (b - a > 1) {
            const std::int64_t mid = a + (b - a) / 2;
            (at(mid) ? a : b) = mid;
        }
        first = b;
    }
    if (above) {
        // [split, hi]: not pointed, then pointed; the last not pointed.
        std::int64_t a = split, b = hi + 1; // !pointed(a), pointed(b) (or b beyond hi)
        while (b - a > 1) {
            const std::int64_t mid = a + (b - a) / 2;
            (at(mid) ? b : a) = mid;
        }
        last = a;
    }
    return { first, last };
}

// The grid index of v/step rounded by `round` (std::floor or std::ceil), within ±MaxStepIndex.
std::int64_t StepIndex(Ext v, Ext step, long double (*round)(long double))
{
    const long double k = (v / step).v;
    if (std::isnan(k))
        return 0;
    return static_cast<std::int64_t>(std::clamp(round(k), -MaxStepIndex, MaxStepIndex));
}

long double FloorL(long double v) { return std::floor(v); }
long double CeilL(long double v) { return std::ceil(v); }

// The smallest k whose grid shift meets the undercut limit (x(k) grows with k).
std::int64_t FirstAbove(Ext limit, Ext step)
{
    std::int64_t k = StepIndex(limit, step, CeilL);
    while (Ext(GridShift(k, step)).v < limit.v)
        ++k;
    while (Ext(GridShift(k - 1, step)).v >= limit.v)
        --k;
    return k;
}

// The x1 indices in [kFrom, kTo] at which neither tooth is pointed before its tip
// (PointedBeforeTip of x1 = GridShift(k) and of x2 = sum − x1 rounded), an interval: each tooth's bound rises and
// then falls with its shift (PointedPeakShift), x1 grows with k and x2, a
// rounding of sum − x1, never grows. Found by bisection on each gear, its calls counted in
// `calls`; nothing when the bound's arithmetic faults at an index looked at.
std::optional<std::pair<std::int64_t, std::int64_t>> Unpointed(Ext m, std::int32_t z1, std::int32_t z2, Ext sum,
    Ext step, std::int64_t kFrom, std::int64_t kTo, std::uint64_t& calls)
{
    const Ext peak = PointedPeakShift();
    const auto x2At = [&](std::int64_t k) { return StoreD(sum - Ext(GridShift(k, step))); };
    try {
        const auto pointed1 = [&](std::int64_t k) { return PointedBeforeTip(m, z1, GridShift(k, step)); };
        const auto pointed2 = [&](std::int64_t k) { return PointedBeforeTip(m, z2, x2At(k)); };
        // Gear 1 rises while x1 is below the peak: k below FirstAbove(peak).
        const auto [a1, b1] = NotPointed(kFrom, kTo, FirstAbove(peak, step), pointed1, calls);
        if (b1 < a1)
            return std::pair { a1, b1 };
        // Gear 2 rises while x2 is above the peak (k small) and falls below it: its split is the
        // first k whose x2 is below the peak, by bisection (x2 never grows with k).
        std::int64_t lo = a1, hi = b1 + 1; // x2(lo) ≥ peak; x2(hi) < peak, or hi beyond b1
        if (Ext(x2At(lo)).v < peak.v)
            hi = lo;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (Ext(x2At(mid)).v < peak.v ? hi : lo) = mid;
        }
        return NotPointed(a1, b1, hi, pointed2, calls);
    } catch (const TFloatFault&) {
        return std::nullopt;
    }
}

// CalcGivenPair; an arithmetic fault of the geometry leaves the record as it
// stands, for the checks to judge (a tip circle inside its base circle is their
// error). False when the input is refused (no working angle).
bool GivenGeometry(TMeshCalc& calc, const TGivenPair& pair, TMeshView& view)
{
    try {
        return !CalcGivenPair(calc, pair, view);
    } catch (const TFloatFault&) {
        return true;
    }
}

// ---------------------------------------------------------------- statuses

std::array<TCheckStatus, DesignCheckCount> Statuses(const TDesignChecks& c)
{
    std::array<TCheckStatus, DesignCheckCount> s {};
    for (std::size_t i = 0; i < CheckSlotCount; ++i)
        s[i] = CheckSlots[i].Of(c).status;
    return s;
}

// ---------------------------------------------------------------- ranking

double MinOf(const std::array<double, 2>& a) { return std::fmin(a[0], a[1]); }

double Score(const TVariant& v, TRankBy by)
{
    double s = NaN;
    switch (by) {
    case TRankBy::Safety:
        s = -v.safety;
        break;
    case TRankBy::ContactRatio:
        s = -v.eps;
        break;
    case TRankBy::Size:
        s = v.aw;
        break;
    case TRankBy::Sliding:
        s = v.sliding.imbalance;
        break;
    case TRankBy::RatioDeviation:
        s = std::fabs(v.uDeviation);
        break;
    }
    return std::isnan(s) ? Infinity : s;
}

// +1 when a is the better of two objectives where larger is better, −1 when b is, 0 when equal;
// NaN (no load) equals NaN and is worse than a number.
int CompareUp(double a, double b)
{
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    if (std::isnan(a) != std::isnan(b))
        return std::isnan(a) ? -1 : 1;
    return 0;
}

// The front's objectives in turn: min SF, min SH, εα larger; aw smaller. Whatever dominates b
// compares better here, so it ranks before b among variants of the same score.
int CompareObjectives(const TVariant& a, const TVariant& b)
{
    if (const int c = CompareUp(MinOf(a.SF), MinOf(b.SF)); c != 0)
        return c;
    if (const int c = CompareUp(MinOf(a.SH), MinOf(b.SH)); c != 0)
        return c;
    if (const int c = CompareUp(a.eps, b.eps); c != 0)
        return c;
    return CompareUp(b.aw, a.aw);
}

// The total order of the ranking: the criterion, the front's objectives, then the variant's data.
// Invariant: for a criterion that no dominating variant scores worse on (safety, contact ratio,
// size), a variant that dominates another ranks before it; so every variant that dominates one of
// the best topN is among them, and the front marked among those is the front of all kept.
bool Better(const TVariant& a, const TVariant& b)
{
    if (a.score != b.score)
        return a.score < b.score;
    if (const int c = CompareObjectives(a, b); c != 0)
        return c > 0;
    if (a.m != b.m)
        return a.m < b.m;
    if (a.z1 != b.z1)
        return a.z1 < b.z1;
    if (a.z2 != b.z2)
        return a.z2 < b.z2;
    if (a.x1 != b.x1)
        return a.x1 < b.x1;
    if (a.x2 != b.x2)
        return a.x2 < b.x2;
    return a.aw < b.aw;
}

// The same pair of a search with distinct rows: m, z1, z2 and the asked aw (NaN with the centre free).
bool SamePair(const TVariant& a, const TVariant& b)
{
    return a.m == b.m && a.z1 == b.z1 && a.z2 == b.z2
        && (a.awAsked == b.awAsked || (std::isnan(a.awAsked) && std::isnan(b.awAsked)));
}

// The order of the nearest misses: the least shortfall, then the variant's data (a total order).
bool Nearer(const TMiss& a, const TMiss& b)
{
    if (a.shortfall != b.shortfall)
        return a.shortfall < b.shortfall;
    const TVariant &x = a.variant, &y = b.variant;
    return std::tie(x.m, x.z1, x.z2, x.x1, x.x2) < std::tie(y.m, y.z1, y.z2, y.x1, y.x2);
}

// How far check `slot` of a variant that fails it is from passing, in units of m for a length
// (see TMiss); infinity when it could not be evaluated. With warnings allowed, the bound is the
// warning's, else the ok's.
double Shortfall(const TDesignChecks& c, std::size_t slot, double m, bool allowWarnings)
{
    const TCheckSlot& s = CheckSlots[slot];
    const std::size_t g = s.gear;
    if (!s.Of(c).Evaluated())
        return Infinity;
    double d = NaN;
    switch (s.entry->kind) {
    case TCheckKind::Undercut:
        d = c.undercut[g].xMin - c.undercut[g].x;
        break;
    case TCheckKind::TipThickness:
        d = (allowWarnings ? TipThicknessMin : TipThicknessOk) - c.tipThickness[g].saM;
        break;
    case TCheckKind::ContactRatio:
        d = (allowWarnings ? ContactRatioMin : ContactRatioOk) - c.contactRatio.eps;
        break;
    case TCheckKind::Interference:
        d = std::fmax(c.interference[g].rhoF - c.interference[g].rhoN, -c.interference[g].rhoN) / m;
        break;
    case TCheckKind::Clearance:
        d = (allowWarnings ? 0.0 : ClearanceOk) - c.clearance[g].c / m;
        break;
    case TCheckKind::Backlash: {
        const TBacklashCheck& b = c.backlash;
        d = ((allowWarnings ? -b.jt : std::fabs(b.jt)) - b.tolerance) / m;
        break;
    }
    case TCheckKind::Span:
        d = std::fmax(c.span[g].dFf - c.span[g].dW, c.span[g].dW - c.span[g].da) / m;
        break;
    }
    return std::isnan(d) ? Infinity : std::fmax(d, 0.0);
}

// a dominates b on (min SF, min SH, εα larger; aw smaller); NaN objectives (no load) are left out.
bool Dominates(const TVariant& a, const TVariant& b)
{
    const double up[3][2] = { { MinOf(a.SF), MinOf(b.SF) }, { MinOf(a.SH), MinOf(b.SH) }, { a.eps, b.eps } };
    bool strict = false;
    for (const auto& [x, y] : up) {
        if (std::isnan(x) || std::isnan(y))
            continue;
        if (x < y)
            return false;
        strict = strict || x > y;
    }
    if (a.aw > b.aw)
        return false;
    return strict || a.aw < b.aw;
}

void MarkPareto(std::vector<TVariant>& v)
{
    for (TVariant& a : v) {
        a.pareto = std::none_of(v.begin(), v.end(), [&a](const TVariant& b) { return Dominates(b, a); });
    }
}

// Whether a score can rank a dominating variant after the one it dominates: then the front marked
// among the best needs a second walk of the space.
bool ScoreIgnoresTheFront(TRankBy by) { return by == TRankBy::Sliding || by == TRankBy::RatioDeviation; }

// The variants marked on the front among the best, for the second walk that looks for kept
// variants dominating them. The flags are shared by the workers and only ever set, so they end the
// same whatever the threads' timing: a variant is flagged iff some kept variant dominates it.
class TFrontProbe {
public:
    explicit TFrontProbe(const std::vector<TVariant>& best)
        : best_(best)
        , beaten_(best.size())
    {
        for (std::size_t i = 0; i < best.size(); ++i)
            if (best[i].pareto)
                byEps_.push_back(i);
        std::sort(byEps_.begin(), byEps_.end(),
            [&best](std::size_t a, std::size_t b) { return best[a].eps < best[b].eps; });
        left_ = byEps_.size();
    }

    // Whether a variant of this aw and εα can dominate a marked one not yet beaten: one with εα ≤ eps
    // and aw ≥ aw.
    bool CouldDominate(double aw, double eps) const
    {
        for (const std::size_t i : byEps_) {
            if (best_[i].eps > eps)
                return false; // sorted: none further has εα ≤ eps
            if (best_[i].aw >= aw && !beaten_[i].load(std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    // Flags the marked variants that the kept variant v dominates.
    void Beat(const TVariant& v) const
    {
        for (const std::size_t i : byEps_) {
            if (best_[i].eps > v.eps)
                return;
            if (!beaten_[i].load(std::memory_order_relaxed) && Dominates(v, best_[i])
                && !beaten_[i].exchange(true, std::memory_order_relaxed))
                left_.fetch_sub(1, std::memory_order_relaxed);
        }
    }

    // Every marked variant is beaten: the walk has nothing left to find.
    bool Done() const { return left_.load(std::memory_order_relaxed) == 0; }

    bool Beaten(std::size_t i) const { return beaten_[i].load(); }

private:
    const std::vector<TVariant>& best_;
    std::vector<std::size_t> byEps_; // indices of the marked, ascending εα
    mutable std::vector<std::atomic<bool>> beaten_;
    mutable std::atomic<std::size_t> left_;
};

// ---------------------------------------------------------------- the space

struct TCell {
    double m;
    double aw; // NaN when free
    std::int32_t z1;
};

struct TPlan {
    const TSearchSpace* space;
    std::vector<double> modules;
    std::uint64_t centres; // 1 unless a range
    std::uint64_t cells;
    Ext tolerance; // of u, a fraction
    std::optional<TStrengthPlan> strength;

    TCell Cell(std::uint64_t index) const
    {
        const std::uint64_t zCount = static_cast<std::uint64_t>(space->z1Max - space->z1Min) + 1;
        const std::int32_t z1 = space->z1Min + static_cast<std::int32_t>(index % zCount);
        index /= zCount;
        const std::uint64_t a = index % centres;
        const double m = modules[index / centres];
        const TCentreChoice& c = space->centre;
        double aw = NaN;
        if (c.mode == TCentreMode::Given)
            aw = c.aw;
        else if (c.mode == TCentreMode::Range)
            aw = StoreD(Ext(c.aw) + Ext(static_cast<std::int64_t>(a)) * Ext(c.step));
        return { m, aw, z1 };
    }
};

std::uint64_t CentreCount(const TCentreChoice& c)
{
    if (c.mode != TCentreMode::Range)
        return 1;
    // Below MaxCentreCount: CheckSearchSpace refuses a range of more.
    return static_cast<std::uint64_t>(std::floor((c.awMax - c.aw) / c.step * (1.0 + 1e-12))) + 1;
}

// The wheel's tooth numbers within the tolerance of u for the pinion's z1.
std::vector<std::int32_t> WheelTeeth(std::int32_t z1, const TPlan& plan)
{
    const Ext u(plan.space->u);
    const Ext allowed = plan.tolerance * u;
    const double lo = std::floor(static_cast<double>((Ext(z1) * (u - allowed)).v)) - 1.0;
    const double hi = std::ceil(static_cast<double>((Ext(z1) * (u + allowed)).v)) + 1.0;
    std::vector<std::int32_t> out;
    for (double z = std::max(1.0, lo); z <= std::min<double>(hi, MaxTeeth); ++z) {
        const std::int32_t z2 = static_cast<std::int32_t>(z);
        const Ext dev = Ext(z2) / Ext(z1) - u;
        if (std::fabs(dev.v) <= allowed.v)
            out.push_back(z2);
    }
    return out;
}

// ---------------------------------------------------------------- one worker

struct TWorker {
    const TPlan& plan;
    const std::atomic<bool>* cancel;
    TSearchResult counts; // counts and the heap of the best
    TSilentView view;
    // The second walk: instead of keeping, each kept variant flags the marked best it dominates.
    const TFrontProbe* probe = nullptr;
    std::unordered_map<std::int32_t, double> pointedFrom {}; // PointedFromShift of each z met

    // Cancelled, or, in the second walk, nothing left to find.
    bool Cancelled() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) || (probe && probe->Done());
    }

    bool Passes(TCheckStatus s) const
    {
        return s == TCheckStatus::Ok || (plan.space->allowWarnings && s == TCheckStatus::Warning);
    }

    void Reject(TSearchCheck first) { ++counts.rejected[static_cast<int>(first)]; }
    void Fail(TSearchCheck check) { ++counts.failed[static_cast<int>(check)]; }

    // The best kept variant of the pair being searched, with distinct rows.
    std::optional<TVariant> pairBest {};

    // A kept variant: a row with allShifts, else a candidate for its pair's row.
    void Keep(TVariant&& v)
    {
        ++counts.kept;
        if (plan.space->allShifts) {
            ++counts.rows;
            Push(std::move(v));
        } else if (!pairBest || Better(v, *pairBest))
            pairBest = std::move(v);
    }

    // The end of a pair: its best kept variant becomes its row (in the second walk, a candidate
    // for beating the marked rows).
    void EndPair()
    {
        if (!pairBest)
            return;
        if (probe)
            probe->Beat(*pairBest);
        else {
            ++counts.rows;
            Push(std::move(*pairBest));
        }
        pairBest.reset();
    }

    // A rejected variant, for the nearest misses: kept when among the nearest, one a pair unless
    // allShifts (each pair is searched by one worker, so the nearest of all are among those kept).
    void Miss(TVariant&& v, int check, double shortfall)
    {
        if (probe)
            return;
        std::vector<TMiss>& misses = counts.misses;
        TMiss miss { std::move(v), check, shortfall };
        if (!plan.space->allShifts) {
            for (TMiss& o : misses)
                if (SamePair(o.variant, miss.variant)) {
                    if (Nearer(miss, o))
                        o = std::move(miss);
                    return;
                }
        }
        if (misses.size() < SearchDefaults.misses) {
            misses.push_back(std::move(miss));
            return;
        }
        const auto worst = std::max_element(misses.begin(), misses.end(), Nearer);
        if (Nearer(miss, *worst))
            *worst = std::move(miss);
    }

    // A row into the heap of the best topN.
    void Push(TVariant&& v)
    {
        const std::size_t topN = plan.space->topN;
        if (topN == 0)
            return;
        std::vector<TVariant>& heap = counts.variants;
        if (heap.size() == topN && !Better(v, heap.front()))
            return;
        heap.push_back(std::move(v));
        std::push_heap(heap.begin(), heap.end(), Better);
        if (heap.size() > topN) {
            std::pop_heap(heap.begin(), heap.end(), Better);
            heap.pop_back();
        }
    }

    // The flank starts of the two gears of a variant, each made once for its shift and kept in
    // its slot (NaN until made); a null slot is not screened.
    struct TScreen {
        std::array<long double*, 2> flank {};
    };

    // True when the active profile of a screened gear starts below its flank start: an error of
    // the interference check (and of the undercut one), found without the checks. The flank
    // start, the costly part for an undercut tooth, depends on m, z and x alone.
    static bool Screened(const TMeshCalc& calc, const TScreen& screen)
    {
        try {
            for (int i = 0; i < 2; ++i) {
                long double* const slot = screen.flank[static_cast<std::size_t>(i)];
                if (!slot)
                    continue;
                const std::optional<Ext> active = ActiveStartRho(calc, i + 1);
                if (!active)
                    return false; // the checks judge inputs that give a reason
                if (std::isnan(*slot))
                    *slot = FlankStartRho(calc, i + 1).value().v; // valid inputs: a value
                if (active->v < *slot - ScreenMargin * calc.m)
                    return true;
            }
        } catch (const TFloatFault&) {
            // left to the checks
        }
        return false;
    }

    // One variant, evaluated as the single-case path evaluates it, unless screened out (pruned).
    void Evaluate(double m, std::int32_t z1, std::int32_t z2, double x1, double x2, double awAsked,
        const std::optional<std::array<TGearTolerances, 2>>& tolerances, const TScreen* screen = nullptr)
    {
        const TSearchSpace& space = *plan.space;
        if ((space.x1Range && !space.x1Range->Holds(x1)) || (space.x2Range && !space.x2Range->Holds(x2))) {
            ++counts.pruned; // outside the shifts the user allows
            return;
        }
        TVariant v;
        v.m = m;
        v.z1 = z1;
        v.z2 = z2;
        v.x1 = x1;
        v.x2 = x2;
        v.awAsked = awAsked;
        v.ratio = StoreD(Ext(z2) / Ext(z1));
        v.uDeviation = StoreD((Ext(z2) / Ext(z1) - Ext(space.u)) / Ext(space.u));
        TMeshCalc calc;
        const bool geometry = GivenGeometry(calc, { m, z1, z2, x1, x2 }, view);
        if (geometry && screen && Screened(calc, *screen)) {
            ++counts.pruned;
            return;
        }
        ++counts.tried;
        if (!geometry) {
            Fail(TSearchCheck::CentreDistance);
            Reject(TSearchCheck::CentreDistance);
            return;
        }
        // With distinct rows every kept variant may be its pair's row, and is looked at in full.
        if (probe && space.allShifts && !probe->CouldDominate(calc.aw, calc.eps))
            return;
        const TDesignChecks checks = DesignChecks(calc);
        v.status = Statuses(checks);
        v.aw = calc.aw;
        v.eps = calc.eps;
        // Counted under the first error, else the first failing warning: an interference error
        // makes the contact ratio a warning, and the error is what rejected the variant.
        int first = -1, firstError = -1;
        for (int i = 0; i < DesignCheckCount; ++i)
            if (!Passes(v.status[i])) {
                ++counts.failed[i];
                if (first < 0)
                    first = i;
                if (firstError < 0 && v.status[i] == TCheckStatus::Error)
                    firstError = i;
            }
        if (firstError >= 0)
            first = firstError;
        const bool awOk = std::isnan(awAsked) || std::fabs(calc.aw - awAsked) <= plan.space->centre.tolerance;
        if (!awOk) {
            Fail(TSearchCheck::CentreDistance);
            if (first < 0)
                first = static_cast<int>(TSearchCheck::CentreDistance);
        }
        if (first >= 0) {
            ++counts.rejected[first];
            // The worst of the failing checks, for the nearest misses.
            int worst = first;
            double shortfall = first < DesignCheckCount
                ? Shortfall(checks, std::size_t(first), m, space.allowWarnings)
                : std::fabs(calc.aw - awAsked) / m;
            for (int i = 0; i < DesignCheckCount; ++i)
                if (!Passes(v.status[i])) {
                    const double d = Shortfall(checks, std::size_t(i), m, space.allowWarnings);
                    if (d > shortfall) {
                        worst = i;
                        shortfall = d;
                    }
                }
            Miss(std::move(v), worst, shortfall);
            return;
        }
        if (plan.strength && !Strength(v, calc, checks, tolerances))
            return;
        if (probe && space.allShifts) {
            probe->Beat(v);
            return;
        }
        v.sliding = SpecificSliding(calc);
        v.score = Score(v, space.rankBy);
        Keep(std::move(v)); // in the second walk with distinct rows, its pair's row only
    }

    // The strength of a variant that passed the checks; false (counted) when it does not carry the load.
    bool Strength(TVariant& v, const TMeshCalc& calc, const TDesignChecks& checks,
        const std::optional<std::array<TGearTolerances, 2>>& tolerances)
    {
        const TStrengthResult r = tolerances ? CalcStrength(calc, checks, *plan.strength, *tolerances)
                                             : CalcStrength(calc, checks, plan.strength->inputs);
        if (!WithinMethodRange(r)) {
            Fail(TSearchCheck::Strength);
            Reject(TSearchCheck::Strength);
            Miss(std::move(v), static_cast<int>(TSearchCheck::Strength), Infinity);
            return false;
        }
        const TLoadInputs& in = plan.strength->inputs;
        const bool sh = r.gear[0].SH >= in.shMin && r.gear[1].SH >= in.shMin;
        const bool sf = r.gear[0].SF >= in.sfMin && r.gear[1].SF >= in.sfMin;
        // Plain extended arithmetic: a factor beyond the formulas' range is no fault here.
        const long double pitting = std::fmin<long double>(r.gear[0].SH, r.gear[1].SH) / in.shMin;
        const long double bending = std::fmin<long double>(r.gear[0].SF, r.gear[1].SF) / in.sfMin;
        v.safety = static_cast<double>(std::fmin(pitting, bending));
        counts.bestSafety = std::fmax(counts.bestSafety, v.safety);
        if (!sh)
            Fail(TSearchCheck::StrengthSH);
        if (!sf)
            Fail(TSearchCheck::StrengthSF);
        if (!sh || !sf) {
            const TSearchCheck first = sh ? TSearchCheck::StrengthSF : TSearchCheck::StrengthSH;
            Reject(first);
            v.strength = true;
            v.SH = { r.gear[0].SH, r.gear[1].SH };
            v.SF = { r.gear[0].SF, r.gear[1].SF };
            const TSearchCheck worst = pitting < bending ? TSearchCheck::StrengthSH : TSearchCheck::StrengthSF;
            Miss(std::move(v), static_cast<int>(worst), std::fmax(1.0 - v.safety, 0.0));
            return false;
        }
        v.strength = true;
        v.SH = { r.gear[0].SH, r.gear[1].SH };
        v.SF = { r.gear[0].SF, r.gear[1].SF };
        return true;
    }

    // The tolerances of the pair, or nothing when they fault (the strength then refuses each variant).
    std::optional<std::array<TGearTolerances, 2>> Tolerances(double m, std::int32_t z1, std::int32_t z2) const
    {
        if (!plan.strength)
            return std::nullopt;
        try {
            TMeshCalc c;
            c.m = m;
            c.rd1 = StoreD(Ext(z1) * Ext(m) / Ext(2));
            c.rd2 = StoreD(Ext(z2) * Ext(m) / Ext(2));
            return StrengthTolerances(c, plan.strength->inputs);
        } catch (const TFloatFault&) {
            return std::nullopt;
        }
    }

    // The shift from which a gear of z teeth is pointed for good, remembered.
    double PointedFrom(std::int32_t z)
    {
        const auto [it, added] = pointedFrom.try_emplace(z, 0.0);
        if (added)
            it->second = PointedFromShift(z);
        return it->second;
    }

    // Adds n variants pruned, n counted in extended precision (saturated).
    void PruneMany(long double n)
    {
        if (!(n > 0.0L))
            return;
        constexpr auto most = static_cast<long double>(std::numeric_limits<std::uint64_t>::max() / 2);
        counts.pruned += static_cast<std::uint64_t>(std::min(n, most));
    }

    // A pair at an asked centre distance: x1 on the grid, x2 from the shift sum. Between the
    // undercut limits, only the x1 with x1 and x2 below the shifts from which their teeth are
    // pointed for good are looked at; the others are counted as pruned.
    void GivenCentre(double m, double aw, std::int32_t z1, std::int32_t z2)
    {
        const Ext step(plan.space->xStep);
        Ext sum;
        try {
            const std::int32_t zSum = Add32(z1, z2);
            const Ext x = Rack().cosAlpha * Ext(m) * Ext(zSum) / (Ext(2) * Ext(aw));
            if (!(std::fabs(x.v) < 1.0L)) {
                ++counts.noAngle;
                return; // no working angle: no variant
            }
            sum = (Inv(ArcCos(x)) - Rack().invAlpha) * Ext(zSum) / (Ext(2) * Rack().tanAlpha);
        } catch (const TFloatFault&) {
            ++counts.noAngle;
            return;
        }
        const auto x2Of = [&sum](double x1) { return StoreD(sum - Ext(x1)); };
        const bool warn = plan.space->allowWarnings;
        const Ext limit1 = LowestShift(z1, warn), limit2 = LowestShift(z2, warn);
        const std::int64_t kFirst = FirstAbove(limit1, step);
        // The window of x1 that may pass: x1 ≤ its pointed shift, x2 = sum − x1 ≤ its own.
        const Ext top1 = Ext(PointedFrom(z1)) + Ext(ForGoodMargin), top2 = Ext(PointedFrom(z2)) + Ext(ForGoodMargin);
        const Ext low = sum - top2, high = sum - limit2;
        if (!(low.v <= top1.v && limit1.v <= high.v)) {
            // Out of reach: every grid x1 between the undercut limits is pruned.
            ++counts.outOfReach;
            PruneMany(static_cast<long double>(StepIndex(high, step, FloorL)) - static_cast<long double>(kFirst) + 1.0L);
            return;
        }
        // The largest k with x2 on or above gear 2's limit (x2 falls as k grows). The rounding
        // of x2 moves it by a few steps at most: the loops are bounded all the same.
        const std::int64_t kGuess = StepIndex(high, step, FloorL);
        std::int64_t kLast = kGuess;
        while (kLast >= kFirst && kGuess - kLast < ScanPoll && Ext(x2Of(GridShift(kLast, step))).v < limit2.v)
            --kLast;
        while (kLast - kGuess < ScanPoll && Ext(x2Of(GridShift(kLast + 1, step))).v >= limit2.v)
            ++kLast;
        const std::int64_t kFrom = std::max(kFirst, StepIndex(low, step, FloorL));
        const std::int64_t kTo = std::min(kLast, StepIndex(top1, step, CeilL));
        if (kTo < kFrom) {
            ++counts.outOfReach;
            PruneMany(static_cast<long double>(kLast - kFirst + 1));
            return;
        }
        PruneMany(static_cast<long double>((kFrom - kFirst) + (kLast - kTo)));
        const auto tolerances = Tolerances(m, z1, z2);
        const Ext em(m);
        std::uint64_t calls = 0;
        const std::optional<std::pair<std::int64_t, std::int64_t>> unpointed = Unpointed(em, z1, z2, sum, step, kFrom, kTo, calls);
        if (!unpointed) {
            // A fault of the bound's arithmetic: every index judged, a fault leaves its variant to the checks.
            for (std::int64_t k = kFrom; k <= kTo; ++k) {
                if ((k - kFrom) % ScanPoll == 0 && Cancelled())
                    return;
                ++counts.scanned;
                const double x1 = GridShift(k, step), x2 = x2Of(x1);
                try {
                    if (PointedBeforeTip(em, z1, x1) || PointedBeforeTip(em, z2, x2)) {
                        ++counts.pruned;
                        continue;
                    }
                } catch (const TFloatFault&) {
                    // the limit cannot be judged: the variant is evaluated
                }
                if (Cancelled())
                    return;
                Evaluate(m, z1, z2, x1, x2, aw, tolerances);
            }
            return;
        }
        const auto [kA, kB] = *unpointed;
        // The shifts looked at: those bounded and those evaluated, no more than the window holds.
        const auto window = static_cast<std::uint64_t>(kTo - kFrom + 1);
        counts.scanned += std::min(window, calls + static_cast<std::uint64_t>(std::max<std::int64_t>(0, kB - kA + 1)));
        if (kB < kA) {
            PruneMany(static_cast<long double>(kTo - kFrom + 1));
            return;
        }
        PruneMany(static_cast<long double>((kA - kFrom) + (kTo - kB)));
        for (std::int64_t k = kA; k <= kB; ++k) {
            if (Cancelled())
                return;
            const double x1 = GridShift(k, step);
            Evaluate(m, z1, z2, x1, x2Of(x1), aw, tolerances);
        }
    }

    // The grid shifts of one gear a passing pair can have, ascending.
    std::vector<double> FreeShifts(double m, std::int32_t z, std::uint64_t& pruned, std::uint64_t& scanned) const
    {
        const Ext step(plan.space->xStep);
        const Ext em(m);
        std::vector<double> out;
        const std::int64_t kFirst = FirstAbove(LowestShift(z, plan.space->allowWarnings), step);
        for (std::int64_t k = kFirst;; ++k) {
            if ((k - kFirst) % ScanPoll == 0 && Cancelled())
                break;
            ++scanned;
            const double x = GridShift(k, step);
            try {
                if (PointedForGood(em, z, x))
                    break;
                if (PointedBeforeTip(em, z, x)) {
                    ++pruned;
                    continue;
                }
            } catch (const TFloatFault&) {
                break; // beyond the arithmetic's range no gear passes either
            }
            out.push_back(x);
        }
        return out;
    }

    // A pair with the centre distance free: both shifts on the grid.
    void FreeCentre(double m, std::int32_t z1, std::int32_t z2)
    {
        std::uint64_t pruned1 = 0, pruned2 = 0;
        const std::vector<double> xs1 = FreeShifts(m, z1, pruned1, counts.scanned),
                                  xs2 = FreeShifts(m, z2, pruned2, counts.scanned);
        counts.pruned += pruned1 * (xs2.size() + pruned2) + pruned2 * xs1.size();
        const auto tolerances = Tolerances(m, z1, z2);
        // With warnings allowed, the flank start of each undercut shift is made once for the pair.
        const bool screen = plan.space->allowWarnings;
        std::vector<long double> flank1(xs1.size(), NaN), flank2(xs2.size(), NaN);
        const Ext limit1 = UndercutLimit(z1), limit2 = UndercutLimit(z2);
        for (std::size_t i1 = 0; i1 < xs1.size(); ++i1)
            for (std::size_t i2 = 0; i2 < xs2.size(); ++i2) {
                const double x1 = xs1[i1], x2 = xs2[i2];
                if (Cancelled())
                    return;
                if (CheckGivenPair({ m, z1, z2, x1, x2 })) {
                    ++counts.pruned; // no working angle
                    continue;
                }
                TScreen slots;
                if (screen && Ext(x1).v < limit1.v)
                    slots.flank[0] = &flank1[i1];
                if (screen && Ext(x2).v < limit2.v)
                    slots.flank[1] = &flank2[i2];
                Evaluate(m, z1, z2, x1, x2, NaN, tolerances, slots.flank[0] || slots.flank[1] ? &slots : nullptr);
            }
    }

    void RunCell(const TCell& cell)
    {
        const std::vector<std::int32_t> wheels = WheelTeeth(cell.z1, plan);
        for (const std::int32_t z2 : wheels) {
            if (Cancelled())
                return;
            ++counts.pairs;
            if (std::isnan(cell.aw))
                FreeCentre(cell.m, cell.z1, z2);
            else
                GivenCentre(cell.m, cell.aw, cell.z1, z2);
            EndPair();
        }
    }
};

std::string MsgSpace(const std::string& text) { return "подбор: " + text; }

// The message of a value outside its domain, or nothing; `what` names the value when it is not
// the domain's own (the end of a range).
std::optional<std::string> OutsideDomain(double v, const TSearchDomain& d, const char* what = nullptr)
{
    if (d.range.Holds(v))
        return std::nullopt;
    return MsgSpace(OutsideDomain(what ? what : d.name, MessageNumber(v), d.range));
}

// Why a search that ran to its end evaluated no variant.
std::string NothingTried(const TSearchSpace& s, const TSearchResult& r)
{
    if (r.pairs == 0)
        return MsgSpace("ни одно число зубьев z2 от 1 до " + std::to_string(MaxTeeth) + " не дает u = " + MessageNumber(s.u)
            + " с допуском " + MessageNumber(s.tolerancePercent.value_or(DefaultRatioTolerance(s.u))) + " % при z1 от "
            + std::to_string(s.z1Min) + " до " + std::to_string(s.z1Max));
    if (r.noAngle == r.pairs)
        return MsgSpace("заданное aw не больше суммы радиусов основных окружностей, m(z1 + z2)·cos α / 2, "
                        "ни у одной пары нет угла зацепления");
    if (r.noAngle + r.outOfReach == r.pairs)
        return MsgSpace("ни одна пара не достигает заданного aw смещениями между пределами подрезания и "
                        "заострения: aw слишком далеко от m(z1 + z2) / 2 каждой пары");
    return MsgSpace("все варианты вне пределов смещений, ни один не проверялся");
}

// ---------------------------------------------------------------- the estimate

// Pairs and centre distances weighed one by one; a space of more is bounded coarsely.
constexpr double MaxEstimatePairs = 1e7;

// The grid shifts in [lo, hi], one more at each end for the rounding of the grid and of the
// shift sum; 0 for an empty interval.
double GridPoints(double lo, double hi, double step)
{
    if (!(hi >= lo))
        return 0.0;
    return std::floor((hi - lo) / step) + 3.0;
}

// The profile angle's functions in double: the estimate needs no more.
double CosAlfD() { return static_cast<double>(Rack().cosAlpha.v); }
double TanAlfD() { return static_cast<double>(Rack().tanAlpha.v); }
double InvAlfD() { return static_cast<double>(Rack().invAlpha.v); }

// The shift sum x1 + x2 of a pair at a centre distance, in double; NaN when there is no working angle.
double ShiftSumAt(double m, std::int32_t zSum, double aw)
{
    const double a = CosAlfD() * m * zSum / (2.0 * aw);
    if (!(std::fabs(a) < 1.0))
        return NaN;
    const double w = std::acos(a);
    return ((std::tan(w) - w) - InvAlfD()) * zSum / (2.0 * TanAlfD());
}

// The centre distance of a pair of module m and zSum teeth whose shifts sum to `sum`, in double;
// 0 below the smallest sum that has a working angle, infinity for an infinite sum.
double CentreOfShiftSum(double m, std::int32_t zSum, double sum)
{
    constexpr int NewtonSteps = 60;
    constexpr double NewtonTolerance = 1e-13; // rad: the estimate needs far less
    if (std::isinf(sum))
        return sum > 0 ? Infinity : 0.0;
    const double inv = InvAlfD() + 2.0 * TanAlfD() * sum / zSum;
    if (!(inv > 0.0))
        return 0.0;
    double w = std::cbrt(3.0 * inv); // inv w ≈ w³/3 for a small angle
    for (int i = 0; i < NewtonSteps; ++i) {
        const double t = std::tan(w);
        const double next = std::clamp(w - (t - w - inv) / (t * t), 1e-9, std::numbers::pi / 2.0 - 1e-9);
        if (std::fabs(next - w) <= NewtonTolerance)
            break;
        w = next;
    }
    return m * zSum * CosAlfD() / (2.0 * std::cos(w));
}

// One walk of every cell of the plan on a pool of workers, cells handed out by a counter.
struct TWalk {
    const TPlan& plan;
    const std::atomic<bool>* cancel;
    int threads;
    const std::function<void(std::uint64_t done, std::uint64_t total)>& progress;
    std::uint64_t total; // the cells of every walk, for the progress
    bool complete = false; // the last walk ran every cell
    std::mutex progressLock;

    void Report(std::uint64_t finished)
    {
        if (progress) {
            const std::lock_guard lock(progressLock);
            progress(finished, total);
        }
    }

    // Counts a finished cell. The count is taken under the lock that serializes the calls, so
    // the progress seen never goes back.
    void Finish(std::atomic<std::uint64_t>& finished)
    {
        if (!progress) {
            finished.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        const std::lock_guard lock(progressLock);
        progress(finished.fetch_add(1, std::memory_order_relaxed) + 1, total);
    }

    // Stopped by the flag before the last walk's end.
    bool Cancelled() const { return cancel && cancel->load() && !complete; }

    // The workers of the walk, with their counts and heaps, or with their flags when probing;
    // `before` cells were finished by the walks before.
    std::vector<TWorker> Run(std::uint64_t before, const TFrontProbe* probe)
    {
        std::atomic<std::uint64_t> next { 0 }, finished { before };
        std::vector<TWorker> workers;
        workers.reserve(static_cast<std::size_t>(threads));
        for (int i = 0; i < threads; ++i) {
            workers.push_back(TWorker { plan, cancel, {}, {}, probe, {} });
        }
        const auto work = [&](TWorker& w) {
            for (;;) {
                if (w.Cancelled())
                    return;
                const std::uint64_t index = next.fetch_add(1);
                if (index >= plan.cells)
                    return;
                w.RunCell(plan.Cell(index));
                Finish(finished);
            }
        };
        {
            std::vector<std::jthread> pool;
            for (int i = 1; i < threads; ++i)
                pool.emplace_back(work, std::ref(workers[static_cast<std::size_t>(i)]));
            work(workers[0]);
        }
        complete = finished.load() == before + plan.cells;
        return workers;
    }
};

// The shift limits of a gear: its lowest shift and the shift from which it is pointed for good;
// the undercut limit between, lo itself unless warnings are allowed.
struct TShiftRange {
    double lo, hi, undercut;
};

} // namespace

TRankBy DefaultRankBy(TCentreMode centre, bool load)
{
    if (load)
        return TRankBy::Safety;
    return centre == TCentreMode::Given ? TRankBy::Sliding : TRankBy::Size;
}

double DefaultRatioTolerance(double u) { return u <= RatioToleranceFrom ? RatioToleranceLow : RatioToleranceHigh; }

std::vector<double> SearchModules(const TModuleChoice& c)
{
    std::vector<double> out;
    if (c.source == TModuleSource::Value) {
        out.push_back(c.value);
        return out;
    }
    for (const double m : ModuleRow1)
        if (m >= c.min && m <= c.max)
            out.push_back(m);
    if (c.source == TModuleSource::BothRows)
        for (const double m : ModuleRow2)
            if (m >= c.min && m <= c.max)
                out.push_back(m);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> CheckSearchSpace(const TSearchSpace& s)
{
    const TModuleChoice& mc = s.module;
    if (mc.source == TModuleSource::Value) {
        if (auto e = OutsideDomain(mc.value, SearchModuleDomain))
            return e;
    } else if (std::isnan(mc.min) || std::isnan(mc.max) || mc.min > mc.max)
        return MsgSpace("диапазон модулей задан неверно (min > max)");
    if (SearchModules(mc).empty())
        return MsgSpace("в диапазоне нет ни одного модуля ряда");
    const TCentreChoice& c = s.centre;
    if (c.mode != TCentreMode::Free) {
        if (auto e = OutsideDomain(c.aw, SearchCentreDomain, c.mode == TCentreMode::Range ? "начало диапазона aw" : nullptr))
            return e;
    }
    if (c.mode == TCentreMode::Range) {
        if (!Positive(c.step))
            return MsgSpace("шаг межосевого расстояния должен быть положительным конечным числом");
        if (auto e = OutsideDomain(c.awMax, SearchCentreDomain, "конец диапазона aw"))
            return e;
        if (c.awMax < c.aw)
            return MsgSpace("конец диапазона aw должен быть не меньше начала");
        if ((c.awMax - c.aw) / c.step >= MaxCentreCount)
            return MsgSpace("в диапазоне aw слишком много значений (больше 10⁹)");
    }
    if (!Finite(c.tolerance) || c.tolerance < 0.0)
        return MsgSpace("допуск межосевого расстояния должен быть неотрицательным конечным числом");
    if (auto e = OutsideDomain(s.u, SearchRatioDomain))
        return e;
    if (s.tolerancePercent && !(Finite(*s.tolerancePercent) && *s.tolerancePercent >= 0.0 && *s.tolerancePercent < 100.0))
        return MsgSpace("допуск передаточного числа должен быть от 0 до 100 %");
    if (s.z1Min < 1 || s.z1Max < s.z1Min || s.z1Max > MaxTeeth)
        return MsgSpace("диапазон z1 должен быть " + DomainText(TeethDomain) + ", начало не больше конца");
    if (auto e = OutsideDomain(s.xStep, SearchShiftStepDomain))
        return e;
    for (const auto& [range, domain, name] : { std::tuple { &s.x1Range, &SearchShiftDomain1, "диапазона x1" },
             std::tuple { &s.x2Range, &SearchShiftDomain2, "диапазона x2" } }) {
        if (!*range)
            continue;
        if (auto e = OutsideDomain((*range)->min, *domain, (std::string("начало ") + name).c_str()))
            return e;
        if (auto e = OutsideDomain((*range)->max, *domain, (std::string("конец ") + name).c_str()))
            return e;
        if ((*range)->max < (*range)->min)
            return MsgSpace(std::string("конец ") + name + " должен быть не меньше начала");
    }
    if (s.topN > MaxTopN)
        return MsgSpace("число лучших вариантов должно быть не больше 10000");
    if (s.load) {
        if (auto e = CheckLoadInputs(*s.load))
            return e;
    } else if (s.rankBy == TRankBy::Safety)
        return MsgSpace("ранжирование по запасам прочности требует нагрузки");
    return std::nullopt;
}

TSearchResult Search(const TSearchSpace& space, int threads, const std::atomic<bool>* cancel,
    std::function<void(std::uint64_t done, std::uint64_t total)> progress)
{
    TSearchResult result;
    if (auto e = CheckSearchSpace(space)) {
        result.error = e;
        return result;
    }
    if (threads < 1 || threads > MaxThreads) {
        result.error = MsgSpace("число потоков должно быть от 1 до 256");
        return result;
    }
    TPlan plan { &space, SearchModules(space.module), CentreCount(space.centre), 0,
        Ext(space.tolerancePercent.value_or(DefaultRatioTolerance(space.u))) / Ext(100), std::nullopt };
    if (space.load)
        plan.strength = PlanStrength(*space.load);
    plan.cells = plan.modules.size() * plan.centres * static_cast<std::uint64_t>(space.z1Max - space.z1Min + 1);

    // A second walk, when the ranking can leave out a variant that dominates one of the best.
    const bool probing = ScoreIgnoresTheFront(space.rankBy) && space.topN > 0;
    const std::uint64_t walks = probing ? 2 : 1;
    TWalk walk { plan, cancel, threads, progress, plan.cells * walks, false, {} };
    std::vector<TWorker> workers = walk.Run(0, nullptr);
    result.cancelled = walk.Cancelled();
    for (TWorker& w : workers) {
        TSearchResult& c = w.counts;
        result.pairs += c.pairs;
        result.noAngle += c.noAngle;
        result.outOfReach += c.outOfReach;
        result.scanned += c.scanned;
        result.pruned += c.pruned;
        result.tried += c.tried;
        result.kept += c.kept;
        result.rows += c.rows;
        result.bestSafety = std::fmax(result.bestSafety, c.bestSafety);
        result.misses.insert(result.misses.end(), std::make_move_iterator(c.misses.begin()),
            std::make_move_iterator(c.misses.end()));
        for (int i = 0; i < SearchCheckCount; ++i) {
            result.rejected[i] += c.rejected[i];
            result.failed[i] += c.failed[i];
        }
        result.variants.insert(result.variants.end(), std::make_move_iterator(c.variants.begin()),
            std::make_move_iterator(c.variants.end()));
    }
    std::sort(result.variants.begin(), result.variants.end(), Better);
    if (result.variants.size() > space.topN)
        result.variants.resize(space.topN);
    MarkPareto(result.variants);
    // The nearest misses only say something when nothing passed; each worker's are distinct.
    if (result.kept > 0)
        result.misses.clear();
    std::sort(result.misses.begin(), result.misses.end(), Nearer);
    if (result.misses.size() > SearchDefaults.misses)
        result.misses.resize(SearchDefaults.misses);
    if (!result.cancelled && result.tried == 0)
        result.nothing = NothingTried(space, result);
    if (!probing || result.cancelled)
        return result;
    if (result.rows == result.variants.size()) {
        // Every kept variant is among the best: their front is the whole one.
        walk.Report(walk.total);
        return result;
    }
    const TFrontProbe probe(result.variants);
    walk.Run(plan.cells, &probe);
    result.cancelled = walk.Cancelled();
    if (probe.Done())
        walk.Report(walk.total); // the walk ended early
    for (std::size_t i = 0; i < result.variants.size(); ++i)
        if (probe.Beaten(i))
            result.variants[i].pareto = false;
    return result;
}

double TSearchEstimate::Work() const
{
    const double undercutCost = freeCentre ? UndercutFreeCost : UndercutGivenCost;
    return variants + undercutCost * undercut + PairCost * pairs + ScanCost * scanned;
}

TSearchEstimate SearchEstimate(const TSearchSpace& space)
{
    TSearchEstimate e;
    if (CheckSearchSpace(space))
        return e;
    const TPlan plan { &space, SearchModules(space.module), CentreCount(space.centre), 0,
        Ext(space.tolerancePercent.value_or(DefaultRatioTolerance(space.u))) / Ext(100), std::nullopt };
    const double modules = static_cast<double>(plan.modules.size()), centres = static_cast<double>(plan.centres);
    // The pairs counted before any is listed: the integers within the tolerance of z1·u.
    const double u = space.u, allowed = static_cast<double>(plan.tolerance.v) * u;
    double wheels = 0.0;
    for (std::int32_t z1 = space.z1Min; z1 <= space.z1Max; ++z1) {
        const double lo = std::max(1.0, std::ceil(z1 * (u - allowed)) - 1.0);
        const double hi = std::min(double(MaxTeeth), std::floor(z1 * (u + allowed)) + 1.0);
        wheels += std::max(0.0, hi - lo + 1.0);
    }
    e.triples = modules * wheels;
    e.pairs = e.triples * centres;
    if (e.triples > MaxWeighedPairs)
        return e;
    std::vector<std::optional<TShiftRange>> ranges(MaxTeeth + 1);
    const auto range = [&ranges, &space](std::int32_t z) {
        std::optional<TShiftRange>& r = ranges[static_cast<std::size_t>(z)];
        if (!r)
            r = TShiftRange { static_cast<double>(LowestShift(z, space.allowWarnings).v), PointedFromShift(z),
                static_cast<double>(UndercutLimit(z).v) };
        return *r;
    };
    const TCentreChoice& c = space.centre;
    e.freeCentre = c.mode == TCentreMode::Free;
    const double step = space.xStep;
    const bool eachCentre = e.pairs <= MaxEstimatePairs;
    for (const double m : plan.modules)
        for (std::int32_t z1 = space.z1Min; z1 <= space.z1Max; ++z1)
            for (const std::int32_t z2 : WheelTeeth(z1, plan)) {
                const TShiftRange r1 = range(z1), r2 = range(z2);
                const double g1 = GridPoints(r1.lo, r1.hi, step), g2 = GridPoints(r2.lo, r2.hi, step);
                // The undercut grid shifts of each gear (none unless warnings are allowed).
                const double u1 = r1.undercut > r1.lo ? GridPoints(r1.lo, std::min(r1.hi, r1.undercut), step) : 0.0;
                const double u2 = r2.undercut > r2.lo ? GridPoints(r2.lo, std::min(r2.hi, r2.undercut), step) : 0.0;
                if (c.mode == TCentreMode::Free) {
                    e.variants += g1 * g2;
                    e.undercut += std::min(g1 * g2, u1 * g2 + u2 * g1);
                    e.scanned += g1 + g2;
                    continue;
                }
                if (!eachCentre) {
                    // The centre distances between those of the least and the largest shift sum.
                    const double from = CentreOfShiftSum(m, z1 + z2, r1.lo + r2.lo);
                    const double to = CentreOfShiftSum(m, z1 + z2, r1.hi + r2.hi);
                    const double first = std::max(c.aw, from), last = std::min(c.mode == TCentreMode::Range ? c.awMax : c.aw, to);
                    const double taken = !(last >= first) ? 0.0
                        : c.mode == TCentreMode::Range  ? std::floor((last - first) / c.step) + 2.0
                                                         : 1.0;
                    const double points = std::min(taken, centres) * std::min(g1, g2);
                    e.variants += points;
                    e.undercut += std::min(points, std::min(taken, centres) * (u1 + u2));
                    e.scanned += points;
                    continue;
                }
                // x1 on the grid with x1 and x2 = sum − x1 each within its gear's limits.
                for (std::uint64_t a = 0; a < plan.centres; ++a) {
                    const double aw = c.mode == TCentreMode::Given
                        ? c.aw
                        : StoreD(Ext(c.aw) + Ext(static_cast<std::int64_t>(a)) * Ext(c.step));
                    const double sum = ShiftSumAt(m, z1 + z2, aw);
                    if (std::isnan(sum))
                        continue;
                    const double from = std::max(r1.lo, sum - r2.hi), to = std::min(r1.hi, sum - r2.lo);
                    const double points = GridPoints(from, to, step);
                    e.variants += points;
                    if (u1 + u2 > 0.0) // x1 below its limit, or x2 = sum − x1 below its own
                        e.undercut += std::min(points,
                            GridPoints(from, std::min(to, r1.undercut), step) + GridPoints(std::max(from, sum - r2.undercut), to, step));
                    e.scanned += points;
                }
            }
    e.weighed = true;
    return e;
}

TVariantCase EvaluateVariant(const TVariant& v, const std::optional<TLoadInputs>& load)
{
    TVariantCase r;
    TSilentView view;
    GivenGeometry(r.calc, { v.m, v.z1, v.z2, v.x1, v.x2 }, view);
    r.checks = DesignChecks(r.calc);
    if (load)
        r.strength = CalcStrength(r.calc, r.checks, *load);
    r.sliding = SpecificSliding(r.calc);
    return r;
}

bool ToothPointedBeforeTip(double m, std::int32_t z, double x) { return PointedBeforeTip(Ext(m), z, x); }

std::optional<std::pair<std::int64_t, std::int64_t>> UnpointedShiftIndices(double m, std::int32_t z1,
    std::int32_t z2, long double sum, double step, std::int64_t kFrom, std::int64_t kTo, std::uint64_t& calls)
{
    return Unpointed(Ext(m), z1, z2, Ext(sum), Ext(step), kFrom, kTo, calls);
}
