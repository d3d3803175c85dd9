#include "Batch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QFile>

#include "Csv.h"
#include "DesignChecks.h"
#include "ReportJson.h"
#include "ReportTool.h"

namespace {

constexpr std::size_t ChunkRows = 256; // rows a thread takes at a time
constexpr std::size_t ChunksPerJob = 2; // chunks in flight per thread: the bound on memory
constexpr std::chrono::milliseconds ProgressInterval { 250 };
const QByteArray Me = "gearmesh-report: ";
const QString MessageSeparator = QStringLiteral("; ");

enum TColumn { ColAw, ColU, ColM, ColAuthor, ColZ1, ColZ2, ColKsi1, ColKoef, ColumnCount };
static_assert(std::size(BatchColumns) == ColumnCount);

struct TRow {
    qint64 number = 0; // 1 for the first row after the header
    std::vector<std::string> fields;
    bool unterminated = false;
};

struct TChunkOutput {
    QByteArray bytes;
    int exitCode = ExitOk;
    std::size_t rows = 0;
};

// The statuses in the CSV, named as the JSON object names the checks.
struct TStatusColumn {
    const char* name;
    TCheckStatus (*status)(const TDesignChecks&);
};
constexpr TStatusColumn StatusColumns[] = {
    { "undercut_1", [](const TDesignChecks& c) { return c.undercut[0].status; } },
    { "undercut_2", [](const TDesignChecks& c) { return c.undercut[1].status; } },
    { "tip_thickness_1", [](const TDesignChecks& c) { return c.tipThickness[0].status; } },
    { "tip_thickness_2", [](const TDesignChecks& c) { return c.tipThickness[1].status; } },
    { "contact_ratio", [](const TDesignChecks& c) { return c.contactRatio.status; } },
    { "interference_1", [](const TDesignChecks& c) { return c.interference[0].status; } },
    { "interference_2", [](const TDesignChecks& c) { return c.interference[1].status; } },
    { "clearance_1", [](const TDesignChecks& c) { return c.clearance[0].status; } },
    { "clearance_2", [](const TDesignChecks& c) { return c.clearance[1].status; } },
    { "backlash", [](const TDesignChecks& c) { return c.backlash.status; } },
    { "span_1", [](const TDesignChecks& c) { return c.span[0].status; } },
    { "span_2", [](const TDesignChecks& c) { return c.span[1].status; } },
};

// A double that reads back to the same value; NaN and the infinities as the JSON writes them.
void AppendNumber(QByteArray& line, double v)
{
    if (std::isnan(v)) {
        line += "NaN";
    } else if (std::isinf(v)) {
        line += v > 0 ? "Infinity" : "-Infinity";
    } else {
        std::array<char, 32> buf;
        const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
        line.append(buf.data(), end - buf.data());
    }
}

class TBatch {
public:
    TBatch(const TBatchSettings& s, std::vector<TColumn> columns)
        : s_(s)
        , columns_(std::move(columns))
    {
    }

    QByteArray CsvHeader() const;
    TChunkOutput Run(const std::vector<TRow>& rows) const;

private:
    // The case of a row; false with the reason when the row cannot be a case.
    bool Inputs(const TRow& row, TCaseInputs& in, QString& reason) const;
    void Append(QByteArray& out, const TRow& row, const TCaseResult& r, bool ran) const;
    void AppendCsv(QByteArray& out, const TRow& row, const TCaseResult& r, bool ran) const;

