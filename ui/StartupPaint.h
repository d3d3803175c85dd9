#pragma once
// The way to the main window's first paint: what the paint does not need waits until it is done.

#include <functional>

class QWidget;

// Runs `then` once, one turn of the event loop after the first paint pass of `window` (the window
// and its controls), so that work the first paint does not need does not delay it.
void AfterFirstPaint(QWidget& window, std::function<void()> then);
