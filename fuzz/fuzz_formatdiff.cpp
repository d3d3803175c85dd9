// Differential fuzzing of the number formats: the exact digits of the fast conversion against the
// C library's "%.17Le", and the texts of both formats against the texts that the straightforward
// composition (one QChar at a time, from the library's digits) gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QString>

#include "Format.h"

namespace {

using namespace FormatDetail;

// ---- The reference: the formats as first written, on the library's digits ----

void Keep(TDigits& d, int n)
{
    if (n < 0) {
        d = TDigits {};
        return;
    }
    if (n < d.count) {
        const bool up = d.digits[n] >= '5';
        d.count = n;
        if (up) {
            int i = n - 1;
            while (i >= 0 && d.digits[i] == '9')
                d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits[0] = '1';
                d.count = 1;
                ++d.exp;
            }
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0)
        d = TDigits {};
}

QString NonFinite(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

int ExponentDigits(int digits) { return digits >= 0 && digits <= 4 ? digits : 0; }

QChar DigitAt(const TDigits& d, int i) { return i < d.count ? QChar(d.digits[i]) : QChar(u'0'); }

QString Scientific(const TDigits& d, int expDigits, QChar sep)
{
    QString s;
    if (d.negative)
        s += u'-';
    s += QChar(d.digits[0]);
    if (d.count > 1) {
        s += sep;
        for (int i = 1; i < d.count; ++i)
            s += QChar(d.digits[i]);
    }
    s += u'E';
    const int e = d.exp - 1;
    if (e < 0)
        s += u'-';
    s += QString::number(std::abs(e)).rightJustified(std::max(expDigits, 1), u'0');
    return s;
}

QString ReferenceFixed(long double value, int precision, int digits, QChar sep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    precision = std::clamp(precision, 2, MaxDigits);
    digits = std::clamp(digits, 0, MaxDigits);
    TDigits d = ExactDigitsLibc(value);
    if (d.count > 0)
        Keep(d, std::min(d.exp + digits, precision));
    if (d.exp > precision)
        return Scientific(d, ExponentDigits(digits), sep);
    QString s;
    if (d.negative)
        s += u'-';
    int next = 0;
    if (d.exp <= 0) {
        s += u'0';
    } else {
        for (; next < d.exp; ++next)
            s += DigitAt(d, next);
    }
    if (digits > 0) {
        s += sep;
        int written = 0;
        for (; written < std::min(-d.exp, digits); ++written)
            s += u'0';
        for (; written < digits; ++written, ++next)
            s += DigitAt(d, next);
    }
    return s;
}

QString ReferenceGeneral(long double value, int precision, int digits, QChar sep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    precision = std::clamp(precision, 2, MaxDigits);
    TDigits d = ExactDigitsLibc(value);
    Keep(d, precision);
    if (d.count == 0)
        return QStringLiteral("0");
    if (d.exp > precision || d.exp < -3)
        return Scientific(d, ExponentDigits(digits), sep);
    QString s;
    if (d.negative)
        s += u'-';
    if (d.exp <= 0) {
        s += u'0';
        s += sep;
        s += QString(-d.exp, u'0');
        for (int i = 0; i < d.count; ++i)
            s += QChar(d.digits[i]);
        return s;
    }
    for (int i = 0; i < d.exp; ++i)
        s += DigitAt(d, i);
    if (d.count > d.exp) {
        s += sep;
        for (int i = d.exp; i < d.count; ++i)
            s += QChar(d.digits[i]);
    }
    return s;
}

bool Same(const TDigits& a, const TDigits& b)
{
    return a.negative == b.negative && a.exp == b.exp && a.count == b.count
        && std::memcmp(a.digits, b.digits, sizeof a.digits) == 0;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Bytes 0..9: the extended number as stored (significand, then sign and exponent); with bit 0 of
// byte 13 set, its binary exponent is moved to the fast range or just beyond it and its leading
// bit set, so that most inputs exercise the fast conversion.
long double Value(const std::uint8_t* data, std::size_t size)
{
    long double value = 0;
    std::memcpy(&value, data, 10);
    if (size > 13 && (data[13] & 1)) {
        std::uint64_t significand = 0;
        std::uint16_t signExponent = 0;
        std::memcpy(&significand, data, 8);
        std::memcpy(&signExponent, data + 8, 2);
        constexpr int Margin = 3;
        const int span = FastMaxExponent - FastMinExponent + 1 + 2 * Margin;
        const int b = FastMinExponent - Margin + (signExponent & 0x7fff) % span;
        value = std::ldexp(static_cast<long double>(significand | (std::uint64_t(1) << 63)), b - 63);
        if (signExponent & 0x8000)
            value = -value;
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 13)
        return 0;
    const long double value = Value(data, size);
    const int precision = int(data[10] % 22) - 2; // -2..19: clamped by the formats
    const int digits = int(data[11] % 22) - 1; // -1..20
    const QChar sep = (data[12] & 1) ? u',' : u'.';

    if (std::isfinite(value)) {
        const TDigits libc = ExactDigitsLibc(value);
        Check(Same(ExactDigits(value), libc));
        TDigits fast;
        if (ExactDigitsFast(value, fast))
            Check(Same(fast, libc));
    }

    const QString fixed = FormatFixed(value, precision, digits, sep);
    Check(fixed == ReferenceFixed(value, precision, digits, sep));
    const int expDigits = digits % 7; // -1..6: 5 and 6 count as none
    const QString general = FormatGeneral(value, precision, expDigits, sep);
    Check(general == ReferenceGeneral(value, precision, expDigits, sep));

    QString line = QStringLiteral(" x=");
    AppendFixed(line, value, precision, digits, sep);
    AppendGeneral(line, value, precision, expDigits, sep);
    Check(line == QStringLiteral(" x=") + fixed + general);
    return 0;
}
