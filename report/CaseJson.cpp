// The JSON of cases: one object a line.
#include "CaseWriter.h"

#include <utility>

#include "ReportJson.h"

namespace {

// The room a case's JSON object asks for: the members before the report's lines (the record and
// the checks some 1.6 KB, the tolerances 0.3 KB more), and for the lines the room the writer asks
// for their escapes, six bytes a byte of their UTF-8 (they take a little more than that UTF-8).
// The strength after them fits in what the lines leave.
constexpr qsizetype JsonBeforeLines = 4096;
constexpr qsizetype EscapeRoomPerByte = 6;
qsizetype ExpectedJsonSize(const TReportText& report)
{
    return JsonBeforeLines + EscapeRoomPerByte * report.Utf8().size();
}

// Its JSON object, about 2.2 KB, and 3.4 KB with the strength; and the room a case's JSON writer
// asks for beyond what it writes (the escapes of the report's lines), so that a batch chunk's
// output is not moved while its cases are written.
constexpr qsizetype TypicalJsonCaseBytes = 2560;
constexpr qsizetype TypicalStrengthJsonCaseBytes = 3584;
constexpr qsizetype JsonCaseRoom = 16384;

void AppendCaseJsonWith(
    QByteArray& out, const TCaseData& r, std::optional<qint64> row, const TDesignChecks* checks)
{
    TReportJsonExtras extras;
    if (r.rating.accuracy)
        extras.accuracy = &*r.rating.accuracy;
    if (r.rating.strength)
        extras.strength = &*r.rating.strength;
    extras.row = row;
    // A failed case has no record: its numbers would be another pair's, half computed, or zeros.
    extras.noRecord = !r.geometry;
    TJsonWriter w(out, ExpectedJsonSize(r.report));
    WriteReportJson(w, r.record, r.report, r.messages, checks, extras);
}

class TJsonCaseWriter : public TCaseWriter {
public:
    explicit TJsonCaseWriter(const TCaseSettings& s)
        : strength_(s.strength)
    {
    }
    void Reserve(qsizetype cases) override
    {
        out_.reserve(out_.size() + cases * (strength_ ? TypicalStrengthJsonCaseBytes : TypicalJsonCaseBytes)
            + JsonCaseRoom);
    }
    void Append(const TCaseData& c, const TCaseRow* row) override
    {
        AppendCaseJson(out_, c, row ? std::optional<qint64>(row->number) : std::nullopt);
        out_ += '\n';
    }
    QByteArray Take() override { return std::exchange(out_, {}); }

private:
    const bool strength_;
    QByteArray out_;
};

} // namespace

std::unique_ptr<TCaseWriter> JsonCaseWriter(const TCaseSettings& settings)
{
    return std::make_unique<TJsonCaseWriter>(settings);
}

void AppendCaseJson(QByteArray& out, const TCaseData& r, std::optional<qint64> row)
{
    // The checks the strength started from, or those of the geometry, made where they are kept.
    if (r.geometry && !r.checks) {
        const TDesignChecks computed = DesignChecks(*r.geometry);
        AppendCaseJsonWith(out, r, row, &computed);
    } else {
        AppendCaseJsonWith(out, r, row, r.checks ? &*r.checks : nullptr);
    }
}

QByteArray CaseJson(const TCaseData& r, std::optional<qint64> row)
{
    QByteArray out;
    AppendCaseJson(out, r, row);
    return out;
}
