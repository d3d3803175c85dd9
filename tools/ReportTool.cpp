#include "ReportTool.h"

#include <optional>

#include <QRegularExpression>
#include <QString>

#include "ReportFile.h"
#include "Version.h"
#include "Workflow.h"

namespace {

const char* const Usage
    = "usage: gearmesh-report --aw TEXT --u TEXT --m TEXT [--author TEXT] [--z1 N] [--z2 N]\n"
      "                       [--ksi1 TEXT] [--recalc] [--koef TEXT] [--sep C] [--output FILE]\n"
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
      "  --output FILE        write the report file (Windows-1251, CR LF) instead of standard output;\n"
      "                       FILE is left untouched when the run fails\n"
      "\n"
      "Exit status: 0 done; 1 the calculation refused, a text that is not a number or a file that\n"
      "cannot be written; 2 an arithmetic fault; 64 a wrong command line. On status 1 and 2 the\n"
      "lines written before the failure are on standard output and the reason on standard error.\n";

struct TOptions {
    QString author = DesignedText(TField::edInputName);
    std::optional<QString> aw, u, m, ksi1, koef, output;
    std::optional<std::int32_t> z1, z2;
    bool recalc = false;
    QChar sep = u'.';
};

std::optional<std::int32_t> ParseInt32(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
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
            o.recalc = true;
            continue;
        }
        std::optional<QString>* text = nullptr;
        if (a == u"--aw")
            text = &o.aw;
        else if (a == u"--u")
            text = &o.u;
        else if (a == u"--m")
            text = &o.m;
        else if (a == u"--ksi1")
            text = &o.ksi1;
        else if (a == u"--koef")
            text = &o.koef;
        else if (a == u"--output")
            text = &o.output;
        else if (a != u"--author" && a != u"--z1" && a != u"--z2" && a != u"--sep")
            return QStringLiteral("unknown option \"%1\"").arg(a);
        if (i + 1 == args.size())
            return QStringLiteral("option %1 needs a value").arg(a);
        const QString& value = args[++i];
        if (text) {
            *text = value;
        } else if (a == u"--author") {
            o.author = value;
        } else if (a == u"--sep") {
            if (value.size() != 1)
                return QStringLiteral("--sep takes exactly one character, not \"%1\"").arg(value);
            o.sep = value[0];
        } else {
            const auto n = ParseInt32(value);
            if (!n)
                return QStringLiteral("%1 takes a whole number, not \"%2\"").arg(a, value);
            (a == u"--z1" ? o.z1 : o.z2) = n;
        }
    }
    for (const auto& [given, name] : { std::pair { &o.aw, "--aw" }, { &o.u, "--u" }, { &o.m, "--m" } }) {
        if (!*given)
            return QStringLiteral("%1 is required").arg(QLatin1StringView(name));
    }
    return std::nullopt;
}

bool Done(TOutcome outcome) { return outcome == TOutcome::Done; }

// The window's commands in the order a user would give them; false when one
// stopped with a message or a fault.
bool RunCommands(const TOptions& o, TWorkflow& flow)
{
    // "Ввод" and "Расчет"
    flow.SetDecimalSeparator(o.sep);
    flow.Edit(TField::edInputName, o.author);
    flow.Edit(TField::edInputaw, *o.aw);
    flow.Edit(TField::edInputu, *o.u);
    flow.Edit(TField::edInputm, *o.m);
    if (!Done(flow.Calculate()))
        return false;
    // The tooth numbers as the steps would leave them, and the shift for the new pair.
    const TMeshCalc& calc = flow.Record();
    if ((o.z1 || o.z2) && !Done(flow.SetToothNumbers(o.z1.value_or(calc.z1), o.z2.value_or(calc.z2))))
        return false;
    // Typing ksi1 shows the ksi2 that goes with it.
    if (o.ksi1 && !Done(flow.ChangeKsi1(*o.ksi1)))
        return false;
    if ((o.z1 || o.z2 || o.ksi1 || o.recalc) && !Done(flow.Recalculate()))
        return false;
    // "Выбор" with the coefficient given as the text of edKoef.
    if (o.koef) {
        flow.Edit(TField::edKoef, *o.koef);
        return Done(flow.ChooseCoef());
    }
    return true;
}

// A refusal or a text that is not a number, or an arithmetic fault.
int ExitCodeOf(TNoticeKind kind)
{
    return kind == TNoticeKind::Message || kind == TNoticeKind::BadNumberFault ? ExitRefused : ExitFault;
}

} // namespace

TToolResult RunReportTool(const QStringList& args)
{
    TToolResult r;
    if (args.value(0) == u"--version") {
        r.out = "gearmesh-report " GEARMESH_VERSION "\n";
        return r;
    }
    TOptions o;
    bool help = false;
    if (const auto wrong = ParseArgs(args, o, help)) {
        r.err = "gearmesh-report: " + wrong->toUtf8() + "\n" + Usage;
        r.exitCode = ExitUsage;
        return r;
    }
    if (help) {
        r.out = Usage;
        return r;
    }

    TRecordedWorkflow run;
    const bool done = RunCommands(o, run.flow);
    // Every command that shows a notice stops there, so the last one gives the status.
    for (const TNotice& notice : run.view.notices) {
        r.err += notice.text.toUtf8() + '\n';
        r.exitCode = ExitCodeOf(notice.kind);
    }
    const QStringList& lines = run.view.report;
    const QString memo = lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
    if (!o.output) {
        r.out = memo.toUtf8();
        return r;
    }
    if (!done)
        return r;
    try {
        WriteReportFile(*o.output, memo);
    } catch (const TReportFileError& e) {
        r.err += QByteArray(e.what()) + '\n';
        r.exitCode = ExitRefused;
    }
    return r;
}
