// The search's table of the kept rows as CSV: a header, then one line a row.
#include "SearchTables.h"

#include <vector>

#include "PlainText.h"
#include "ReportJson.h"

namespace {

QByteArray Status(TCheckStatus s) { return CheckStatusName(s); }

} // namespace

QByteArray SearchCsvTable(const TSearchResult& r, bool load)
{
    QByteArray out = "m,z1,z2,x1,x2,aw,u,du_percent";
    for (int i = 0; i < DesignCheckCount; ++i)
        out += QByteArray(",") + SearchCheckName[i];
    out += load ? ",eps,SH_1,SH_2,SF_1,SF_2,safety,sliding,pareto\n" : ",eps,sliding,pareto\n";
    for (const TVariant& v : r.variants) {
        AppendNumber(out, v.m);
        out += ',' + QByteArray::number(v.z1) + ',' + QByteArray::number(v.z2);
        for (const double x : { v.x1, v.x2, v.aw, v.ratio, 100.0 * v.uDeviation }) {
            out += ',';
            AppendNumber(out, x);
        }
        for (const TCheckStatus s : v.status)
            out += ',' + Status(s);
        std::vector<double> values { v.eps };
        if (load)
            values.insert(values.end(), { v.SH[0], v.SH[1], v.SF[0], v.SF[1], v.safety });
        values.push_back(v.sliding.imbalance);
        for (const double x : values) {
            out += ',';
            AppendNumber(out, x);
        }
        out += v.pareto ? ",1\n" : ",0\n";
    }
    return out;
}
