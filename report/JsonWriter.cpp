#include "JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

// The whole table of Dragonbox's powers of ten (10 KB), not the compressed one that computes them
// again with further multiplications. Only this file includes fmt.
#define FMT_USE_FULL_CACHE_DRAGONBOX 1
#include <fmt/format.h>

#include <QString>

#include "DigitPairs.h"

namespace {

// Integral doubles up to this magnitude are written as integers; every one of them is exact.
constexpr double MaxExactInteger = 9007199254740992.0; // 2^53
// The most bytes a UTF-16 code unit can take: a control character as \u00xx (a surrogate pair
// takes 4 bytes for two units, anything else at most 3).
constexpr qsizetype MaxBytesPerUnit = 6;
// The code units of a string escaped at a time, and the bytes of a UTF-8 one.
constexpr qsizetype PieceUnits = 4096;
constexpr std::ptrdiff_t PieceBytes = 4096;
constexpr char Hex[] = "0123456789abcdef";
constexpr char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// The second byte of the escape of an ASCII character: 'u' for \u00xx, 0 for none.
constexpr std::array<char, 128> EscapeOf = [] {
    std::array<char, 128> e {};
    for (int c = 0; c < 0x20; ++c)
        e[std::size_t(c)] = 'u';
    e['\b'] = 'b';
    e['\t'] = 't';
    e['\n'] = 'n';
    e['\f'] = 'f';
    e['\r'] = 'r';
    e['"'] = '"';
    e['\\'] = '\\';
    return e;
}();

// An ASCII character at p, escaped where it must be; the end of what was written.
char* PutAscii(char* p, unsigned c)
{
    const char escape = EscapeOf[c];
    if (!escape) {
        *p++ = char(c);
        return p;
    }
    *p++ = '\\';
    *p++ = escape;
    if (escape == 'u') {
        *p++ = '0';
        *p++ = '0';
        *p++ = Hex[c >> 4];
        *p++ = Hex[c & 0xF];
    }
    return p;
}

// How many of the eight UTF-16 code units at s, from the first, are printable ASCII other than '"'
// and '\\', which are written as their one byte each; those bytes are stored at p, and all eight
// bytes there are overwritten. SSE2, which every x86-64 has.
int PutPlainAscii8(char* p, const char16_t* s)
{
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    // The compares are signed: a unit from 0x8000 up is below 0x20 for them.
    const __m128i other = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)),
                                           _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7F))),
        _mm_or_si128(
            _mm_cmpeq_epi16(units, _mm_set1_epi16('"')), _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'))));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
    const int mask = _mm_movemask_epi8(other); // two bits a unit
    return mask ? __builtin_ctz(unsigned(mask)) / 2 : 8;
}

// `text` in UTF-8 at p, escaped where it must be, a lone surrogate as U+FFFD; the end of what was
// written.
char* PutUtf8(char* p, QStringView text)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s != end) {
        // Eight units at a time while they need neither an escape nor more than one byte. The room
        // asked for is 6 bytes a unit, and the 8 or more units left have not used theirs yet: the
        // 8 bytes stored are within it.
        for (int plain = 8; plain == 8 && end - s >= 8; s += plain, p += plain)
            plain = PutPlainAscii8(p, s);
        if (s == end)
            break;
        const char32_t u = *s++;
        if (u < 0x80) {
            p = PutAscii(p, unsigned(u));
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && s != end && QChar::isLowSurrogate(*s)) {
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), *s++);
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            std::memcpy(p, Replacement, 3);
            p += 3;
        }
    }
    return p;
}

// Whether `bytes` are written as they are: ASCII that needs no escape (the names and the statuses).
bool NeedsNoEscape(std::string_view bytes)
{
    return std::ranges::all_of(bytes, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && !EscapeOf[u];
    });
}

// ---------------------------------------------------------------- UTF-8

