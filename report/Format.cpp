#include "Format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "DigitPairs.h"

using namespace FormatDetail;

namespace {

using U128 = unsigned __int128;

// ---- The C library's conversion --------------------------------------------------------------

// "%.17Le" of a positive finite value in the "C" locale is d.ddddddddddddddddde<sign><exponent>:
// offset 0 holds the first digit, offset 1 the decimal point, offsets 2..18 the other 17 digits,
// offset 19 'e', offset 20 the exponent's sign and offsets 21.. its 2 to 4 digits, then the NUL.
// At most 1 + 1 + 17 + 2 + 4 + 1 = 26 characters, well inside the buffer. The offsets hold only
// in the "C" locale: QCoreApplication sets the user's, whose decimal point may take more than one
// byte (U+066B, two bytes in UTF-8, in ps_AF).
constexpr int LibcPointOffset = 1;
constexpr int LibcExponentOffset = LibcPointOffset + MaxDigits; // the 'e'
constexpr int LibcExponentSignOffset = LibcExponentOffset + 1; // atoi reads sign and digits from here
static_assert(LibcExponentSignOffset == 20);
constexpr std::size_t LibcBufferSize = 64;

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// ---- The fast conversion ---------------------------------------------------------------------

// An x87 extended number in memory: the 64-bit significand with its explicit leading bit at
// bytes 0..7, then sign (bit 15) and biased exponent (bits 0..14) at bytes 8..9.
constexpr int ExtBias = 16383;
constexpr int SignificandBits = 64;
constexpr std::uint64_t LeadingBit = std::uint64_t(1) << (SignificandBits - 1);

constexpr std::uint64_t Pow10(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
constexpr std::uint64_t Ten17 = Pow10(MaxDigits - 1);
constexpr std::uint64_t Ten18 = Pow10(MaxDigits);

// floor(b * log10(2)) by the usual fixed-point factor 78913 / 2^18; exact for |b| <= 1650, and
// checked below over the fast range. (>> of a negative number floors in C++20.)
constexpr int FloorLog10Pow2(int b) { return (b * 78913) >> 18; }

// The decimal scale k of a binary exponent b: |value| * 10^k lies in [10^17, 2 * 10^18).
// With e = FloorLog10Pow2(b), 10^e <= 2^b <= |value| < 2^(b+1) < 2 * 10^(e+1), so k = 17 - e.
constexpr int DecimalScale(int b) { return MaxDigits - 1 - FloorLog10Pow2(b); }

// 5^k for k = 0..27: every power of five below 2^64, so that significand * 5^k fits 128 bits.
constexpr int MaxScale = 27;
constexpr std::array<std::uint64_t, MaxScale + 1> Pow5 = [] {
    std::array<std::uint64_t, MaxScale + 1> p {};
    p[0] = 1;
    for (int k = 1; k <= MaxScale; ++k)
        p[k] = p[k - 1] * 5;
    return p;
}();
static_assert(Pow5[MaxScale] <= ~std::uint64_t(0) / 5 * 5 && U128(Pow5[MaxScale]) * 5 > ~std::uint64_t(0),
    "5^27 is the last power of five below 2^64");

// |value| * 10^k = significand * 5^k * 2^(k + b - 63) = (significand * 5^k) >> Shift(b).
constexpr int Shift(int b) { return SignificandBits - 1 - b - DecimalScale(b); }

// The fast range's invariants, for every binary exponent in it:
//  - FloorLog10Pow2(b) is the true floor: 10^e <= 2^b < 10^(e+1);
//  - the scale k = DecimalScale(b) is 0..27, so 5^k is in the table;
//  - the shift is 1..127, so the integer part fits 64 bits (it is below 2 * 10^18) and the
//    fraction keeps its bits in the low part of the 128-bit product.
constexpr bool FastRangeHolds()
{
    for (int b = FastMinExponent; b <= FastMaxExponent; ++b) {
        const int e = FloorLog10Pow2(b);
        const U128 two = U128(1) << (b < 0 ? -b : b);
        const U128 ten = Pow10(e < 0 ? -e : e);
        // 10^e <= 2^b < 10^(e+1), cross-multiplied so that every factor is an integer
        const bool floorHolds = b >= 0 ? ten <= two && two < ten * 10 : two <= ten && ten < two * 10;
        const int k = DecimalScale(b);
        if (!floorHolds || k < 0 || k > MaxScale || Shift(b) < 1 || Shift(b) > 127)
            return false;
    }
    return DecimalScale(FastMinExponent - 1) > MaxScale && DecimalScale(FastMaxExponent + 1) < 0;
}
static_assert(FastRangeHolds(), "the fast range is exactly the exponents whose scale is 0..27");

// 10^0 .. 10^18 (and 10^19), for the rounding of the kept digits.
constexpr const auto& Powers10 = DecimalPowers;
static_assert(Powers10.size() > MaxDigits);

// A number as 0.q x 10^exp where q has exactly `count` decimal digits (none of them a leading
// zero), with its sign; count 0 is zero, with q 0, exp 0 and no sign. The formats work on this
// form and spell out only the digits they keep.
struct TDecimal {
    bool negative = false;
    int exp = 0;
    int count = 0;
    std::uint64_t q = 0;
};

// The 18 digits of a value in the fast range, exactly (see ExactDigitsFast), from its 64-bit
// significand with the leading bit set, its binary exponent b (2^b <= |value| < 2^(b+1)) and sign.
[[gnu::always_inline]] inline bool FastDecimalOf(
    std::uint64_t significand, int b, bool negative, TDecimal& out)
{
    if (b < FastMinExponent || b > FastMaxExponent)
        return false;
    // |value| * 10^k = n + f / 2^shift exactly, f the low `shift` bits; 10^17 <= n < 2 * 10^18.
    const int k = DecimalScale(b);
    const int shift = Shift(b);
    const U128 product = U128(significand) * Pow5[k];
    std::uint64_t n = 0;
    // f as a fraction of 2^64: its top 64 bits, the lowest of them set when a bit below them is
    // (as a sticky bit, which keeps every comparison with a half and with zero). A report's
    // numbers have shifts below 64, where f is the low word's bits, moved up.
    std::uint64_t f = 0;
    const auto low = std::uint64_t(product), high = std::uint64_t(product >> 64);
    if (shift < 64) {
        n = (high << (64 - shift)) | (low >> shift);
        f = low << (64 - shift);
    } else {
        n = std::uint64_t(product >> shift);
        const U128 fraction = product << (128 - shift);
        f = std::uint64_t(fraction >> 64) | std::uint64_t(std::uint64_t(fraction) != 0);
    }
    constexpr std::uint64_t half = std::uint64_t(1) << 63;

    // |value| = 0.d1...d18 x 10^exp with q = d1...d18 rounded to nearest, ties to even. Whether n
    // has 19 digits is as good as random, so both roundings are made and one is taken without a
    // branch: with 19 digits the 19th and the fraction decide, with 18 the fraction alone.
    const bool wide = n >= Ten18;
    const std::uint64_t tenth = n / 10;
    const unsigned last = unsigned(n - tenth * 10);
    const bool fractionZero = f == 0;
    // selected by masks, which the compiler does not turn back into branches
    const bool above = (wide & ((last > 5) | ((last == 5) & !fractionZero))) | (!wide & (f > half));
    const bool tie = (wide & (last == 5) & fractionZero) | (!wide & (f == half));
    const std::uint64_t wideMask = 0 - std::uint64_t(wide);
    std::uint64_t q = (tenth & wideMask) | (n & ~wideMask);
    int exp = MaxDigits - k + int(wide);
    q += std::uint64_t(above | (tie & bool(q & 1)));
    if (q == Ten18) { // 99...9 rounded up to 10^18: the digits 100...0 one place higher
        q = Ten17;
        ++exp;
    }

    out.negative = negative;
    out.exp = exp;
    out.count = MaxDigits;
    out.q = q;
    return true;
}

// An extended number's digits, from its bytes where the caller stored it.
[[gnu::always_inline]] inline bool FastDecimal(const long double& value, TDecimal& out)
{
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + sizeof significand,
        sizeof signExponent);
    // Without its leading bit an encoding is zero, a denormal or not canonical: the library's.
    // Infinities and NaNs have b = 16384, outside the fast range.
    if (!(significand & LeadingBit))
        return false;
    return FastDecimalOf(significand, (signExponent & 0x7fff) - ExtBias, signExponent >> 15, out);
}

// A double's digits, from its bits: a double converts to an extended number exactly, with its
// 53-bit significand at the top of the 64 bits, so the digits are the same. Its bits come from a
// register; an extended number made of it would be stored by the x87 and read back at once, and
// the load waits for that store (0.2 µs of a text batch case, whose numbers are mostly doubles).
constexpr int DoubleBias = 1023;
constexpr int DoubleFractionBits = 52;
constexpr int DoubleExponentMask = 0x7ff;
[[gnu::always_inline]] inline bool FastDecimal(double value, TDecimal& out)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int(bits >> DoubleFractionBits) & DoubleExponentMask;
    if (biased == 0 || biased == DoubleExponentMask) // zero, denormals, infinities, NaNs
        return false;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << DoubleFractionBits) - 1);
    const std::uint64_t significand = (fraction << (SignificandBits - 1 - DoubleFractionBits)) | LeadingBit;
    return FastDecimalOf(significand, biased - DoubleBias, bits >> 63, out);
}

