#pragma once
// CSV as gearmesh-report reads and writes it: fields separated by commas, a field in double
// quotes may hold commas, line ends and doubled quotes; records end in LF or CR LF.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <QByteArray>

// Reads records one at a time from a stream, through a buffer of fixed size: what it holds
// at any time is that buffer and the record being read.
class TCsvReader {
public:
    explicit TCsvReader(std::FILE* in)
        : in_(in)
    {
    }

    // The next record's fields (bytes as they are, quotes removed); false at the end of the
    // input. A record that is a single empty field (an empty line) is returned as such.
    bool Next(std::vector<std::string>& fields);
    // The last record ended inside a quoted field.
    bool Unterminated() const { return unterminated_; }
    // The stream reported an error.
    bool Failed() const { return std::ferror(in_) != 0; }

private:
    static constexpr int End = -1;
    int Get();
    int Peek();

    std::FILE* in_;
    std::vector<char> buf_ = std::vector<char>(BufferSize);
    std::size_t pos_ = 0, len_ = 0;
    bool atStart_ = true;
    bool unterminated_ = false;
    static constexpr std::size_t BufferSize = 1 << 16;
};

// Appends `field` to `line`, in double quotes when it holds a comma, a quote or a line end.
void AppendCsvField(QByteArray& line, const QByteArray& field);
