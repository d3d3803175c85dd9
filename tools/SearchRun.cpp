#include "SearchRun.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "LoadInputs.h"
#include "ReportJson.h"
#include "TextToFloat.h"
#include "ToolStreams.h"

namespace {

constexpr double AnyModule = 1e9; // the upper end of the rows when no range is given

// ---------------------------------------------------------------- the space

// A number of the command line; its domain is the search's (CheckSearchSpace).
std::optional<QString> Number(const std::optional<QString>& text, const char* option, const char* what,
    double& value)
{
    const std::optional<double> v = TextToFloat(*text, u'.');
    if (!v)
        return QStringLiteral("--%1 takes %2, a number, not \"%3\"")
            .arg(QLatin1StringView(option), QLatin1StringView(what), *text);
    value = *v;
    return std::nullopt;
}

std::optional<QString> ReadModules(const TOptions& o, TModuleChoice& choice)
{
    if (o.in.m) {
        choice.source = TModuleSource::Value;
        return Number(o.in.m, "m", "the module in mm", choice.value);
    }
    const TSearchOptions& s = o.search;
    choice.source = s.mSeries == 2 ? TModuleSource::BothRows : TModuleSource::FirstRow;
    choice.min = s.mRange ? s.mRange->first : 0.0;
    choice.max = s.mRange ? s.mRange->second : AnyModule;
    if (SearchModules(choice).empty())
        return QStringLiteral("--m-range %1,%2 holds no module of %3")
            .arg(choice.min)
            .arg(choice.max)
            .arg(choice.source == TModuleSource::BothRows ? QStringLiteral("the rows") : QStringLiteral("the first row"));
    return std::nullopt;
}

std::optional<QString> ReadCentre(const TOptions& o, TCentreChoice& c)
{
    if (o.in.aw) {
        c.mode = TCentreMode::Given;
        return Number(o.in.aw, "aw", "the centre distance in mm", c.aw);
    }
    if (const auto& range = o.search.awRange) {
        c.mode = TCentreMode::Range;
        c.aw = (*range)[0];
        c.awMax = (*range)[1];
        c.step = (*range)[2];
        return std::nullopt;
    }
    c.mode = TCentreMode::Free;
    return std::nullopt;
}

QString Rounded(double n) { return QString::number(n, 'g', 3); }

// ---------------------------------------------------------------- writing

// A double that reads back to the same value; NaN and the infinities by their names.
void AppendNumber(QByteArray& out, double v)
{
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
        return;
    }
    std::array<char, 32> buf;
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
    out.append(buf.data(), end - buf.data());
}

QByteArray Shortest(double v)
{
    QByteArray out;
    AppendNumber(out, v);
    return out;
}

QByteArray Fixed(double v, int decimals)
{
    return std::isfinite(v) ? QByteArray::number(v, 'f', decimals) : Shortest(v);
}

QByteArray Status(TCheckStatus s) { return CheckStatusName(s); }

// "undercut_1 12, contact_ratio 3" of the checks that rejected a variant; "none" for none.
QByteArray RejectionText(const TSearchResult& r)
{
    QByteArray text;
    for (int i = 0; i < SearchCheckCount; ++i) {
        if (r.rejected[std::size_t(i)] == 0)
            continue;
        if (!text.isEmpty())
            text += ", ";
        text += QByteArray(SearchCheckName[i]) + ' ' + QByteArray::number(qulonglong(r.rejected[std::size_t(i)]));
    }
    return text.isEmpty() ? QByteArray("none") : text;
}

QByteArray CountsLine(const TSearchResult& r)
{
    return "tried " + QByteArray::number(qulonglong(r.tried)) + ", kept " + QByteArray::number(qulonglong(r.kept))
        + ", pruned " + QByteArray::number(qulonglong(r.pruned)) + "; rejected: " + RejectionText(r);
}

// A column of the text table: its heading and each variant's cell.
struct TTextColumn {
    const char* heading;
    QByteArray (*cell)(const TVariant& v, std::size_t rank);
    bool load = false; // shown with a load only
};

