#include "ReportTool.h"

#include <optional>

#include <QRegularExpression>
#include <QString>

#include "Format.h"
#include "MeshCalc.h"
#include "Numeric.h"
#include "ReportBlocks.h"
#include "ReportFile.h"
#include "TextToFloat.h"
#include "Version.h"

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

const QString BadNumberPrefix = QStringLiteral("Ошибочная запись числа ");

struct TOptions {
    QString author = QStringLiteral("Автор");
    std::optional<QString> aw, u, m, ksi1, koef, output;
    std::optional<std::int32_t> z1, z2;
    bool recalc = false;
    QChar sep = u'.';
};

// The window's display of the shift and the report memo, as far as the tool needs them.
class TToolView : public TMeshView {
public:
    TToolView(QChar sep, QStringList& lines, QByteArray& err)
        : sep_(sep)
        , lines_(lines)
        , err_(err)
    {
    }

    void ShowMessage(const std::string& text) override
    {
        err_ += QByteArray::fromStdString(text);
        err_ += '\n';
    }
    void ShowShift(const TMeshCalc& c) override
    {
        edksi1 = FormatFixed(c.ksi1, 5, 6, sep_);
        edksi2 = FormatFixed(c.ksi2, 5, 6, sep_);
    }
    void ResetShift() override
    {
        edksi1 = QStringLiteral("0000");
        edksi2 = QStringLiteral("0000");
    }
    void GeometryReady(const TMeshCalc& c) override { lines_ += ResultsBlock(c, sep_); }

    QString edksi1, edksi2;

private:
    QChar sep_;
    QStringList& lines_;
    QByteArray& err_;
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

class TRun {
public:
    TRun(const TOptions& o, TToolResult& r)
        : o_(o)
        , r_(r)
        , view_(o.sep, lines_, r.err)
    {
    }

    // The calculation up to its last block; false when the run stopped with status r_.exitCode.
    bool Calculate()
    {
        try {
            return Steps();
        } catch (const TFloatFault& fault) {
            Error(QString::fromUtf8(fault.what()));
            r_.exitCode = ExitFault;
            return false;
        }
    }

    const QStringList& Lines() const { return lines_; }

private:
    bool Steps()
    {
        // "Расчет"
        if (!Read(*o_.aw, calc_.aw) || !Read(*o_.u, calc_.u) || !Read(*o_.m, calc_.m))
            return false;
        if (!SelectToothNumbers(calc_, view_))
            return Refused();
        ToothRatio(calc_); // shown beside the tooth numbers; faults for z1 = 0
        Z1Estimate(calc_);
        lines_ += HeaderBlock(o_.author, *o_.aw, *o_.m, *o_.u);
        CalcGeometry(calc_, view_);
        calc_.koef = 5.0;

        // The tooth numbers as the steps would leave them, and the shift for the new pair.
        if (o_.z1 || o_.z2) {
            if (o_.z1)
                calc_.z1 = *o_.z1;
            if (o_.z2)
                calc_.z2 = *o_.z2;
            ToothRatio(calc_);
            if (!CalcKsi(calc_, view_))
                return Refused();
        }

        // Typing ksi1 shows the ksi2 that goes with it.
        if (o_.ksi1) {
            view_.edksi1 = *o_.ksi1;
            const auto v = TextToFloat(*o_.ksi1, o_.sep);
            view_.edksi2
                = v ? FormatFixed((Ext(calc_.ksiSum) - Ext(*v)).v, 8, 4, o_.sep) : QStringLiteral("?????");
        }

        // "Перерасчет"
        if (o_.z1 || o_.z2 || o_.ksi1 || o_.recalc) {
            if (ToothRatio(calc_).v != calc_.u) {
                Error(QStringLiteral("Не выполняется заданное u"));
                return Refused();
            }
            if (!Read(view_.edksi1, calc_.ksi1) || !Read(view_.edksi2, calc_.ksi2))
                return false;
            lines_ += RecalcMarker();
            CalcGeometry(calc_, view_);
        }

        // "Выбор"
        if (o_.koef) {
            if (!Read(*o_.koef, calc_.koef))
                return false;
            lines_ += ScaledBlock(calc_, calc_.koef, o_.sep);
        }
        return true;
    }

    bool Read(const QString& text, double& target)
    {
        const auto v = TextToFloat(text, o_.sep);
        if (!v) {
            Error(BadNumberPrefix + u'"' + text + u'"');
            return Refused();
        }
        target = *v;
        return true;
    }

    bool Refused()
    {
        r_.exitCode = ExitRefused;
        return false;
    }

    void Error(const QString& text)
    {
        r_.err += text.toUtf8();
        r_.err += '\n';
    }

    const TOptions& o_;
    TToolResult& r_;
    TMeshCalc calc_;
    QStringList lines_;
    TToolView view_;
};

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

    TRun run(o, r);
    const bool done = run.Calculate();
    const QString memo = run.Lines().isEmpty() ? QString() : run.Lines().join(u'\n') + u'\n';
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
