#include "ReportTool.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QString>

#include "Batch.h"
#include "DesignFile.h"
#include "SafeFile.h"
#include "SearchRun.h"
#include "ToolOptions.h"
#include "CaseWriter.h"
#include "SheetTables.h"
#include "DrawingModule.h"
#include "ReportFile.h"
#include "ToolCase.h"
#include "Version.h"

namespace {

// The drawing's file and paper as the module reads them; the reason when they are wrong.
std::optional<QString> CheckDrawing(const TDrawingModuleApi& module, const TOptions& o, int& paper)
{
    if (!module.knownFormat(*o.drawing))
        return QStringLiteral("--drawing takes a file ending in .svg, .pdf or .dxf, not \"%1\"")
            .arg(*o.drawing);
    paper = module.paper(o.paper.value_or(QString()));
    if (paper < 0)
        return QStringLiteral("--paper takes A4, A3, A2 or A1, not \"%1\"").arg(*o.paper);
    return std::nullopt;
}

// The bytes of the drawing of the case that was done; the reason when it cannot be drawn.
std::optional<QString> DrawingBytes(const TDrawingModuleApi& module, int paper, const TOptions& o,
    const TCaseResult& c, QDate date, QList<QPair<QString, QByteArray>>& files)
{
    const TMeshCalc& calc = *c.geometry;
    TDrawingRequest request;
    request.koef = calc.koef;
    request.author = o.in.author;
    request.paper = paper;
    request.tables = CaseSheetTables(c, o.cases.sep);
    request.decimalSeparator = o.cases.sep;
    request.date = date;
    return module.draw(calc, request, *o.drawing, files);
}

TToolResult Refused(TToolResult r, const QString& reason)
{
    r.err += reason.toUtf8() + '\n';
    r.exitCode = ExitRefused;
    return r;
}

// The refusal of a run whose files include one file by two names: the report and a sheet of the
// drawing, or two sheets; nothing when every file is its own.
std::optional<QString> SameFile(const QList<QString>& paths, bool withReport)
{
    const auto same = SameFileIn(paths);
    if (!same)
        return std::nullopt;
    const auto [first, second] = *same;
    const qsizetype sheet = second + (withReport ? 0 : 1); // of the second file, from 1
    const QString file = u'"' + paths[second] + u'"';
    if (withReport && first == 0)
        return sheet == 1 ? QStringLiteral("--output and --drawing name the same file %1").arg(file)
                          : QStringLiteral("--output and --drawing name the same file %1, sheet %2 of the drawing")
                                .arg(file)
                                .arg(sheet);
    return QStringLiteral("--drawing names the same file %1 for sheets %2 and %3")
        .arg(file)
        .arg(first + (withReport ? 0 : 1))
        .arg(sheet);
}

TToolResult UsageError(TToolResult r, const QString& reason)
{
    r.out.clear();
    r.err += UsageError(reason);
    r.exitCode = ExitUsage;
    return r;
}

TToolResult RunOneCase(const TOptions& o, QDate today)
{
    TToolResult r;
    const bool reportToStdout = o.output && *o.output == u"-";
    // The files named on the command line at once; the drawing's other sheets once it is made.
    if (o.output && o.drawing && !reportToStdout) {
        if (const auto same = SameFile({ *o.output, *o.drawing }, true))
            return UsageError(r, *same);
    }
    // The drawing's options are checked before any case runs.
    const TDrawingModuleApi* module = nullptr;
    int paper = -1;
    if (o.drawing) {
        QString reason;
        module = LoadDrawingModule(reason);
        if (!module)
            return Refused(r, MessagePrefix + reason);
        if (const auto wrong = CheckDrawing(*module, o, paper)) {
            r.err = UsageError(*wrong);
            r.exitCode = ExitUsage;
            return r;
        }
    }
    const TCaseResult c = RunCase(o.in, o.cases);
    for (const QString& message : c.messages)
        r.err += message.toUtf8() + '\n';
    r.exitCode = ExitCodeOf(c.status);
    // --output takes the text report; standard output then has none.
    if (!o.output) {
        const auto writer = CaseWriter(o.format, o.cases);
        writer->Append(c);
        r.out = writer->Take();
    }
    if (!c.geometry)
        return r;
    // Every file's bytes first: a report that cannot be encoded or a pair that cannot be drawn
    // writes nothing.
    QList<TFileContent> files;
    try {
        if (o.output) {
            const QByteArray report = EncodeReport(QString::fromUtf8(CaseLines(c, o.cases).Utf8()));
            if (reportToStdout)
                r.out = report;
            else
                files.append({ *o.output, report });
        }
    } catch (const TReportFileError& e) {
        r.out.clear();
        return Refused(r, QString::fromUtf8(e.what()));
    }
    if (module) {
        QList<QPair<QString, QByteArray>> drawing;
        if (const auto wrong = DrawingBytes(*module, paper, o, c, today, drawing)) {
            r.out = reportToStdout ? QByteArray() : r.out;
            return Refused(r, *wrong);
        }
        for (const auto& [path, bytes] : drawing)
            files.append({ path, bytes });
    }
    QList<QString> paths;
    for (const TFileContent& f : files)
        paths.append(f.path);
    if (const auto same = SameFile(paths, o.output && !reportToStdout))
        return UsageError(r, *same);
    // All replaced or none: each file is made in full beside its target first.
    try {
        WriteFilesSafely(files);
    } catch (const TFileWriteError& e) {
        r.out = reportToStdout ? QByteArray() : r.out;
        return Refused(r, QString::fromUtf8(e.what()));
    }
    return r;
}

// Collects both outputs, whole, into a result.
class TCollectingStreams : public TToolStreams {
public:
    explicit TCollectingStreams(TToolResult& r)
        : r_(r)
    {
    }
    bool Out(const QByteArray& bytes) override
    {
        r_.out += bytes;
        return true;
    }
    void Err(const QByteArray& bytes) override { r_.err += bytes; }

private:
    TToolResult& r_;
};

// Writes both outputs of a run and returns its exit code; standard output that cannot take them
// is reported, once, and makes the run fail.
int WriteOutputs(TToolStreams& streams, const QByteArray& out, const QByteArray& err, int exitCode)
{
    const bool written = streams.Out(out);
    streams.Err(err);
    if (written)
        return exitCode;
    streams.Err(CannotWriteStdout);
    return std::max(exitCode, ExitRefused);
}

// Writes the case inputs and settings as the design file of --save-design.
int SaveDesign(const TOptions& o, TToolStreams& streams)
{
    TDesign design;
    design.inputs = o.in;
    design.sep = o.cases.sep;
    design.recalc = o.cases.recalc;
    design.strength = o.cases.strength;
    design.kept = o.designKept;
    try {
        WriteFileSafely(*o.saveDesign, DesignBytes(design));
    } catch (const TFileWriteError& e) {
        streams.Err(QByteArray(e.what()) + '\n');
        return ExitRefused;
    }
    return ExitOk;
}

} // namespace

