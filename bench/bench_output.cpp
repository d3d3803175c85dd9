// Saving and printing a long report: the memo's text to the report file, the
// memo's shown lines, and those lines printed to a PDF file. The memo is
// filled through the window's buttons, as a long session fills it.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "BenchWindow.h"
#include "ReportFile.h"
#include "ReportPrinter.h"

namespace {

// The window for the benchmark's memo size, or null (the benchmark skipped)
// when it could not be filled.
TBenchWindow* Window(benchmark::State& state)
{
    TBenchWindow& w = WindowWithLines(static_cast<int>(state.range(0)));
    if (w.Fault().isEmpty())
        return &w;
    state.SkipWithError(w.Fault().toStdString().c_str());
    return nullptr;
}

void BM_MemoText(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Form().mmOutPut->toPlainText());
    state.counters["memo_lines"] = w.Lines();
}

void BM_EncodeReport(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    const QString text = w.Form().mmOutPut->toPlainText();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeReport(text));
    state.SetBytesProcessed(state.iterations() * EncodeReport(text).size());
    state.counters["memo_lines"] = w.Lines();
}

// Encoding, writing and replacing the file; the memo's text is taken once.
void BM_WriteReportFile(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    const QString text = w.Form().mmOutPut->toPlainText();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    for (auto _ : state)
        WriteReportFile(path, text);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["memo_lines"] = w.Lines();
}

// The whole "Сохранить": the save dialog shown and answered with a path at
// once, the memo's text, encoding, writing. The dialog exists already (the
// window creates it); its first showing falls into the first iteration.
void BM_SaveClick(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    TForm1& form = w.Form();
    if (!form.btSave->isEnabled()) {
        state.SkipWithError("\"Сохранить\" is disabled");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    const qint64 expected = EncodeReport(form.mmOutPut->toPlainText()).size();
    w.TakeUnexpectedBox();
    for (auto _ : state) {
        bool answered = false;
        // Runs inside the dialog's event loop, once it is shown.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->selectFile(path);
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            static_cast<QDialog*>(dialog)->accept(); // virtual: QFileDialog checks the name
            answered = true;
        });
        form.btSave->click();
        state.PauseTiming();
        const QString box = w.TakeUnexpectedBox();
        if (!answered || !box.isEmpty() || QFileInfo(path).size() != expected) {
            state.SkipWithError(
                box.isEmpty() ? "the report was not saved" : ("message box: " + box).toUtf8());
            state.ResumeTiming();
            break;
        }
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["memo_lines"] = w.Lines();
}

// The memo's lines as shown, with the layouts the memo already holds: every
// appended block was painted once, so a long session leaves all laid out.
void BM_ShownLinesLaidOut(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    const QPlainTextEdit& memo = *w.Form().mmOutPut;
    (void)ShownLines(memo);
    qsizetype shown = 0;
    for (auto _ : state)
        shown = ShownLines(memo).size();
    state.counters["memo_lines"] = w.Lines();
    state.counters["shown_lines"] = static_cast<double>(shown);
}

// The same after the layouts were dropped (untimed), as after a change of
// the memo's font or width: every block is laid out again.
void BM_ShownLinesFresh(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    QPlainTextEdit& memo = *w.Form().mmOutPut;
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        memo.document()->markContentsDirty(0, memo.document()->characterCount());
        TBenchWindow::Settle();
        state.ResumeTiming();
        shown = ShownLines(memo).size();
    }
    state.counters["memo_lines"] = w.Lines();
    state.counters["shown_lines"] = static_cast<double>(shown);
}

// The page layout and drawing of the shown lines on a high-resolution PDF
// printer, the file written when the job ends; ShownLines is not included.
void BM_PrintOnPdf(benchmark::State& state)
{
    TBenchWindow* window = Window(state);
    if (!window)
        return;
    TBenchWindow& w = *window;
    const QPlainTextEdit& memo = *w.Form().mmOutPut;
    const QStringList lines = ShownLines(memo);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        PrintOn(printer, memo.font(), lines);
    }
    state.counters["shown_lines"] = static_cast<double>(lines.size());
    state.counters["pdf_MiB"] = static_cast<double>(QFileInfo(path).size()) / (1 << 20);
}

const auto Sizes = [](benchmark::internal::Benchmark* b) {
    b->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond)->UseRealTime();
};

BENCHMARK(BM_MemoText)->Apply(Sizes);
BENCHMARK(BM_EncodeReport)->Apply(Sizes);
BENCHMARK(BM_WriteReportFile)->Apply(Sizes);
BENCHMARK(BM_SaveClick)->Apply(Sizes);
BENCHMARK(BM_ShownLinesLaidOut)->Apply(Sizes);
BENCHMARK(BM_ShownLinesFresh)->Apply(Sizes);
BENCHMARK(BM_PrintOnPdf)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
