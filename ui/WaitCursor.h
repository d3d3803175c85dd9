#pragma once
// The hourglass over all windows while a print job is made.

#include <QApplication>

// Shows the hourglass for as long as it lives; restored however the scope is left.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