// The 18 digits of the library's conversion as a decimal.
TDecimal LibcDecimal(long double value)
{
    const TDigits d = ExactDigitsLibc(value);
    TDecimal x;
    x.negative = d.negative;
    x.exp = d.exp;
    x.count = d.count;
    for (int i = 0; i < d.count; ++i)
        x.q = x.q * 10 + unsigned(d.digits[i] - '0');
    return x;
}

template <class Value> TDecimal Exact(const Value& value)
{
    TDecimal d;
    if (FastDecimal(value, d))
        return d;
    return LibcDecimal(value);
}

// q / 10^k for k = 0..18: each a division by a constant, which the compiler makes a
// multiplication.
inline std::uint64_t DividedByPow10(std::uint64_t q, int k)
{
    switch (k) {
    case 0: return q;
    case 1: return q / Pow10(1);
    case 2: return q / Pow10(2);
    case 3: return q / Pow10(3);
    case 4: return q / Pow10(4);
    case 5: return q / Pow10(5);
    case 6: return q / Pow10(6);
    case 7: return q / Pow10(7);
    case 8: return q / Pow10(8);
    case 9: return q / Pow10(9);
    case 10: return q / Pow10(10);
    case 11: return q / Pow10(11);
    case 12: return q / Pow10(12);
    case 13: return q / Pow10(13);
    case 14: return q / Pow10(14);
    case 15: return q / Pow10(15);
    case 16: return q / Pow10(16);
    case 17: return q / Pow10(17);
    default: return q / Pow10(18);
    }
}

