#pragma once
// The JSON object of one run of gearmesh-report: the record, the report's lines,
// the messages shown and the design checks, written by TJsonWriter.

#include <optional>
#include <span>
#include <utility>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "Accuracy.h"
#include "DesignChecks.h"
#include "JsonWriter.h"
#include "MeshCalc.h"
#include "ReportText.h"
#include "Strength.h"

// A JSON value as written. It converts to the QJsonDocument or the QJsonObject that reads it
// back, for a caller that takes it apart; the tool only writes the bytes.
struct TJsonText {
    QByteArray bytes;
    operator QJsonDocument() const;
    operator QJsonObject() const;
};

// The members of every object below are written in the order of their names, the order QJsonObject
// keeps them in, so the bytes are those QJsonDocument writes for the same object in its compact form.

// Every field of the record by its name. A finite double is written so that it
// reads back to the same value (−0 reads back as 0); NaN and the infinities,
// which JSON has no number for, as the strings "NaN", "Infinity", "-Infinity".
void WriteRecordJson(TJsonWriter& w, const TMeshCalc& calc);
TJsonText RecordJson(const TMeshCalc& calc);

// The double fields of the record in declaration order, with their names as RecordJson
// writes them (z1 and z2, the integers, are not among them).
using TRecordDoubleField = std::pair<const char*, double TMeshCalc::*>;
std::span<const TRecordDoubleField> RecordDoubleFields();

// "ok", "warning", "error", as the JSON object names a check's status.
const char* CheckStatusName(TCheckStatus status);

// "undercut", "tip_thickness", "interference", "clearance", "span": two objects,
// "gear" 1 and 2; "contact_ratio", "backlash": one object. Each object holds its
// values and "status" ("ok", "warning", "error"); a check that could not be
// evaluated has null values and a "reason".
void WriteChecksJson(TJsonWriter& w, const TDesignChecks& checks);
TJsonText ChecksJson(const TDesignChecks& checks);

// The load capacity: a member for each row of StrengthQuantities (Quantities.h) that has a key
// (ZB and ZD apart), a value of each gear as an array [pinion, wheel], a number not computed
// null. A refused strength has null values, "error" statuses and its "reason".
void WriteStrengthJson(TJsonWriter& w, const TStrengthResult& strength);
TJsonText StrengthJson(const TStrengthResult& strength);

// The tolerances: a member for each row of AccuracyQuantities (Quantities.h), as the strength's;
// a value not computed (the limits without allowances) is null. One not evaluated has its "reason".
void WriteAccuracyJson(TJsonWriter& w, const TAccuracyResult& accuracy);
TJsonText AccuracyJson(const TAccuracyResult& accuracy);

// What the object of a case holds besides the record, the report's lines, the messages and the
// checks.
struct TReportJsonExtras {
    const TAccuracyResult* accuracy = nullptr;
    const TStrengthResult* strength = nullptr;
    std::optional<qint64> row; // the case's row of a batch
    bool noRecord = false; // "record" is null: a failed row's numbers would be another pair's
};

// {"record", "report", "messages", "checks"}; without "checks" when `checks` is
// null (a run that stopped with a message or a fault); with "accuracy", "strength" and "row"
// when `extras` has them.
void WriteReportJson(TJsonWriter& w, const TMeshCalc& calc, const QStringList& report,
    const QStringList& messages, const TDesignChecks* checks, const TReportJsonExtras& extras = {});
// The same with the report's lines as its UTF-8 text.
void WriteReportJson(TJsonWriter& w, const TMeshCalc& calc, const TReportText& report,
    const QStringList& messages, const TDesignChecks* checks, const TReportJsonExtras& extras = {});
TJsonText ReportJson(const TMeshCalc& calc, const QStringList& report, const QStringList& messages,
    const TDesignChecks* checks, const TReportJsonExtras& extras = {});
