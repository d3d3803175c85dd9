#include "SearchRun.h"

#include <algorithm>
#include <vector>

#include "LoadInputs.h"
#include "SearchTables.h"
#include "TextToFloat.h"
#include "ToolStreams.h"

namespace {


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
    s.allShifts = so.allShifts;
    s.topN = std::size_t(so.top);
    if (so.x1Range)
        s.x1Range = TShiftWindow { so.x1Range->first, so.x1Range->second };
    if (so.x2Range)
        s.x2Range = TShiftWindow { so.x2Range->first, so.x2Range->second };
    if (o.cases.strength) {
        TLoadCase load;
        if (auto wrong = ReadLoad(o.in.load, u'.', true, load))
            return wrong;
        s.load = load.load;
    }
    s.rankBy = so.rankBy.value_or(DefaultRankBy(s.centre.mode, s.load.has_value()));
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
    const QByteArray out = SearchTableWriter(o.format)(r, load);
    if (!streams.Out(out)) {
        streams.Err(CannotWriteStdout);
        return ExitRefused;
    }
    if (r.kept == 0) {
        streams.Err(ToolMessage(SearchCounts(r)) + SearchMissesText(r, load));
        return ExitRefused;
    }
    return ExitOk;
}