// ---- From the 18 digits to the texts ---------------------------------------------------------

// Rounds to the first n digits, the next one rounding them away from zero. Trailing zeros stay:
// count is n afterwards (1 after a carry into a new first digit). A number left without digits
// is zero, with no sign.
void Round(TDecimal& d, int n)
{
    if (n < 0) {
        d = TDecimal {};
        return;
    }
    if (n < d.count) {
        // Adding half a unit of the last kept digit carries into it exactly when the next digit
        // is 5 or more; q + unit / 2 < 1.5 * 10^18 fits.
        const std::uint64_t unit = Powers10[d.count - n];
        d.q = DividedByPow10(d.q + unit / 2, d.count - n);
        d.count = n;
        if (d.q == Powers10[n]) { // 99...9 rounded up (or, with n = 0, a first digit of 5 or more)
            d.q = 1;
            d.count = 1;
            ++d.exp;
        }
    }
    if (d.q == 0)
        d = TDecimal {};
}

void DropTrailingZeros(TDecimal& d)
{
    while (d.count > 0 && d.q % 10 == 0) {
        d.q /= 10;
        --d.count;
    }
}

// Round, and the trailing zeros dropped: the digits of the general and the scientific forms.
void Keep(TDecimal& d, int n)
{
    Round(d, n);
    DropTrailingZeros(d);
}

