#include "ReportTool.h"

#include <optional>

#include <QString>

#include "Batch.h"
#include "CheckTables.h"
#include "DrawingModule.h"
#include "ReportFile.h"
#include "ToolCase.h"
#include "Version.h"

namespace {

const char* const Usage
    = "usage: gearmesh-report --aw TEXT --u TEXT --m TEXT [--author TEXT] [--z1 N] [--z2 N]\n"
      "                       [--ksi1 TEXT] [--recalc] [--koef TEXT] [--sep C] [--checks]\n"
      "                       [--format text|json] [--output FILE] [--drawing FILE [--paper P]]\n"
      "       gearmesh-report --batch FILE [--format text|json|csv] [--jobs N] [--recalc]\n"
      "                       [--sep C] [--checks]\n"
      "       gearmesh-report --help | --version\n"
      "\n"
      "Writes the report of one calculation of a spur gear pair, as the window writes it after\n"
      "\"Ввод\" and \"Расчет\" on an empty report.\n"
      "\n"
      "  --aw, --u, --m TEXT  centre distance, gear ratio and module, as typed into the window\n"
      "  --author TEXT        the author of the calculation (default \"Автор\")\n"
      "  --z1 N, --z2 N       then set the tooth numbers and distribute the shift for the new pair\n"
      "  --ksi1 TEXT          then type TEXT as ksi1\n"
      "  --recalc             then recalculate (implied by --z1, --z2 and --ksi1)\n"
      "  --koef TEXT          then append the dimensions scaled by TEXT\n"
      "  --sep C              the decimal separator for reading and writing (default \".\")\n"
      "  --checks             append the design checks and the gear data table to the report\n"
      "  --format FORMAT      text (the report, the default), json (one JSON object with the\n"
      "                       record, the report, the messages and the checks) or, with --batch,\n"
      "                       csv (a header, then one row per case)\n"
      "  --output FILE        write the report file (Windows-1251, CR LF) instead of standard output;\n"
      "                       FILE is left untouched when the run fails\n"
      "  --drawing FILE       also draw the pair at koef (5 unless --koef) as .svg, .pdf or .dxf\n"
      "  --paper P            the sheet of the drawing: A4, A3, A2 or A1 (default A1)\n"
      "  --batch FILE         one case per row of a CSV file (- for standard input) whose header\n"
      "                       names any of aw, u, m, author, z1, z2, ksi1, koef; aw, u, m required\n"
      "  --jobs N             run the cases of a batch on N threads (default 1)\n"
      "\n"
      "Exit status: 0 done; 1 the calculation refused, a text that is not a number, a drawing\n"
      "that cannot be made or a file that cannot be written; 2 an arithmetic fault; 64 a wrong\n"
      "command line or batch header. On status 1 and 2 the lines written before the failure are\n"
      "on standard output and the reason on standard error. A batch goes on after a row that\n"
      "fails, gives its message in that row and exits with the worst status of its rows.\n";

constexpr int MaxJobs = 256;

struct TOptions {
    TCaseInputs in;
    TCaseSettings cases;
    TOutputFormat format = TOutputFormat::Text;
    std::optional<QString> output, drawing, batch, paper;
    int jobs = 1;
    bool authorGiven = false;
};

std::optional<TOutputFormat> FormatFromName(const QString& name)
{
    if (name == u"text")
        return TOutputFormat::Text;
    if (name == u"json")
        return TOutputFormat::Json;
    if (name == u"csv")
        return TOutputFormat::Csv;
    return std::nullopt;
}

// The options with a value that is read, not kept as a text.
const QStringList ValueOptions { "--author", "--sep", "--z1", "--z2", "--format", "--jobs" };

// One of ValueOptions; the reason when its value is wrong.
std::optional<QString> ParseValue(const QString& a, const QString& value, TOptions& o)
{
    if (a == u"--author") {
        o.in.author = value;
        o.authorGiven = true;
    } else if (a == u"--sep") {
        if (value.size() != 1)
            return QStringLiteral("--sep takes exactly one character, not \"%1\"").arg(value);
        o.cases.sep = value[0];
    } else if (a == u"--z1" || a == u"--z2") {
        const auto n = ParseInt32(value);
        if (!n)
            return NotWholeNumber(a, value);
        (a == u"--z1" ? o.in.z1 : o.in.z2) = n;
    } else if (a == u"--format") {
        const auto f = FormatFromName(value);
        if (!f)
            return QStringLiteral("--format takes text, json or csv, not \"%1\"").arg(value);
        o.format = *f;
    } else if (a == u"--jobs") {
        const auto n = ParseInt32(value);
        if (!n || *n < 1 || *n > MaxJobs)
            return QStringLiteral("--jobs takes a number of threads from 1 to %1, not \"%2\"")
                .arg(MaxJobs)
                .arg(value);
        o.jobs = *n;
    }
    return std::nullopt;
}

// The options that do not go together; the reason when some do not.
std::optional<QString> CheckCombination(const TOptions& o)
{
    if (o.batch) {
        const bool caseOption
            = o.in.aw || o.in.u || o.in.m || o.in.z1 || o.in.z2 || o.in.ksi1 || o.in.koef || o.authorGiven;
        if (caseOption)
            return QStringLiteral("--batch takes the cases from its file, not from --aw, --u, --m, "
                                  "--author, --z1, --z2, --ksi1 or --koef");
        if (o.output || o.drawing || o.paper)
            return QStringLiteral(
                "--batch writes to standard output, without --output, --drawing or --paper");
        return std::nullopt;
    }
    for (const auto& [given, name] :
        { std::pair { &o.in.aw, "--aw" }, { &o.in.u, "--u" }, { &o.in.m, "--m" } }) {
        if (!*given)
            return QStringLiteral("%1 is required").arg(QLatin1StringView(name));
    }
    if (o.format == TOutputFormat::Csv)
        return QStringLiteral("--format csv goes with --batch");
    if (o.jobs != 1)
        return QStringLiteral("--jobs goes with --batch");
    if (o.output && o.format != TOutputFormat::Text)
        return QStringLiteral("--output writes the report file, of --format text");
    if (o.paper && !o.drawing)
        return QStringLiteral("--paper goes with --drawing");
    return std::nullopt;
}

// Parses the command line; on a wrong one returns the reason.
std::optional<QString> ParseArgs(const QStringList& args, TOptions& o, bool& help)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            help = true;
            return std::nullopt;
        }
        if (a == u"--recalc") {
            o.cases.recalc = true;
            continue;
        }
        if (a == u"--checks") {
            o.cases.checks = true;
            continue;
        }
        std::optional<QString>* text = nullptr;
        if (a == u"--aw")
            text = &o.in.aw;
        else if (a == u"--u")
            text = &o.in.u;
        else if (a == u"--m")
            text = &o.in.m;
        else if (a == u"--ksi1")
            text = &o.in.ksi1;
        else if (a == u"--koef")
            text = &o.in.koef;
        else if (a == u"--output")
            text = &o.output;
        else if (a == u"--drawing")
            text = &o.drawing;
        else if (a == u"--batch")
            text = &o.batch;
        else if (a == u"--paper")
            text = &o.paper;
        if (!text && !ValueOptions.contains(a))
            return QStringLiteral("unknown option \"%1\"").arg(a);
        if (i + 1 == args.size())
            return QStringLiteral("option %1 needs a value").arg(a);
        const QString& value = args[++i];
        if (text) {
            *text = value;
            continue;
        }
        if (const auto wrong = ParseValue(a, value, o))
            return wrong;
    }
    return CheckCombination(o);
}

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

