#pragma once
// The drawing of gearmesh-report lives in a module of its own, loaded only when a drawing is
// asked for: the report alone then starts without the painting libraries (Qt Gui, Qt Svg, their
// fonts and image libraries), as light as it was. This is the module's interface.

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "SheetTables.h"

struct TMeshCalc;

// The module's file name, beside the executable in the build tree and in the library folder
// gearmesh/ when installed.
inline constexpr const char* DrawingModuleName = "gearmesh-report-drawing.so";
// The function the module exports, returning its TDrawingModuleApi.
inline constexpr const char* DrawingModuleEntry = "GearmeshReportDrawingModule";
// Raised whenever TDrawingModuleApi changes.
inline constexpr int DrawingModuleVersion = 4;

// What the sheet shows besides the pair.
struct TDrawingRequest {
    double koef = 0.0;
    QString author;
    int paper = -1; // an index of `paper`
    QList<TSheetTable> tables; // the gear data table first

    QChar decimalSeparator = u'.';
    QDate date; // the title block's day
};

struct TDrawingModuleApi {
    int version;
    // Whether the file's extension names a drawing format (.svg, .pdf, .dxf).
    bool (*knownFormat)(const QString& path);
    // The paper of a name (A4, A3, A2, A1, any case) as an index for TDrawingRequest; -1 for
    // another name; the default paper for an empty name.
    int (*paper)(const QString& name);
    // The files of the record drawn as asked, in the format of the extension of `path`: the path
    // and bytes of each (an SVG per sheet, the second as "name-2.svg" beside `path`); the reason
    // when it cannot be drawn. Writes nothing. Creates the QGuiApplication that painting needs,
    // on the offscreen platform, for as long as it paints. Never throws.
    std::optional<QString> (*draw)(const TMeshCalc& calc, const TDrawingRequest& request, const QString& path,
        QList<QPair<QString, QByteArray>>& files);
};

using TDrawingModuleEntry = const TDrawingModuleApi* (*)();

// The module's file for the running executable (set once by main, or by a test), and the module
// loaded from it on first use; nullptr with the reason when it cannot be loaded.
void SetDrawingModulePath(const QString& path);
const TDrawingModuleApi* LoadDrawingModule(QString& reason);
