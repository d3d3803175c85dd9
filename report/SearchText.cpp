// The search's counts line, its nearest misses and its table of the kept rows as text.
#include "SearchTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <QStringList>

#include "Format.h"
#include "PlainText.h"

namespace {

QByteArray Shortest(double v)
{
    QByteArray out;
    AppendNumber(out, v);
    return out;
}

// A number with `decimals`, as the report writes it; "—" for one not computed.
QByteArray Fixed(double v, int decimals)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QByteArray("—") : Shortest(v);
    return FormatFixed(v, SearchDecimals::Precision, decimals).toUtf8();
}

// The short names of what the search counts after the design checks.
const char* const SearchOnlyWords[]
    = { "межосевое расстояние", "прочность не рассчитана", "SH < SHmin", "SF < SFmin" };
static_assert(std::size(SearchOnlyWords) == SearchCheckCount - DesignCheckCount);

} // namespace

QString SearchCheckWord(int c)
{
    if (c >= DesignCheckCount)
        return QString::fromUtf8(SearchOnlyWords[c - DesignCheckCount]);
    const TCheckSlot& s = CheckSlots[std::size_t(c)];
    const QString brief = QString::fromUtf8(s.entry->brief);
    return s.entry->perGear ? brief.arg(s.gear + 1) : brief;
}

QString SearchCountsText(const TSearchResult& r)
{
    if (r.nothing)
        return QStringLiteral("Ни один вариант не проверялся: ") + QString::fromStdString(*r.nothing) + u'.';
    QString text = r.cancelled ? QStringLiteral("Отменено. ") : QString();
    text += QStringLiteral("Проверено вариантов: %1, подходят: %2").arg(r.tried).arg(r.kept);
    QStringList shown;
    if (r.rows != r.kept)
        shown += QStringLiteral("различных пар: %1").arg(r.rows);
    if (r.rows > r.variants.size())
        shown += QStringLiteral("показаны лучшие %1").arg(r.variants.size());
    if (!shown.isEmpty())
        text += QStringLiteral(" (") + shown.join(QStringLiteral(", ")) + u')';
    if (r.pruned > 0)
        text += QStringLiteral("; не проверялись, так как заведомо не проходят (смещения вне пределов подрезания "
                               "и заострения или заданных диапазонов x, нет угла зацепления): %1")
                    .arg(r.pruned);
    QStringList rejected;
    for (int c = 0; c < SearchCheckCount; ++c) {
        if (r.rejected[std::size_t(c)] > 0)
            rejected += QStringLiteral("%1 — %2").arg(SearchCheckWord(c)).arg(r.rejected[std::size_t(c)]);
    }
    if (!rejected.isEmpty()) {
        text += r.kept == 0 ? QStringLiteral(". Ни один вариант не прошел проверки; отклонены по первой невыполненной: ")
                            : QStringLiteral(". Отклонены: ");
        text += rejected.join(QStringLiteral(", "));
    }
    return text + u'.';
}

QByteArray SearchCounts(const TSearchResult& r) { return SearchCountsText(r).toUtf8(); }

QByteArray SearchMissesText(const TSearchResult& r, bool load)
{
    using namespace SearchDecimals;
    QByteArray out;
    if (load && !std::isnan(r.bestSafety))
        out += "Наибольший достигнутый запас min(SH/SHmin, SF/SFmin): " + Fixed(r.bestSafety, Factor) + '\n';
    if (r.misses.empty())
        return out;
    out += "Ближайшие варианты (худшая проверка и на сколько она не выполнена, в долях m для длин):\n";
    for (const TMiss& miss : r.misses) {
        const TVariant& v = miss.variant;
        out += "  m " + Shortest(v.m) + ", z1 " + QByteArray::number(v.z1) + ", z2 " + QByteArray::number(v.z2)
            + ", x1 " + Fixed(v.x1, Shift) + ", x2 " + Fixed(v.x2, Shift) + ", aw " + Fixed(v.aw, Centre) + ": "
            + SearchCheckWord(miss.check).toUtf8() + ", не хватает " + Fixed(miss.shortfall, Shift);
        if (load && !std::isnan(v.safety))
            out += ", запас " + Fixed(v.safety, Factor);
        out += '\n';
    }
    return out;
}

namespace {

// A column of the text table: its heading and each row's cell.
struct TTextColumn {
    const char* heading;
    QByteArray (*cell)(const TVariant& v, std::size_t rank);
    bool load = false; // shown with a load only
};

using namespace SearchDecimals;

const TTextColumn TextColumns[] = {
    { "rank", [](const TVariant&, std::size_t rank) { return QByteArray::number(qulonglong(rank)); } },
    { "m", [](const TVariant& v, std::size_t) { return Shortest(v.m); } },
    { "z1", [](const TVariant& v, std::size_t) { return QByteArray::number(v.z1); } },
    { "z2", [](const TVariant& v, std::size_t) { return QByteArray::number(v.z2); } },
    { "x1", [](const TVariant& v, std::size_t) { return Fixed(v.x1, Shift); } },
    { "x2", [](const TVariant& v, std::size_t) { return Fixed(v.x2, Shift); } },
    { "aw", [](const TVariant& v, std::size_t) { return Fixed(v.aw, Centre); } },
    { "u", [](const TVariant& v, std::size_t) { return Fixed(v.ratio, Ratio); } },
    { "du%", [](const TVariant& v, std::size_t) { return Fixed(100.0 * v.uDeviation, RatioDeviation); } },
    { "eps", [](const TVariant& v, std::size_t) { return Fixed(v.eps, Factor); } },
    { "SH1", [](const TVariant& v, std::size_t) { return Fixed(v.SH[0], Factor); }, true },
    { "SH2", [](const TVariant& v, std::size_t) { return Fixed(v.SH[1], Factor); }, true },
    { "SF1", [](const TVariant& v, std::size_t) { return Fixed(v.SF[0], Factor); }, true },
    { "SF2", [](const TVariant& v, std::size_t) { return Fixed(v.SF[1], Factor); }, true },
    { "safety", [](const TVariant& v, std::size_t) { return Fixed(v.safety, Factor); }, true },
    { "sliding", [](const TVariant& v, std::size_t) { return Fixed(v.sliding.imbalance, Factor); } },
    { "pareto", [](const TVariant& v, std::size_t) { return QByteArray(v.pareto ? "*" : ""); } },
};

// The width of a cell in characters, as it lines up on a terminal.
qsizetype Width(const QByteArray& cell) { return QString::fromUtf8(cell).size(); }

} // namespace

// The counts, then the rows in columns right-aligned to their widest cell.
QByteArray SearchTextTable(const TSearchResult& r, bool load)
{
    QByteArray out = SearchCounts(r) + '\n';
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
            width[c] = std::max(width[c], Width(rows[i].back()));
        }
    for (const std::vector<QByteArray>& row : rows) {
        QByteArray line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "  " : "") + QByteArray(width[c] - Width(row[c]), ' ') + row[c];
        out += line + '\n';
    }
    return out;
}

TSearchTableWriter SearchTableWriter(TOutputFormat format)
{
    switch (format) {
    case TOutputFormat::Json:
        return SearchJsonTable;
    case TOutputFormat::Csv:
        return SearchCsvTable;
    case TOutputFormat::Text:
        break;
    }
    return SearchTextTable;
}