// The digits of a decimal as ASCII, most significant first: count of them, nothing after.
struct TSpelled {
    bool negative;
    int exp;
    int count;
    char digits[MaxDigits];
};

TSpelled Spell(const TDecimal& d)
{
    TSpelled out;
    out.negative = d.negative;
    out.exp = d.exp;
    out.count = d.count;
    std::uint64_t q = d.q;
    int i = d.count;
    for (; i >= 2; i -= 2) {
        std::memcpy(out.digits + i - 2, &DigitPairs[std::size_t(2 * (q % 100))], 2);
        q /= 100;
    }
    if (i == 1)
        out.digits[0] = char('0' + q);
    return out;
}

int ClampPrecision(int precision) { return std::clamp(precision, 2, MaxDigits); }

// The least number of exponent digits of the scientific form: 0 to 4, anything else counts as 0.
int ExponentDigits(int digits) { return digits >= 0 && digits <= 4 ? digits : 0; }

// The texts are built by the writers below on one of two outputs, with the same calls:
// TUtf16Text (a QString's characters, on the stack and copied out once) and TUtf8Text (UTF-8
// bytes written straight at the caller's buffer). Every character written is ASCII except the
// separator, which TUtf8Text encodes.
//
// The longest text written: the fixed form with an 18-digit integer part and 18 decimals,
// "-" + 18 + separator + 18 = 38 characters; the scientific form needs at most
// "-" + 18 digits + separator + "E-" + 4 exponent digits = 26 (|E - 1| <= 4951).
constexpr int LongestText = 38;
static_assert(LongestText - 1 + 3 <= MaxNumberBytes, "a separator takes at most 3 bytes of UTF-8");
constexpr int Utf16Capacity = 48; // LongestText and room to spare