// QString::fromUtf8 drops a byte order mark at the start of its text.
bool StartsWithByteOrderMark(const unsigned char* s, const unsigned char* end)
{
    return end - s >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of a character beyond ASCII at s (s < end), or 0 where
// QString::fromUtf8 would read something else there: a byte that starts no sequence, a sequence cut
// short, an overlong form, a surrogate or a value beyond U+10FFFF.
int Utf8Length(const unsigned char* s, const unsigned char* end)
{
    const unsigned lead = s[0];
    const std::ptrdiff_t left = end - s;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && IsContinuation(s[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(s[1]) || !IsContinuation(s[2]))
            return 0;
        // E0 80..9F is overlong, ED A0..BF a surrogate.
        if ((lead == 0xE0 && s[1] < 0xA0) || (lead == 0xED && s[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(s[1]) || !IsContinuation(s[2]) || !IsContinuation(s[3]))
            return 0;
        // F0 80..8F is overlong, F4 90..BF beyond U+10FFFF.
        if ((lead == 0xF0 && s[1] < 0x90) || (lead == 0xF4 && s[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// How many of the 16 bytes at s, from the first, are written as they are: printable ASCII other
// than '"' and '\\', and whole two-byte sequences of UTF-8 (Cyrillic, most of Latin beyond ASCII).
// A sequence cut by the end of the 16 is left for the next, as is anything else beyond ASCII. SSE2,
// on signed bytes: beyond ASCII is negative, a continuation byte 80..BF below −64 (C0), a lead
// byte of two C2..DF from −62 to −33.
int Plain16(const unsigned char* s)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const auto mask = [](__m128i m) { return unsigned(_mm_movemask_epi8(m)); };
    const unsigned beyondAscii = mask(bytes);
    const unsigned escaped = mask(_mm_or_si128(
        _mm_andnot_si128(bytes, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))), // 0..1F: negative ones masked
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')))));
    if (beyondAscii == 0)
        return escaped ? __builtin_ctz(escaped) : 16;
    const unsigned continuation = mask(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
    const unsigned lead = mask(
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32))));
    // A lead followed by a continuation, and that continuation; a lead last of the 16 is not one.
    const unsigned pairs = lead & (continuation >> 1);
    const unsigned other = escaped | (beyondAscii & ~(pairs | pairs << 1));
    return other ? __builtin_ctz(other) : 16;
}

} // namespace

// Escapes UTF-8 at out, for a string of a JSON text, from `in` on; the caller gives room for
// MaxBytesPerUnit bytes a byte read before `stop`. It ends before the first byte from `stop` on
// (a sequence begun before it is read to its end) or at a byte that is not valid UTF-8; `in` and
// `out` are left where it ended. With `lineEnd` a '\n', each '\n' ends the string of its line and
// begins the next one's (","), and one at the end of the text ends the last.
struct TJsonWriter::TUtf8Escape {
    const unsigned char* in;
    const unsigned char* stop; // invariant: in <= end, stop <= end
    const unsigned char* const end; // of the text: a sequence is checked against it
    char* out;
    const unsigned char lineEnd; // the ASCII byte that ends a line here, or NoLineEnd
    // The line being escaped, and where its string begins in the writer's buffer (its quote).
    const unsigned char* lineIn;
    qsizetype lineOut;

    static constexpr unsigned char NoLineEnd = 0x80; // no ASCII byte is it

    // End: `stop` reached, the string still open. Closed: a line end at the end of the text
    // closed the last string. Invalid: the line from lineIn is not read byte for byte by
    // QString::fromUtf8 (a byte not valid UTF-8 in it, or a byte order mark at its start), and
    // its string from lineOut on is to be written again. `base` is where the writer's buffer
    // begins.
    TEscapeStop Run(const char* base)
    {
        // Where it reads and writes, in registers: for the compiler a byte stored through `out`
        // could change the members, which it would load again after every store.
        const unsigned char* from = in;
        char* to = out;
        const auto left = [&](TEscapeStop stopped) {
            in = from;
            out = to;
            return stopped;
        };
        const unsigned char* const stopAt = stop;
        const unsigned char* const textEnd = end;
        const unsigned lineByte = lineEnd;
        while (from < stopAt) {
            // Sixteen bytes at a time while they are written as they are; the 16 bytes stored are
            // within the room of the 16 read.
            while (stopAt - from >= 16) {
                const int plain = Plain16(from);
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
                from += plain;
                to += plain;
                if (plain < 15)
                    break;
            }
            if (from >= stopAt)
                break;
            const unsigned c = *from;
            if (c < 0x80 && c == lineByte) {
                // Within the room of the '\n': three bytes.
                *to++ = '"';
                if (++from == textEnd)
                    return left(TEscapeStop::Closed);
                *to++ = ',';
                lineOut = to - base;
                *to++ = '"';
                lineIn = from;
                if (StartsWithByteOrderMark(from, textEnd))
                    return left(TEscapeStop::Invalid);
                continue;
            }
            if (c < 0x80) {
                to = PutAscii(to, c);
                ++from;
                continue;
            }
            const int n = Utf8Length(from, textEnd);
            if (n == 0)
                return left(TEscapeStop::Invalid);
            // Within the room of the first byte: a sequence has at most 4.
            to[0] = char(from[0]);
            to[1] = char(from[1]);
            if (n > 2) {
                to[2] = char(from[2]);
                if (n > 3)
                    to[3] = char(from[3]);
            }
            from += n;
            to += n;
        }
        return left(TEscapeStop::End);
    }
};

namespace {

// ---------------------------------------------------------------- numbers

// The 16 decimal digits of high·10^8 + low (high, low < 10^8) as ASCII, the first in the lowest
// byte. SSE2, every step on all of them at once: each number split into two of four digits y, each
// y into y/1000, y/100, y/10 and y in four 16-bit lanes, and each digit the difference of a lane
// and ten times the one before. The quotients are exact for y < 10^4: a lane holds 4y < 2^16 and
// its two high halves of products divide it by 2^25/8389, 2^21/5243, 2^19/13108 and 2.
__m128i SixteenDigits(std::uint32_t high, std::uint32_t low)
{
    const __m128i x = _mm_set_epi64x(std::int64_t(low), std::int64_t(high));
    const __m128i q = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32(int(0xD1B71759))), 45); // x / 10^4
    const __m128i r = _mm_sub_epi32(x, _mm_mul_epu32(q, _mm_set1_epi32(10000)));
    // 16-bit lanes 4q, 4r of each number; then each four times.
    const __m128i pairs = _mm_slli_epi64(_mm_or_si128(q, _mm_slli_epi64(r, 16)), 2);
    const __m128i first = _mm_unpacklo_epi16(pairs, pairs);
    const __m128i second = _mm_unpackhi_epi16(pairs, pairs);
    const auto digits = [](__m128i fourTimes) {
        const __m128i y = _mm_unpacklo_epi32(fourTimes, fourTimes);
        const __m128i divided = _mm_mulhi_epu16(_mm_mulhi_epu16(y, _mm_set_epi16(-32768, 13108, 5243, 8389, -32768, 13108, 5243, 8389)),
            _mm_set_epi16(-32768, 1 << 13, 1 << 11, 1 << 7, -32768, 1 << 13, 1 << 11, 1 << 7));
        // Ten times each quotient, moved to the lane after it (the last one's overflow goes out).
        return _mm_sub_epi16(divided, _mm_slli_epi64(_mm_mullo_epi16(divided, _mm_set1_epi16(10)), 16));
    };
    return _mm_add_epi8(_mm_packus_epi16(digits(first), digits(second)), _mm_set1_epi8('0'));
}

// The digits of the significand of a shortest double: it has at most 17.
constexpr int MaxDigits = 17;
constexpr std::uint64_t TenTo8 = 100000000;

// The n digits of a significand 0 < v < 10^17: the first, and the others in 16 bytes from the
// second digit on, '0' bytes after the last. v is first scaled to 17 digits (times 10^(17 − n)),
// so that every digit has its fixed place: the first the quotient by 10^16, the others the 16
// digits of the remainder; nothing is shifted by a count that varies.
struct TDigits {
    int n;
    char first;
    __m128i rest;

    explicit TDigits(std::uint64_t v)
        : n(DecimalDigitCount(v))
    {
        const std::uint64_t scaled = v * DecimalPowers[std::size_t(MaxDigits - n)]; // below 10^17
        // The first digit and the two halves of the others, each from `scaled` by one division
        // by a constant: none waits for another.
        const std::uint64_t top = scaled / (TenTo8 * TenTo8);
        const std::uint64_t high = scaled / TenTo8; // below 10^9
        first = char('0' + top);
        rest = SixteenDigits(std::uint32_t(high - top * TenTo8), std::uint32_t(scaled - high * TenTo8));
    }
    // The digits after the first at p, 16 bytes.
    void PutRest(char* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), rest); }
    // The same with a decimal point after the first k of them (k < 16): 17 bytes at p. The digits
    // after the point go one place on, stored first; then the first 16 bytes again, each from the
    // place before or from its own, picked by a mask from a table, and the point over the k-th.
    void PutRestWithPoint(char* p, int k) const
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 1), rest);
        const __m128i before
            = _mm_load_si128(reinterpret_cast<const __m128i*>(BytesBefore[std::size_t(k)].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
            _mm_or_si128(_mm_and_si128(before, rest), _mm_andnot_si128(before, _mm_slli_si128(rest, 1))));
        p[k] = '.';
    }

