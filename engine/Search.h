#pragma once
// The design-space search: every pair of a space of modules, centre distances,
// tooth numbers and profile shifts is evaluated as a given pair (CalcGivenPair,
// DesignChecks and, with a load, CalcStrength); those that pass every check and
// carry the load are kept and ranked.
//
// A variant is m, z1, z2, x1, x2 as doubles; its centre distance is what
// CalcGivenPair computes from them, so the single-case path reproduces every
// kept variant exactly. With a centre distance asked, x1 runs on the multiples
// of the step and x2 = (x1 + x2 of the asked aw, unrounded) − x1, rounded once
// to a double: the variant's aw then differs from the asked one by the
// rounding of x2 alone (of the order of 10⁻¹⁴ mm), and a variant further than
// the tolerance from it is rejected as "centre_distance". With the centre
// distance free, x1 and x2 both run on the grid.
//
// The shifts run between the limits nothing outside can pass: the undercut
// limit from below, and from above the shift at which the tooth is pointed
// already on the smallest tip circle that lets the contact ratio reach 1 with
// no interference at the gear's own root (docs/search.md shows it). Variants
// outside are counted as pruned, never evaluated.
//
// Memory is bounded whatever the space: the best topN are kept, the rest only
// counted. The result does not depend on the thread count: variants are
// ranked by a total order (criterion, the Pareto front's objectives, then m,
// z1, z2, x1, x2, aw). Ranked by a criterion that can put a dominating variant
// after the one it dominates (sliding, ratio deviation), the space is walked a
// second time to mark the front among all kept variants.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DesignChecks.h"
#include "InputDomains.h"
#include "Sliding.h"
#include "Strength.h"

// The preferred modules of ISO 54 and ГОСТ 9563, mm (docs/search.md gives the source).
inline constexpr double ModuleRow1[] = { 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 32, 40, 50 };
inline constexpr double ModuleRow2[]
    = { 1.125, 1.375, 1.75, 2.25, 2.75, 3.5, 4.5, 5.5, 7, 9, 11, 14, 18, 22, 28, 36, 45 };

enum class TModuleSource {
    Value, // the one value `value`
    FirstRow, // the first row within [min, max]
    BothRows, // both rows within [min, max]
};

// The upper end of the rows when no range bounds them.
inline constexpr double AnyModule = 1e9;

struct TModuleChoice {
    TModuleSource source = TModuleSource::Value;
    double value = 0.0;
    double min = 0.0, max = AnyModule;
};

enum class TCentreMode {
    Given, // aw
    Range, // aw, aw + step, … up to awMax
    Free, // from the shifts
};

struct TCentreChoice {
    TCentreMode mode = TCentreMode::Given;
    double aw = 0.0;
    double awMax = 0.0;
    double step = 0.0;
    double tolerance = 1e-6; // mm: the variant's aw against the asked one
};

enum class TRankBy {
    Safety, // the smallest of SH/SHmin and SF/SFmin of both gears, largest first (needs a load)
    ContactRatio, // εα, largest first
    Size, // the smallest aw, then the smallest m
    Sliding, // the smallest | |ϑ1(A)| − |ϑ2(E)| |
    RatioDeviation, // the smallest |z2/z1 − u| / u
};

// What a rejected variant is counted under: its first error among the design checks in the order
// of CheckSlots (CheckSlotOf), else its first failing warning; then these.
enum class TSearchCheck : int {
    CentreDistance = int(CheckSlotCount), // the variant's aw further than the tolerance from the asked one
    Strength, // the strength refused (arithmetic beyond the formulas' range)
    StrengthSH, // SH < SHmin of a gear
    StrengthSF, // SF < SFmin of a gear
    Count,
};
inline constexpr int SearchCheckCount = static_cast<int>(TSearchCheck::Count);
inline constexpr int DesignCheckCount = static_cast<int>(CheckSlotCount);

// The names the JSON report gives the checks, per gear with _1 and _2.
inline constexpr std::array<const char*, SearchCheckCount> SearchCheckName = [] {
    std::array<const char*, SearchCheckCount> names {};
    for (int i = 0; i < DesignCheckCount; ++i)
        names[std::size_t(i)] = CheckSlots[std::size_t(i)].name.data();
    names[std::size_t(TSearchCheck::CentreDistance)] = "centre_distance";
    names[std::size_t(TSearchCheck::Strength)] = "strength";
    names[std::size_t(TSearchCheck::StrengthSH)] = "strength_SH";
    names[std::size_t(TSearchCheck::StrengthSF)] = "strength_SF";
    return names;
}();

