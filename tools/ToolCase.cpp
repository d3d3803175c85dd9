#include "ToolCase.h"

#include <QRegularExpression>

std::optional<std::int32_t> ParseInt32(const QString& text)
{
    // One pattern per thread: cases of a batch parse on several threads.
    static thread_local const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString NotWholeNumber(const QString& name, const QString& text)
{
    return QStringLiteral("%1 takes a whole number, not \"%2\"").arg(name, text);
}
