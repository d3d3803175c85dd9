#pragma once
// The two number-to-text formats used for every number with decimals.

#include <QChar>
#include <QString>
#include <QStringView>

// Fixed format: at most `precision` significant digits (2..18), exactly
// `digits` decimals (at most 18); switches to the scientific form when the
// number has more integer digits than `precision`.
QString FormatFixed(long double value, int precision, int digits, QChar sep = u'.');

// General format: at most `precision` significant digits (2..18), no
// trailing zeros; scientific form with at least `digits` exponent digits
// (0..4) when the exponent is out of range.
QString FormatGeneral(long double value, int precision, int digits, QChar sep = u'.');

// The same texts appended to `out`, without a QString of their own (for composing lines).
void AppendFixed(QString& out, long double value, int precision, int digits, QChar sep = u'.');
void AppendGeneral(QString& out, long double value, int precision, int digits, QChar sep = u'.');

// The same texts in UTF-8, written at `out`, which has room for MaxNumberBytes; the end of what
// was written. The bytes are those of the QString's toUtf8().
inline constexpr int MaxNumberBytes = 48;
// A double gives the text of the extended number it converts to; its overloads read its bits
// without converting it (Format.cpp, FastDecimal).
char* WriteFixedUtf8(char* out, const long double& value, int precision, int digits, QChar sep = u'.');
char* WriteGeneralUtf8(char* out, const long double& value, int precision, int digits, QChar sep = u'.');
char* WriteFixedUtf8(char* out, double value, int precision, int digits, QChar sep = u'.');
char* WriteGeneralUtf8(char* out, double value, int precision, int digits, QChar sep = u'.');

// The UTF-8 of `text` written at `out`, which has room for 3 bytes a character: the bytes of
// text.toUtf8(). The end of what was written.
char* PutUtf8(char* out, QStringView text);

// The exact decimal digits both formats start from; declared for the tests and the fuzz targets.
namespace FormatDetail {

constexpr int MaxDigits = 18;

// |value| as 0.d1d2...d18 x 10^exp, the 18 digits of the exact value rounded to nearest with ties
// to even, and the sign of value. A zero has count 0, exp 0 and no sign; otherwise count is 18.
struct TDigits {
    bool negative = false;
    int exp = 0;
    int count = 0;
    char digits[MaxDigits + 1] = {}; // ASCII '0'..'9', NUL-terminated
};

// The digits of a finite value: by 128-bit integer arithmetic inside the fast range, by the
// C library's conversion outside it.
TDigits ExactDigits(long double value);

// The digits by the C library's "%.17Le" alone: the reference the fast conversion must equal.
TDigits ExactDigitsLibc(long double value);

// The fast conversion alone: false, and `out` untouched, for a value outside its range (zero,
// denormals, non-canonical encodings, non-finite values and binary exponents outside
// FastMinExponent..FastMaxExponent).
bool ExactDigitsFast(long double value, TDigits& out);

// The binary exponents b (2^b <= |value| < 2^(b+1)) the fast conversion takes: about 1.2e-10 up
// to 1.2e18 in magnitude.
constexpr int FastMinExponent = -33;
constexpr int FastMaxExponent = 59;

} // namespace FormatDetail
