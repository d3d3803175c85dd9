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
#include <string_view>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <QFile>
#include <QStringDecoder>

#include "Csv.h"
#include "DesignChecks.h"
#include "Quantities.h"
#include "ReportJson.h"
#include "ReportFile.h"
#include "ReportTool.h"
#include "Texts.h"

namespace {

constexpr std::size_t ChunkRows = 256; // rows a thread takes at a time, at most
constexpr std::size_t ChunkBytes = 1 << 20; // a chunk ends once its fields hold this many bytes
constexpr std::size_t ChunksPerJob = 2; // chunks in flight per thread: with the two above, the bound on memory
constexpr qsizetype TypicalCaseBytes = 1024; // a text report with its scaled block, about 0.8 KB
constexpr qsizetype StrengthTableBytes = 3072; // the strength table's 41 rows, about 2.9 KB
// Its JSON object, about 2.2 KB, and 3.4 KB with the strength; and the room a case's JSON writer
// asks for beyond what it writes (the escapes of the report's lines), so that the chunk's output
// is not moved while its cases are written.
constexpr qsizetype TypicalJsonCaseBytes = 2560;
constexpr qsizetype TypicalStrengthJsonCaseBytes = 3584;
constexpr qsizetype JsonCaseRoom = 16384;
constexpr std::size_t MaxFields = 256; // more fields than any header names; a row of more is refused
constexpr char16_t Replacement = u'\uFFFD';
constexpr std::chrono::milliseconds ProgressInterval { 250 };
const QByteArray Me = "gearmesh-report: ";
const QString MessageSeparator = QStringLiteral("; ");

struct TRow {
    qint64 number = 0; // 1 for the first row after the header
    TCsvRecord record;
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

// "# row N", the line before a case's text.
void AppendRowLine(TReportText& out, qint64 number)
{
    constexpr std::string_view prefix = "# row ";
    constexpr qsizetype NumberBytes = 20; // "-9223372036854775808"
    char* const line = out.Room(qsizetype(prefix.size()) + NumberBytes);
    std::memcpy(line, prefix.data(), prefix.size());
    out.Grown(std::to_chars(line + prefix.size(), line + prefix.size() + NumberBytes, number).ptr);
    out.EndLine();
}

// The text of a field's bytes in the batch's encoding. UTF-8 was checked by the reader.
class TFieldDecoder {
public:
    explicit TFieldDecoder(TInputEncoding encoding)
    {
        // The code page's converter only where it is read: a UTF-8 chunk needs none.
        if (encoding == TInputEncoding::Windows1251)
            decoder_.emplace(ReportCodec);
    }
    QString operator()(const std::string& bytes)
    {
        if (!decoder_)
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        decoder_->resetState();
        return decoder_->decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
    // The same text into `text`, whose room is reused for ASCII bytes (the same characters in
    // both encodings): a row's fields take no allocation once the chunk's first rows made room.
    void Into(QString& text, const std::string& bytes)
    {
        const auto n = qsizetype(bytes.size());
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                text = (*this)(bytes);
                return;
            }
        }
        text.resize(n);
        char16_t* to = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < n; ++i)
            to[i] = char16_t(static_cast<unsigned char>(bytes[std::size_t(i)]));
    }

private:
    std::optional<QStringDecoder> decoder_;
};

// A text that may go into any output: control characters (a tab excepted) replaced.
QString Printable(QString text)
{
    for (qsizetype i; (i = ControlCharacterAt(text)) >= 0;)
        text[i] = QChar(Replacement);
    return text;
}