template <class Char> class TTextOf {
public:
    void Put(char16_t c) { *p_++ = Char(c); }
    void Put(char16_t c, int times)
    {
        for (int i = 0; i < times; ++i)
            *p_++ = Char(c);
    }
    void Put(const char* ascii)
    {
        while (*ascii)
            *p_++ = Char(*ascii++);
    }
    // digits [from, to) of d, "0" past its last kept digit
    void PutDigits(const TSpelled& d, int from, int to)
    {
        const int last = std::min(to, d.count);
        for (int i = from; i < last; ++i)
            *p_++ = Char(d.digits[i]);
        Put(u'0', to - std::max(from, last));
    }
    // v < 10^width in exactly `width` digits, zeros in front
    void PutWidth(std::uint64_t v, int width)
    {
        Char* const end = p_ + width;
        Char* at = end;
        while (at - p_ >= 2) {
            const std::uint64_t rest = v / 100;
            const std::size_t pair = std::size_t(2 * (v - rest * 100));
            v = rest;
            at -= 2;
            at[0] = Char(DigitPairs[pair]);
            at[1] = Char(DigitPairs[pair + 1]);
        }
        if (at > p_)
            *--at = Char('0' + v);
        p_ = end;
    }
    // n >= 0 in decimal, zeros in front up to `width` characters
    void PutNumber(int n, int width)
    {
        char rev[10];
        int len = 0;
        do {
            rev[len++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0);
        Put(u'0', width - len);
        while (len > 0)
            *p_++ = Char(rev[--len]);
    }

protected:
    explicit TTextOf(Char* at)
        : p_(at)
    {
    }
    Char* p_;
};

class TUtf16Text : public TTextOf<char16_t> {
public:
    TUtf16Text()
        : TTextOf(buf_)
    {
    }
    using TTextOf::Put;
    void Put(QChar c) { *p_++ = c.unicode(); }
    QString ToString() const { return QString(reinterpret_cast<const QChar*>(buf_), p_ - buf_); }
    void AppendTo(QString& out) const { out.append(reinterpret_cast<const QChar*>(buf_), p_ - buf_); }

private:
    char16_t buf_[Utf16Capacity];
};

class TUtf8Text : public TTextOf<char> {
public:
    explicit TUtf8Text(char* at)
        : TTextOf(at)
    {
    }
    using TTextOf::Put;
    void Put(QChar c)
    {
        if (c.unicode() < 0x80)
            *p_++ = char(c.unicode());
        else
            p_ = PutUtf8(p_, QStringView(&c, 1));
    }
    char* End() const { return p_; }
};

template <class Text> void WriteNonFinite(Text& s, long double value)
{
    if (std::isnan(value))
        s.Put("NAN");
    else
        s.Put(value < 0 ? "-INF" : "INF");
}

// d1[.d2...]E[-]xx with at least `expDigits` exponent digits.
template <class Text> void WriteScientific(Text& s, const TSpelled& d, int expDigits, QChar sep)
{
    if (d.negative)
        s.Put(u'-');
    s.PutDigits(d, 0, 1);
    if (d.count > 1) {
        s.Put(sep);
        s.PutDigits(d, 1, d.count);
    }
    s.Put(u'E');
    const int e = d.exp - 1;
    if (e < 0)
        s.Put(u'-');
    s.PutNumber(std::abs(e), std::max(expDigits, 1));
}

// The fixed form's fast path, for a value of the fast range (every number of a report but the
// rarest): its n kept digits are the 18 exact ones rounded once, as one integer, and split at the
// separator. It applies where the exact path below would not change that integer again: the value
// is in the fast range (its 18 digits are those Exact gives), it keeps at least one digit
// (n = min(exp + digits, precision) >= 1), it is not written in the scientific form
// (exp <= precision) and the rounding does not carry into a new first digit (99.996 to 100.00,
// which moves the exponent). There Round gives the same n digits and leaves exp as it is, and the
// exact path writes them in the same places: the integer part, the separator, the zeros after it
// for exp < 0, the decimals and the zeros padding them to `digits`. Elsewhere it returns false,
// with nothing written.
template <class Text, class Value>
bool WritePlainFixed(Text& s, const Value& value, int precision, int digits, QChar sep)
{
    TDecimal x;
    if (!FastDecimal(value, x) || x.exp > precision)
        return false;
    const int n = std::min(x.exp + digits, precision); // the digits kept
    if (n <= 0)
        return false;
    // As Round: half a unit of the last kept digit added, the rest cut; q < 10^18 has 18 digits.
    const int cut = MaxDigits - n;
    const std::uint64_t kept = DividedByPow10(x.q + Powers10[cut] / 2, cut); // n digits, not 0
    if (kept == Powers10[n])
        return false;
    if (x.negative)
        s.Put(u'-');
    if (x.exp <= 0) { // 0.000ddd: -exp zeros, the n digits, zeros up to `digits` (here -exp < digits)
        s.Put(u'0');
        s.Put(sep);
        s.Put(u'0', -x.exp);
        s.PutWidth(kept, n);
        s.Put(u'0', digits + x.exp - n);
        return true;
    }
    const int decimals = n - x.exp; // kept after the separator: 0..digits, since exp <= n
    const std::uint64_t whole = DividedByPow10(kept, decimals);
    s.PutWidth(whole, x.exp);
    if (digits > 0) {
        s.Put(sep);
        s.PutWidth(kept - whole * Powers10[decimals], decimals);
        s.Put(u'0', digits - decimals);
    }
    return true;
}

// The general form's fast path likewise: the `precision` digits rounded once, their trailing zeros
// dropped, where the value is in the fast range, is written without the scientific form
// (-3 <= exp <= precision) and the rounding does not carry into a new first digit.
template <class Text, class Value>
bool WritePlainGeneral(Text& s, const Value& value, int precision, QChar sep)
{
    TDecimal x;
    if (!FastDecimal(value, x) || x.exp > precision || x.exp < -3)
        return false;
    const int cut = MaxDigits - precision;
    std::uint64_t kept = DividedByPow10(x.q + Powers10[cut] / 2, cut); // `precision` digits
    if (kept == Powers10[precision])
        return false;
    int count = precision;
    for (; kept % 10 == 0; kept /= 10) // ends: kept is at least 10^(precision - 1)
        --count;
    if (x.negative)
        s.Put(u'-');
    if (x.exp <= 0) {
        s.Put(u'0');
        s.Put(sep);
        s.Put(u'0', -x.exp);
        s.PutWidth(kept, count);
    } else if (count <= x.exp) {
        s.PutWidth(kept, count);
        s.Put(u'0', x.exp - count);
    } else {
        const std::uint64_t whole = DividedByPow10(kept, count - x.exp);
        s.PutWidth(whole, x.exp);
        s.Put(sep);
        s.PutWidth(kept - whole * Powers10[count - x.exp], count - x.exp);
    }
    return true;
}

// The fixed form: the fast path, else the exact one.
template <class Text, class Value>
void WriteFixed(Text& s, const Value& value, int precision, int digits, QChar sep)
{
    precision = ClampPrecision(precision);
    digits = std::clamp(digits, 0, MaxDigits);
    if (WritePlainFixed(s, value, precision, digits, sep))
        return;
    if (!std::isfinite(value))
        return WriteNonFinite(s, value);

    TDecimal x = Exact(value);
    if (x.count > 0)
        Round(x, std::min(x.exp + digits, precision));
    if (x.exp > precision) {
        DropTrailingZeros(x);
        return WriteScientific(s, Spell(x), ExponentDigits(digits), sep);
    }
    // The digits past the kept ones are zeros, whether kept or padded.
    const TSpelled d = Spell(x);

    // From here d.exp <= precision <= 18: at most 18 integer characters.
    if (d.negative)
        s.Put(u'-');
    int next = 0;
    if (d.exp <= 0) {
        s.Put(u'0');
    } else {
        s.PutDigits(d, 0, d.exp);
        next = d.exp;
    }
    if (digits > 0) {
        s.Put(sep);
        const int zeros = std::clamp(-d.exp, 0, digits);
        s.Put(u'0', zeros);
        s.PutDigits(d, next, next + digits - zeros);
    }
}

template <class Text, class Value>
void WriteGeneral(Text& s, const Value& value, int precision, int digits, QChar sep)
{
    precision = ClampPrecision(precision);
    if (WritePlainGeneral(s, value, precision, sep))
        return;
    if (!std::isfinite(value))
        return WriteNonFinite(s, value);
    TDecimal x = Exact(value);
    Keep(x, precision);
    const TSpelled d = Spell(x);
    if (d.count == 0)
        return s.Put(u'0');
    if (d.exp > precision || d.exp < -3)
        return WriteScientific(s, d, ExponentDigits(digits), sep);

    // From here -3 <= d.exp <= precision <= 18.
    if (d.negative)
        s.Put(u'-');
    if (d.exp <= 0) {
        s.Put(u'0');
        s.Put(sep);
        s.Put(u'0', -d.exp);
        s.PutDigits(d, 0, d.count);
        return;
    }
    s.PutDigits(d, 0, d.exp);
    if (d.count > d.exp) {
        s.Put(sep);
        s.PutDigits(d, d.exp, d.count);
    }
}

// The digits of d as text, q's most significant digit first, NUL-terminated.
TDigits Spelled(const TDecimal& d)
{
    const TSpelled spelled = Spell(d);
    TDigits out;
    out.negative = spelled.negative;
    out.exp = spelled.exp;
    out.count = spelled.count;
    std::memcpy(out.digits, spelled.digits, std::size_t(spelled.count));
    return out;
}

} // namespace

