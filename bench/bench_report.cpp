// Composing the report and its two number formats; reading long number texts.
#include <benchmark/benchmark.h>

#include "Format.h"
#include "MeshCalc.h"
#include "ReportBlocks.h"
#include "ReportFile.h"
#include "TextToFloat.h"

namespace {

struct QuietView : TMeshView {
    void ShowMessage(const std::string&) override { }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc&) override { }
};

TMeshCalc DefaultCalculation()
{
    QuietView view;
    TMeshCalc calc;
    calc.aw = 195;
    calc.u = 2;
    calc.m = 8;
    SelectToothNumbers(calc, view);
    CalcGeometry(calc, view);
    calc.koef = 5;
    return calc;
}

// The four blocks of one report: header, results, recalculation marker and scaled block.
void BM_WholeReport(benchmark::State& state)
{
    const TMeshCalc calc = DefaultCalculation();
    const QString author = QStringLiteral("Автор"), aw = QStringLiteral("195"), m = QStringLiteral("8"),
                  u = QStringLiteral("2");
    for (auto _ : state) {
        QStringList lines = HeaderBlock(author, aw, m, u);
        lines += ResultsBlock(calc, u'.');
        lines += RecalcMarker();
        lines += ScaledBlock(calc, calc.koef, u'.');
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_WholeReport);

void BM_FormatFixed(benchmark::State& state)
{
    long double v = 120.280655461L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(FormatFixed(v, 5, 2, u'.'));
    }
}
BENCHMARK(BM_FormatFixed);

void BM_FormatGeneral(benchmark::State& state)
{
    long double v = 0.0209099010403965L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(FormatGeneral(v, 5, 1, u'.'));
    }
}
BENCHMARK(BM_FormatGeneral);

// A number text of n digits: the time must grow linearly with n.
void BM_TextToFloatDigits(benchmark::State& state)
{
    const QString text = QStringLiteral("1.") + QString(state.range(0), u'3');
    for (auto _ : state)
        benchmark::DoNotOptimize(TextToFloat(text, u'.'));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextToFloatDigits)->RangeMultiplier(16)->Range(1 << 8, 1 << 20)->Complexity(benchmark::oN);

// The saved bytes of a report of 26 lines.
void BM_EncodeReport(benchmark::State& state)
{
    const TMeshCalc calc = DefaultCalculation();
    QStringList lines = HeaderBlock(QStringLiteral("Автор"), "195", "8", "2");
    lines += ResultsBlock(calc, u'.');
    lines += ScaledBlock(calc, calc.koef, u'.');
    const QString memo = u'\n' + lines.join(u'\n') + u'\n';
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeReport(memo));
}
BENCHMARK(BM_EncodeReport);

} // namespace