private:
    // BytesBefore[k]: all ones in the bytes before the k-th, zeros from it on.
    alignas(16) static constexpr std::array<std::array<char, 16>, 16> BytesBefore = [] {
        std::array<std::array<char, 16>, 16> m {};
        for (std::size_t k = 0; k < 16; ++k)
            for (std::size_t j = 0; j < k; ++j)
                m[k][j] = char(0xFF);
        return m;
    }();
};

// The exponent form d[.ddd]e±XX[X] of n digits and exponent e.
char* PutExponentForm(char* p, const TDigits& digits, int e)
{
    p[0] = digits.first;
    p[1] = '.';
    digits.PutRest(p + 2);
    p += digits.n > 1 ? digits.n + 1 : 1;
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    e = std::abs(e);
    if (e >= 100)
        *p++ = char('0' + e / 100);
    std::memcpy(p, &DigitPairs[std::size_t(2 * (e % 100))], 2);
    return p + 2;
}

// The shortest text of a finite double that is not an integer of magnitude up to 2^53, in the form
// std::to_chars gives it: the shortest decimal digits that read back to v (the nearest to v of
// those, an even last digit on a tie; Dragonbox), written in decimal or exponent form, whichever is
// shorter, decimal when equal; the exponent with at least two digits. The digits are stored from
// registers in fixed sizes, past the text's end but within JsonNumberRoom, and never read back.
char* PutShortest(char* p, double v)
{
    const auto decimal = fmt::detail::dragonbox::to_decimal(v); // |v| = significand · 10^exponent
    const TDigits digits(decimal.significand);
    const int n = digits.n;
    const int point = decimal.exponent + n; // the decimal point goes after `point` digits
    *p = '-';
    p += std::signbit(v) ? 1 : 0;
    // The exponent form d.ddde±XX has n + 5 bytes (n + 6 from e±100), d e±XX 4.
    if (point > 0 && point < n) {
        // ddd.ddd, n + 1 bytes: always the shorter.
        p[0] = digits.first;
        digits.PutRestWithPoint(p + 1, point - 1);
        return p + n + 1;
    }
    const int longer = n > 1 ? 1 : 0; // the exponent form's point
    if (point <= 0) {
        // 0.000ddd, n + 2 − point bytes; the exponent e−XX has two digits while the decimal form is
        // the shorter.
        if (-point > 2 + longer)
            return PutExponentForm(p, digits, point - 1);
        std::memcpy(p, "0.000000", 8);
        p[2 - point] = digits.first;
        digits.PutRest(p + 3 - point);
        return p + 2 - point + n;
    }
    // dddd000, `point` bytes.
    if (point - n > 2 + longer + (point - 1 >= 100 ? 3 : 2))
        return PutExponentForm(p, digits, point - 1);
    p[0] = digits.first;
    digits.PutRest(p + 1);
    std::memcpy(p + n, "00000000", 8); // at most 6 zeros
    return p + point;
}

