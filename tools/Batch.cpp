#include "Batch.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <QFile>
#include <QStringDecoder>

#include "CaseWriter.h"
#include "Csv.h"
#include "PlainText.h"
#include "ReportFile.h"
#include "ToolStreams.h"

namespace {

constexpr std::size_t ChunkRows = 256; // rows a thread takes at a time, at most
constexpr std::size_t ChunkBytes = 1 << 20; // a chunk ends once its fields hold this many bytes
constexpr std::size_t ChunksPerJob = 2; // chunks in flight per thread: with the two above, the bound on memory
constexpr std::size_t MaxFields = 256; // more fields than any header names; a row of more is refused

struct TRow {
    qint64 number = 0; // 1 for the first row after the header
    TCsvRecord record;
};

struct TChunkOutput {
    QByteArray bytes;
    int exitCode = ExitOk;
    std::size_t rows = 0;
};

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

class TBatch {
public:
    TBatch(const TBatchSettings& s, std::vector<const TOption*> columns)
        : s_(s)
        , cases_(s.cases)
        , columns_(std::move(columns))
    {
        for (const TOption* col : columns_) {
            names_.push_back(col ? QString::fromLatin1(col->name) : QString());
            columnNames_.push_back(col ? col->name : nullptr);
        }
        const auto writer = Writer();
        header_ = writer->Header();
        cases_.accuracyUnused = !writer->ShowsAccuracy();
    }

    // What the output starts with, before the first chunk.
    const QByteArray& Header() const { return header_; }
    TChunkOutput Run(const std::vector<TRow>& rows) const;

private:
    // The case of a row from its fields' texts; false with the reason when it cannot be a case.
    bool Inputs(const QStringList& texts, TCaseInputs& in, QString& reason) const;
    // The reason a record cannot be read into texts; nothing for one that can.
    std::optional<QString> Unreadable(const TCsvRecord& record) const;
    // A writer of the run's format, for one chunk.
    std::unique_ptr<TCaseWriter> Writer() const { return CaseWriter(s_.format, s_.cases, columnNames_); }

    const TBatchSettings& s_;
    TCaseSettings cases_; // the run's, with what its output shows
    // The header's columns in its order; nullptr for a column without a name, which is ignored.
    const std::vector<const TOption*> columns_;
    std::vector<QString> names_; // of columns_, as the reasons name them
    std::vector<const char*> columnNames_; // of columns_, as the CSV repeats them
    QByteArray header_;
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
            reason = QStringLiteral("%1 holds the control character %2").arg(name, CodePointText(text[control].unicode()));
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
    r.status = TCaseStatus::Refused;
    return r;
}

TChunkOutput TBatch::Run(const std::vector<TRow>& rows) const
{
    TChunkOutput out;
    out.rows = rows.size();
    const auto writer = Writer();
    writer->Reserve(qsizetype(rows.size()));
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
        const TCaseRow caseRow { row.number, texts };
        writer->Append(r, &caseRow);
        out.exitCode = std::max(out.exitCode, ExitCodeOf(r.status));
    }
    out.bytes = writer->Take();
    return out;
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
            streams.Err(ToolMessage("cannot open \"" + source + "\": " + std::strerror(errno)));
            return ExitRefused;
        }
    }
    TCsvReader reader(fromStdin ? streams.In() : file.get(), MaxRecordBytes, MaxFields);
    const auto readFailure = [&] {
        streams.Err(ToolMessage("cannot read " + source + ": " + std::strerror(reader.Error())));
    };

    TCsvRecord header;
    std::vector<const TOption*> columns;
    if (!reader.Next(header)) {
        if (reader.Failed()) {
            readFailure();
            return ExitRefused;
        }
        streams.Err(ToolMessage(source + ": no header"));
        return ExitUsage;
    }
    std::optional<QString> wrongHeader = ReadHeader(header, s.encoding, columns);
    for (const TOption* col : columns) {
        if (!wrongHeader && col && !s.cases.strength && StrengthOnly(*col))
            wrongHeader = QStringLiteral("column \"%1\" goes with --strength").arg(QLatin1StringView(col->name));
    }
    if (const auto& wrong = wrongHeader) {
        streams.Err(ToolMessage(source + ": " + wrong->toUtf8()));
        return ExitUsage;
    }
    const TBatch batch(s, std::move(columns));

    int exitCode = ExitOk;
    bool written = true;
    TProgressLine progress(streams, s.progressAfterSeconds);
    std::size_t rowsDone = 0;
    const auto rowsText = [&] { return QByteArray::number(qulonglong(rowsDone)) + " rows done"; };
    const auto write = [&](const TChunkOutput& out) {
        exitCode = std::max(exitCode, out.exitCode);
        written = written && streams.Out(out.bytes);
        rowsDone += out.rows;
        progress.Update(rowsText);
    };
    if (!batch.Header().isEmpty())
        written = streams.Out(batch.Header());

    std::optional<TPool> pool;
    if (ThreadsForJobs(s.jobs) > 1) {
        pool.emplace(ThreadsForJobs(s.jobs));
        if (!pool->Refusal().empty())
            streams.Err(ToolMessage("started " + QByteArray::number(pool->Started()) + " of "
                + QByteArray::number(ThreadsForJobs(s.jobs)) + " threads: " + QByteArray::fromStdString(pool->Refusal())));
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
    progress.Finish(rowsText());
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