int RunReportTool(const QStringList& args, TToolStreams& streams)
{
    if (args.value(0) == u"--version")
        return WriteOutputs(streams, "gearmesh-report " GEARMESH_VERSION "\n", {}, ExitOk);
    TOptions o;
    if (const auto wrong = ParseArgs(args, o)) {
        if (o.fileFault) {
            streams.Err(ToolMessage(wrong->toUtf8()));
            return ExitRefused;
        }
        streams.Err(UsageError(*wrong));
        return o.wrongValue ? ExitRefused : ExitUsage;
    }
    if (o.help)
        return WriteOutputs(streams, UsageText(), {}, ExitOk);
    if (o.search.on)
        return RunSearch(o, streams);
    if (o.batch) {
        TBatchSettings s;
        s.path = *o.batch;
        s.format = o.format;
        s.cases = o.cases;
        s.jobs = o.jobs;
        s.encoding = o.encoding;
        return RunBatch(s, streams);
    }
    if (o.saveDesign)
        return SaveDesign(o, streams);
    const TToolResult r = RunOneCase(o, streams.Today());
    return WriteOutputs(streams, r.out, r.err, r.exitCode);
}

TToolResult RunReportTool(const QStringList& args)
{
    TToolResult r;
    TCollectingStreams streams(r);
    r.exitCode = RunReportTool(args, streams);
    return r;
}
