#pragma once
// The two tables of a calculated pair: "Проверка зацепления" (the design checks)
// and "Параметры зубчатых колес" (the data table of a drawing). Rows for the
// window, text lines for gearmesh-report. Every text is Windows-1251-safe, so the
// lines may go into the report.

#include <optional>

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include "Accuracy.h"
#include "DesignChecks.h"
#include "MeshCalc.h"
#include "Quantities.h"
#include "ReportText.h"
#include "Strength.h"

// One row of "Проверка зацепления".
struct TCheckRow {
    QString quantity; // the quantity in words, with its gear
    QString value; // "—" when the check could not be evaluated
    QString limit; // "—" when the check could not be evaluated
    TCheckStatus status = TCheckStatus::Error;
    QString reason; // why the check could not be evaluated; empty otherwise
};

// One row of "Параметры зубчатых колес": a quantity with its value for each
// gear, or one value for the pair (then `common` is set and gear2 is empty).
struct TGearDataRow {
    QString quantity;
    QString gear1;
    QString gear2;
    bool common = false;
};

inline const QString CheckTableTitle = QStringLiteral("Проверка зацепления");
inline const QString GearTableTitle = QStringLiteral("Параметры зубчатых колес");
inline const QString NoValue = QStringLiteral("—");

// A number in the tables' general format, as the data table writes m and aw: six significant
// digits ("—" when not finite).
QString GeneralNumber(long double v, QChar sep = u'.');

// The column headings of the two tables.
QStringList CheckTableHeadings();
QStringList GearTableHeadings();

// "норма", "предупреждение", "ошибка".
QString StatusWord(TCheckStatus status);

// A row for each check of CheckSlots, in its order, under the table's words. With an evaluated
// accuracy whose backlash range is known (both gears' allowances given), the backlash row compares
// jn,min with jbn,min: ok when jn,min ≥ jbn,min, a warning when 0 ≤ jn,min < jbn,min, an error when
// the flanks may jam (jn,min < 0). Otherwise it shows the nominal backlash with its own status.
QList<TCheckRow> CheckRows(const TDesignChecks& checks, QChar sep = u'.', const TAccuracyResult* accuracy = nullptr);

// m, z, profile angle (the pair's tooth system's), x, d, da, df, db, k, W for each gear, then aw.
// With an evaluated accuracy, as the data table of a working drawing: the tolerance class after
// x, the limits of W after it and the flank tolerances after them; the backlash range after aw
// when known.
QList<TGearDataRow> GearDataRows(const TMeshCalc& calc, const TDesignChecks& checks, QChar sep = u'.',
    const TAccuracyResult* accuracy = nullptr, const TPairDescription& pair = SpurPair());

// What the checks found, in a few words for the main window: the worst status, a short text
// ("Проверки: норма", "Проверки: 2 ошибки", "Проверки: 1 предупреждение"), and a line for each
// row that is not ok.
struct TCheckVerdict {
    TCheckStatus worst = TCheckStatus::Ok;
    QString text;
    QStringList problems; // "quantity: value (limit) — status" or "quantity: reason"
};
TCheckVerdict CheckVerdict(const QList<TCheckRow>& rows);

// The two tables as text: a title line, a column heading and the rows of each,
// columns aligned for a fixed-width font.
QStringList CheckTableLines(const QList<TCheckRow>& rows);
QStringList GearTableLines(const QList<TGearDataRow>& rows);
// Both tables of the record, as `gearmesh-report --checks` appends them.
QStringList CheckTables(const TMeshCalc& calc, QChar sep = u'.');
QStringList CheckTables(
    const TMeshCalc& calc, const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy);

// ---- "Прочность (ISO 6336, метод B)" ----

inline const QString StrengthTableTitle = QStringLiteral("Прочность (ISO 6336, метод B)");

// One row: a value for each gear, or one for the pair (`common`, gear2 empty); the assessment
// with its status where the row has one.
struct TStrengthRow {
    QString quantity;
    QString gear1;
    QString gear2;
    bool common = false;
    QString assessment; // empty: none
    std::optional<TCheckStatus> status; // of the assessment
    TQuantityKind kind = TQuantityKind::Number; // of its row of StrengthQuantities
};

// "Величина", "Колесо 1", "Колесо 2", "Оценка".
QStringList StrengthTableHeadings();

// The rows of StrengthQuantities (Quantities.h) that have a label, in its order: the materials,
// the load factors, the contact and the root stresses with their safety factors against shMin and
// sfMin, each gear's result and the notes. A refused strength gives one row, "ошибка" with the
// reason.
// `window`: the rows as the window spells them, the symbols as engineers write them (σH, KHβ,
// √МПа) and the treatments in Russian (TreatmentName); else as the text table, in Latin letters
// (sigmaH, KHbeta) and the command line's words (TreatmentWord).
QList<TStrengthRow> StrengthRows(
    const TStrengthResult& strength, double shMin, double sfMin, QChar sep = u'.', bool window = false);
// A treatment as the window names it: цементация, улучшение, азотирование, нормализация.
QString TreatmentName(TTreatment treatment);
// The treatment a window's name (or a command line's word) stands for.
std::optional<TTreatment> TreatmentOfName(const QString& name);
// The pinion's shaft and the flank line's modification of KHβ as the window and the tables name
// them: жесткий, мягкий; без модификации, коррекция наклона, …
QString ShaftName(bool stiff);
QString FlankCorrectionName(TFlankCorrection correction);
// The same rows as the text table of gearmesh-report, written as UTF-8 at the end of `out`: a
// title line, the headings and the rows, the columns padded to their widest cell (in
// characters) for a fixed-width font, with a leading blank as the report's lines have.
void AppendStrengthTable(TReportText& out, const TStrengthResult& strength, double shMin, double sfMin, QChar sep = u'.');
