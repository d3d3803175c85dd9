#pragma once
// Print jobs on the system's default printer, handed to the CUPS server by
// this program: Qt's own CUPS engine submits a job when the painter ends and
// drops the server's answer, so a printer that refuses the job goes unheard.

#include <functional>

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>

#include "PrintError.h"

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

// The error `pattern`, with %1 replaced by the printer's name.
TPrintError PrinterFault(const char* pattern, const QString& printer);

// Hands the PDF document `pdf` to the CUPS server as one job with an empty
// name on the printer `printer` ("queue" or "queue/instance"), on the paper
// of `page`, printed on one side or both as `duplex` says. Returns the job's id. A job the server has queued
// is no error, whether the printer prints it now or later. Throws TPrintError with the printer's name and the
// server's reason when the server refuses the job or cannot be reached, or the document does not reach it
// whole; the server then keeps no job.
int SubmitPdf(const QString& printer, const QByteArray& pdf, const QPageLayout& page,
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone);

// One print job on the system's default printer. The pages are painted on
// Device(), which has that printer's paper, printable area and resolution
// (and the job its default sides),
// into a PDF held in memory; once the painter has ended, Submit() hands it
// to the printer. Nothing reaches the printer without Submit().
class TDefaultPrinterJob {
public:
    // Throws TPrintError when there is no default printer or it cannot be opened.
    TDefaultPrinterJob();
    TDefaultPrinterJob(const TDefaultPrinterJob&) = delete;
    TDefaultPrinterJob& operator=(const TDefaultPrinterJob&) = delete;

    QPagedPaintDevice& Device() { return writer_; }
    const QString& PrinterName() const { return printer_; }

    // Submits the painted pages with SubmitPdf and returns the job's id.
    int Submit();

private:
    QString printer_;
    QPrinter::DuplexMode duplex_ = QPrinter::DuplexNone;
    QByteArray pdf_;
    // Declared in this order: the buffer writes into pdf_, the writer into the buffer.
    QBuffer buffer_;
    QPdfWriter writer_;
};

// Prints one job on the system's default printer: `paint` draws the pages
// with the painter given, open on the job's device, and the job is submitted
// once it returns. Returns the job's id. Throws TPrintError as
// TDefaultPrinterJob and SubmitPdf do; when `paint` throws, nothing is
// submitted.
int PrintOnDefaultPrinter(const std::function<void(QPainter&, QPagedPaintDevice&)>& paint);
