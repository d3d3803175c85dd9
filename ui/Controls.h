#pragma once
// The windows' look and the factories of their controls. Every control gets
// its name as objectName and its designed place in its parent.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TEdit;
class TSpinButton;

// The windows' font: "MS Sans Serif" or the nearest sans-serif face.
QFont SansFont(int points);
// The face of both windows: the button-face colour and the 8-point font.
void SetWindowFace(QWidget* window);

// Where a window that would like `wanted` opens on a screen whose free area is `available`
// (both in device-independent pixels, as QScreen gives them at any scale factor): no larger
// than `share` of the area in each direction, nor smaller than `minimum` where the area holds
// it, and centred in the area.
QRect WindowGeometry(const QRect& available, QSize wanted, QSize minimum, double share);

// Texts are UTF-8 where they are `const char*`.
QGroupBox* Group(
    QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height);
// An autosized label with its top left corner at (left, top).
QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top);
// An edit field without a length limit.
TEdit* Edit(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height);
// A 75 x 25 push button that takes Enter itself when it has the focus.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top);
// A 17 x 20 spin button that is not a tab stop.
TSpinButton* Spin(QWidget* parent, const char* name, int left, int top);
// A raised panel without a caption.
QFrame* Panel(QWidget* parent, const char* name, int left, int top, int width, int height);
// A sunken rectangle; it draws nothing but its edge.
QFrame* Bevel(QWidget* parent, const char* name, int left, int top, int width, int height);
