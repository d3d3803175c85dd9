#include "ReportPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "WaitCursor.h"

void PrintLines(const QStringList& lines, TPrintSurface& surface)
{
    if (lines.isEmpty())
        return;
    const int h = surface.TextHeight(QStringLiteral("1"));
    int y = 2 * h;
    int page = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        surface.DrawText(0, y, lines[i]);
        y += h;
        if (i != lines.size() - 1 && surface.PageHeight() - y < 2 * h) {
            surface.NewPage();
            ++page;
            surface.DrawText(0, 0, QStringLiteral("c.") + QString::number(page));
            y = 2 * h;
        }
    }
}

QStringList ShownLines(const QPlainTextEdit& memo)
{
    QStringList lines;
    QTextDocument* doc = memo.document();
    QAbstractTextDocumentLayout* docLayout = doc->documentLayout();
    const QTextBlock last = doc->lastBlock();
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (block == last && text.isEmpty())
            break;
        // The memo lays its blocks out lazily; asking for a block's rectangle
        // lays it out at the memo's current width.
        (void)docLayout->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            QString shown = text.mid(line.textStart(), line.textLength());
            // A break typed with Shift+Enter ends its line; it is not drawn.
            shown.remove(QChar::LineSeparator);
            lines << shown;
        }
    }
    return lines;
}

namespace {

// The page layout's surface on a painter that is open on a paged device: a
// printer, or the PDF of a print job.
class TPageSurface final : public TPrintSurface {
public:
    TPageSurface(QPagedPaintDevice& device, QPainter& painter)
        : device_(device)
        , painter_(painter)
        , metrics_(painter.font(), &device)
    {
    }

    // The height of the line box that `text` takes in the font, ascent plus
    // descent, the same for every text: drawn one under the other at this
    // pitch, lines neither overlap nor leave gaps.
    int TextHeight(const QString&) override { return metrics_.height(); }

    int PageHeight() override { return device_.height(); }

    // (x, y) is the top left corner of the text; the painter wants the baseline.
    void DrawText(int x, int y, const QString& text) override
    {
        painter_.drawText(QPoint(x, y + metrics_.ascent()), text);
    }

    void NewPage() override
    {
        if (!device_.newPage())
            throw TPrintError("Принтер не начал новую страницу: печать прервана");
    }

private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    QFontMetrics metrics_;
};

QString PrinterName(const QPrinter& printer)
{
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

TPrintError PrinterFault(const char* what, const QPrinter& printer)
{
    return PrinterFault(what, PrinterName(printer));
}

// Lays out `lines` on `device` through `painter`, which is open on it, in
// `font` and the window-text colour.
void PaintLines(QPainter& painter, QPagedPaintDevice& device, const QFont& font, const QStringList& lines)
{
    painter.setFont(font);
    painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    TPageSurface surface(device, painter);
    PrintLines(lines, surface);
}

// The memo's font with its size in points, so that it keeps its size on the printer.
QFont PointSizedFont(const QPlainTextEdit& memo)
{
    QFont font = memo.font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / memo.logicalDpiY());
    return font;
}

} // namespace

void PrintOn(QPrinter& printer, const QFont& font, const QStringList& lines)
{
    if (!printer.isValid())
        throw PrinterFault("Принтер \"%1\" недоступен", printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrinterFault("Не удается начать печать на принтере \"%1\"", printer);
    try {
        PaintLines(painter, printer, font, lines);
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PrinterFault("Принтер \"%1\" не принял задание печати", printer);
}

void PrintMemo(const QPlainTextEdit& memo)
{
    const QStringList lines = ShownLines(memo);
    if (lines.isEmpty())
        return;
    TWaitCursor wait;
    const QFont font = PointSizedFont(memo);
    PrintOnDefaultPrinter(
        [&](QPainter& painter, QPagedPaintDevice& device) { PaintLines(painter, device, font, lines); });
}