QString CodePoint(QChar c) { return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'); }

class TBatch {
public:
    TBatch(const TBatchSettings& s, std::vector<const TOption*> columns)
        : s_(s)
        , cases_(s.cases)
        , columns_(std::move(columns))
    {
        cases_.accuracyUnused = s.format == TOutputFormat::Csv || (s.format == TOutputFormat::Text && !s.cases.checks);
        for (const TOption* col : columns_)
            names_.push_back(col ? QString::fromLatin1(col->name) : QString());
    }

    QByteArray CsvHeader() const;
    TChunkOutput Run(const std::vector<TRow>& rows) const;

private:
    // The case of a row from its fields' texts; false with the reason when it cannot be a case.
    bool Inputs(const QStringList& texts, TCaseInputs& in, QString& reason) const;
    // The reason a record cannot be read into texts; nothing for one that can.
    std::optional<QString> Unreadable(const TCsvRecord& record) const;
    // About the bytes of a chunk's output, reserved so that it is not moved while its cases are written.
    qsizetype ExpectedChunkBytes(qsizetype rows) const
    {
        switch (s_.format) {
        case TOutputFormat::Json:
            return rows * (cases_.strength ? TypicalStrengthJsonCaseBytes : TypicalJsonCaseBytes)
                + JsonCaseRoom;
        case TOutputFormat::Text:
            return rows * (TypicalCaseBytes + (cases_.strength ? StrengthTableBytes : 0));
        case TOutputFormat::Csv:
            break;
        }
        return rows * TypicalCaseBytes;
    }
    void Append(QByteArray& out, const TRow& row, const QStringList& texts, const TCaseResult& r) const;
    // A text case: its report and its tables, written into the chunk's text.
    void AppendText(TReportText& out, const TRow& row, const TCaseResult& r) const;
    void AppendCsv(QByteArray& out, const TRow& row, const QStringList& texts, const TCaseResult& r) const;

    const TBatchSettings& s_;
    TCaseSettings cases_; // the run's, with what its output shows
    // The header's columns in its order; nullptr for a column without a name, which is ignored.
    const std::vector<const TOption*> columns_;
    std::vector<QString> names_; // of columns_, as the reasons name them
};

std::optional<QString> TBatch::Unreadable(const TCsvRecord& record) const
{
    if (record.badUtf8 >= 0 && s_.encoding == TInputEncoding::Utf8)
        return QStringLiteral("the byte at offset %1 of the input is not UTF-8 (a file saved in "
                              "Windows-1251 is read with --encoding windows-1251)")
            .arg(record.badUtf8);
    if (record.unterminated)
        return QStringLiteral("a quoted field is not closed before the end of the input");
    if (record.tooLong)
        return QStringLiteral("the row holds more than %1 bytes or %2 fields").arg(MaxRecordBytes).arg(MaxFields);
    if (record.fields.size() != columns_.size())
        return QStringLiteral("%1 fields where the header names %2").arg(record.fields.size()).arg(columns_.size());
    return std::nullopt;
}

bool TBatch::Inputs(const QStringList& texts, TCaseInputs& in, QString& reason) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TOption* col = columns_[i];
        if (!col)
            continue;
        const QString& text = texts[qsizetype(i)];
        const QString& name = names_[i];
        // Free text has a rule of its own that names its control character; the rest are numbers.
        const qsizetype control = col->freeText ? -1 : ControlCharacterAt(text);
        if (control >= 0) {
            reason = QStringLiteral("%1 holds the control character %2").arg(name, CodePoint(text[control]));
            return false;
        }
        // An empty optional field is as if the option were not given.
        if (text.isEmpty() && !col->emptyIsGiven)
            continue;
        if (const auto wrong = col->toCase(in, text, name)) {
            reason = *wrong;
            return false;
        }
    }
    return true;
}

// A row that could not be read or whose fields make no case: its reason alone.
TCaseResult Unread(const QString& reason)
{
    TCaseResult r;
    r.messages.append(reason);
    r.exitCode = ExitRefused;
    return r;
}

