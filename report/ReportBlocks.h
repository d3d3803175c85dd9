#pragma once
// The four blocks of the report. Each is composed whole from the record, so
// a fault while composing leaves nothing half-appended.

#include <QChar>
#include <QString>
#include <QStringList>

#include "MeshCalc.h"

// Author line, heading of the input data, input line (texts as typed), heading of the results.
QStringList HeaderBlock(
    const QString& author, const QString& awText, const QString& mText, const QString& uText);
// The eleven lines written after CalcGeometry.
QStringList ResultsBlock(const TMeshCalc& calc, QChar sep);
// The single marker line of a recalculation.
QString RecalcMarker();
// The ten lines of dimensions multiplied by k.
QStringList ScaledBlock(const TMeshCalc& calc, double k, QChar sep);
