#include "ToolCase.h"

QString NotWholeNumber(const QString& name, const QString& text)
{
    return QStringLiteral("%1 takes a whole number, not \"%2\"").arg(name, text);
}
