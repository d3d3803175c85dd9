#include "SheetTables.h"

#include "CheckTables.h"
#include "DesignChecks.h"
#include "MeshCalc.h"

namespace {

TSheetTable GearTable(const QList<TGearDataRow>& rows)
{
    TSheetTable t { GearTableTitle, GearTableHeadings(), {} };
    for (const TGearDataRow& row : rows)
        t.rows.append(row.common ? QStringList { row.quantity, row.gear1 }
                                 : QStringList { row.quantity, row.gear1, row.gear2 });
    return t;
}

TSheetTable CheckTable(const QList<TCheckRow>& rows)
{
    TSheetTable t { CheckTableTitle, CheckTableHeadings(), {} };
    for (const TCheckRow& row : rows) {
        QString status = StatusWord(row.status);
        if (!row.reason.isEmpty())
            status += QStringLiteral(": ") + row.reason;
        t.rows.append({ row.quantity, row.value, row.limit, status });
    }
    return t;
}

} // namespace

QList<TSheetTable> SheetTables(const TMeshCalc& calc, QChar sep)
{
    return SheetTables(calc, DesignChecks(calc), sep, nullptr);
}

QList<TSheetTable> SheetTables(
    const TMeshCalc& calc, const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy)
{
    return { GearTable(GearDataRows(calc, checks, sep, accuracy)), CheckTable(CheckRows(checks, sep, accuracy)) };
}
