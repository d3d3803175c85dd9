// gearmesh-report --batch over 100,000 cases: the whole run (reading the CSV, the window's
// commands on each case, the output in input order) at 1 and 8 threads, per case; and the
// yardstick of the text batch, the same job as a plain loop with printf (PrintfLoop.h).
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "Batch.h"
#include "DesignChecks.h"
#include "JsonWriter.h"
#include "PrintfLoop.h"
#include "CaseWriter.h"
#include "ReportJson.h"
#include "ReportTool.h"
#include "ToolCase.h"

namespace {

constexpr int CaseCount = 100000;
const char* const Series[] = { "1", "1.25", "1.5", "2", "2.5", "3", "4", "5", "6", "8" };
const char* const Ratios[] = { "1", "1.5", "2", "2.5", "3", "3.15", "4" };

// Centre distances over the module series and the ratios, each case with the scale 5 block;
// about one case in five refuses, as a sweep's would.
QByteArray Sweep()
{
    QByteArray csv = "aw,u,m,koef\n";
    for (int i = 0; i < CaseCount; ++i)
        csv += QByteArray::number(40 + (i / 70) % 400) + ',' + Ratios[i % 7] + ',' + Series[(i / 7) % 10]
            + ",5\n";
    return csv;
}

// The same cases with a load on each: a torque, the speed, the face width and two materials, for
// --strength (the strength table after each report, and the tolerances).
QByteArray LoadSweep()
{
    const char* const materials[] = { "18CrNiMo7-6", "42CrMo4", "C45", "40Х" };
    QByteArray csv = "aw,u,m,koef,torque,speed,width,material1,material2\n";
    for (int i = 0; i < CaseCount; ++i)
        csv += QByteArray::number(40 + (i / 70) % 400) + ',' + Ratios[i % 7] + ',' + Series[(i / 7) % 10] + ",5,"
            + QByteArray::number(20 + i % 900) + ',' + QByteArray::number(300 + i % 2700) + ','
            + QByteArray::number(10 + i % 50) + ',' + materials[i % 4] + ',' + materials[(i / 4) % 4] + '\n';
    return csv;
}

// Counts what the tool writes and keeps none of it.
class TCountingStreams : public TToolStreams {
public:
    bool Out(const QByteArray& bytes) override
    {
        out += bytes.size();
        return true;
    }
    void Err(const QByteArray& bytes) override { err += bytes.size(); }
    qint64 out = 0, err = 0;
};

QString WriteSweep(const char* name, const QByteArray& csv)
{
    static QTemporaryDir dir;
    const QString p = dir.filePath(QString::fromLatin1(name));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(p));
    return p;
}

const QString& SweepFile()
{
    static const QString path = WriteSweep("sweep.csv", Sweep());
    return path;
}

const QString& LoadSweepFile()
{
    static const QString path = WriteSweep("load.csv", LoadSweep());
    return path;
}

