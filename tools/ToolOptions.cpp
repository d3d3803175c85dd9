#include "ToolOptions.h"

#include <algorithm>
#include <array>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Texts.h"

namespace {

constexpr int MaxJobs = 64;
constexpr qsizetype HelpColumn = 23; // where the texts of --help start

const char* const Synopsis
    = "usage: gearmesh-report --aw TEXT --u TEXT --m TEXT [--author TEXT] [--z1 N] [--z2 N]\n"
      "                       [--ksi1 TEXT] [--recalc] [--koef TEXT] [--sep C] [--checks]\n"
      "                       [--format text|json] [--output FILE] [--drawing FILE [--paper P]]\n"
      "       gearmesh-report --batch FILE [--format text|json|csv] [--jobs N] [--recalc]\n"
      "                       [--sep C] [--checks] [--encoding E]\n"
      "       gearmesh-report --help | --version\n"
      "\n"
      "Writes the report of one calculation of a spur gear pair, as the window writes it after\n"
      "\"Ввод\" and \"Расчет\" on an empty report.\n"
      "\n";

const char* const ExitStatus
    = "\n"
      "Exit status: 0 done; 1 the calculation refused, a text that is not a number, a drawing\n"
      "that cannot be made or a file that cannot be written; 2 an arithmetic fault; 64 a wrong\n"
      "command line or batch header. On status 1 and 2 the lines written before the failure are\n"
      "on standard output and the reason on standard error, and no file named by --output or\n"
      "--drawing is written: they are all written or none. A batch goes on after a row that\n"
      "fails, gives its message in that row and exits with the worst status of its rows.\n";

QString Quote(const QString& text) { return u'"' + text + u'"'; }

// ---- Case inputs ----

std::optional<QString> SetAw(TCaseInputs& in, const QString& text, const QString&)
{
    in.aw = text;
    return std::nullopt;
}
std::optional<QString> SetU(TCaseInputs& in, const QString& text, const QString&)
{
    in.u = text;
    return std::nullopt;
}
std::optional<QString> SetM(TCaseInputs& in, const QString& text, const QString&)
{
    in.m = text;
    return std::nullopt;
}
std::optional<QString> SetKsi1(TCaseInputs& in, const QString& text, const QString&)
{
    in.ksi1 = text;
    return std::nullopt;
}
std::optional<QString> SetKoef(TCaseInputs& in, const QString& text, const QString&)
{
    in.koef = text;
    return std::nullopt;
}

// The author goes into the report's lines and the drawing's files.
std::optional<QString> SetAuthor(TCaseInputs& in, const QString& text, const QString& shownAs)
{
    if (const auto fault = FreeTextFault(text))
        return shownAs + QStringLiteral(": ") + *fault;
    in.author = text;
    return std::nullopt;
}

// A tooth number is a whole number of at least 1.
std::optional<QString> ToothNumber(std::optional<std::int32_t>& z, const QString& text, const QString& shownAs)
{
    const auto n = ParseInt32(text);
    if (!n)
        return NotWholeNumber(shownAs, text);
    if (*n < 1)
        return QStringLiteral("%1 takes a number of teeth of at least 1, not %2").arg(shownAs, Quote(text));
    z = n;
    return std::nullopt;
}
std::optional<QString> SetZ1(TCaseInputs& in, const QString& text, const QString& shownAs)
{
    return ToothNumber(in.z1, text, shownAs);
}
std::optional<QString> SetZ2(TCaseInputs& in, const QString& text, const QString& shownAs)
{
    return ToothNumber(in.z2, text, shownAs);
}

// ---- Settings of the run ----

std::optional<QString> SetRecalc(TOptions& o, const QString&)
{
    o.cases.recalc = true;
    return std::nullopt;
}
std::optional<QString> SetChecks(TOptions& o, const QString&)
{
    o.cases.checks = true;
    return std::nullopt;
}
std::optional<QString> SetHelp(TOptions& o, const QString&)
{
    o.help = true;
    return std::nullopt;
}

// Only the two separators the report knows: any other character would be read as a digit, a
// sign or an exponent, or break the report's lines.
std::optional<QString> SetSep(TOptions& o, const QString& text)
{
    if (text != u"." && text != u",")
        return QStringLiteral("--sep takes \".\" or \",\", not %1").arg(Quote(text));
    o.cases.sep = text[0];
    return std::nullopt;
}

std::optional<QString> SetFormat(TOptions& o, const QString& text)
{
    constexpr std::pair<const char16_t*, TOutputFormat> names[]
        = { { u"text", TOutputFormat::Text }, { u"json", TOutputFormat::Json }, { u"csv", TOutputFormat::Csv } };
    for (const auto& [name, format] : names) {
        if (text == QStringView(name)) {
            o.format = format;
            return std::nullopt;
        }
    }
    return QStringLiteral("--format takes text, json or csv, not %1").arg(Quote(text));
}

std::optional<QString> SetEncoding(TOptions& o, const QString& text)
{
    const QString name = text.toLower();
    if (name == u"utf-8" || name == u"utf8")
        o.encoding = TInputEncoding::Utf8;
    else if (name == u"windows-1251" || name == u"cp1251")
        o.encoding = TInputEncoding::Windows1251;
    else
        return QStringLiteral("--encoding takes utf-8 or windows-1251, not %1").arg(Quote(text));
    return std::nullopt;
}

std::optional<QString> SetJobs(TOptions& o, const QString& text)
{
    const auto n = ParseInt32(text);
    if (!n || *n < 1 || *n > MaxJobs)
        return QStringLiteral("--jobs takes a number of threads from 1 to %1, not %2").arg(MaxJobs).arg(Quote(text));
    o.jobs = *n;
    return std::nullopt;
}

std::optional<QString> SetOutput(TOptions& o, const QString& text)
{
    o.output = text;
    return std::nullopt;
}
std::optional<QString> SetDrawing(TOptions& o, const QString& text)
{
    o.drawing = text;
    return std::nullopt;
}
std::optional<QString> SetPaper(TOptions& o, const QString& text)
{
    o.paper = text;
    return std::nullopt;
}
std::optional<QString> SetBatch(TOptions& o, const QString& text)
{
    o.batch = text;
    return std::nullopt;
}

// clang-format off
constexpr TOptionSpec Options[] = {
    { "aw", "TEXT", "centre distance, as typed into the window", TScope::Case, SetAw, nullptr, true, true },
    { "u", "TEXT", "gear ratio, as typed into the window", TScope::Case, SetU, nullptr, true, true },
    { "m", "TEXT", "module, as typed into the window", TScope::Case, SetM, nullptr, true, true },
    { "author", "TEXT", "the author of the calculation (default \"Автор\"); no control characters\n"
                        "but a tab", TScope::Case, SetAuthor, nullptr, true, false, true },
    { "z1", "N", "then set the tooth numbers (at least 1) and distribute the shift for", TScope::Case, SetZ1 },
    { "z2", "N", "the new pair", TScope::Case, SetZ2 },
    { "ksi1", "TEXT", "then type TEXT as ksi1", TScope::Case, SetKsi1 },
    { "recalc", nullptr, "then recalculate (implied by --z1, --z2 and --ksi1)", TScope::Any, nullptr, SetRecalc },
    { "koef", "TEXT", "then append the dimensions scaled by TEXT", TScope::Case, SetKoef },
    { "sep", "C", "the decimal separator for reading and writing, \".\" (the default) or \",\"",
      TScope::Any, nullptr, SetSep },
    { "checks", nullptr, "append the design checks and the gear data table to the report", TScope::Any,
      nullptr, SetChecks },
    { "format", "FORMAT", "text (the report, the default), json (one JSON object with the\n"
                          "record, the report, the messages and the checks) or, with --batch,\n"
                          "csv (a header, then one row per case); the record's lengths are in\n"
                          "mm and its angles (Alfsb, Alfg1, Alfg2) in radians, as the record\n"
                          "holds them; a failed row's record is null (json) or empty (csv)",
      TScope::Any, nullptr, SetFormat },
    { "output", "FILE", "write the report file (Windows-1251, CR LF) instead of standard output;\n"
                        "- for standard output; FILE is left untouched when the run fails",
      TScope::Single, nullptr, SetOutput },
    { "drawing", "FILE", "also draw the pair at koef (5 unless --koef) as .svg, .pdf or .dxf",
      TScope::Single, nullptr, SetDrawing },
    { "paper", "P", "the sheet of the drawing: A4, A3, A2 or A1 (default A1)", TScope::Single, nullptr,
      SetPaper },
    { "batch", "FILE", "one case per row of a CSV file (- for standard input) whose header\n"
                       "names any of aw, u, m, author, z1, z2, ksi1, koef; aw, u, m required;\n"
                       "a row of more than 64 KiB is refused with a message",
      TScope::Any, nullptr, SetBatch },
    { "encoding", "E", "the batch file's bytes: utf-8 (the default; other bytes are refused)\n"
                       "or windows-1251 (a CSV saved by Excel in a Russian locale)",
      TScope::Batch, nullptr, SetEncoding },
    { "jobs", "N", "run the cases of a batch on N threads, 1 to 64 (default 1; no more\n"
                   "than the machine's hardware threads are started)", TScope::Batch, nullptr, SetJobs },
    { "help", nullptr, "this text", TScope::Any, nullptr, SetHelp },
};
// clang-format on

constexpr auto CaseOptionList = [] {
    std::array<const TOptionSpec*, 8> list {};
    std::size_t n = 0;
    for (const TOptionSpec& spec : Options) {
        if (spec.scope == TScope::Case)
            list[n++] = &spec;
    }
    return list;
}();
static_assert(std::all_of(CaseOptionList.begin(), CaseOptionList.end(), [](auto* s) { return s != nullptr; }),
    "CaseOptionList holds every case option");

QString Dashed(const TOptionSpec& spec) { return QStringLiteral("--") + QLatin1StringView(spec.name); }

// "--a, --b or --c" of the options of a scope.
QString Names(TScope scope)
{
    QStringList names;
    for (const TOptionSpec& spec : Options) {
        if (spec.scope == scope)
            names += Dashed(spec);
    }
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool Given(const TOptions& o, const char* name) { return o.given.contains(QLatin1StringView(name)); }

bool AnyGiven(const TOptions& o, TScope scope)
{
    return std::any_of(std::begin(Options), std::end(Options),
        [&](const TOptionSpec& spec) { return spec.scope == scope && Given(o, spec.name); });
}

// The file a path names, as far as it exists: its device and inode, or its folder's canonical
// path and its name.
QString FileIdentity(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return QStringLiteral("inode:%1:%2").arg(st.st_dev).arg(st.st_ino);
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

std::optional<QString> CheckBatch(const TOptions& o)
{
    if (AnyGiven(o, TScope::Case))
        return QStringLiteral("--batch takes the cases from its file, not from %1").arg(Names(TScope::Case));
    if (AnyGiven(o, TScope::Single))
        return QStringLiteral("--batch writes to standard output, without %1").arg(Names(TScope::Single));
    return std::nullopt;
}

std::optional<QString> CheckSingle(const TOptions& o)
{
    for (const TOptionSpec* spec : CaseOptionList) {
        if (spec->required && !Given(o, spec->name))
            return QStringLiteral("%1 is required").arg(Dashed(*spec));
    }
    for (const TOptionSpec& spec : Options) {
        if (spec.scope == TScope::Batch && Given(o, spec.name))
            return QStringLiteral("%1 goes with --batch").arg(Dashed(spec));
    }
    if (o.format == TOutputFormat::Csv)
        return QStringLiteral("--format csv goes with --batch");
    if (o.output && o.format != TOutputFormat::Text)
        return QStringLiteral("--output writes the report file, of --format text");
    if (o.paper && !o.drawing)
        return QStringLiteral("--paper goes with --drawing");
    if (o.output && o.drawing && *o.output != u"-" && FileIdentity(*o.output) == FileIdentity(*o.drawing))
        return QStringLiteral("--output and --drawing name the same file %1").arg(Quote(*o.drawing));
    return std::nullopt;
}

} // namespace

std::span<const TOptionSpec> OptionTable() { return Options; }

std::span<const TOptionSpec* const> CaseOptions() { return CaseOptionList; }

const TOptionSpec* FindOption(const QString& name)
{
    const auto* found = std::find_if(std::begin(Options), std::end(Options),
        [&](const TOptionSpec& spec) { return name == QLatin1StringView(spec.name); });
    return found == std::end(Options) ? nullptr : found;
}

QByteArray UsageText()
{
    QString text = QString::fromUtf8(Synopsis);
    for (const TOptionSpec& spec : Options) {
        QString head = QStringLiteral("  ") + Dashed(spec);
        if (spec.value)
            head += u' ' + QLatin1StringView(spec.value);
        const QStringList lines = QString::fromUtf8(spec.help).split(u'\n');
        // A name too long for its column takes a line of its own.
        text += head.size() < HelpColumn - 1 ? head.leftJustified(HelpColumn) : head + u'\n' + QString(HelpColumn, u' ');
        text += lines.join(u'\n' + QString(HelpColumn, u' ')) + u'\n';
    }
    return (text + QString::fromUtf8(ExitStatus)).toUtf8();
}

std::optional<QString> ParseArgs(const QStringList& args, TOptions& o)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const TOptionSpec* spec = a == u"-h" ? FindOption(QStringLiteral("help"))
            : a.startsWith(u"--")            ? FindOption(a.mid(2))
                                             : nullptr;
        if (!spec)
            return QStringLiteral("unknown option %1").arg(Quote(a));
        o.given += QLatin1StringView(spec->name);
        QString value;
        if (spec->value) {
            if (i + 1 == args.size())
                return QStringLiteral("option %1 needs a value").arg(a);
            value = args[++i];
        }
        const std::optional<QString> wrong
            = spec->toCase ? spec->toCase(o.in, value, a) : spec->toRun(o, value);
        if (wrong)
            return wrong;
        if (o.help)
            return std::nullopt;
    }
    return o.batch ? CheckBatch(o) : CheckSingle(o);
}
