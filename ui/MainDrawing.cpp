// "Чертеж": the window "Картина зацепления" with the tables and the drawing of
// the pair the workflow last calculated, and the drawing's print.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include "SheetTables.h"
#include "DrawingExport.h"
#include "DrawingView.h"
#include "Main.h"
#include "MeshWindow.h"
#include "PairEntry.h"
#include "PrintJob.h"
#include "WaitCursor.h"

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
        QObject::connect(meshWindow_.get(), &TMeshWindow::givenPairRequested, meshWindow_.get(),
            [this] { Guard([this] { OpenGivenPair(); }); });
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
        meshWindow_->HideVariantNote(); // a variant shown before is now the main window's pair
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