// The decimal text of an integer at p, as std::to_chars writes it; the end of it. Those from 0 to
// 999 (the record's counts, most of its lengths and coefficients that are integral) from the table
// of digit pairs, without the library's count of digits and its call.
char* PutInteger(char* p, long long v)
{
    if (v < 0 || v >= 1000)
        return std::to_chars(p, p + MaxJsonNumberText, v).ptr;
    const auto u = static_cast<unsigned>(v);
    if (u < 10) {
        *p = char('0' + u);
        return p + 1;
    }
    if (u < 100) {
        std::memcpy(p, &DigitPairs[2 * u], 2);
        return p + 2;
    }
    *p = char('0' + u / 100);
    std::memcpy(p + 1, &DigitPairs[2 * (u % 100)], 2);
    return p + 3;
}

} // namespace

char* PutJsonNumber(char* p, double v)
{
    if (std::fabs(v) <= MaxExactInteger) {
        // The conversion to an integer is exact here, so it gives v back when v is integral.
        const auto integer = static_cast<long long>(v);
        if (static_cast<double>(integer) == v)
            return PutInteger(p, integer);
    }
    return PutShortest(p, v);
}

TJsonWriter::TJsonWriter(QByteArray& out, qsizetype expected)
    : out_(out)
    , start_(out.size())
{
    out_.resize(start_ + std::max<qsizetype>(expected, MaxJsonNumberText));
    base_ = out_.data();
    pos_ = base_ + start_;
    end_ = base_ + out_.size();
}