TChunkOutput TBatch::Run(const std::vector<TRow>& rows) const
{
    TChunkOutput out;
    out.rows = rows.size();
    // A text chunk is composed as the report's text, into which the tables are written in place.
    const bool text = s_.format == TOutputFormat::Text;
    TReportText textOut;
    if (text)
        textOut.Reserve(ExpectedChunkBytes(qsizetype(rows.size())));
    else
        out.bytes.reserve(ExpectedChunkBytes(qsizetype(rows.size())));
    TFieldDecoder decode(s_.encoding);
    TStrengthPlanner planner; // the chunk's rows run on one thread
    // The fields' texts, kept from row to row for their room; a row that cannot be read has none.
    QStringList fieldTexts;
    const QStringList none;
    for (const TRow& row : rows) {
        TCaseInputs in;
        std::optional<QString> reason = Unreadable(row.record);
        const bool read = !reason;
        if (read) {
            fieldTexts.resize(qsizetype(row.record.fields.size()));
            for (std::size_t i = 0; i < row.record.fields.size(); ++i)
                decode.Into(fieldTexts[qsizetype(i)], row.record.fields[i]);
            QString wrong;
            if (!Inputs(fieldTexts, in, wrong))
                reason = wrong;
        }
        const QStringList& texts = read ? fieldTexts : none;
        // Made where it is kept: a case's result is large.
        const TCaseResult r = reason ? Unread(*reason) : RunCase(in, cases_, &planner);
        if (text)
            AppendText(textOut, row, r);
        else
            Append(out.bytes, row, texts, r);
        out.exitCode = std::max(out.exitCode, r.exitCode);
    }
    if (text)
        out.bytes = textOut.TakeUtf8();
    return out;
}

void TBatch::AppendText(TReportText& out, const TRow& row, const TCaseResult& r) const
{
    // Cases separated by one empty line.
    if (row.number > 1)
        out.EndLine();
    AppendRowLine(out, row.number);
    out.Append(r.report);
    AppendCaseTables(out, r, s_.cases);
    for (const QString& m : r.messages)
        out.AppendBytes("# message: " + Printable(m).toUtf8() + '\n');
}

void TBatch::Append(QByteArray& out, const TRow& row, const QStringList& texts, const TCaseResult& r) const
{
    switch (s_.format) {
    case TOutputFormat::Text:
        break; // AppendText
    case TOutputFormat::Json:
        AppendCaseJson(out, r, row.number);
        out += '\n';
        break;
    case TOutputFormat::Csv:
        AppendCsv(out, row, texts, r);
        break;
    }
}

QByteArray TBatch::CsvHeader() const
{
    QByteArray line = "row";
    for (const TOption* col : columns_) {
        if (col)
            line += QByteArray(",input_") + col->name;
    }
    for (const auto& [name, field] : RecordDoubleFields())
        line += QByteArray(",") + name;
    line += ",z1,z2";
    for (const TStatusColumn& c : StatusColumns)
        line += QByteArray(",") + c.name;
    if (s_.cases.strength) {
        // The load capacity after the statuses.
        for (const TQuantityColumn& c : StrengthCsvColumns)
            line += ',' + QByteArray::fromStdString(CsvColumnName(c));
    }
    return line + ",message\n";
}

