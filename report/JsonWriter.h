#pragma once
// JSON text written straight into a byte buffer, in the compact form: no white space, members in the
// order they are written, strings in UTF-8 with only what JSON requires escaped.

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstddef>
#include <string_view>

#include <QByteArray>
#include <QStringView>

// A name (TJsonKey) or a string (TJsonLiteral) made at compile time, which the writer copies as it
// is: its text is printable ASCII other than '"' and '\\', which need no escape; another text does
// not compile.
template <bool IsName> class TJsonPlain {
public:
    constexpr TJsonPlain() = default;
    consteval TJsonPlain(std::string_view text)
        : text_(text)
    {
        for (const char c : text)
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
                throw "a text that needs an escape";
    }
    template <std::size_t N>
    consteval TJsonPlain(const char (&text)[N])
        : TJsonPlain(std::string_view(text, N - 1))
    {
    }

    constexpr std::string_view Text() const { return text_; }

    friend constexpr bool operator==(const TJsonPlain& a, const TJsonPlain& b) { return a.text_ == b.text_; }
    friend constexpr std::strong_ordering operator<=>(const TJsonPlain& a, const TJsonPlain& b)
    {
        return a.text_ <=> b.text_;
    }

private:
    std::string_view text_;
};
using TJsonKey = TJsonPlain<true>;
using TJsonLiteral = TJsonPlain<false>;

// The string written for a double that JSON has no number for: NaN or an infinity.
inline const TJsonLiteral& NonFiniteText(double v)
{
    static constexpr TJsonLiteral NaN = "NaN", Infinity = "Infinity", MinusInfinity = "-Infinity";
    return std::isnan(v) ? NaN : v > 0 ? Infinity : MinusInfinity;
}

class TJsonWriter {
public:
    // Appends to `out`, growing it as needed; while the writer lives `out` may hold unused bytes at
    // its end, and it ends at the last byte written once the writer is gone or Finish was called.
    explicit TJsonWriter(QByteArray& out, qsizetype expected = DefaultExpected);
    ~TJsonWriter();
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A member's name; its value is the next thing written.
    void Key(std::string_view name);
    // A name given as a literal (not as a TJsonKey) is escaped as any other.
    template <std::size_t N> void Key(const char (&name)[N]) { Key(std::string_view(name)); }
    // The same for a name made at compile time, copied as it is.
    void Key(const TJsonKey& key)
    {
        PutPlain(key.Text(), true);
        comma_ = false;
    }
    // Quoted, in UTF-8; '"', '\\' and U+0000..U+001F escaped (\b \t \n \f \r, the others as \u00xx).
    // A lone surrogate of the UTF-16 text becomes U+FFFD.
    void String(QStringView text);
    // The same for UTF-8 bytes, as QString::fromUtf8 reads them: valid UTF-8 is copied as it is, an
    // invalid sequence becomes U+FFFD and a byte order mark at the start is dropped.
    void String(std::string_view utf8);
    // A string given as a literal (not as a TJsonLiteral) is escaped as any other.
    template <std::size_t N> void String(const char (&utf8)[N]) { String(std::string_view(utf8)); }
    // A string made at compile time, copied as it is.
    void String(const TJsonLiteral& text)
    {
        PutPlain(text.Text(), false);
        comma_ = true;
    }
    // The lines of a text each ended by '\n', one string each without its '\n', as String writes
    // them (the elements of an array, or values one after another).
    void LineStrings(std::string_view utf8);
    // A finite double in the shortest text that reads back to it: an integral value of magnitude up
    // to 2^53 as an integer (−0 as 0), any other in decimal or exponent form, whichever is shorter
    // (decimal when equal; the exponent has at least two digits: 1e-05, 1.5e+300). NaN and the
    // infinities, which JSON has no number for, as the strings "NaN", "Infinity", "-Infinity".
    void Number(double v);
    void Integer(qint64 v);
    void Null();
    void Bool(bool v);

    // Trims `out` to what was written; the writer can go on after it.
    void Finish();

    static constexpr qsizetype DefaultExpected = 4096;

private:
    // The place of `n` more bytes at pos_, the buffer enlarged when they do not fit.
    char* Reserve(qsizetype n)
    {
        if (end_ - pos_ < n)
            Enlarge(n);
        return pos_;
    }
    void Enlarge(qsizetype n);
    void Put(char c) { *Reserve(1) = c, ++pos_; }
    void Put(std::string_view bytes);
    // The comma before a value or a name that is not the first of its object or array.
    void Separate()
    {
        if (comma_)
            Put(',');
    }
    // Text that needs no escape, in quotes, with the comma before it and, for a name, the colon.
    void PutPlain(std::string_view text, bool name);
    void Quoted(QStringView text);
    void Quoted(std::string_view utf8);
    // Escaping UTF-8 text (JsonWriter.cpp); what stopped it.
    struct TUtf8Escape;
    enum class TEscapeStop { End, Closed, Invalid };
    // Escapes e's text at pos_ from where e stands to the end, a line end or a byte that is not
    // valid UTF-8, with room for the closing quote after it.
    TEscapeStop EscapeToEnd(TUtf8Escape& e);

    QByteArray& out_;
    // out_'s bytes from base_ to end_; written up to pos_.
    char* base_ = nullptr;
    char* pos_ = nullptr;
    char* end_ = nullptr;
    qsizetype start_; // where this writer began in out_
    // A value or an end was written last: the next value or name needs a comma. A begin or a name
    // was written last (or nothing): it needs none.
    bool comma_ = false;
};

// The text TJsonWriter::Number writes for a finite double, at `out`; the end of the text, which
// has at most MaxJsonNumberText bytes. The JsonNumberRoom bytes at out may all be written.
inline constexpr std::size_t MaxJsonNumberText = 24; // "-2.2250738585072014e-308"
inline constexpr std::size_t JsonNumberRoom = 40;
char* PutJsonNumber(char* out, double v);

// `members` in the order of their names, as QJsonObject writes an object's members: by code unit
// (byte order for the ASCII names used). A name given twice does not compile.
template <class M, std::size_t N> consteval std::array<M, N> ByName(std::array<M, N> members)
{
    std::ranges::sort(members, {}, &M::name);
    if (std::ranges::adjacent_find(members, {}, &M::name) != members.end())
        throw "a member name given twice";
    return members;
}
