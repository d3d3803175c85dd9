#pragma once
// The sheet of the drawing tests: a fixed day, so that no test depends on the one it runs on.

#include <QDate>

#include "Sheet.h"

// Every digit differs from today's on most days.
inline const QDate SheetDay(2028, 2, 29);

inline TSheetInfo Sheet(const QString& author, TPaper paper, const QList<TSheetTable>& tables = {})
{
    TSheetInfo info;
    info.paper = paper;
    info.author = author;
    info.tables = tables;
    info.date = SheetDay;
    return info;
}
