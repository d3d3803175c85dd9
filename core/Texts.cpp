#include "Texts.h"

#include <QFile>
#include <QLocale>

#include "PlainText.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitCoreResources() { Q_INIT_RESOURCE(core); }

namespace {

// The bad-number message's words before the quoted text.
QString ReadBadNumberOpening()
{
    InitCoreResources();
    QFile file(QStringLiteral(":/strings/BadNumber.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Read once; the initialisation of a local static is thread-safe.
const QString& BadNumberOpening()
{
    static const QString opening = ReadBadNumberOpening();
    return opening;
}

// The part of `text` a message quotes: all of it, or at most its first `longest` units (a
// surrogate pair kept whole) and an ellipsis.
QString QuotedPart(const QString& text, qsizetype longest)
{
    if (text.size() <= longest)
        return text;
    qsizetype keep = longest;
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + u'\u2026';
}

} // namespace

std::optional<QString> FreeTextFault(const QString& text)
{
    const qsizetype i = ControlCharacterAt(text);
    if (i < 0)
        return std::nullopt;
    return QStringLiteral("Ф.И.О. автора содержит управляющий символ %1 (позиция %2): "
                          "допускается только табуляция")
        .arg(CodePointText(text[i].unicode()))
        .arg(i + 1);
}

QString BadNumberText(const QString& text, qsizetype longest)
{
    return BadNumberOpening() + u'"' + QuotedPart(text, longest) + u'"';
}

QChar LocaleDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}
