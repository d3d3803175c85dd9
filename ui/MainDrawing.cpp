// "Чертеж": the window "Картина зацепления" with the tables and the drawing of
// the pair the workflow last calculated, and the drawing's print.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include "SheetTables.h"
#include "DrawingExport.h"
#include "DrawingView.h"
#include "Main.h"
#include "MeshWindow.h"
#include "PrintJob.h"
#include "WaitCursor.h"

namespace {

// Records compare by their bytes: every field is a double or an int32 and no
// padding lies between them (36 doubles and the two tooth numbers).
static_assert(std::is_trivially_copyable_v<TMeshCalc>);
static_assert(sizeof(TMeshCalc) == 36 * sizeof(double) + 2 * sizeof(std::int32_t),
    "a field was added or a gap opened: check SamePairAs");

// `a` holds the very pair of `b`, whatever the scale of each.
bool SamePairAs(TMeshCalc a, const TMeshCalc& b)
{
    a.koef = b.koef;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void TForm1::SetClock(TClock clock)
{
    clock_ = std::move(clock);
    if (drawingPanel_)
        drawingPanel_->SetClock(clock_);
}

void TForm1::btDrawingClick()
{
    if (!meshWindow_) {
        // Made once; closing it only hides it, and it opens again where the user left it.
        meshWindow_ = std::make_unique<TMeshWindow>();
        // The panel hands over the sheet at its own page size; the printer's page may be
        // another, so PrintSheet draws the sheet for that page.
        drawingPanel_ = new TDrawingPanel([this](const QByteArray&) { PrintSheet(); });
        // The panel's failures go to the general fault report, over its window.
        drawingPanel_->SetClock(clock_);
        drawingPanel_->SetErrorReport([this](const QString& text) { ReportFault(meshWindow_.get(), text); });
        meshWindow_->SetDrawing(drawingPanel_);
        // The load inputs change the tables of the pair shown; the sheet takes them.
        QObject::connect(meshWindow_.get(), &TMeshWindow::tablesChanged, meshWindow_.get(),
            [this] { drawingPanel_->SetTables(meshWindow_->SheetTables()); });
        QObject::connect(meshWindow_.get(), &TMeshWindow::searchRequested, meshWindow_.get(),
            [this] { Guard([this] { OpenSearch(); }); });
        const std::optional<TMeshCalc>& geometry = flow_.Geometry();
        ShowGeometry(geometry ? &*geometry : nullptr);
    }
    meshWindow_->setWindowState(meshWindow_->windowState() & ~Qt::WindowMinimized);
    meshWindow_->show();
    meshWindow_->raise();
    meshWindow_->activateWindow();
}

void TForm1::ShowGeometry(const TMeshCalc* geometry)
{
    if (!meshWindow_)
        return; // the window fills itself from Geometry() when it is made
    if (!geometry) {
        meshWindow_->Clear();
        drawingPanel_->ClearDrawing();
        return;
    }
    const QChar sep = flow_.DecimalSeparator();
    // A step of the scale leaves the tables as they are; the sheet is drawn at the new scale.
    if (SamePairAs(*geometry, meshWindow_->Record())) {
        meshWindow_->SetKoef(geometry->koef, sep);
    } else {
        meshWindow_->UpdateFromRecord(*geometry, geometry->koef, sep);
        drawingPanel_->SetTables(meshWindow_->SheetTables());
    }
    // A pair that cannot be drawn shows the reason in the view.
    drawingPanel_->SetDrawing(*geometry, geometry->koef, flow_.Text(TField::author), sep);
}

void TForm1::PrintSheet()
{
    const std::optional<TMeshDrawing>& sheet = drawingPanel_->Sheet();
    if (!sheet)
        return;
    TWaitCursor wait;
    // The job finds the default printer and the page Qt would give it; the sheet is
    // drawn for that page (1:1 when it is the sheet's size) and submitted whole.
    TDefaultPrinterJob printer;
    const QPageSize page = printer.Device().pageLayout().pageSize();
    SubmitPdf(printer.PrinterName(), SheetPdfOnPage(*sheet, drawingPanel_->SheetInfo(), page),
        QPageLayout(page, QPageLayout::Landscape, QMarginsF()));
}