// Limits of the space that keep the memory and the work of one pair bounded.
inline constexpr std::size_t MaxTopN = 10000;
inline constexpr double MinShiftStep = ShiftStepDomain.min;
inline constexpr int MaxThreads = 256;

// The values the search takes for its inputs, both ends included, those of a single case: a
// value outside (NaN too) is refused before any arithmetic.
struct TSearchDomain {
    const char* name; // as the message names it
    const TInputDomain& range;
};
inline constexpr TSearchDomain SearchModuleDomain { "модуль m", ModuleDomain };
inline constexpr TSearchDomain SearchCentreDomain { "межосевое расстояние aw", CentreDistanceDomain };
inline constexpr TSearchDomain SearchRatioDomain { "передаточное число u", RatioDomain };
inline constexpr TSearchDomain SearchShiftStepDomain { "шаг смещения x", ShiftStepDomain };
inline constexpr TSearchDomain SearchShiftDomain1 { "коэффициент смещения x1", ShiftDomain };
inline constexpr TSearchDomain SearchShiftDomain2 { "коэффициент смещения x2", ShiftDomain };

// What a space takes where its inputs say nothing: the tool's options and the search window
// start from these.
struct TSearchDefaults {
    int z1Min = 8, z1Max = 60;
    double xStep = 0.01;
    std::size_t topN = 20;
    std::size_t misses = 5; // the nearest misses of a search that keeps nothing
};
inline constexpr TSearchDefaults SearchDefaults;

// The shifts a user allows a gear, both ends included.
struct TShiftWindow {
    double min = 0.0, max = 0.0;
    bool Holds(double x) const { return x >= min && x <= max; }
};

struct TSearchSpace {
    TModuleChoice module;
    TCentreChoice centre;
    double u = 0.0; // asked gear ratio
    std::optional<double> tolerancePercent; // of u; default DefaultRatioTolerance(u)
    int z1Min = SearchDefaults.z1Min, z1Max = SearchDefaults.z1Max;
    double xStep = SearchDefaults.xStep;
    bool allowWarnings = false; // keep variants whose checks warn (never those with an error)
    // The shifts of each gear within these (the grid points outside are pruned); none: all.
    std::optional<TShiftWindow> x1Range, x2Range;
    std::optional<TLoadInputs> load; // strength and SH ≥ SHmin, SF ≥ SFmin when given
    TRankBy rankBy = TRankBy::ContactRatio;
    std::size_t topN = SearchDefaults.topN; // rows, at most MaxTopN
    // Every grid point a row; else one row per pair (m, z1, z2, asked aw): its best variant by the
    // criterion (with the centre free, one per m, z1, z2).
    bool allShifts = false;
};

// The criterion a search takes when none is asked: with a load the safety; without, at one asked
// aw the balanced specific sliding (the classic choice of the split), else the size.
TRankBy DefaultRankBy(TCentreMode centre, bool load);

// The gear-ratio tolerance of ГОСТ 2185 practice, percent: 2.5 up to u = 4.5, 4 above.
double DefaultRatioTolerance(double u);

// The modules of the choice, ascending.
std::vector<double> SearchModules(const TModuleChoice& choice);

struct TVariant {
    double m = 0.0;
    std::int32_t z1 = 0, z2 = 0;
    double x1 = 0.0, x2 = 0.0;
    double aw = 0.0; // as CalcGivenPair computes it
    double awAsked = 0.0; // NaN when the centre distance is free
    std::array<TCheckStatus, DesignCheckCount> status {}; // in CheckSlots order
    double eps = 0.0;
    bool strength = false; // SH and SF computed
    std::array<double, 2> SH { NotComputed, NotComputed }, SF { NotComputed, NotComputed };
    TSliding sliding;
    double ratio = 0.0; // z2/z1
    double uDeviation = 0.0; // (z2/z1 − u) / u
    double safety = NotComputed; // the smallest of SH/SHmin and SF/SFmin of both gears, with a load
    double score = 0.0; // the criterion, smaller is better
    bool pareto = false; // undominated on (min SF, min SH, εα, aw) among all kept variants
};

// A rejected variant and how far its worst check is from passing: a variant of a search that
// keeps nothing, to show how near it came.
struct TMiss {
    TVariant variant; // its checks' statuses, aw, εα and, when computed, SH, SF and safety
    int check = 0; // the worst, indexed as SearchCheckName
    // How far the check's quantity is from the bound it must meet, in units of m for a length
    // (x, sa, ρ, c, jt, dW), else of the quantity (εα, SH/SHmin, SF/SFmin); infinity when it
    // could not be evaluated.
    double shortfall = 0.0;
};

