#pragma once
// The mesh drawing as files: the sheet as SVG and PDF, the model as DXF.

#include <optional>

#include <QList>

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include "MeshGeometry.h"
#include "SafeFile.h"
#include "Sheet.h"

struct TMeshCalc;

enum class TDrawingFormat { Svg, Pdf, Dxf };

// The format named by the file's extension (.svg, .pdf, .dxf, any case); nullopt for another.
std::optional<TDrawingFormat> DrawingFormatOf(const QString& path);

// Sheet `sheet` as an SVG document whose root has the sheet's width and height in millimetres.
// Its texts name SvgFontFamilies, and each starts at its own place (a table's cell, a label), so
// that a renderer with other glyph widths moves none of them.
QByteArray SheetSvg(const TMeshDrawing& d, const TSheetInfo& info, int sheet = 0);
// The sheets as a PDF at the sheet's page size, 1:1, a page per sheet; the face is embedded.
QByteArray SheetPdf(const TMeshDrawing& d, const TSheetInfo& info);
// The sheets as a PDF on landscape `page`s of another size: fitted and centred, with the scale
// that results (koef times the fit) in the title block. On the sheet's own page size this is
// SheetPdf.
QByteArray SheetPdfOnPage(const TMeshDrawing& d, const TSheetInfo& info, const QPageSize& page);

// One file of a drawing.
using TDrawingOutput = TFileContent;
// The file of sheet `sheet` (0, 1) of an SVG drawing named `path`: path itself for the first,
// "name-2.svg" beside it for the second.
QString SheetFilePath(const QString& path, int sheet);
// The files of the drawing saved as `path` in `format`: one PDF (a page per sheet), one DXF (the
// model), or an SVG per sheet (SheetFilePath).
QList<TDrawingOutput> DrawingOutputs(
    const TMeshDrawing& d, const TSheetInfo& info, TDrawingFormat format, const QString& path);
// The first file's bytes in `format`.
QByteArray DrawingBytes(const TMeshDrawing& d, const TSheetInfo& info, TDrawingFormat format);

// The files of the record's pair drawn at koef on `info`'s sheet, in the format of the extension
// of `path` (SVG and PDF need a QGuiApplication; DXF does not). The DXF is the model at 1:1, cut
// at ModelChordTolerance: the same file at every valid koef. The author and the tables may hold
// any text: the sheet paints them through SheetText, the DXF writes them through DxfText.
// Throws TDrawingError for a geometry that cannot be drawn or an unknown extension.
QList<TDrawingOutput> DrawingFiles(const TMeshCalc& calc, double koef, const TSheetInfo& info, const QString& path);
// Writes DrawingFiles with WriteFilesSafely. Throws as both do.
void ExportDrawing(const TMeshCalc& calc, double koef, const TSheetInfo& info, const QString& path);
