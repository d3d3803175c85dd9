#include "SpinButton.h"

#include <QTimer>

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {}
QSize TSpinButton::sizeHint() const { return { 17, 20 }; }
void TSpinButton::RepeatTimeout() {}
int TSpinButton::RepeatInterval() const { return interval_; }
void TSpinButton::paintEvent(QPaintEvent*) {}
void TSpinButton::mousePressEvent(QMouseEvent*) {}
void TSpinButton::mouseMoveEvent(QMouseEvent*) {}
void TSpinButton::mouseReleaseEvent(QMouseEvent*) {}
void TSpinButton::StartRepeat(int) {}
void TSpinButton::StopRepeat() {}