namespace FormatDetail {

TDigits ExactDigitsLibc(long double value)
{
    TDigits d;
    if (value == 0.0L)
        return d;
    char buf[LibcBufferSize];
    const locale_t processLocale = uselocale(CLocale()); // this thread only, until restored
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
    uselocale(processLocale);
    d.digits[0] = buf[0];
    std::memcpy(d.digits + 1, buf + LibcPointOffset + 1, MaxDigits - 1);
    d.count = MaxDigits;
    // The exponent of d.ddd... is one less than that of 0.dddd...
    d.exp = std::atoi(buf + LibcExponentSignOffset) + 1;
    d.negative = std::signbit(value);
    return d;
}

bool ExactDigitsFast(long double value, TDigits& out)
{
    TDecimal d;
    if (!FastDecimal(value, d))
        return false;
    out = Spelled(d);
    return true;
}

TDigits ExactDigits(long double value) { return Spelled(Exact(value)); }

} // namespace FormatDetail

char* PutUtf8(char* out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            const char32_t u = QChar::surrogateToUcs4(c, p[1]);
            ++p;
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate: whatever Qt's encoder writes for it (one byte).
            const QByteArray replaced = QStringView(p, 1).toUtf8();
            std::memcpy(out, replaced.constData(), std::size_t(replaced.size()));
            out += replaced.size();
        }
    }
    return out;
}

