#include "Csv.h"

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
    if (c != End)
        ++pos_;
    return c;
}

int TCsvReader::Peek()
{
    if (pos_ == len_) {
        len_ = std::fread(buf_.data(), 1, buf_.size(), in_);
        pos_ = 0;
        if (len_ == 0)
            return End;
    }
    return static_cast<unsigned char>(buf_[pos_]);
}

bool TCsvReader::Next(std::vector<std::string>& fields)
{
    fields.clear();
    unterminated_ = false;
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
    std::string field;
    bool quoted = false;
    for (;;) {
        const int c = Get();
        if (quoted) {
            if (c == End) {
                unterminated_ = true;
                break;
            }
            if (c == Quote) {
                if (Peek() == Quote)
                    field += char(Get());
                else
                    quoted = false;
            } else {
                field += char(c);
            }
            continue;
        }
        if (c == End || c == Lf)
            break;
        if (c == Cr && (Peek() == Lf || Peek() == End))
            continue; // the CR of a CR LF line end
        if (c == Comma) {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == Quote) {
            quoted = true;
        } else {
            field += char(c);
        }
    }
    fields.push_back(std::move(field));
    return true;
}

void AppendCsvField(QByteArray& line, const QByteArray& field)
{
    const bool quote
        = field.contains(Comma) || field.contains(Quote) || field.contains(Cr) || field.contains(Lf);
    if (!quote) {
        line += field;
        return;
    }
    line += Quote;
    for (char c : field) {
        if (c == Quote)
            line += Quote;
        line += c;
    }
    line += Quote;
}