const TTextColumn TextColumns[] = {
    { "rank", [](const TVariant&, std::size_t rank) { return QByteArray::number(qulonglong(rank)); } },
    { "m", [](const TVariant& v, std::size_t) { return Shortest(v.m); } },
    { "z1", [](const TVariant& v, std::size_t) { return QByteArray::number(v.z1); } },
    { "z2", [](const TVariant& v, std::size_t) { return QByteArray::number(v.z2); } },
    { "x1", [](const TVariant& v, std::size_t) { return Shortest(v.x1); } },
    { "x2", [](const TVariant& v, std::size_t) { return Shortest(v.x2); } },
    { "aw", [](const TVariant& v, std::size_t) { return Fixed(v.aw, 6); } },
    { "eps", [](const TVariant& v, std::size_t) { return Fixed(v.eps, 4); } },
    { "SH1", [](const TVariant& v, std::size_t) { return Fixed(v.SH[0], 3); }, true },
    { "SH2", [](const TVariant& v, std::size_t) { return Fixed(v.SH[1], 3); }, true },
    { "SF1", [](const TVariant& v, std::size_t) { return Fixed(v.SF[0], 3); }, true },
    { "SF2", [](const TVariant& v, std::size_t) { return Fixed(v.SF[1], 3); }, true },
    { "sliding", [](const TVariant& v, std::size_t) { return Fixed(v.sliding.imbalance, 4); } },
    { "pareto", [](const TVariant& v, std::size_t) { return QByteArray(v.pareto ? "*" : ""); } },
};

// The counts, then the variants in columns right-aligned to their widest cell.
QByteArray TextTable(const TSearchResult& r, bool load)
{
    QByteArray out = CountsLine(r) + '\n';
    if (r.variants.empty())
        return out;
    std::vector<const TTextColumn*> columns;
    for (const TTextColumn& c : TextColumns)
        if (load || !c.load)
            columns.push_back(&c);
    std::vector<std::vector<QByteArray>> rows(r.variants.size() + 1);
    std::vector<qsizetype> width(columns.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            rows[i].push_back(i == 0 ? QByteArray(columns[c]->heading) : columns[c]->cell(r.variants[i - 1], i));
            width[c] = std::max(width[c], rows[i].back().size());
        }
    for (const std::vector<QByteArray>& row : rows) {
        QByteArray line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "  " : "") + row[c].rightJustified(width[c]);
        out += line + '\n';
    }
    return out;
}

QByteArray CsvTable(const TSearchResult& r, bool load)
{
    QByteArray out = "m,z1,z2,x1,x2,aw";
    for (int i = 0; i < DesignCheckCount; ++i)
        out += QByteArray(",") + SearchCheckName[i];
    out += load ? ",eps,SH_1,SH_2,SF_1,SF_2,sliding,pareto\n" : ",eps,sliding,pareto\n";
    for (const TVariant& v : r.variants) {
        AppendNumber(out, v.m);
        out += ',' + QByteArray::number(v.z1) + ',' + QByteArray::number(v.z2);
        for (const double x : { v.x1, v.x2, v.aw }) {
            out += ',';
            AppendNumber(out, x);
        }
        for (const TCheckStatus s : v.status)
            out += ',' + Status(s);
        std::vector<double> values { v.eps };
        if (load)
            values.insert(values.end(), { v.SH[0], v.SH[1], v.SF[0], v.SF[1] });
        values.push_back(v.sliding.imbalance);
        for (const double x : values) {
            out += ',';
            AppendNumber(out, x);
        }
        out += v.pareto ? ",1\n" : ",0\n";
    }
    return out;
}

void WriteMember(TJsonWriter& w, std::string_view name, double v)
{
    w.Key(name);
    w.Number(v);
}

void WritePair(TJsonWriter& w, std::string_view name, const std::array<double, 2>& v)
{
    w.Key(name);
    w.BeginArray();
    w.Number(v[0]);
    w.Number(v[1]);
    w.EndArray();
}

// A variant's members in the order of the table's columns.
void WriteVariant(TJsonWriter& w, const TVariant& v, bool load)
{
    w.BeginObject();
    WriteMember(w, "m", v.m);
    w.Key("z1");
    w.Integer(v.z1);
    w.Key("z2");
    w.Integer(v.z2);
    WriteMember(w, "x1", v.x1);
    WriteMember(w, "x2", v.x2);
    WriteMember(w, "aw", v.aw);
    w.Key("checks");
    w.BeginObject();
    for (int i = 0; i < DesignCheckCount; ++i) {
        w.Key(SearchCheckName[i]);
        w.String(std::string_view(CheckStatusName(v.status[std::size_t(i)])));
    }
    w.EndObject();
    WriteMember(w, "eps", v.eps);
    if (load) {
        WritePair(w, "SH", v.SH);
        WritePair(w, "SF", v.SF);
    }
    WriteMember(w, "sliding", v.sliding.imbalance);
    w.Key("pareto");
    w.Bool(v.pareto);
    w.EndObject();
}

