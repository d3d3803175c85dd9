#pragma once
// The mesh drawing as files: the sheet as SVG and PDF, the model as DXF.

#include <optional>

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include "MeshGeometry.h"
#include "Sheet.h"

struct TMeshCalc;

enum class TDrawingFormat { Svg, Pdf, Dxf };

// The format named by the file's extension (.svg, .pdf, .dxf, any case); nullopt for another.
std::optional<TDrawingFormat> DrawingFormatOf(const QString& path);

// The sheet as an SVG document whose root has the sheet's width and height in millimetres.
QByteArray SheetSvg(const TMeshDrawing& d, const TSheetInfo& info);
// The sheet as a one-page PDF at the sheet's page size, 1:1.
QByteArray SheetPdf(const TMeshDrawing& d, const TSheetInfo& info);
// The sheet as a one-page PDF on a landscape `page` of another size: fitted and centred, with
// the scale that results (koef times the fit) in the title block. On the sheet's own page size
// this is SheetPdf.
QByteArray SheetPdfOnPage(const TMeshDrawing& d, const TSheetInfo& info, const QPageSize& page);
// The file's bytes in `format`.
QByteArray DrawingBytes(const TMeshDrawing& d, const TSheetInfo& info, TDrawingFormat format);

// The file of the record's pair drawn at koef on `info`'s sheet, in the format of the extension
// of `path` (SVG and PDF need a QGuiApplication; DXF does not). The DXF is the model at 1:1, cut
// at ModelChordTolerance: the same file at every valid koef. The author and the table rows may
// hold any text: the sheet paints them through SheetText, the DXF writes them through DxfText.
// Throws TDrawingError for a geometry that cannot be drawn or an unknown extension.
QByteArray DrawingFile(const TMeshCalc& calc, double koef, const TSheetInfo& info, const QString& path);
// Writes DrawingFile to `path`; nothing is written unless the whole file is ready. Throws as
// DrawingFile does, and TFileWriteError when the file cannot be written.
void ExportDrawing(const TMeshCalc& calc, double koef, const TSheetInfo& info, const QString& path);
