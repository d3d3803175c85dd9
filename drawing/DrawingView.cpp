#include "DrawingView.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "DrawingExport.h"
#include "MeshCalc.h"
#include "SafeFile.h"

namespace {

constexpr double ZoomStep = 1.25; // one key press or one wheel notch
constexpr double MinZoom = 0.2;
constexpr double MaxZoom = 200.0; // a 0.01 mm chord error shows at about 40 times
constexpr double WheelNotch = 120.0; // angle delta of one notch
constexpr int SheetMargin = 8; // pixels around the fitted sheet
const QColor Desk(128, 128, 128);

const QString ExportFilters[]
    = { QStringLiteral("SVG (*.svg)"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("DXF (*.dxf)") };
const QString ExportSuffixes[] = { QStringLiteral("svg"), QStringLiteral("pdf"), QStringLiteral("dxf") };

constexpr int PdfFilter = 1;

// "zaceplenie-16x32-m8": the pair a drawing shows, as a file name without its extension.
QString ProposedName(const TMeshDrawing& d)
{
    return QStringLiteral("zaceplenie-%1x%2-m%3").arg(d.gear1.z).arg(d.gear2.z).arg(QString::number(d.m, 'g', 15));
}

// Message boxes are titled with the program's name: the executable's up to its first full stop.
QString BoxTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString name = file.left(file.indexOf(u'.'));
    return name.left(1).toUpper() + name.mid(1).toLower();
}

} // namespace

TDrawingView::TDrawingView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawingView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const auto shortcut = [this](const QKeySequence& keys, const char* name, void (TDrawingView::*slot)()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts({ keys });
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), "acZoomIn", &TDrawingView::ZoomIn)
        ->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), "acZoomOut", &TDrawingView::ZoomOut);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), "acFit", &TDrawingView::Fit);
}

void TDrawingView::SetSheet(const TMeshDrawing& d, const TSheetInfo& info)
{
    drawing_ = d;
    info_ = info;
    layout_ = SheetLayout(d, info);
    sheet_ = std::min(sheet_, layout_.sheets - 1);
    reason_.clear();
    update();
}

void TDrawingView::ShowSheet(int sheet)
{
    sheet_ = std::clamp(sheet, 0, std::max(0, Sheets() - 1));
    update();
}

void TDrawingView::ClearSheet(const QString& reason)
{
    drawing_.reset();
    reason_ = reason;
    update();
}

QRectF TDrawingView::SheetRect() const
{
    const QSizeF paper = PaperSize(info_.paper);
    const QRectF area = QRectF(rect()).adjusted(SheetMargin, SheetMargin, -SheetMargin, -SheetMargin);
    const double fit = std::max(1e-9, std::min(area.width() / paper.width(), area.height() / paper.height()));
    const QSizeF s = paper * fit * zoom_;
    const QPointF c = QRectF(rect()).center() + pan_;
    return { c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height() };
}

void TDrawingView::ZoomBy(double factor, QPointF about)
{
    const double z = std::clamp(zoom_ * factor, MinZoom, MaxZoom);
    const double k = z / zoom_;
    // The sheet's point under `about` stays there.
    const QPointF c = QRectF(rect()).center();
    pan_ = about - c - (about - c - pan_) * k;
    zoom_ = z;
    update();
}

void TDrawingView::ZoomIn() { ZoomBy(ZoomStep, QRectF(rect()).center()); }
void TDrawingView::ZoomOut() { ZoomBy(1.0 / ZoomStep, QRectF(rect()).center()); }

void TDrawingView::Fit()
{
    zoom_ = 1.0;
    pan_ = QPointF();
    update();
}

void TDrawingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Desk);
    if (!drawing_) {
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, reason_);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    MapSheetTo(p, info_.paper, SheetRect());
    PaintSheet(p, *drawing_, info_, layout_, sheet_);
}

void TDrawingView::wheelEvent(QWheelEvent* e)
{
    const double notches = e->angleDelta().y() / WheelNotch;
    if (notches != 0.0)
        ZoomBy(std::pow(ZoomStep, notches), e->position());
    e->accept();
}

void TDrawingView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragFrom_ = e->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void TDrawingView::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragFrom_)
        return;
    pan_ += e->position() - *dragFrom_;
    dragFrom_ = e->position();
    update();
}

void TDrawingView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && dragFrom_) {
        dragFrom_.reset();
        unsetCursor();
    }
}

