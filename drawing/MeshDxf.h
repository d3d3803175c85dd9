#pragma once
// The mesh as a DXF model in true millimetres (scale 1), written with dxflib.

#include <QByteArray>
#include <QString>

#include "MeshGeometry.h"

// Layers of the DXF model.
inline constexpr const char* DxfLayerProfile1 = "PROFILE1"; // gear 1's outline, all teeth
inline constexpr const char* DxfLayerProfile2 = "PROFILE2";
inline constexpr const char* DxfLayerCircles1 = "CIRCLES1"; // rd1 ro1 rn1 rv1 rg1
inline constexpr const char* DxfLayerCircles2 = "CIRCLES2";
inline constexpr const char* DxfLayerAction = "ACTION"; // line of action, active part, base pitch marks
inline constexpr const char* DxfLayerAxes = "AXES"; // line of centres, centre marks, labels

// The longest string value that AutoCAD reads whole, in bytes without the line's end.
inline constexpr qsizetype DxfMaxString = 2049;

// A text as one DXF string value in Windows-1251, whatever the caller gives: never more than one
// line, so no text can end a value and start group codes of its own. C0 control characters are in
// caret notation (LF is ^J, CR ^M, NUL ^@), a caret is "^ ", as AutoCAD and ezdxf read them; a
// backslash, DEL, the C1 controls and every character that the code page lacks are \U+XXXX;
// a surrogate without its pair, a character beyond U+FFFF, U+FFFE and U+FFFF are \U+FFFD. A value
// longer than DxfMaxString bytes is cut after a whole character and ends in an ellipsis.
QByteArray DxfText(const QString& text);

// The whole DXF file (AutoCAD 2000, texts in Windows-1251): both gears with all their teeth as
// closed polylines, the circles as circles, the line of action with its marks, the labels and a
// title with the author. The model is 1:1: its outlines are cut with ModelChordTolerance whatever
// the drawing's tolerance, so the file is the same at every koef.
QByteArray MeshDxf(const TMeshDrawing& d, const QString& author);
