#pragma once
// The pieces of the tool's output lines: a text any output may carry, a CSV field, a double
// that reads back to the same value.

#include <QByteArray>
#include <QString>

// The position of the first control character of `text` other than a tab; -1 for none.
qsizetype ControlCharacterAt(const QString& text);

// A character as the messages name it: "U+" and at least four upper-case hexadecimal digits.
QString CodePointText(char32_t code);

// A text that may go into any output: control characters (a tab excepted) replaced.
QString Printable(QString text);

// Appends `field` to `line`, in double quotes when it holds a comma, a quote or a line end.
void AppendCsvField(QByteArray& line, const QByteArray& field);

// A double that reads back to the same value; NaN and the infinities as the JSON writes them.
void AppendNumber(QByteArray& line, double v);
