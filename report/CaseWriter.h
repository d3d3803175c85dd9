#pragma once
// The writers of cases, one per output format: a single case, or the rows of a batch in order.

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "CaseData.h"
#include "OutputFormat.h"

// A case's row of a batch: its number (1 for the first row after the header) and its fields'
// texts as read, empty for a row that could not be read.
struct TCaseRow {
    qint64 number = 0;
    const QStringList& fields;
};

// Writes cases one after the other into its output. A writer is used on one thread; a batch's
// threads each take their own.
class TCaseWriter {
public:
    virtual ~TCaseWriter() = default;
    // What comes before the first case: the CSV's header; nothing in the other formats.
    virtual QByteArray Header() const { return {}; }
    // Whether the output shows a case's tolerances; they need not be computed otherwise.
    virtual bool ShowsAccuracy() const { return true; }
    // Room for `cases` more cases, so that the output is not moved while they are written.
    virtual void Reserve(qsizetype cases) = 0;
    // A case that was run; a batch's row with its number and fields, or a single case without.
    virtual void Append(const TCaseData& c, const TCaseRow* row = nullptr) = 0;
    // What was written since the last Take.
    virtual QByteArray Take() = 0;
};

// The writer of `format`, for cases run with `settings`; `inputColumns` are a batch's columns
// in the header's order, as the CSV repeats them (nullptr for a column without a name).
std::unique_ptr<TCaseWriter> CaseWriter(
    TOutputFormat format, const TCaseSettings& settings, const std::vector<const char*>& inputColumns = {});

// Each format's writer (CaseText.cpp, CaseJson.cpp, CaseCsv.cpp).
std::unique_ptr<TCaseWriter> TextCaseWriter(const TCaseSettings& settings);
std::unique_ptr<TCaseWriter> JsonCaseWriter(const TCaseSettings& settings);
std::unique_ptr<TCaseWriter> CsvCaseWriter(const TCaseSettings& settings, const std::vector<const char*>& inputColumns);

// The report's lines, then the check tables when they are asked for and the strength table
// when it is, of a case that was done.
TReportText CaseLines(const TCaseData& result, const TCaseSettings& settings);
// The tables alone, appended to `to`: what CaseLines writes after the report's lines.
void AppendCaseTables(TReportText& to, const TCaseData& result, const TCaseSettings& settings);
// The case's JSON object in one line without its line end; with a "row" member when given; its
// "record" is null when the case was not done.
QByteArray CaseJson(const TCaseData& result, std::optional<qint64> row = std::nullopt);
// The same appended to `out`.
void AppendCaseJson(QByteArray& out, const TCaseData& result, std::optional<qint64> row = std::nullopt);
