#include "CaseData.h"

#include "CheckTables.h"

QStringList CaseCheckTables(const TCaseData& r, QChar sep)
{
    const TAccuracyResult* accuracy = r.rating.accuracy ? &*r.rating.accuracy : nullptr;
    return r.checks ? CheckTables(*r.geometry, *r.checks, sep, accuracy) : CheckTables(*r.geometry, sep);
}

QList<TSheetTable> CaseSheetTables(const TCaseData& r, QChar sep)
{
    const TAccuracyResult* accuracy = r.rating.accuracy ? &*r.rating.accuracy : nullptr;
    return r.checks ? SheetTables(*r.geometry, *r.checks, sep, accuracy) : SheetTables(*r.geometry, sep);
}
