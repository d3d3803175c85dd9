/*
 * Makes texts and numbers fit for line-based output: finds or replaces control characters, quotes
 * CSV fields and writes doubles. The Append functions add to the caller's line and put no
 * separator themselves.
 */
#include "PlainText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr char Quote = '"';
constexpr char Comma = ',';
constexpr char Cr = '\r';
constexpr char Lf = '\n';
constexpr char16_t Replacement = u'\uFFFD';

} // namespace

qsizetype ControlCharacterAt(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // C0, DEL and C1: none has a glyph, and LF, CR or NUL would break a line-based file.
        if (text[i] != u'\t' && text[i].category() == QChar::Other_Control)
            return i;
    }
    return -1;
}

QString Printable(QString text)
{
    // Ends because U+FFFD is not a control character, so each pass leaves one fewer.
    for (qsizetype i; (i = ControlCharacterAt(text)) >= 0;)
        text[i] = QChar(Replacement);
    return text;
}

void AppendCsvField(QByteArray& line, const QByteArray& field)
{
    const bool quote
        = field.contains(Comma) || field.contains(Quote) || field.contains(Cr) || field.contains(Lf);
    if (!quote) {
        line += field;
        return;
    }
    line += Quote;
    for (char c : field) {
        // A quote inside is doubled: a"b becomes "a""b".
        if (c == Quote)
            line += Quote;
        line += c;
    }
    line += Quote;
}

void AppendNumber(QByteArray& line, double v)
{
    if (std::isnan(v)) {
        line += "NaN";
    } else if (std::isinf(v)) {
        line += v > 0 ? "Infinity" : "-Infinity";
    } else {
        // The shortest text that reads back takes at most 24 characters, so to_chars cannot run
        // out of room.
        std::array<char, 32> buf;
        const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
        line.append(buf.data(), end - buf.data());
    }
}

QString CodePointText(char32_t code)
{
    // Padded to four digits: 0x9 gives U+0009, while longer codes stay whole.
    return QStringLiteral("U+") + QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0');
}
