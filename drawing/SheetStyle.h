#pragma once
// The sheet's measures, shared by its layout and its painting. Sizes are sheet millimetres.

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace SheetStyle {

// Margins of the frame.
inline constexpr double FrameLeft = 20.0;
inline constexpr double FrameOther = 5.0;

// The title block in the frame's bottom right corner.
inline constexpr double TitleWidth = 185.0;
inline constexpr double TitleNameRow = 15.0;
inline constexpr double TitleRow = 8.0;
inline constexpr double TitleLabelColumn = 28.0;
inline constexpr double TitleDateColumn = 45.0;
inline constexpr double TitleHeight = TitleNameRow + 3 * TitleRow;

// Tables drawn as cells; the text is a capital height, rows and padding scale with it.
inline constexpr double TableText = 2.5;
inline constexpr double TableTitleText = 3.5;
inline constexpr double TableRow = 5.0;
inline constexpr double TableTitleRow = 7.0;
inline constexpr double CellPadding = 1.5; // text to the cell's left and right side
inline constexpr double MinTableScale = 0.3; // a table is never set smaller on the second sheet
inline constexpr double TableScaleStep = 0.05;

// Gaps between blocks, and between the mesh zone and anything placed beside it.
inline constexpr double BlockGap = 3.0;
inline constexpr double ZoneMargin = 3.0;

// Notes above the title block, the legend above them.
inline constexpr double NoteText = 2.5;
inline constexpr double NoteRow = 4.5;
inline constexpr double LegendCap = 2.5;
inline constexpr double LegendRow = 5.0;
inline constexpr double LegendSample = 12.0; // the sample of a line in the legend
inline constexpr double BoxPadding = 2.0;

// Point labels (P, A, B, N1, ...), circle names and their leaders.
inline constexpr double TextHeight = 3.5;
inline constexpr double LabelText = 2.5;
inline constexpr double LabelPitch = LabelText + 1.5; // between the baselines of stacked names
inline constexpr double LeaderLength = 8.0;
inline constexpr double LabelSlide = 5.0; // step by which names move out of a gear's teeth
inline constexpr double LabelGap = 1.0;
inline constexpr double PointLabelX = 1.5; // a point label's start right of its point
inline constexpr double PointLabelY = -1.5; // and its baseline above it
inline constexpr double PLabelY = 5.5; // P's label below P
inline constexpr double AngleArcRadius = 18.0; // the arc that marks alpha_w at P

// Em height over capital height of the face (DejaVu Sans: 1 / 0.729).
inline constexpr double CapToEm = 1.37;

// Draws `text` from its baseline's start with capitals `mm` high on the painter's sheet, with the
// painter's pen. The font is set large under a scaled transform: a device rounds a font's pixel
// size, and a size of a few pixels would lose a tenth of its height.
void DrawText(QPainter& p, QPointF baseline, const QString& text, double mm);
// The advance of `text` with capitals `mm` high, in mm: the same on every device (unhinted).
double TextWidth(const QString& text, double mm);
// `v` with up to `decimals` decimals, trailing zeros dropped, with `sep`.
QString TrimmedNumber(double v, int decimals, QChar sep);

} // namespace SheetStyle