TJsonWriter::~TJsonWriter() { Finish(); }

void TJsonWriter::Finish()
{
    const qsizetype used = pos_ - base_;
    out_.resize(used);
    base_ = out_.data();
    pos_ = end_ = base_ + used;
}

void TJsonWriter::Enlarge(qsizetype n)
{
    // At least twice this writer's part of out_: the bytes before it (a batch's earlier cases) are
    // not its to double.
    const qsizetype used = pos_ - base_;
    out_.resize(std::max(used + n, start_ + 2 * (out_.size() - start_)));
    base_ = out_.data();
    pos_ = base_ + used;
    end_ = base_ + out_.size();
}

void TJsonWriter::Put(std::string_view bytes)
{
    char* p = Reserve(qsizetype(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    pos_ = p + bytes.size();
}

void TJsonWriter::PutPlain(std::string_view text, bool name)
{
    char* p = Reserve(qsizetype(text.size()) + 4);
    if (comma_)
        *p++ = ',';
    *p++ = '"';
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    if (name)
        *p++ = ':';
    pos_ = p;
}

void TJsonWriter::BeginObject()
{
    Separate();
    Put('{');
    comma_ = false;
}

void TJsonWriter::EndObject()
{
    Put('}');
    comma_ = true;
}

void TJsonWriter::BeginArray()
{
    Separate();
    Put('[');
    comma_ = false;
}

void TJsonWriter::EndArray()
{
    Put(']');
    comma_ = true;
}

void TJsonWriter::Key(std::string_view name)
{
    if (NeedsNoEscape(name)) {
        PutPlain(name, true);
    } else {
        Separate();
        Quoted(name);
        Put(':');
    }
    comma_ = false;
}

void TJsonWriter::String(QStringView text)
{
    Separate();
    Quoted(text);
    comma_ = true;
}

void TJsonWriter::String(std::string_view utf8)
{
    Separate();
    Quoted(utf8);
    comma_ = true;
}

void TJsonWriter::Quoted(QStringView text)
{
    Put('"');
    // In pieces, so that the room asked for stays small however long the text.
    while (!text.isEmpty()) {
        qsizetype n = std::min(text.size(), PieceUnits);
        // A surrogate pair is never split between two pieces.
        if (n < text.size() && text[n - 1].isHighSurrogate())
            --n;
        pos_ = PutUtf8(Reserve(MaxBytesPerUnit * n), text.first(n));
        text = text.sliced(n);
    }
    Put('"');
}

void TJsonWriter::Quoted(std::string_view utf8)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    TUtf8Escape e { begin, begin, begin + utf8.size(), nullptr, TUtf8Escape::NoLineEnd, begin, 0 };
    if (!StartsWithByteOrderMark(e.in, e.end)) {
        const qsizetype start = pos_ - base_;
        Put('"');
        if (EscapeToEnd(e) == TEscapeStop::End) {
            *pos_++ = '"';
            return;
        }
        pos_ = base_ + start;
    }
    Quoted(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

TJsonWriter::TEscapeStop TJsonWriter::EscapeToEnd(TUtf8Escape& e)
{
    // In pieces, so that the room asked for stays small however long the text. The room of a
    // piece has a byte more for the closing quote.
    for (;;) {
        e.stop = e.in + std::min<std::ptrdiff_t>(e.end - e.in, PieceBytes);
        e.out = Reserve(MaxBytesPerUnit * (e.stop - e.in) + 1);
        const TEscapeStop stop = e.Run(base_);
        pos_ = e.out;
        if (stop != TEscapeStop::End || e.in >= e.end)
            return stop;
    }
}

void TJsonWriter::LineStrings(std::string_view utf8)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = begin + utf8.size();
    for (const unsigned char* line = begin; line < end;) {
        // The lines from `line` on, up to one that QString::fromUtf8 reads otherwise than byte for
        // byte.
        Separate();
        comma_ = true;
        TUtf8Escape e { line, line, end, nullptr, '\n', line, pos_ - base_ };
        if (!StartsWithByteOrderMark(line, end)) {
            Put('"');
            const TEscapeStop stop = EscapeToEnd(e);
            if (stop == TEscapeStop::Closed)
                return;
            if (stop == TEscapeStop::End) {
                // The last line had no '\n'; within the room of the piece.
                *pos_++ = '"';
                return;
            }
        }
        // That line again, as QString reads it.
        pos_ = base_ + e.lineOut;
        const auto* const lineEnd
            = static_cast<const unsigned char*>(std::memchr(e.lineIn, '\n', std::size_t(end - e.lineIn)));
        const unsigned char* const next = lineEnd ? lineEnd : end;
        Quoted(QString::fromUtf8(reinterpret_cast<const char*>(e.lineIn), next - e.lineIn));
        line = lineEnd ? lineEnd + 1 : end;
    }
}

void TJsonWriter::Number(double v)
{
    if (!std::isfinite(v)) {
        String(NonFiniteText(v));
        return;
    }
    Separate();
    pos_ = PutJsonNumber(Reserve(JsonNumberRoom), v);
    comma_ = true;
}

void TJsonWriter::Integer(qint64 v)
{
    Separate();
    pos_ = PutInteger(Reserve(MaxJsonNumberText), v);
    comma_ = true;
}

void TJsonWriter::Null()
{
    Separate();
    Put(std::string_view("null"));
    comma_ = true;
}

void TJsonWriter::Bool(bool v)
{
    Separate();
    Put(std::string_view(v ? "true" : "false"));
    comma_ = true;
}
