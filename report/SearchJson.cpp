// The search's counts and its kept variants as one JSON object.
#include "SearchTables.h"

#include <array>
#include <string_view>

#include "JsonWriter.h"
#include "ReportJson.h"

namespace {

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
    WriteMember(w, "u", v.ratio);
    WriteMember(w, "du_percent", 100.0 * v.uDeviation);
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
        WriteMember(w, "safety", v.safety);
    }
    WriteMember(w, "sliding", v.sliding.imbalance);
    w.Key("pareto");
    w.Bool(v.pareto);
    w.EndObject();
}

} // namespace

// One object in one line: the counts, each check's rejections, the variants best first.
QByteArray SearchJsonTable(const TSearchResult& r, bool load)
{
    QByteArray out;
    {
        TJsonWriter w(out);
        w.BeginObject();
        w.Key("tried");
        w.Integer(qint64(r.tried));
        w.Key("kept");
        w.Integer(qint64(r.kept));
        w.Key("rows");
        w.Integer(qint64(r.rows));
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
        if (load) {
            WriteMember(w, "best_safety", r.bestSafety);
        }
        // The nearest misses of a search that kept nothing: each a variant with its worst check.
        w.Key("misses");
        w.BeginArray();
        for (const TMiss& miss : r.misses) {
            w.BeginObject();
            w.Key("check");
            w.String(std::string_view(SearchCheckName[std::size_t(miss.check)]));
            WriteMember(w, "shortfall", miss.shortfall);
            w.Key("variant");
            WriteVariant(w, miss.variant, load);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    return out + '\n';
}
