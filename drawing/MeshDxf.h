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

// The whole DXF file (AutoCAD 2000, texts in Windows-1251): both gears with all their teeth as
// closed polylines, the circles as circles, the line of action with its marks, the labels and a
// title with the author.
QByteArray MeshDxf(const TMeshDrawing& d, const QString& author);
