#pragma once
// The two number-to-text formats used for every number with decimals.

#include <QChar>
#include <QString>

// Fixed format: at most `precision` significant digits (2..18), exactly
// `digits` decimals (at most 18); switches to the scientific form when the
// number has more integer digits than `precision`.
QString FormatFixed(long double value, int precision, int digits, QChar sep = u'.');

// General format: at most `precision` significant digits (2..18), no
// trailing zeros; scientific form with at least `digits` exponent digits
// (0..4) when the exponent is out of range.
QString FormatGeneral(long double value, int precision, int digits, QChar sep = u'.');