// The drawing of the case that was done; a message and status 1 when it cannot be made.
void WriteDrawing(const TDrawingModuleApi& module, int paper, const TOptions& o, const TCaseResult& c,
    QDate date, TToolResult& r)
{
    const TMeshCalc& calc = *c.geometry;
    TDrawingRequest request;
    request.koef = calc.koef;
    request.author = o.in.author;
    request.paper = paper;
    request.tableRows = CheckTables(calc, o.cases.sep);
    request.decimalSeparator = o.cases.sep;
    request.date = date;
    QByteArray bytes;
    std::optional<QString> wrong = module.draw(calc, request, *o.drawing, bytes);
    if (!wrong) {
        try {
            WriteFileSafely(*o.drawing, bytes);
        } catch (const TFileWriteError& e) {
            wrong = QString::fromUtf8(e.what());
        }
    }
    if (wrong) {
        r.err += wrong->toUtf8() + '\n';
        r.exitCode = ExitRefused;
    }
}

TToolResult RunOneCase(const TOptions& o, QDate today)
{
    TToolResult r;
    // The drawing's options are checked before any case runs.
    const TDrawingModuleApi* module = nullptr;
    int paper = -1;
    if (o.drawing) {
        QString reason;
        module = LoadDrawingModule(reason);
        if (!module) {
            r.err = "gearmesh-report: " + reason.toUtf8() + '\n';
            r.exitCode = ExitRefused;
            return r;
        }
        if (const auto wrong = CheckDrawing(*module, o, paper)) {
            r.err = "gearmesh-report: " + wrong->toUtf8() + "\n" + Usage;
            r.exitCode = ExitUsage;
            return r;
        }
    }
    const TCaseResult c = RunCase(o.in, o.cases);
    for (const QString& message : c.messages)
        r.err += message.toUtf8() + '\n';
    r.exitCode = c.exitCode;
    if (o.format == TOutputFormat::Json)
        r.out = CaseJson(c) + '\n';
    else if (!o.output)
        r.out = LinesText(CaseLines(c, o.cases));
    if (!c.geometry)
        return r;
    if (o.output) {
        try {
            const QStringList lines = CaseLines(c, o.cases);
            WriteReportFile(*o.output, lines.join(u'\n') + u'\n');
        } catch (const TReportFileError& e) {
            r.err += QByteArray(e.what()) + '\n';
            r.exitCode = ExitRefused;
        }
    }
    if (module)
        WriteDrawing(*module, paper, o, c, today, r);
    return r;
}

// Keeps both outputs whole.
class TKeptStreams : public TToolStreams {
public:
    explicit TKeptStreams(TToolResult& r)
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

} // namespace

int RunReportTool(const QStringList& args, TToolStreams& streams)
{
    if (args.value(0) == u"--version") {
        streams.Out("gearmesh-report " GEARMESH_VERSION "\n");
        return ExitOk;
    }
    TOptions o;
    bool help = false;
    if (const auto wrong = ParseArgs(args, o, help)) {
        streams.Err("gearmesh-report: " + wrong->toUtf8() + "\n" + Usage);
        return ExitUsage;
    }
    if (help) {
        streams.Out(Usage);
        return ExitOk;
    }
    if (o.batch) {
        TBatchSettings s;
        s.path = *o.batch;
        s.format = o.format;
        s.cases = o.cases;
        s.jobs = o.jobs;
        return RunBatch(s, streams);
    }
    const TToolResult r = RunOneCase(o, streams.Today());
    streams.Out(r.out);
    streams.Err(r.err);
    return r.exitCode;
}

TToolResult RunReportTool(const QStringList& args)
{
    TToolResult r;
    TKeptStreams streams(r);
    r.exitCode = RunReportTool(args, streams);
    return r;
}