TDrawingPanel::TDrawingPanel(TPrintPdf printPdf, QWidget* parent)
    : QWidget(parent)
    , printPdf_(std::move(printPdf))
    , view_(new TDrawingView(this))
    , btExport_(new QPushButton(QStringLiteral("Экспорт…"), this))
    , btPrint_(new QPushButton(QStringLiteral("Печать"), this))
    , btFit_(new QPushButton(QStringLiteral("Вписать"), this))
    , cbPaper_(new QComboBox(this))
    , cbSheet_(new QComboBox(this))
{
    setObjectName(QStringLiteral("DrawingPanel"));
    btExport_->setObjectName(QStringLiteral("btExport"));
    btPrint_->setObjectName(QStringLiteral("btPrint"));
    btFit_->setObjectName(QStringLiteral("btFit"));
    cbPaper_->setObjectName(QStringLiteral("cbPaper"));
    for (TPaper p : { TPaper::A4, TPaper::A3, TPaper::A2, TPaper::A1 })
        cbPaper_->addItem(PaperName(p), static_cast<int>(p));
    cbPaper_->setCurrentText(PaperName(DefaultPaper));
    cbSheet_->setObjectName(QStringLiteral("cbSheet"));
    cbSheet_->addItems({ QStringLiteral("Лист 1"), QStringLiteral("Лист 2") });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btExport_);
    buttons->addWidget(btPrint_);
    buttons->addStretch(1);
    buttons->addWidget(cbSheet_);
    buttons->addWidget(cbPaper_);
    buttons->addWidget(btFit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    connect(btExport_, &QPushButton::clicked, this, &TDrawingPanel::ExportClicked);
    connect(btPrint_, &QPushButton::clicked, this, &TDrawingPanel::PrintClicked);
    connect(btFit_, &QPushButton::clicked, view_, &TDrawingView::Fit);
    connect(cbPaper_, &QComboBox::currentIndexChanged, this,
        [this](int i) { SetPaper(static_cast<TPaper>(cbPaper_->itemData(i).toInt())); });
    connect(cbSheet_, &QComboBox::currentIndexChanged, view_, &TDrawingView::ShowSheet);
    Refresh();
}

QString TDrawingPanel::SetDrawing(
    const TMeshCalc& calc, double koef, const QString& author, QChar decimalSeparator)
{
    info_.author = author;
    info_.decimalSeparator = decimalSeparator;
    info_.date = clock_();
    try {
        drawing_ = BuildMeshDrawing(calc, koef);
    } catch (const TDrawingError& e) {
        drawing_.reset();
        view_->ClearSheet(QString::fromUtf8(e.what()));
        Refresh();
        return view_->Reason();
    }
    Refresh();
    return {};
}

void TDrawingPanel::ClearDrawing()
{
    drawing_.reset();
    view_->ClearSheet(QString());
    Refresh();
}

void TDrawingPanel::SetTables(const QList<TSheetTable>& tables)
{
    info_.tables = tables;
    Refresh();
}

void TDrawingPanel::SetPaper(TPaper paper)
{
    info_.paper = paper;
    if (cbPaper_->currentText() != PaperName(paper))
        cbPaper_->setCurrentText(PaperName(paper));
    // A zoom and a pan chosen on one paper mean nothing on another: the new sheet is fitted.
    view_->Fit();
    Refresh();
}

void TDrawingPanel::Refresh()
{
    if (drawing_)
        view_->SetSheet(*drawing_, info_);
    else if (view_->Reason().isEmpty())
        view_->ClearSheet(QStringLiteral("Чертеж не построен"));
    btExport_->setEnabled(drawing_.has_value());
    btPrint_->setEnabled(drawing_.has_value());
    // The selector follows the view: a drawing that lost its second sheet shows the first.
    const QSignalBlocker quiet(cbSheet_);
    cbSheet_->setEnabled(view_->Sheets() > 1);
    cbSheet_->setCurrentIndex(view_->ShownSheet());
}

QFileDialog* TDrawingPanel::ExportDialog()
{
    if (!exportDialog_) {
        exportDialog_ = new QFileDialog(this, QStringLiteral("Экспорт чертежа"));
        exportDialog_->setObjectName(QStringLiteral("ExportDialog"));
        exportDialog_->setOption(QFileDialog::DontUseNativeDialog);
        exportDialog_->setAcceptMode(QFileDialog::AcceptSave);
        exportDialog_->setFileMode(QFileDialog::AnyFile);
        exportDialog_->setNameFilters({ ExportFilters[0], ExportFilters[1], ExportFilters[2] });
    }
    return exportDialog_;
}

void TDrawingPanel::ExportClicked()
{
    if (!drawing_)
        return;
    QFileDialog* dialog = ExportDialog();
    // The folder of the last export, else the user's documents: never where another program's
    // dialog was last, which Qt remembers for every dialog.
    dialog->setDirectory(lastExportFolder_.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : lastExportFolder_);
    // A name from the pair, as the PDF the sheet is most often wanted as.
    dialog->selectNameFilter(ExportFilters[PdfFilter]);
    dialog->selectFile(ProposedName(*drawing_) + u'.' + ExportSuffixes[PdfFilter]);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    QString path = dialog->selectedFiles().first();
    // A name without an extension takes the chosen filter's.
    if (QFileInfo(path).suffix().isEmpty())
        for (int i = 0; i < 3; ++i)
            if (dialog->selectedNameFilter() == ExportFilters[i])
                path += u'.' + ExportSuffixes[i];
    const auto format = DrawingFormatOf(path);
    if (!format) {
        ShowError(
            QStringLiteral("Формат чертежа определяется расширением файла .svg, .pdf или .dxf: ") + path);
        return;
    }
    lastExportFolder_ = QFileInfo(path).absolutePath();
    try {
        WriteFilesSafely(DrawingOutputs(*drawing_, info_, *format, path));
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TDrawingPanel::PrintClicked()
{
    if (!drawing_)
        return;
    try {
        printPdf_(SheetPdf(*drawing_, info_));
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TDrawingPanel::ShowError(const QString& text)
{
    if (errorReport_) {
        errorReport_(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, BoxTitle(), text, QMessageBox::Ok, this);
    box.exec();
}
