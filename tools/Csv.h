#pragma once
// CSV as gearmesh-report reads and writes it: fields separated by commas, a field in double
// quotes may hold commas, line ends and doubled quotes; records end in LF or CR LF.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QByteArray>

// One record as read.
struct TCsvRecord {
    std::vector<std::string> fields; // bytes as they are, quotes removed; none when too long
    std::int64_t offset = 0; // of its first byte in the input
    bool unterminated = false; // it ended inside a quoted field
    bool tooLong = false; // more bytes or fields than the reader keeps: its fields were dropped
    std::int64_t badUtf8 = -1; // the input offset of its first byte that is not UTF-8; -1 for none
};

// Reads records one at a time from a stream, through a buffer of fixed size: what it holds at
// any time is that buffer and at most `maxRecordBytes` bytes of fields (quotes removed) in at
// most `maxFields` fields of the record being read; the rest of a larger record is read past.
class TCsvReader {
public:
    TCsvReader(std::FILE* in, std::size_t maxRecordBytes, std::size_t maxFields)
        : in_(in)
        , maxBytes_(maxRecordBytes)
        , maxFields_(maxFields)
    {
    }

    // The next record; false at the end of the input. A record that is a single empty field (an
    // empty line) is returned as such.
    bool Next(TCsvRecord& record);
    // The stream reported an error, and its errno.
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

private:
    static constexpr int End = -1;
    int Get();
    int Peek();
    // Follows the UTF-8 sequences of the record's bytes.
    void CheckUtf8(unsigned char byte, TCsvRecord& record);

    std::FILE* in_;
    const std::size_t maxBytes_, maxFields_;
    std::vector<char> buf_ = std::vector<char>(BufferSize);
    std::size_t pos_ = 0, len_ = 0;
    std::int64_t consumed_ = 0; // bytes taken before buf_[pos_]
    bool atStart_ = true;
    int error_ = 0;
    int utf8Left_ = 0; // continuation bytes still expected
    unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF; // the range of the next continuation byte
    std::int64_t utf8Start_ = 0; // the offset where the open sequence began
    static constexpr std::size_t BufferSize = 1 << 16;
};
