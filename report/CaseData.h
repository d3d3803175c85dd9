#pragma once
// What one case of the designer's workflow leaves to be written: the record and the report,
// the messages, the geometry of a case that was done, its load, checks and rating; and what
// applies to every case of a run.

#include <optional>

#include <QChar>
#include <QList>
#include <QStringList>

#include "DesignChecks.h"
#include "LoadInputs.h"
#include "MeshCalc.h"
#include "ReportText.h"
#include "SheetTables.h"

// What was computed for the pair: nothing for what was not asked for.
struct TPairRating {
    std::optional<TStrengthResult> strength;
    std::optional<TAccuracyResult> accuracy;
};

// What applies to every case of a run.
struct TCaseSettings {
    QChar sep = u'.';
    bool recalc = false;
    bool checks = false; // the check tables after the report
    bool strength = false; // the load capacity after them, and in the JSON and CSV
    // Nothing of the run shows the tolerances (a text batch without the check tables, a CSV):
    // they are not computed unless the strength needs them.
    bool accuracyUnused = false;
};

struct TCaseData {
    TMeshCalc record; // as the commands left it
    TReportText report; // the report's lines
    QStringList messages; // every notice shown, in order
    // The last calculated geometry when every command was done; none otherwise.
    std::optional<TMeshCalc> geometry;
    TLoadCase load; // as read
    // With the geometry, when the strength or the accuracy is asked for: the checks they start from.
    std::optional<TDesignChecks> checks;
    TPairRating rating;
};

// The two check tables of a case that was done, with its accuracy.
QStringList CaseCheckTables(const TCaseData& result, QChar sep);
// The same tables as the drawing's sheet sets them, as cells.
QList<TSheetTable> CaseSheetTables(const TCaseData& result, QChar sep);