    const TBatchSettings& s_;
    const std::vector<TColumn> columns_; // the header's columns in its order
};

bool TBatch::Inputs(const TRow& row, TCaseInputs& in, QString& reason) const
{
    if (row.unterminated) {
        reason = QStringLiteral("a quoted field is not closed before the end of the input");
        return false;
    }
    if (row.fields.size() != columns_.size()) {
        reason = QStringLiteral("%1 fields where the header names %2")
                     .arg(row.fields.size())
                     .arg(columns_.size());
        return false;
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TColumn col = columns_[i];
        const QString text = QString::fromStdString(row.fields[i]);
        // An empty optional field is as if the option were not given.
        const bool given = !text.isEmpty();
        switch (col) {
        case ColAw:
            in.aw = text;
            break;
        case ColU:
            in.u = text;
            break;
        case ColM:
            in.m = text;
            break;
        case ColAuthor:
            in.author = text;
            break;
        case ColKsi1:
            if (given)
                in.ksi1 = text;
            break;
        case ColKoef:
            if (given)
                in.koef = text;
            break;
        case ColZ1:
        case ColZ2: {
            if (!given)
                break;
            const auto z = ParseInt32(text);
            if (!z) {
                reason = NotWholeNumber(QLatin1StringView(BatchColumns[col]), text);
                return false;
            }
            (col == ColZ1 ? in.z1 : in.z2) = z;
            break;
        }
        case ColumnCount:
            break;
        }
    }
    return true;
}

TChunkOutput TBatch::Run(const std::vector<TRow>& rows) const
{
    TChunkOutput out;
    out.rows = rows.size();
    for (const TRow& row : rows) {
        TCaseInputs in;
        QString reason;
        const bool ran = Inputs(row, in, reason);
        TCaseResult r;
        if (ran) {
            r = RunCase(in, s_.cases);
        } else {
            r.messages.append(reason);
            r.exitCode = ExitRefused;
        }
        Append(out.bytes, row, r, ran);
        out.exitCode = std::max(out.exitCode, r.exitCode);
    }
    return out;
}

void TBatch::Append(QByteArray& out, const TRow& row, const TCaseResult& r, bool ran) const
{
    switch (s_.format) {
    case TOutputFormat::Text:
        // Cases separated by one empty line.
        if (row.number > 1)
            out += '\n';
        out += "# row " + QByteArray::number(row.number) + '\n';
        out += LinesText(CaseLines(r, s_.cases));
        for (const QString& m : r.messages)
            out += "# message: " + m.toUtf8() + '\n';
        break;
    case TOutputFormat::Json:
        out += CaseJson(r, row.number) + '\n';
        break;
    case TOutputFormat::Csv:
        AppendCsv(out, row, r, ran);
        break;
    }
}

QByteArray TBatch::CsvHeader() const
{
    QByteArray line = "row";
    for (TColumn col : columns_)
        line += QByteArray(",input_") + BatchColumns[col];
    for (const auto& [name, field] : RecordDoubleFields())
        line += QByteArray(",") + name;
    line += ",z1,z2";
    for (const TStatusColumn& c : StatusColumns)
        line += QByteArray(",") + c.name;
    return line + ",message\n";
}

void TBatch::AppendCsv(QByteArray& out, const TRow& row, const TCaseResult& r, bool ran) const
{
    out += QByteArray::number(row.number);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        out += ',';
        if (i < row.fields.size())
            AppendCsvField(out, QByteArray::fromStdString(row.fields[i]));
    }
    // The record as the commands left it; nothing for a row that was not a case.
    for (const auto& [name, field] : RecordDoubleFields()) {
        out += ',';
        if (ran)
            AppendNumber(out, r.record.*field);
    }
    for (const std::int32_t z : { r.record.z1, r.record.z2 }) {
        out += ',';
        if (ran)
            out += QByteArray::number(z);
    }
    std::optional<TDesignChecks> checks;
    if (r.geometry)
        checks = DesignChecks(*r.geometry);
    for (const TStatusColumn& c : StatusColumns) {
        out += ',';
        if (checks)
            out += CheckStatusName(c.status(*checks)).toLatin1();
    }
    out += ',';
    AppendCsvField(out, r.messages.join(MessageSeparator).toUtf8());
    out += '\n';
}

// A fixed set of threads running chunks in the order given.
class TPool {
public:
    explicit TPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~TPool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    std::future<TChunkOutput> Submit(std::function<TChunkOutput()> job)
    {
        auto task = std::make_shared<std::packaged_task<TChunkOutput()>>(std::move(job));
        std::future<TChunkOutput> result = task->get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back([task] { (*task)(); });
        }
        wake_.notify_one();
        return result;
    }

private:
    void Work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                // Invariant: stop_ is set only after every future was taken, so the queue is empty.
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// The progress line on a terminal, after a second.
class TProgress {
public:
    TProgress(TToolStreams& streams, double afterSeconds)
        : streams_(streams)
        , terminal_(streams.ErrIsTerminal())
        , after_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::duration<double>(afterSeconds)))
    {
    }
    void Rows(std::size_t done)
    {
        rows_ += done;
        if (!terminal_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < after_ || (shown_ && now - last_ < ProgressInterval))
            return;
        Show();
        last_ = now;
    }
    void Finish()
    {
        if (shown_) {
            Show();
            streams_.Err("\n");
        }
    }

