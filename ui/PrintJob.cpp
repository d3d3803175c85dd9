#include "PrintJob.h"

#include <cerrno>
#include <cstring>


#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>

#include "CupsLibrary.h"

namespace {

// The job's name, and so its document's title: none.
const char* const JobName = "";

// How long to wait for the print server when asking whether it is there.
constexpr int ServerProbeTimeoutMs = 10000;

// The server's reason for the last failed request of this thread.
QString ServerReason()
{
    const char* text = Cups().lastErrorString();
    if (text && *text)
        return QString::fromUtf8(text);
    return QString::fromUtf8(Cups().ippErrorString(Cups().lastError()));
}

// Why the client finds no queue of this name, right after it looked: the
// server cannot be reached, or it has no such queue. The client gives the
// second reason for both.
QString MissingQueueReason()
{
    const QString notFound = ServerReason();
    http_t* http = Cups().httpConnect2(Cups().server(), Cups().ippPort(), nullptr, AF_UNSPEC, Cups().encryption(), 1,
        ServerProbeTimeoutMs, nullptr);
    const int error = errno;
    if (!http)
        return QStringLiteral("нет связи с сервером печати \"%1\" (%2)")
            .arg(QString::fromUtf8(Cups().server()), QString::fromLocal8Bit(std::strerror(error)));
    Cups().httpClose(http);
    return notFound;
}

TPrintError Refused(const QString& printer, const QString& reason)
{
    return TPrintError(
        QStringLiteral("Принтер \"%1\" не принял задание печати: %2").arg(printer, reason).toStdString());
}

// Job options in CUPS' own list, freed with the object.
class TCupsOptions {
public:
    TCupsOptions() = default;
    TCupsOptions(const TCupsOptions&) = delete;
    TCupsOptions& operator=(const TCupsOptions&) = delete;
    ~TCupsOptions() { Cups().freeOptions(count_, list_); }

    void Add(const char* name, const QByteArray& value)
    {
        count_ = Cups().addOption(name, value.constData(), count_, &list_);
    }

    int Count() const { return count_; }
    cups_option_t* List() const { return list_; }

private:
    int count_ = 0;
    cups_option_t* list_ = nullptr;
};

// The IPP "sides" of a duplex mode; automatic duplex binds on the long edge
// of the page as it is turned.
QByteArray Sides(QPrinter::DuplexMode duplex, QPageLayout::Orientation orientation)
{
    switch (duplex) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexAuto:
        return orientation == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

// The options Qt's CUPS engine gives a job of one copy: the paper by its
// name, the sides, and landscape when the page is.
void AddPageOptions(TCupsOptions& options, const QPageLayout& page, QPrinter::DuplexMode duplex)
{
    options.Add("media", page.pageSize().key().toUtf8());
    options.Add("sides", Sides(duplex, page.orientation()));
    if (page.orientation() == QPageLayout::Landscape)
        options.Add("landscape", "true");
}

// Sends `pdf` as the one and last document of the job `job`; false, with the
// server's reason kept, when it does not arrive whole.
bool SendDocument(const char* queue, int job, const QByteArray& pdf)
{
    if (Cups().startDocument(CUPS_HTTP_DEFAULT, queue, job, nullptr, CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
        return false;
    if (Cups().writeRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE)
        return false;
    return Cups().finishDocument(CUPS_HTTP_DEFAULT, queue) == IPP_STATUS_OK;
}

} // namespace

TPrintError PrinterFault(const char* pattern, const QString& printer)
{
    return TPrintError(QString::fromUtf8(pattern).arg(printer).toStdString());
}

int SubmitPdf(
    const QString& printer, const QByteArray& pdf, const QPageLayout& page, QPrinter::DuplexMode duplex)
{
    // An instance is a set of options on its queue; the job goes to the queue.
    const QByteArray queue = printer.section(u'/', 0, 0).toUtf8();
    // Create-Job on a queue that is not there fails with a reason of no
    // meaning, so the queue is looked up first.
    cups_dest_t* dest = Cups().getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        throw Refused(printer, MissingQueueReason());
    Cups().freeDests(1, dest);
    TCupsOptions options;
    AddPageOptions(options, page, duplex);
    const int job
        = Cups().createJob(CUPS_HTTP_DEFAULT, queue.constData(), JobName, options.Count(), options.List());
    if (job == 0)
        throw Refused(printer, ServerReason());
    if (!SendDocument(queue.constData(), job, pdf)) {
        // The reason first: cancelling the job is a request of its own.
        const QString reason = ServerReason();
        Cups().cancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        throw Refused(printer, reason);
    }
    return job;
}

TDefaultPrinterJob::TDefaultPrinterJob()
    : buffer_(&pdf_)
    , writer_(&buffer_)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw TPrintError("Не выбран принтер по умолчанию");
    printer_ = info.printerName();
    // The page as Qt would give it to this printer, so the layout is the same
    // as on a QPrinter of it.
    const QPrinter native(info, QPrinter::HighResolution);
    if (!native.isValid())
        throw PrinterFault("Принтер \"%1\" недоступен", printer_);
    duplex_ = native.duplex();
    writer_.setResolution(native.resolution());
    if (!writer_.setPageLayout(native.pageLayout()))
        throw PrinterFault("Не удается задать страницу принтера \"%1\"", printer_);
    writer_.setTitle(QString());
    // The PDF engine writes into the device it is given and does not open it.
    if (!buffer_.open(QIODevice::WriteOnly))
        throw PrinterFault("Не удается подготовить страницы для принтера \"%1\"", printer_);
}

int TDefaultPrinterJob::Submit()
{
    // The PDF is complete once the painter on the writer has ended.
    if (pdf_.isEmpty() || writer_.paintingActive())
        throw PrinterFault("Страницы для принтера \"%1\" не подготовлены: печать прервана", printer_);
    return SubmitPdf(printer_, pdf_, writer_.pageLayout(), duplex_);
}

int PrintOnDefaultPrinter(const std::function<void(QPainter&, QPagedPaintDevice&)>& paint)
{
    TDefaultPrinterJob job;
    // A paint that fails half-way ends the painter on the way out, and the
    // job is never submitted.
    QPainter painter;
    if (!painter.begin(&job.Device()))
        throw PrinterFault("Не удается начать печать на принтере \"%1\"", job.PrinterName());
    paint(painter, job.Device());
    if (!painter.end())
        throw PrinterFault("Не удается подготовить страницы для принтера \"%1\"", job.PrinterName());
    return job.Submit();
}
