#pragma once
// Printing the report: the page layout, apart from the device that draws it.

#include <QString>
#include <QStringList>

#include "PrintJob.h"

class QFont;
class QPlainTextEdit;
class QPrinter;

// What the page layout needs of a printer.
class TPrintSurface {
public:
    virtual ~TPrintSurface() = default;
    virtual int TextHeight(const QString& text) = 0;
    virtual int PageHeight() = 0;
    virtual void DrawText(int x, int y, const QString& text) = 0;
    virtual void NewPage() = 0;
};

// Lays out `lines` on pages: first line of a page at y = 2h, pitch h,
// "c.N" at (0, 0) on every page after the first.
void PrintLines(const QStringList& lines, TPrintSurface& surface);

// The memo's lines as it shows them on screen: a wrapped line gives several,
// an empty last line is not counted, an empty memo has none.
QStringList ShownLines(const QPlainTextEdit& memo);

// Prints `lines` with PrintLines on `printer` in `font` at its point size, as
// one job from the first page to the last. Throws TPrintError when the
// printer cannot be opened or reports a failure.
void PrintOn(QPrinter& printer, const QFont& font, const QStringList& lines);

// Prints the memo on the system's default printer, without a dialog, in the
// memo's font, as one job with an empty name. Throws TPrintError when there
// is no default printer, it cannot be opened, or it does not accept the job.
void PrintMemo(const QPlainTextEdit& memo);
