// The text of cases: the report's lines and the tables asked for; a batch's row after its
// "# row N" line, with its messages after it.
#include "CaseWriter.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "CheckTables.h"
#include "PlainText.h"

namespace {

constexpr qsizetype TypicalCaseBytes = 1024; // a text report with its scaled block, about 0.8 KB
constexpr qsizetype StrengthTableBytes = 3072; // the strength table's 41 rows, about 2.9 KB

// "# row N", the line before a case's text.
void AppendRowLine(TReportText& out, qint64 number)
{
    constexpr std::string_view prefix = "# row ";
    constexpr qsizetype NumberBytes = 20; // "-9223372036854775808"
    char* const line = out.PlaceFor(qsizetype(prefix.size()) + NumberBytes);
    std::memcpy(line, prefix.data(), prefix.size());
    out.EndAt(std::to_chars(line + prefix.size(), line + prefix.size() + NumberBytes, number).ptr);
    out.EndLine();
}

// The cases composed as the report's text, into which the tables are written in place.
class TTextCaseWriter : public TCaseWriter {
public:
    explicit TTextCaseWriter(const TCaseSettings& s)
        : s_(s)
    {
    }
    bool ShowsAccuracy() const override { return s_.checks; }
    void Reserve(qsizetype cases) override
    {
        out_.Reserve(cases * (TypicalCaseBytes + (s_.strength ? StrengthTableBytes : 0)));
    }
    void Append(const TCaseData& c, const TCaseRow* row) override
    {
        if (row)
            AppendText(out_, *row, c);
        else
            AppendCase(out_, c);
    }
    QByteArray Take() override { return out_.TakeUtf8(); }

private:
    void AppendCase(TReportText& out, const TCaseData& r) const
    {
        out.Append(r.report);
        AppendCaseTables(out, r, s_);
    }
    // A batch's case: its report and its tables, written into the chunk's text.
    void AppendText(TReportText& out, const TCaseRow& row, const TCaseData& r) const
    {
        // Cases separated by one empty line.
        if (row.number > 1)
            out.EndLine();
        AppendRowLine(out, row.number);
        AppendCase(out, r);
        for (const QString& m : r.messages)
            out.AppendBytes("# message: " + Printable(m).toUtf8() + '\n');
    }

    const TCaseSettings s_;
    TReportText out_;
};

} // namespace

std::unique_ptr<TCaseWriter> TextCaseWriter(const TCaseSettings& settings)
{
    return std::make_unique<TTextCaseWriter>(settings);
}

TReportText CaseLines(const TCaseData& r, const TCaseSettings& s)
{
    if (!r.geometry || !(s.checks || s.strength))
        return r.report;
    TReportText lines = r.report;
    AppendCaseTables(lines, r, s);
    return lines;
}

void AppendCaseTables(TReportText& to, const TCaseData& r, const TCaseSettings& s)
{
    if (!r.geometry)
        return;
    if (s.checks)
        to.AppendLines(CaseCheckTables(r, s.sep));
    if (s.strength && r.rating.strength)
        AppendStrengthTable(to, *r.rating.strength, r.load.load.shMin, r.load.load.sfMin, s.sep);
}
