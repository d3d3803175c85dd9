#include "Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MaxDigits = 18;

// A number as 0.d1d2...dn x 10^exp with its sign; no digits means zero.
struct TDecimal {
    bool negative = false;
    int exp = 0;
    int count = 0;
    char digits[MaxDigits + 1] = {};
};

// The 18 significant digits of |value|, rounded to nearest by the C library's exact conversion.
TDecimal Exact(long double value)
{
    TDecimal d;
    if (value == 0.0L)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
    // buf holds d.ddddddddddddddddde[+-]x
    d.digits[0] = buf[0];
    for (int i = 1; i < MaxDigits; ++i)
        d.digits[i] = buf[i + 1];
    d.count = MaxDigits;
    d.exp = std::atoi(buf + MaxDigits + 2) + 1;
    d.negative = std::signbit(value);
    return d;
}

// Keeps the first n digits, the next one rounding them away from zero, and drops trailing zeros.
// A number left without digits is zero, with no sign.
void Keep(TDecimal& d, int n)
{
    if (n < 0) {
        d = TDecimal {};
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
        d = TDecimal {};
}

int ClampPrecision(int precision) { return std::clamp(precision, 2, MaxDigits); }

// The least number of exponent digits of the scientific form: 0 to 4, anything else counts as 0.
int ExponentDigits(int digits) { return digits >= 0 && digits <= 4 ? digits : 0; }

QString NonFinite(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QChar DigitAt(const TDecimal& d, int i) { return i < d.count ? QChar(d.digits[i]) : QChar(u'0'); }

// d1[.d2...]E[-]xx with at least `expDigits` exponent digits.
QString Scientific(const TDecimal& d, int expDigits, QChar sep)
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

} // namespace

QString FormatFixed(long double value, int precision, int digits, QChar sep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    precision = ClampPrecision(precision);
    digits = std::clamp(digits, 0, MaxDigits);

    TDecimal d = Exact(value);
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

QString FormatGeneral(long double value, int precision, int digits, QChar sep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    precision = ClampPrecision(precision);
    TDecimal d = Exact(value);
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
