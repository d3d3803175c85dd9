#include "Csv.h"

#include <cerrno>

namespace {

constexpr char Quote = '"';
constexpr char Comma = ',';
constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr unsigned char Bom[] = { 0xEF, 0xBB, 0xBF };

} // namespace

int TCsvReader::Get()
{
    const int c = Peek();
    if (c != End) {
        ++pos_;
        ++consumed_;
    }
    return c;
}

int TCsvReader::Peek()
{
    if (pos_ == len_) {
        len_ = std::fread(buf_.data(), 1, buf_.size(), in_);
        pos_ = 0;
        if (len_ == 0) {
            if (std::ferror(in_) != 0 && error_ == 0)
                error_ = errno != 0 ? errno : EIO;
            return End;
        }
    }
    return static_cast<unsigned char>(buf_[pos_]);
}

// The well-formed sequences of Unicode's table 3-7: no overlong forms, no surrogates, nothing
// above U+10FFFF. A record's first bad byte is kept; a sequence cut by the record's end is bad too.
void TCsvReader::CheckUtf8(unsigned char b, TCsvRecord& record)
{
    const std::int64_t at = consumed_ - 1;
    if (utf8Left_ > 0) {
        if (b >= utf8Low_ && b <= utf8High_) {
            --utf8Left_;
            utf8Low_ = 0x80;
            utf8High_ = 0xBF;
            return;
        }
        if (record.badUtf8 < 0)
            record.badUtf8 = utf8Start_;
        utf8Left_ = 0;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
    }
    if (b < 0x80)
        return;
    utf8Start_ = at;
    if (b >= 0xC2 && b <= 0xDF) {
        utf8Left_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        utf8Left_ = 2;
        utf8Low_ = b == 0xE0 ? 0xA0 : 0x80;
        utf8High_ = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        utf8Left_ = 3;
        utf8Low_ = b == 0xF0 ? 0x90 : 0x80;
        utf8High_ = b == 0xF4 ? 0x8F : 0xBF;
    } else if (record.badUtf8 < 0) {
        record.badUtf8 = at;
    }
}

bool TCsvReader::Next(TCsvRecord& record)
{
    record.fields.clear();
    record.unterminated = false;
    record.tooLong = false;
    record.badUtf8 = -1;
    if (atStart_) {
        atStart_ = false;
        // A byte order mark before the header is not part of its first name.
        for (unsigned char b : Bom) {
            if (Peek() != b)
                break;
            Get();
        }
    }
    if (Peek() == End)
        return false;
    record.offset = consumed_;
    std::string field;
    std::size_t stored = 0; // bytes in fields and field
    bool quoted = false;
    // Invariant: fields and field hold at most maxBytes_ bytes in at most maxFields_ fields;
    // once a record passes either, they stay empty to its end.
    const auto drop = [&] {
        record.tooLong = true;
        std::vector<std::string>().swap(record.fields);
        std::string().swap(field);
    };
    const auto keep = [&](char c) {
        if (record.tooLong)
            return;
        if (++stored > maxBytes_)
            drop();
        else
            field += c;
    };
    for (;;) {
        const int c = Get();
        if (c != End)
            CheckUtf8(static_cast<unsigned char>(c), record);
        if (quoted) {
            if (c == End) {
                record.unterminated = true;
                break;
            }
            if (c == Quote) {
                if (Peek() == Quote)
                    keep(char(Get()));
                else
                    quoted = false;
            } else {
                keep(char(c));
            }
            continue;
        }
        if (c == End || c == Lf)
            break;
        if (c == Cr && (Peek() == Lf || Peek() == End))
            continue; // the CR of a CR LF line end
        if (c == Comma) {
            if (!record.tooLong && record.fields.size() + 1 >= maxFields_)
                drop();
            if (!record.tooLong)
                record.fields.push_back(std::move(field));
            field.clear();
        } else if (c == Quote) {
            quoted = true;
        } else {
            keep(char(c));
        }
    }
    if (utf8Left_ > 0) {
        if (record.badUtf8 < 0)
            record.badUtf8 = utf8Start_;
        utf8Left_ = 0;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
    }
    if (!record.tooLong)
        record.fields.push_back(std::move(field));
    return true;
}
