#pragma once
// Text-to-number conversion of the edit fields.

#include <optional>

#include <QChar>
#include <QStringView>

// Reads `text` as a decimal number with `sep` as the decimal separator:
// blanks, an optional sign, digits with an optional separator and fraction,
// an optional exponent, blanks, the end. Returns nothing when the text is not
// a number or its value lies beyond the range of a double.
std::optional<double> TextToFloat(QStringView text, QChar sep);
