// Latency of "Перерасчет" and "Выбор" as the report grows: one click per
// iteration, timed from the click until every event it caused has been
// handled, the memo's repaint included.
#include <cstdint>

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "BenchWindow.h"

namespace {

// Clicks `button` once per iteration; between iterations (untimed) the lines
// it appended are removed, so every click finds the same memo. With `events`
// false only the handler is timed, and the events it caused are handled
// untimed.
void TimeClick(benchmark::State& state, QPushButton* TForm1::*button, int appended, bool events = true)
{
    TBenchWindow& w = WindowWithLines(static_cast<int>(state.range(0)));
    if (!w.Fault().isEmpty()) {
        state.SkipWithError(w.Fault().toStdString().c_str());
        return;
    }
    QPushButton* b = w.Form().*button;
    const int before = w.Lines();
    w.TakeUnexpectedBox();
    w.TakePaints();
    std::int64_t paints = 0;
    for (auto _ : state) {
        b->click();
        if (events)
            TBenchWindow::Settle();
        state.PauseTiming();
        if (!events)
            TBenchWindow::Settle();
        paints += w.TakePaints();
        const QString box = w.TakeUnexpectedBox();
        if (!box.isEmpty()) {
            state.SkipWithError(("message box: " + box).toStdString().c_str());
            state.ResumeTiming();
            break;
        }
        if (w.Lines() != before + appended) {
            state.SkipWithError("the command did not append its block");
            state.ResumeTiming();
            break;
        }
        w.TruncateTo(before);
        w.TakePaints();
        state.ResumeTiming();
    }
    state.counters["memo_lines"] = before;
    state.counters["window_MiB"] = w.BuildMiB();
    // Shows that the repaint falls inside the timed part.
    if (events)
        state.counters["paints_per_click"]
            = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
}

void BM_Recalculation(benchmark::State& state) { TimeClick(state, &TForm1::btRecalculation, 12); }
void BM_CoefChoice(benchmark::State& state) { TimeClick(state, &TForm1::btCoefChoice, 10); }

void BM_RecalculationHandler(benchmark::State& state)
{
    TimeClick(state, &TForm1::btRecalculation, 12, false);
}
void BM_CoefChoiceHandler(benchmark::State& state) { TimeClick(state, &TForm1::btCoefChoice, 10, false); }

const auto Sizes = [](benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(150000)->Unit(benchmark::kMicrosecond)->UseRealTime();
};
BENCHMARK(BM_Recalculation)->Apply(Sizes);
BENCHMARK(BM_CoefChoice)->Apply(Sizes);
BENCHMARK(BM_RecalculationHandler)->Apply(Sizes);
BENCHMARK(BM_CoefChoiceHandler)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
