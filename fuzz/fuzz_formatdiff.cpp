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
#include "FormatReference.h"

namespace {

using namespace FormatDetail;
using FormatReference::ReferenceFixed;
using FormatReference::ReferenceGeneral;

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

    // The UTF-8 writers, of the extended number and of the double it rounds to.
    char utf8[MaxNumberBytes];
    Check(QByteArray(utf8, WriteFixedUtf8(utf8, value, precision, digits, sep) - utf8) == fixed.toUtf8());
    Check(QByteArray(utf8, WriteGeneralUtf8(utf8, value, precision, expDigits, sep) - utf8)
        == general.toUtf8());
    const double d = static_cast<double>(value);
    Check(QByteArray(utf8, WriteFixedUtf8(utf8, d, precision, digits, sep) - utf8)
        == ReferenceFixed(d, precision, digits, sep).toUtf8());
    Check(QByteArray(utf8, WriteGeneralUtf8(utf8, d, precision, expDigits, sep) - utf8)
        == ReferenceGeneral(d, precision, expDigits, sep).toUtf8());
    return 0;
}