private:
    void Show()
    {
        shown_ = true;
        streams_.Err("\r" + Me + QByteArray::number(qulonglong(rows_)) + " rows done");
    }

    TToolStreams& streams_;
    const bool terminal_;
    const std::chrono::steady_clock::duration after_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_ {};
    std::size_t rows_ = 0;
    bool shown_ = false;
};

// The header's columns; a reason on a wrong header.
std::optional<QString> ReadHeader(const std::vector<std::string>& names, std::vector<TColumn>& columns)
{
    for (const std::string& raw : names) {
        const QString name = QString::fromStdString(raw).trimmed();
        const auto* found = std::find_if(std::begin(BatchColumns), std::end(BatchColumns),
            [&name](const char* c) { return name == QLatin1StringView(c); });
        if (found == std::end(BatchColumns))
            return QStringLiteral("unknown column \"%1\" in the header").arg(name);
        const auto col = TColumn(found - std::begin(BatchColumns));
        if (std::find(columns.begin(), columns.end(), col) != columns.end())
            return QStringLiteral("column \"%1\" named twice in the header").arg(name);
        columns.push_back(col);
    }
    for (TColumn required : { ColAw, ColU, ColM }) {
        if (std::find(columns.begin(), columns.end(), required) == columns.end())
            return QStringLiteral("the header has no column \"%1\"")
                .arg(QLatin1StringView(BatchColumns[required]));
    }
    return std::nullopt;
}

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

int RunBatch(const TBatchSettings& s, TToolStreams& streams)
{
    const bool fromStdin = s.path == u"-";
    std::unique_ptr<std::FILE, TFileCloser> file;
    if (!fromStdin) {
        file.reset(std::fopen(QFile::encodeName(s.path).constData(), "rb"));
        if (!file) {
            streams.Err(Me + "cannot open \"" + s.path.toUtf8() + "\": " + std::strerror(errno) + '\n');
            return ExitRefused;
        }
    }
    TCsvReader reader(fromStdin ? streams.In() : file.get());
    const QByteArray source = fromStdin ? QByteArray("standard input") : s.path.toUtf8();

    std::vector<std::string> header;
    std::vector<TColumn> columns;
    if (!reader.Next(header)) {
        streams.Err(Me + source + ": no header\n");
        return reader.Failed() ? ExitRefused : ExitUsage;
    }
    if (const auto wrong = ReadHeader(header, columns)) {
        streams.Err(Me + source + ": " + wrong->toUtf8() + '\n');
        return ExitUsage;
    }
    const TBatch batch(s, std::move(columns));

    int exitCode = ExitOk;
    bool written = true;
    TProgress progress(streams, s.progressAfterSeconds);
    const auto write = [&](const TChunkOutput& out) {
        exitCode = std::max(exitCode, out.exitCode);
        written = written && streams.Out(out.bytes);
        progress.Rows(out.rows);
    };
    if (s.format == TOutputFormat::Csv)
        written = streams.Out(batch.CsvHeader());

    std::optional<TPool> pool;
    if (s.jobs > 1)
        pool.emplace(s.jobs);
    std::deque<std::future<TChunkOutput>> inFlight;
    const std::size_t maxInFlight = ChunksPerJob * std::size_t(s.jobs);
    qint64 number = 0;
    while (written) {
        auto rows = std::make_shared<std::vector<TRow>>();
        for (TRow row; rows->size() < ChunkRows && reader.Next(row.fields);) {
            // An empty line is not a case.
            if (row.fields.size() == 1 && row.fields[0].empty() && !reader.Unterminated())
                continue;
            row.number = ++number;
            row.unterminated = reader.Unterminated();
            rows->push_back(std::move(row));
        }
        if (rows->empty())
            break;
        if (!pool) {
            write(batch.Run(*rows));
            continue;
        }
        inFlight.push_back(pool->Submit([&batch, rows] { return batch.Run(*rows); }));
        if (inFlight.size() >= maxInFlight) {
            write(inFlight.front().get());
            inFlight.pop_front();
        }
    }
    for (; !inFlight.empty(); inFlight.pop_front()) {
        TChunkOutput out = inFlight.front().get();
        if (written)
            write(out);
    }
    pool.reset();
    progress.Finish();
    if (!written) {
        streams.Err(Me + "cannot write the standard output\n");
        return std::max(exitCode, int(ExitRefused));
    }
    if (reader.Failed()) {
        streams.Err(Me + "cannot read " + source + '\n');
        return std::max(exitCode, int(ExitRefused));
    }
    return exitCode;
}
