#pragma once
// The tables that a drawing sheet sets beside the mesh, as cells: the gear data table and the
// checks table of the record, whatever rows CheckTables gives them.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

struct TAccuracyResult;
struct TDesignChecks;
struct TMeshCalc;

// A table of cells: a title over the whole width, a heading per column and the rows. A row with
// fewer cells than headings lets its last cell span the columns that remain.
struct TSheetTable {
    QString title;
    QStringList headings;
    QList<QStringList> rows;

    bool operator==(const TSheetTable&) const = default;
};

// The gear data table ("Параметры зубчатых колес") first, then the checks ("Проверка
// зацепления"), each row of GearDataRows and CheckRows in their order.
QList<TSheetTable> SheetTables(const TMeshCalc& calc, QChar sep = u'.');
// The same of checks already made, with the class, the span limits and the tolerances when the
// accuracy is given.
QList<TSheetTable> SheetTables(
    const TMeshCalc& calc, const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy);
