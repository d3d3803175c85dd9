#pragma once
// The workflow's own message texts, the bad-number message and the decimal separator.

#include <limits>
#include <optional>

#include <QChar>
#include <QString>

#include "PlainText.h"

inline constexpr const char* MsgNoAuthor = "Введите Ф.И.О. автора расчета";
inline constexpr const char* MsgWrongRatio = "Не выполняется заданное u";

// Free text that goes into the report and the drawing's files (the author): any character but
// a control character, a tab excepted. Returns the message naming the first control character
// and its position (from 1), or nothing for an allowed text.
std::optional<QString> FreeTextFault(const QString& text);

// No limit on the length of a quoted text.
inline constexpr qsizetype QuoteWhole = std::numeric_limits<qsizetype>::max();

// The message for a text that is not a number: the pattern held in the text
// resource, then the text in straight double quotes. A text longer than
// `longest` characters is quoted by its beginning (never half a surrogate
// pair) and an ellipsis.
QString BadNumberText(const QString& text, qsizetype longest = QuoteWhole);

// The decimal separator of the default locale: the first character of its
// decimal point, "." when it has none.
QChar LocaleDecimalSeparator();
