#pragma once
// The sheet on screen: a view with zoom and pan, and a panel with the view, "Экспорт…" and
// "Печать" for a window to embed.

#include <functional>
#include <optional>

#include <QPointF>
#include <QWidget>

#include "MeshGeometry.h"
#include "Sheet.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
struct TMeshCalc;

// Shows the sheet, fitted to the widget at zoom 1. Wheel and Ctrl++ / Ctrl+- zoom (about the
// pointer for the wheel, about the middle for the keys), Ctrl+0 fits, dragging with the left
// button pans. Without a drawing it shows the reason in its middle.
class TDrawingView : public QWidget {
    Q_OBJECT
public:
    explicit TDrawingView(QWidget* parent = nullptr);

    void SetSheet(const TMeshDrawing& d, const TSheetInfo& info);
    // Which sheet is shown: 0, or 1 when the tables have a second sheet.
    void ShowSheet(int sheet);
    int ShownSheet() const { return sheet_; }
    int Sheets() const { return drawing_ ? layout_.sheets : 0; }
    const TSheetLayout& Layout() const { return layout_; }
    // No drawing: `reason` is shown instead.
    void ClearSheet(const QString& reason);
    bool HasSheet() const { return drawing_.has_value(); }
    const QString& Reason() const { return reason_; }

    double Zoom() const { return zoom_; }
    QPointF Pan() const { return pan_; }
    void ZoomBy(double factor, QPointF about);
    void ZoomIn();
    void ZoomOut();
    void Fit();

    // Where the sheet lies in the widget at the present zoom and pan.
    QRectF SheetRect() const;

    QSize sizeHint() const override { return { 800, 565 }; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::optional<TMeshDrawing> drawing_;
    TSheetInfo info_;
    TSheetLayout layout_;
    int sheet_ = 0;
    QString reason_;
    double zoom_ = 1.0;
    QPointF pan_; // of the sheet's centre from the widget's, in pixels
    std::optional<QPointF> dragFrom_;
};

// Hands a PDF of the sheet (at the sheet's page size, 1:1) to the default printer. Throws
// std::exception with a message for the user when it cannot.
using TPrintPdf = std::function<void(const QByteArray& pdf)>;

// The view with its buttons: "Экспорт…" (btExport), "Печать" (btPrint), "Вписать" (btFit), the
// paper (cbPaper) and the sheet shown (cbSheet, "Лист 1", "Лист 2"; enabled when there are two). Every failure is shown in a message box; nothing escapes to the event loop.
class TDrawingPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDrawingPanel(TPrintPdf printPdf, QWidget* parent = nullptr);

    // Draws the record at koef; returns the message why it cannot (the view shows it and the
    // buttons are disabled), or an empty text.
    QString SetDrawing(
        const TMeshCalc& calc, double koef, const QString& author, QChar decimalSeparator = u'.');
    // The tables on the sheet.
    void SetTables(const QList<TSheetTable>& tables);
    // Shows the sheet on `paper`, fitted to the view.
    void SetPaper(TPaper paper);

    TDrawingView* View() const { return view_; }

    // The drawing shown (none when it could not be drawn) and the sheet it is shown on.
    const std::optional<TMeshDrawing>& Sheet() const { return drawing_; }
    const TSheetInfo& SheetInfo() const { return info_; }
    // No drawing and no reason: the view says that none has been made.
    void ClearDrawing();
    // The day the sheet's title block gives from the next SetDrawing on; today unless set.
    void SetClock(TClock clock) { clock_ = std::move(clock); }
    // Where the panel's failures go instead of its own message box.
    void SetErrorReport(std::function<void(const QString& text)> report) { errorReport_ = std::move(report); }

private:
    void ExportClicked();
    void PrintClicked();
    void Refresh();
    QFileDialog* ExportDialog();
    void ShowError(const QString& text);

    TPrintPdf printPdf_;
    TClock clock_ = Today;
    std::function<void(const QString&)> errorReport_;
    TDrawingView* view_;
    QPushButton* btExport_;
    QPushButton* btPrint_;
    QPushButton* btFit_;
    QComboBox* cbPaper_;
    QComboBox* cbSheet_;
    QFileDialog* exportDialog_ = nullptr;
    QString lastExportFolder_;
    std::optional<TMeshDrawing> drawing_;
    TSheetInfo info_;
};