void BM_Batch(benchmark::State& state, TOutputFormat format, bool strength = false, bool checks = false)
{
    TBatchSettings s;
    s.path = strength ? LoadSweepFile() : SweepFile();
    s.cases.strength = strength;
    s.cases.checks = checks;
    s.format = format;
    s.jobs = static_cast<int>(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        TCountingStreams streams;
        benchmark::DoNotOptimize(RunBatch(s, streams));
        bytes = streams.out;
    }
    state.counters["per_case"] = benchmark::Counter(
        CaseCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cases_per_s"]
        = benchmark::Counter(CaseCount, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB_out"] = double(bytes) / 1e6;
}

// Keeps what the tool writes.
class TKeepingStreams : public TToolStreams {
public:
    bool Out(const QByteArray& bytes) override
    {
        out += bytes;
        return true;
    }
    void Err(const QByteArray& bytes) override { err += bytes; }
    QByteArray out, err;
};

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// The lines of the printf loop's text that differ from the batch's (printf rounds an exact tie to
// even, the report away from zero), or -1 when the two have not the same number of lines.
double LinesDiffering()
{
    TBatchSettings s;
    s.path = SweepFile();
    s.format = TOutputFormat::Text;
    TKeepingStreams batch;
    RunBatch(s, batch);
    char* text = nullptr;
    std::size_t size = 0;
    {
        TFile in(std::fopen(qPrintable(SweepFile()), "r"));
        TFile out(open_memstream(&text, &size));
        PrintfLoop(in.get(), out.get());
    }
    const QList<QByteArray> want = batch.out.split('\n');
    const QList<QByteArray> got = QByteArray(text, qsizetype(size)).split('\n');
    std::free(text);
    if (want.size() != got.size())
        return -1;
    qsizetype differing = 0;
    for (qsizetype i = 0; i < want.size(); ++i)
        differing += want[i] != got[i];
    return double(differing);
}

// The same cases as BM_Batch/text, read, computed and printed to /dev/null by the printf loop.
void BM_PrintfLoop(benchmark::State& state)
{
    const double differing = LinesDiffering();
    TFile sink(std::fopen("/dev/null", "w"));
    std::size_t rows = 0;
    for (auto _ : state) {
        TFile in(std::fopen(qPrintable(SweepFile()), "r"));
        rows = PrintfLoop(in.get(), sink.get());
    }
    if (rows != CaseCount)
        state.SkipWithError("the printf loop did not read every row");
    state.counters["per_case"] = benchmark::Counter(
        CaseCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lines_differing"] = differing;
}
BENCHMARK(BM_PrintfLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of a JSON case beyond a text case, on the results of the sweep's first cases run
// beforehand: the design checks alone, the case's object (the checks computed in it), and for
// comparison the text case's copying of its report into the output.
const std::vector<TCaseResult>& SweepResults()
{
    static const std::vector<TCaseResult> results = [] {
        constexpr int Count = 64; // their records and texts stay in the nearest caches
        std::vector<TCaseResult> r;
        r.reserve(Count);
        // Every 195th row of the sweep, the same mix of cases.
        for (int row = 0; row < Count * 195; row += 195) {
            const int i = row % CaseCount;
            TCaseInputs in;
            in.aw = QString::number(40 + (i / 70) % 400);
            in.u = QString::fromLatin1(Ratios[i % 7]);
            in.m = QString::fromLatin1(Series[(i / 7) % 10]);
            in.koef = QStringLiteral("5");
            r.push_back(RunCase(in, TCaseSettings {}));
        }
        return r;
    }();
    return results;
}

enum class TCasePart { Checks, Json, Text };

void BM_CasePart(benchmark::State& state, TCasePart part)
{
    const std::vector<TCaseResult>& results = SweepResults();
    // The output of a chunk of cases at a time, its room kept, as a batch chunk's is reserved.
    constexpr std::size_t ChunkCases = 256;
    QByteArray out;
    out.reserve(qsizetype(ChunkCases) * 4096);
    for (auto _ : state) {
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (i % ChunkCases == 0)
                out.resize(0);
            const TCaseResult& r = results[i];
            switch (part) {
            case TCasePart::Checks:
                if (r.geometry)
                    benchmark::DoNotOptimize(DesignChecks(*r.geometry));
                break;
            case TCasePart::Json:
                AppendCaseJson(out, r, 1);
                out += '\n';
                break;
            case TCasePart::Text:
                out.append(CaseLines(r, TCaseSettings {}).Utf8());
                break;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_case"] = benchmark::Counter(double(results.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The record's doubles of those cases, each written as a JSON number: the numbers' share of a
// JSON case alone.
void BM_JsonNumbers(benchmark::State& state)
{
    std::vector<double> numbers;
    for (const TCaseResult& r : SweepResults()) {
        for (const TRecordDoubleField& field : RecordDoubleFields()) {
            if (std::isfinite(r.record.*field.second))
                numbers.push_back(r.record.*field.second);
        }
    }
    std::vector<char> out(numbers.size() * JsonNumberRoom);
    for (auto _ : state) {
        char* p = out.data();
        for (const double v : numbers)
            p = PutJsonNumber(p, v);
        benchmark::DoNotOptimize(p);
    }
    state.counters["per_number"] = benchmark::Counter(
        double(numbers.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JsonNumbers);

BENCHMARK_CAPTURE(BM_CasePart, checks, TCasePart::Checks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CasePart, json, TCasePart::Json)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CasePart, text, TCasePart::Text)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Batch, text, TOutputFormat::Text)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// With the check tables: the text of what a JSON case holds (the report, the record's
// numbers and the checks).
BENCHMARK_CAPTURE(BM_Batch, text_checks, TOutputFormat::Text, false, true)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Batch, text_strength, TOutputFormat::Text, true)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Batch, csv, TOutputFormat::Csv)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Batch, csv_strength, TOutputFormat::Csv, true)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Batch, json, TOutputFormat::Json)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
