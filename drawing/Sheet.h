#pragma once
// The drawing sheet: the mesh at the scale koef on a landscape sheet with its frame, the
// construction, the tables of the checks and the title block. One painting for the window,
// the PDF, the SVG and the printer.

#include <functional>
#include <optional>

#include <QDate>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "MeshGeometry.h"

class QPainter;

enum class TPaper { A4, A3, A2, A1 };

inline constexpr TPaper DefaultPaper = TPaper::A1;

// Landscape size of the sheet in millimetres.
QSizeF PaperSize(TPaper paper);
// "A4", "A3", "A2", "A1".
QString PaperName(TPaper paper);
// The paper of a name as PaperName gives it (any case); nullopt for any other text.
std::optional<TPaper> PaperFromName(const QString& name);

struct TSheetInfo {
    TPaper paper = DefaultPaper;
    QString author;
    QDate date; // the day in the title block, from the caller's clock; none leaves the cell empty
    // The checks tables, one text row each (monospaced), set above the title block.
    QStringList tableRows;
    // Paper millimetres per sheet millimetre when the sheet is printed fitted to another page;
    // the title block then gives the scale koef * printScale.
    double printScale = 1.0;
    QChar decimalSeparator = u'.';
};

// Where a sheet takes its day from: the window and the tool give today, a test a fixed day.
using TClock = std::function<QDate()>;
QDate Today();

// The frame of the sheet in sheet millimetres (top left at 0, 0): 20 mm on the left, 5 elsewhere.
QRectF SheetFrame(TPaper paper);

// The teeth that the sheet shows: all of them when the tip circle fits in the frame, otherwise
// three of each gear on each side of P.
struct TShownTeeth {
    int first = 0;
    int last = 0;
};
TShownTeeth ShownTeeth(const TMeshDrawing& d, const TGearOutline& g, TPaper paper);

// Where a point of the model lands on the sheet, in sheet millimetres (P at the frame's centre).
QPointF SheetPoint(const TMeshDrawing& d, TPaper paper, TPoint world);

// A text from outside the program (the author, the table rows) as the sheet paints it: one line
// of characters that XML 1.0 allows, whatever the caller gives, so that no SVG of the sheet is
// malformed. Tab, LF, CR and CR LF become one space each; the other control characters (C0, DEL,
// C1), U+FFFE, U+FFFF and a surrogate without its pair become U+FFFD. Everything else stays,
// and QSvgGenerator escapes <, >, & and quotes itself.
QString SheetText(const QString& text);

// Paints the sheet with the painter's coordinates in sheet millimetres, origin top left.
void PaintSheet(QPainter& p, const TMeshDrawing& d, const TSheetInfo& info);

// Sets the painter's transform so that the sheet fills `target` (device coordinates) at its
// aspect ratio, centred.
void MapSheetTo(QPainter& p, TPaper paper, const QRectF& target);
