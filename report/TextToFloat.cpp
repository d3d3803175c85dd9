#include "TextToFloat.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Significant digits handed on to the conversion; a double never needs more than 767 to round
// correctly, so a sticky digit after these stands for all the rest.
constexpr std::size_t MaxSignificant = 800;
// Exponent digits are taken only while the exponent is below this, as the run-time library of the
// window did; so it never exceeds 10 * 500 + 9 and cannot overflow, and a further digit is left
// over and makes the text invalid ("1e5000").
constexpr int ExponentLimit = 500;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal text to the nearest double in the "C" locale, whatever the process locale is.
double StrtodC(const char* text, bool& overflow)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    errno = 0;
    const double v = strtod_l(text, nullptr, c);
    overflow = errno == ERANGE && std::isinf(v);
    return v;
}

} // namespace

std::optional<double> TextToFloat(QStringView text, QChar sep)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The significant digits (no leading zeros), capped, and the decimal exponent of the first of them.
    std::string mantissa;
    bool sticky = false;
    std::int64_t pointExp = 0; // value = 0.mantissa x 10^pointExp
    qsizetype taken = 0;
    const auto addDigit = [&](char d, bool beforeSep) {
        if (mantissa.empty() && d == '0') {
            if (!beforeSep)
                --pointExp;
            return;
        }
        if (beforeSep)
            ++pointExp;
        if (mantissa.size() < MaxSignificant)
            mantissa += d;
        else if (d != '0')
            sticky = true;
    };
    for (; i < n && IsDigit(text[i]); ++i, ++taken)
        addDigit(char(text[i].unicode()), true);
    if (i < n && text[i] == sep) {
        ++i;
        ++taken;
        for (; i < n && IsDigit(text[i]); ++i)
            addDigit(char(text[i].unicode()), false);
    }
    if (taken == 0)
        return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        int exponent = 0;
        for (; i < n && IsDigit(text[i]) && exponent < ExponentLimit; ++i)
            exponent = exponent * 10 + (text[i].unicode() - u'0');
        pointExp += expNegative ? -exponent : exponent;
    }

    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    if (mantissa.empty())
        return negative ? -0.0 : 0.0;
    if (sticky)
        mantissa += '1';
    const std::string normalised = (negative ? "-0." : "0.") + mantissa + 'e' + std::to_string(pointExp);
    bool overflow = false;
    const double v = StrtodC(normalised.c_str(), overflow);
    if (overflow)
        return std::nullopt;
    return v;
}