// One object in one line: the counts, each check's rejections, the variants best first.
QByteArray JsonTable(const TSearchResult& r, bool load)
{
    QByteArray out;
    {
        TJsonWriter w(out);
        w.BeginObject();
        w.Key("tried");
        w.Integer(qint64(r.tried));
        w.Key("kept");
        w.Integer(qint64(r.kept));
        w.Key("pruned");
        w.Integer(qint64(r.pruned));
        w.Key("rejected");
        w.BeginObject();
        for (int i = 0; i < SearchCheckCount; ++i) {
            w.Key(SearchCheckName[i]);
            w.Integer(qint64(r.rejected[std::size_t(i)]));
        }
        w.EndObject();
        w.Key("variants");
        w.BeginArray();
        for (const TVariant& v : r.variants)
            WriteVariant(w, v, load);
        w.EndArray();
        w.EndObject();
    }
    return out + '\n';
}

} // namespace

std::optional<QString> ReadSearchSpace(const TOptions& o, TSearchSpace& space)
{
    TSearchSpace s;
    if (auto wrong = ReadModules(o, s.module))
        return wrong;
    if (auto wrong = ReadCentre(o, s.centre))
        return wrong;
    if (auto wrong = Number(o.in.u, "u", "the gear ratio", s.u))
        return wrong;
    const TSearchOptions& so = o.search;
    s.tolerancePercent = so.uTolerance;
    s.z1Min = so.z1Min;
    s.z1Max = so.z1Max;
    s.xStep = so.xStep;
    s.allowWarnings = so.allowWarnings;
    s.rankBy = so.rankBy;
    s.topN = std::size_t(so.top);
    if (o.cases.strength) {
        TLoadCase load;
        if (auto wrong = ReadLoad(o.in.load, u'.', true, load))
            return wrong;
        s.load = load.load;
    }
    if (const auto wrong = CheckSearchSpace(s))
        return QString::fromStdString(*wrong);
    const TSearchEstimate estimate = SearchEstimate(s);
    const QString narrow = QStringLiteral(
        "; narrow the modules, the centre distances, --z1-range or --u-tolerance, or take a coarser --x-step");
    if (!estimate.weighed)
        return QStringLiteral("the space holds about %1 pairs (m, z1, z2), more than the %2 a search weighs")
                   .arg(Rounded(estimate.triples), Rounded(MaxWeighedPairs))
            + narrow;
    if (!(estimate.Work() <= MaxSearchWork))
        return QStringLiteral("the space holds about %1 variants to evaluate, %2 pairs (m, aw, z1, z2) to set up and "
                              "%3 shifts to scan, about %4 s on 8 threads, more than the %5 s a search may take")
                   .arg(Rounded(estimate.variants), Rounded(estimate.pairs), Rounded(estimate.scanned),
                       Rounded(estimate.Work() / EvaluationsPerSecond), Rounded(MaxSearchWork / EvaluationsPerSecond))
            + narrow;
    space = std::move(s);
    return std::nullopt;
}

int RunSearch(const TOptions& o, TToolStreams& streams)
{
    TSearchSpace space;
    if (const auto wrong = ReadSearchSpace(o, space)) {
        streams.Err(ToolMessage(wrong->toUtf8()));
        return ExitRefused;
    }
    std::optional<TProgressLine> progress;
    std::function<void(std::uint64_t, std::uint64_t)> report;
    if (streams.ProgressShown()) {
        progress.emplace(streams);
        report = [&progress](std::uint64_t done, std::uint64_t total) {
            progress->Update([&] {
                return QByteArray::number(qulonglong(done)) + " of " + QByteArray::number(qulonglong(total))
                    + " cells searched";
            });
        };
    }
    const TSearchResult r = Search(space, ThreadsForJobs(o.jobs), nullptr, report);
    if (progress)
        progress->Finish();
    if (r.error) {
        streams.Err(ToolMessage(QByteArray::fromStdString(*r.error)));
        return ExitRefused;
    }
    const bool load = space.load.has_value();
    const QByteArray out = o.format == TOutputFormat::Json ? JsonTable(r, load)
        : o.format == TOutputFormat::Csv                   ? CsvTable(r, load)
                                                           : TextTable(r, load);
    if (!streams.Out(out)) {
        streams.Err(CannotWriteStdout);
        return ExitRefused;
    }
    if (r.kept == 0) {
        streams.Err(ToolMessage("no variant kept: " + CountsLine(r)
            + (r.nothing ? "; " + QByteArray::fromStdString(*r.nothing) : QByteArray())));
        return ExitRefused;
    }
    return ExitOk;
}