void TBatch::AppendCsv(QByteArray& out, const TRow& row, const QStringList& texts, const TCaseResult& r) const
{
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
    for (const TStatusColumn& c : StatusColumns) {
        out += ',';
        if (checks)
            out += CheckStatusName(c.status(*checks));
    }
    QStringList messages = r.messages;
    if (s_.cases.strength) {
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

// A fixed set of threads running chunks in the order given.
class TPool {
public:
    // Starts up to `threads` threads; fewer when the system refuses more (Started() says how many).
    explicit TPool(int threads)
    {
        try {
            for (int i = 0; i < threads; ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error& e) {
            refusal_ = e.what();
        }
    }
    int Started() const { return int(threads_.size()); }
    const std::string& Refusal() const { return refusal_; }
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
    std::string refusal_;
};

// The progress line on a terminal, after a second.
class TProgress {
public:
    TProgress(TToolStreams& streams, double afterSeconds)
        : streams_(streams)
        , terminal_(streams.ProgressShown())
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

// The header's columns; a reason on a wrong header. A column without a name (a trailing comma)
// is ignored.
std::optional<QString> ReadHeader(const TCsvRecord& header, TInputEncoding encoding,
    std::vector<const TOption*>& columns)
{
    if (header.badUtf8 >= 0 && encoding == TInputEncoding::Utf8)
        return QStringLiteral("the byte at offset %1 of the header is not UTF-8").arg(header.badUtf8);
    if (header.tooLong || header.unterminated)
        return QStringLiteral("the header is not a line of column names");
    TFieldDecoder decode(encoding);
    for (const std::string& raw : header.fields) {
        const QString name = decode(raw).trimmed();
        if (name.isEmpty()) {
            columns.push_back(nullptr);
            continue;
        }
        const TOption* option = FindOption(name);
        if (!option || option->scope != TScope::Case)
            return QStringLiteral("unknown column \"%1\" in the header").arg(Printable(name));
        if (std::find(columns.begin(), columns.end(), option) != columns.end())
            return QStringLiteral("column \"%1\" named twice in the header").arg(name);
        columns.push_back(option);
    }
    const auto has = [&](const TOption& option) { return std::find(columns.begin(), columns.end(), &option) != columns.end(); };
    if (const auto fault = CaseInputsFault(has)) {
        const QLatin1StringView name(fault->option->name);
        if (fault->with)
            return QStringLiteral("the header names \"%1\" and \"%2\": a pair given by its data has its own "
                                  "centre distance, ratio and shifts")
                .arg(name, QLatin1StringView(fault->with->name));
        return QStringLiteral("the header has no column \"%1\"").arg(name);
    }
    return std::nullopt;
}

// The threads a batch runs on: as many as asked, but no more than the machine runs at once.
int Threads(int jobs)
{
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? jobs : std::min(jobs, int(hardware));
}

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

int RunBatch(const TBatchSettings& s, TToolStreams& streams)
{
    const bool fromStdin = s.path == u"-";
    const QByteArray source = fromStdin ? QByteArray("standard input") : s.path.toUtf8();
    std::unique_ptr<std::FILE, TFileCloser> file;
    if (!fromStdin) {
        file.reset(std::fopen(QFile::encodeName(s.path).constData(), "rb"));
        struct stat st;
        if (file && ::fstat(::fileno(file.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
            file.reset();
            errno = EISDIR;
        }
        if (!file) {
            streams.Err(Me + "cannot open \"" + source + "\": " + std::strerror(errno) + '\n');
            return ExitRefused;
        }
    }
    TCsvReader reader(fromStdin ? streams.In() : file.get(), MaxRecordBytes, MaxFields);
    const auto readFailure = [&] {
        streams.Err(Me + "cannot read " + source + ": " + std::strerror(reader.Error()) + '\n');
    };

    TCsvRecord header;
    std::vector<const TOption*> columns;
    if (!reader.Next(header)) {
        if (reader.Failed()) {
            readFailure();
            return ExitRefused;
        }
        streams.Err(Me + source + ": no header\n");
        return ExitUsage;
    }
    std::optional<QString> wrongHeader = ReadHeader(header, s.encoding, columns);
    for (const TOption* col : columns) {
        if (!wrongHeader && col && !s.cases.strength && StrengthOnly(*col))
            wrongHeader = QStringLiteral("column \"%1\" goes with --strength").arg(QLatin1StringView(col->name));
    }
    if (const auto& wrong = wrongHeader) {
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
    if (Threads(s.jobs) > 1) {
        pool.emplace(Threads(s.jobs));
        if (!pool->Refusal().empty())
            streams.Err(Me + "started " + QByteArray::number(pool->Started()) + " of "
                + QByteArray::number(Threads(s.jobs)) + " threads: " + QByteArray::fromStdString(pool->Refusal())
                + '\n');
        if (pool->Started() == 0)
            pool.reset(); // the rows run on this thread
    }
    std::deque<std::future<TChunkOutput>> inFlight;
    const std::size_t maxInFlight = ChunksPerJob * std::size_t(pool ? pool->Started() : 1);
    qint64 number = 0;
    while (written) {
        auto rows = std::make_shared<std::vector<TRow>>();
        std::size_t bytes = 0;
        for (TRow row; rows->size() < ChunkRows && bytes < ChunkBytes && reader.Next(row.record);) {
            // An empty line is not a case.
            const TCsvRecord& r = row.record;
            if (r.fields.size() == 1 && r.fields[0].empty() && !r.unterminated && !r.tooLong)
                continue;
            for (const std::string& field : r.fields)
                bytes += field.size();
            row.number = ++number;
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
        streams.Err(CannotWriteStdout);
        return std::max(exitCode, int(ExitRefused));
    }
    if (reader.Failed()) {
        readFailure();
        return std::max(exitCode, int(ExitRefused));
    }
    return exitCode;
}