QString FormatFixed(long double value, int precision, int digits, QChar sep)
{
    TUtf16Text s;
    WriteFixed(s, value, precision, digits, sep);
    return s.ToString();
}

QString FormatGeneral(long double value, int precision, int digits, QChar sep)
{
    TUtf16Text s;
    WriteGeneral(s, value, precision, digits, sep);
    return s.ToString();
}

void AppendFixed(QString& out, long double value, int precision, int digits, QChar sep)
{
    TUtf16Text s;
    WriteFixed(s, value, precision, digits, sep);
    s.AppendTo(out);
}

void AppendGeneral(QString& out, long double value, int precision, int digits, QChar sep)
{
    TUtf16Text s;
    WriteGeneral(s, value, precision, digits, sep);
    s.AppendTo(out);
}

namespace {

template <class Value> char* FixedUtf8(char* out, const Value& value, int precision, int digits, QChar sep)
{
    TUtf8Text s(out);
    WriteFixed(s, value, precision, digits, sep);
    return s.End();
}

template <class Value> char* GeneralUtf8(char* out, const Value& value, int precision, int digits, QChar sep)
{
    TUtf8Text s(out);
    WriteGeneral(s, value, precision, digits, sep);
    return s.End();
}

} // namespace

char* WriteFixedUtf8(char* out, const long double& value, int precision, int digits, QChar sep)
{
    return FixedUtf8(out, value, precision, digits, sep);
}

char* WriteFixedUtf8(char* out, double value, int precision, int digits, QChar sep)
{
    return FixedUtf8(out, value, precision, digits, sep);
}

char* WriteGeneralUtf8(char* out, const long double& value, int precision, int digits, QChar sep)
{
    return GeneralUtf8(out, value, precision, digits, sep);
}

char* WriteGeneralUtf8(char* out, double value, int precision, int digits, QChar sep)
{
    return GeneralUtf8(out, value, precision, digits, sep);
}
