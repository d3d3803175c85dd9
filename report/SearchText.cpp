// The search's counts line and its table of the kept variants as text.
#include "SearchTables.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlainText.h"

namespace {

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

} // namespace

QByteArray SearchCounts(const TSearchResult& r)
{
    return "tried " + QByteArray::number(qulonglong(r.tried)) + ", kept " + QByteArray::number(qulonglong(r.kept))
        + ", pruned " + QByteArray::number(qulonglong(r.pruned)) + "; rejected: " + RejectionText(r);
}

namespace {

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

} // namespace

// The counts, then the variants in columns right-aligned to their widest cell.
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
