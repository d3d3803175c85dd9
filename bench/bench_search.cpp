// The design-space search: variants evaluated per second (geometry, every design
// check and the strength) at 1 and 8 threads, and the wall time of the search a
// designer runs most, one module and one centre distance over z1 8 … 60. Ranked by
// the sliding, the one-centre search walks the space a second time for the front. A range of
// centre distances that no pair reaches measures the cost of a pair set up at one, for the
// weights of SearchEstimate. Both searches again with warnings allowed. Last, the three spaces
// a designer types on the command line (no load, ranked by the contact ratio), with their goals
// on 8 threads: one aw (50 ms), an aw range over both module rows (2 s), the centre free (3 s).
#include <benchmark/benchmark.h>

#include "Search.h"

namespace {

TLoadInputs Load(double m)
{
    TLoadInputs in;
    in.torque = 0.6 * m * m * m; // a load about half the variants carry
    in.speed = 1500;
    in.width = 10 * m;
    in.gear[0].material = "18CrNiMo7-6";
    in.gear[1].material = "42CrMo4";
    return in;
}

// Module 2, aw 125, u 3.15, z1 8 … 60, x1 step 0.01, the best 100 kept.
TSearchSpace OneCentre()
{
    TSearchSpace s;
    s.module.value = 2;
    s.centre.aw = 125;
    s.u = 3.15;
    s.xStep = 0.01;
    s.load = Load(2);
    s.rankBy = TRankBy::Safety;
    s.topN = 100;
    return s;
}

// The centre distance free: x1 and x2 on a grid of 0.02, module 3, u 2, z1 12 … 40, the best 100 kept.
TSearchSpace FreeCentre()
{
    TSearchSpace s;
    s.module.value = 3;
    s.centre.mode = TCentreMode::Free;
    s.u = 2;
    s.z1Min = 12;
    s.z1Max = 40;
    s.xStep = 0.02;
    s.load = Load(3);
    s.rankBy = TRankBy::Safety;
    s.topN = 100;
    return s;
}

void Run(benchmark::State& state, const TSearchSpace& space)
{
    const int threads = static_cast<int>(state.range(0));
    TSearchResult r;
    for (auto _ : state) {
        r = Search(space, threads);
        benchmark::DoNotOptimize(r);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["evaluated/s"] = benchmark::Counter(double(r.tried) * n, benchmark::Counter::kIsRate);
    state.counters["evaluated"] = double(r.tried);
    state.counters["strength"] = double(r.kept + r.rejected[int(TSearchCheck::StrengthSH)]
        + r.rejected[int(TSearchCheck::StrengthSF)] + r.rejected[int(TSearchCheck::Strength)]);
    state.counters["pruned"] = double(r.pruned);
    state.counters["kept"] = double(r.kept);
    state.counters["scanned"] = double(r.scanned);
    state.counters["pairs/s"] = benchmark::Counter(double(r.pairs) * n, benchmark::Counter::kIsRate);
}

void BM_SearchOneCentre(benchmark::State& state) { Run(state, OneCentre()); }
BENCHMARK(BM_SearchOneCentre)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchOneCentreBySliding(benchmark::State& state)
{
    TSearchSpace s = OneCentre();
    s.rankBy = TRankBy::Sliding;
    Run(state, s);
}
BENCHMARK(BM_SearchOneCentreBySliding)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchFreeCentre(benchmark::State& state) { Run(state, FreeCentre()); }
BENCHMARK(BM_SearchFreeCentre)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both spaces with warnings allowed: the shifts start below the undercut limits, and each
// undercut tooth costs its flank start (the tip rounding's path against the involute).
void BM_SearchOneCentreWithWarnings(benchmark::State& state)
{
    TSearchSpace s = OneCentre();
    s.allowWarnings = true;
    Run(state, s);
}
BENCHMARK(BM_SearchOneCentreWithWarnings)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchFreeCentreWithWarnings(benchmark::State& state)
{
    TSearchSpace s = FreeCentre();
    s.allowWarnings = true;
    Run(state, s);
}
BENCHMARK(BM_SearchFreeCentreWithWarnings)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Module 3, u 2, z1 8 … 60, aw 1000 … 2000 by 0.1: 1.8 million pairs set up, none reaching its aw.
void BM_SearchUnreachedCentres(benchmark::State& state)
{
    TSearchSpace s;
    s.module.value = 3;
    s.centre = { TCentreMode::Range, 1000, 2000, 0.1 };
    s.u = 2;
    Run(state, s);
}
BENCHMARK(BM_SearchUnreachedCentres)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tool's defaults: no load, ranked by the contact ratio, z1 8 … 60, x step 0.01.
TSearchSpace Designer()
{
    TSearchSpace s;
    s.xStep = 0.01;
    s.rankBy = TRankBy::ContactRatio;
    return s;
}

// --search --aw 100 --u 3.15 --m 2.5
void BM_SearchDesignerOneCentre(benchmark::State& state)
{
    TSearchSpace s = Designer();
    s.module.value = 2.5;
    s.centre.aw = 100;
    s.u = 3.15;
    Run(state, s);
}
BENCHMARK(BM_SearchDesignerOneCentre)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// --search --m-series 2 --m-range 1,20 --aw-range 100,300,5 --u 2 --u-tolerance 4 --z1-range 8,60:
// 35 modules, 41 centre distances, 3.7 million variants evaluated and 2·10⁹ grid shifts pruned.
void BM_SearchDesignerCentreRange(benchmark::State& state)
{
    TSearchSpace s = Designer();
    s.module = { TModuleSource::BothRows, 0.0, 1.0, 20.0 };
    s.centre = { TCentreMode::Range, 100, 300, 5 };
    s.u = 2;
    s.tolerancePercent = 4;
    Run(state, s);
}
BENCHMARK(BM_SearchDesignerCentreRange)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// --search --m 2.5 --u 3.15 --x-step 0.02, the centre free (at the default step 0.01 the tool
// refuses it, four times the work).
void BM_SearchDesignerFreeCentre(benchmark::State& state)
{
    TSearchSpace s = Designer();
    s.module.value = 2.5;
    s.centre.mode = TCentreMode::Free;
    s.u = 3.15;
    s.xStep = 0.02;
    Run(state, s);
}
BENCHMARK(BM_SearchDesignerFreeCentre)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
