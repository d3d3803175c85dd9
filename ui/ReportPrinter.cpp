#include "ReportPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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

// The page layout's surface on a painter that is open on a printer.
class TPrinterSurface final : public TPrintSurface {
public:
    TPrinterSurface(QPrinter& printer, QPainter& painter)
        : printer_(printer)
        , painter_(painter)
        , metrics_(painter.font(), &printer)
    {
    }

    // The height of the line box that `text` takes in the font, ascent plus
    // descent, the same for every text: drawn one under the other at this
    // pitch, lines neither overlap nor leave gaps.
    int TextHeight(const QString&) override { return metrics_.height(); }

    int PageHeight() override { return printer_.height(); }

    // (x, y) is the top left corner of the text; the painter wants the baseline.
    void DrawText(int x, int y, const QString& text) override
    {
        painter_.drawText(QPoint(x, y + metrics_.ascent()), text);
    }

    void NewPage() override
    {
        if (!printer_.newPage())
            throw TPrintError("Принтер не начал новую страницу: печать прервана");
    }

private:
    QPrinter& printer_;
    QPainter& painter_;
    QFontMetrics metrics_;
};

QString PrinterName(const QPrinter& printer)
{
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

TPrintError PrinterFault(const char* what, const QPrinter& printer)
{
    return TPrintError(QString::fromUtf8(what).arg(PrinterName(printer)).toStdString());
}

// The hourglass over all windows for as long as it lives.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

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
        painter.setFont(font);
        painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
        TPrinterSurface surface(printer, painter);
        PrintLines(lines, surface);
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
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw TPrintError("Не выбран принтер по умолчанию");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString());
    PrintOn(printer, PointSizedFont(memo), lines);
}
