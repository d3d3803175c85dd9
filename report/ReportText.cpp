#include "ReportText.h"

#include <algorithm>
#include <cstring>

#include "Format.h"

namespace {

constexpr qsizetype Utf8PerUtf16 = 3; // the most bytes of UTF-8 one UTF-16 unit gives
// A report with its scaled block is about 800 bytes; the first room stays below 1 KB with its
// header, where the allocator keeps blocks of its size ready for each thread.
constexpr qsizetype FirstRoom = 960;

} // namespace

QStringList TReportText::Lines() const
{
    QStringList lines;
    lines.reserve(lines_);
    const char* p = utf8_.constData();
    const char* const end = p + used_;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        lines.append(QString::fromUtf8(p, eol - p));
        p = eol + 1;
    }
    return lines;
}

void TReportText::Clear()
{
    used_ = 0;
    lines_ = 0;
}

void TReportText::Append(const TReportText& text)
{
    const QByteArrayView bytes = text.Utf8();
    std::memcpy(PlaceFor(bytes.size()), bytes.data(), std::size_t(bytes.size()));
    used_ += bytes.size();
    lines_ += text.lines_;
}

void TReportText::AppendBytes(QByteArrayView utf8)
{
    std::memcpy(PlaceFor(utf8.size()), utf8.data(), std::size_t(utf8.size()));
    used_ += utf8.size();
}

void TReportText::Reserve(qsizetype bytes)
{
    if (utf8_.size() - used_ < bytes)
        utf8_.resize(used_ + bytes);
}

QByteArray TReportText::TakeUtf8()
{
    utf8_.truncate(used_);
    QByteArray bytes = std::move(utf8_);
    utf8_ = QByteArray();
    Clear();
    return bytes;
}

void TReportText::AppendLine(QStringView line)
{
    EndAt(PutUtf8(PlaceFor(line.size() * Utf8PerUtf16), line));
    EndLine();
}

void TReportText::AppendUtf8Line(QByteArrayView utf8)
{
    std::memcpy(PlaceFor(utf8.size()), utf8.data(), std::size_t(utf8.size()));
    used_ += utf8.size();
    EndLine();
}

void TReportText::AppendLines(const QStringList& lines)
{
    for (const QString& line : lines)
        AppendLine(line);
}

void TReportText::Grow(qsizetype bytes)
{
    utf8_.resize(std::max({ FirstRoom, 2 * utf8_.size(), used_ + bytes }));
}

void TReportText::Rewind(TMark mark)
{
    used_ = mark.bytes;
    lines_ = mark.lines;
}

TLineWriter& TLineWriter::Put(QByteArrayView utf8)
{
    char* at = out_.PlaceFor(utf8.size());
    std::memcpy(at, utf8.data(), std::size_t(utf8.size()));
    out_.EndAt(at + utf8.size());
    return *this;
}

TLineWriter& TLineWriter::Put(QStringView text)
{
    out_.EndAt(PutUtf8(out_.PlaceFor(text.size() * Utf8PerUtf16), text));
    return *this;
}

TLineWriter& TLineWriter::Blanks(qsizetype count)
{
    char* at = out_.PlaceFor(count);
    std::memset(at, ' ', std::size_t(count));
    out_.EndAt(at + count);
    return *this;
}
