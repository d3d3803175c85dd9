// The CSV of a batch: a header, then one line a row with the row's fields as read, the record,
// the checks' statuses, the load capacity when asked for and the messages.
#include "CaseWriter.h"

#include <algorithm>
#include <utility>

#include "PlainText.h"
#include "Quantities.h"
#include "ReportJson.h"

namespace {

constexpr qsizetype TypicalCaseBytes = 1024; // a row's line, with room to spare
const QString MessageSeparator = QStringLiteral("; ");

class TCsvCaseWriter : public TCaseWriter {
public:
    TCsvCaseWriter(const TCaseSettings& s, const std::vector<const char*>& columns)
        : s_(s)
        , columns_(columns)
    {
    }
    QByteArray Header() const override { return CsvHeader(); }
    bool ShowsAccuracy() const override { return false; }
    void Reserve(qsizetype cases) override { out_.reserve(out_.size() + cases * TypicalCaseBytes); }
    void Append(const TCaseData& c, const TCaseRow* row) override
    {
        const QStringList none;
        AppendCsv(out_, row ? *row : TCaseRow { 0, none }, c);
    }
    QByteArray Take() override { return std::exchange(out_, {}); }

private:
    QByteArray CsvHeader() const;
    void AppendCsv(QByteArray& out, const TCaseRow& row, const TCaseData& r) const;

    const TCaseSettings s_;
    // The header's columns in its order; nullptr for a column without a name, which is ignored.
    const std::vector<const char*> columns_;
    QByteArray out_;
};

QByteArray TCsvCaseWriter::CsvHeader() const
{
    QByteArray line = "row";
    for (const char* col : columns_) {
        if (col)
            line += QByteArray(",input_") + col;
    }
    for (const auto& [name, field] : RecordDoubleFields())
        line += QByteArray(",") + name;
    line += ",z1,z2";
    for (const TCheckSlot& c : CheckSlots) // the checks' statuses
        line += QByteArray(",") + c.name.data();
    if (s_.strength) {
        // The load capacity after the statuses.
        for (const TQuantityColumn& c : StrengthCsvColumns)
            line += ',' + QByteArray::fromStdString(CsvColumnName(c));
    }
    return line + ",message\n";
}

void TCsvCaseWriter::AppendCsv(QByteArray& out, const TCaseRow& row, const TCaseData& r) const
{
    const QStringList& texts = row.fields;
    out += QByteArray::number(row.number);
    // The row's fields as read, in UTF-8 and printable; empty for a row that could not be read.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i])
            continue;
        out += ',';
        if (qsizetype(i) < texts.size())
            AppendCsvField(out, Printable(texts[qsizetype(i)]).toUtf8());
    }
    // The record of a case that was done; nothing for a row that failed, whose record would hold
    // another pair's numbers or zeros.
    for (const auto& [name, field] : RecordDoubleFields()) {
        out += ',';
        if (r.geometry)
            AppendNumber(out, r.record.*field);
    }
    for (const std::int32_t z : { r.record.z1, r.record.z2 }) {
        out += ',';
        if (r.geometry)
            out += QByteArray::number(z);
    }
    std::optional<TDesignChecks> checks = r.checks;
    if (r.geometry && !checks)
        checks = DesignChecks(*r.geometry);
    for (const TCheckSlot& c : CheckSlots) {
        out += ',';
        if (checks)
            out += CheckStatusName(c.Of(*checks).status);
    }
    QStringList messages = r.messages;
    if (s_.strength) {
        // Values of a refused strength stay empty; its statuses say "error" and its reason goes
        // with the messages.
        const std::optional<TStrengthResult>& strength = r.rating.strength;
        for (const auto& [quantity, gear] : StrengthCsvColumns) {
            out += ',';
            const std::size_t g = std::size_t(std::max(gear, 0));
            if (strength && quantity->kind == TQuantityKind::Status)
                out += CheckStatusName(strength->gear[g].status);
            else if (strength && strength->Evaluated())
                AppendNumber(out, quantity->value(*strength, g));
        }
        if (strength && !strength->Evaluated())
            messages.append(QString::fromStdString(strength->reason));
    }
    out += ',';
    AppendCsvField(out, Printable(messages.join(MessageSeparator)).toUtf8());
    out += '\n';
}

} // namespace

std::unique_ptr<TCaseWriter> CsvCaseWriter(const TCaseSettings& settings, const std::vector<const char*>& inputColumns)
{
    return std::make_unique<TCsvCaseWriter>(settings, inputColumns);
}