struct TSearchResult {
    std::optional<std::string> error; // the space makes no sense: nothing searched
    bool cancelled = false;
    // Why no variant was evaluated, when none was and the search ran to its end.
    std::optional<std::string> nothing;
    std::uint64_t pairs = 0; // (m, aw, z1, z2) searched
    std::uint64_t noAngle = 0; // of them, at an asked aw with no working angle
    std::uint64_t outOfReach = 0; // at an asked aw their shifts within the limits cannot reach
    std::uint64_t scanned = 0; // grid shifts looked at, pruned or evaluated
    std::uint64_t pruned = 0; // variants outside the shift limits, not evaluated (counted, not scanned)
    std::uint64_t tried = 0; // variants evaluated
    std::uint64_t kept = 0; // variants that passed, all of them
    std::uint64_t rows = 0; // the rows they make: pairs with a kept variant, or kept with allShifts
    // Rejected variants under the first check that fails, indexed as SearchCheckName;
    // tried = kept + their sum.
    std::array<std::uint64_t, SearchCheckCount> rejected {};
    // Variants failing each check, whatever else fails.
    std::array<std::uint64_t, SearchCheckCount> failed {};
    std::vector<TVariant> variants; // the best topN rows, best first
    // With a load: the largest safety of the variants whose strength was computed (NaN for none).
    double bestSafety = NotComputed;
    // When nothing was kept: the variants whose worst check is least short, distinct as the rows,
    // nearest first (at most SearchDefaults.misses).
    std::vector<TMiss> misses;
};

// The first input that makes the space meaningless, or nothing.
std::optional<std::string> CheckSearchSpace(const TSearchSpace& space);

// Runs the search on `threads` threads (1 … MaxThreads). `cancel`, when set,
// stops it within one variant per thread; the result then says cancelled and
// holds what was done. `progress` is called from the workers, serialized, with
// the (m, aw, z1) cells done and their total. Never throws on bad input (the
// error says why), nor on an arithmetic fault of a variant (a rejection).
TSearchResult Search(const TSearchSpace& space, int threads, const std::atomic<bool>* cancel = nullptr,
    std::function<void(std::uint64_t done, std::uint64_t total)> progress = {});

// The work of a search, counted from the shift limits alone, never below what Search does.
struct TSearchEstimate {
    bool weighed = false; // false: the space is meaningless, or has more than MaxWeighedPairs pairs
    double triples = 0.0; // (m, z1, z2)
    double pairs = 0.0; // (m, aw, z1, z2), each set up once
    double scanned = 0.0; // grid shifts looked at
    double variants = 0.0; // evaluated at most
    double undercut = 0.0; // of those, with a gear below its undercut limit (warnings allowed)
    bool freeCentre = false; // the centre distance free: the undercut variants are screened
    // In variant evaluations: each pair and each scanned shift costs a fraction of one, a variant
    // with an undercut gear more than one.
    double Work() const;
};

// The most (m, z1, z2) the estimate weighs one by one; a space of more is not weighed.
inline constexpr double MaxWeighedPairs = 2e6;

// For every pair (m, aw, z1, z2) the grid shifts with each gear between its lowest shift and
// the shift from which it is pointed for good, x2 from x1 when aw is given. Close to the variants
// evaluated where the pointed tips prune little inside those limits. A space of more than 10⁷
// pairs and centre distances is bounded coarsely. Takes at most a second or so.
TSearchEstimate SearchEstimate(const TSearchSpace& space);

// The variant evaluated by the single-case path: CalcGivenPair, DesignChecks,
// CalcStrength (with a load), SpecificSliding. Its status, eps, SH, SF and sliding
// are those Search stores. For the tests and for showing a variant.
struct TVariantCase {
    TMeshCalc calc;
    TDesignChecks checks;
    std::optional<TStrengthResult> strength;
    TSliding sliding;
};
TVariantCase EvaluateVariant(const TVariant& variant, const std::optional<TLoadInputs>& load);

// The bound behind the shifts' upper limit, for the tests: a tooth of m, z, x pointed already on
// the smallest tip circle of a passing pair. Throws TFloatFault on a fault of its arithmetic.
bool ToothPointedBeforeTip(double m, std::int32_t z, double x);
// The grid indices k in [kFrom, kTo] at which neither tooth is pointed so, x1 = k·step and
// x2 = sum − x1 rounded once, as [first, last] (empty when last < first), found by bisection with
// `calls` counting the bounds made; nothing when the bound's arithmetic faults. For the tests:
// at an asked centre distance the search evaluates these indices and no others.
std::optional<std::pair<std::int64_t, std::int64_t>> UnpointedShiftIndices(double m, std::int32_t z1,
    std::int32_t z2, long double sum, double step, std::int64_t kFrom, std::int64_t kTo, std::uint64_t& calls);
