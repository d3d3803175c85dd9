#include "MeshWindow.h"

#include <QBrush>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CheckTables.h"
#include "Format.h"
#include "Controls.h"

namespace {

constexpr int FontPoints = 8;
// At first the tables get the width their columns need, the drawing the rest.
constexpr int InitialWidth = 1280;
constexpr int InitialHeight = 700;
constexpr int DrawingInitialWidth = 400;
constexpr int TablesInitialWidth = InitialWidth - DrawingInitialWidth;
constexpr int DrawingMinWidth = 200;
// Room gained or lost by resizing the window goes to the drawing first.
constexpr int DrawingStretch = 1;
constexpr int TablesStretch = 0;
constexpr int KoefPrecision = 5;
constexpr int KoefDecimals = 2;

// Light tints under black text, so that the word stays legible in every tint.
const QColor OkColour(0xC8, 0xE6, 0xC9);
const QColor WarningColour(0xFF, 0xE0, 0x82);
const QColor ErrorColour(0xEF, 0x9A, 0x9A);

// Columns of "Проверка зацепления".
enum { ColQuantity, ColValue, ColLimit, ColStatus, CheckColumns };
// Columns of "Параметры зубчатых колес".
enum { ColParameter, ColGear1, ColGear2, GearColumns };

template <class W> W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A read-only table whose columns fit their texts.
QTableWidget* Table(const char* name, const QStringList& headings, bool stretchLast)
{
    auto* t = Named(new QTableWidget(0, static_cast<int>(headings.size())), name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(stretchLast);
    return t;
}

// A table grows no taller than its rows; below that it scrolls.
void FitHeight(QTableWidget* t)
{
    t->resizeRowsToContents();
    int height
        = t->horizontalHeader()->sizeHint().height() + t->verticalHeader()->length() + 2 * t->frameWidth();
    if (t->horizontalScrollBar()->isVisible())
        height += t->horizontalScrollBar()->sizeHint().height();
    t->setMaximumHeight(height);
}

QGroupBox* Group(const char* name, const QString& title, QWidget* content)
{
    auto* g = Named(new QGroupBox(title), name);
    auto* layout = new QVBoxLayout(g);
    layout->addWidget(content, 1);
    layout->addStretch(0); // below a table at its full length
    return g;
}

QTableWidgetItem* Item(const QString& text) { return new QTableWidgetItem(text); }

} // namespace

QColor StatusColour(TCheckStatus status)
{
    switch (status) {
    case TCheckStatus::Ok:
        return OkColour;
    case TCheckStatus::Warning:
        return WarningColour;
    case TCheckStatus::Error:
        break;
    }
    return ErrorColour;
}

TMeshWindow::TMeshWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("MeshWindow"));
    setWindowTitle(QStringLiteral("Картина зацепления"));
    setFont(SansFont(FontPoints));
    resize(InitialWidth, InitialHeight);

    tbChecks = Table("tbChecks", CheckTableHeadings(), true);
    tbGearData = Table("tbGearData", GearTableHeadings(), false);
    gbChecks = Group("gbChecks", CheckTableTitle, tbChecks);
    gbGearData = Group("gbGearData", GearTableTitle, tbGearData);
    // The two gears' columns share the width.
    tbGearData->horizontalHeader()->setSectionResizeMode(ColGear1, QHeaderView::Stretch);
    tbGearData->horizontalHeader()->setSectionResizeMode(ColGear2, QHeaderView::Stretch);
    lbKoef = Named(new QLabel, "lbKoef");

    auto* tables = Named(new QWidget, "pnTables");
    auto* column = new QVBoxLayout(tables);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lbKoef);
    // The tables share the height up to their full length; the rest stays below them.
    column->addWidget(gbChecks, 1);
    column->addWidget(gbGearData, 1);
    column->addStretch(0);

    drawing_ = Named(new QWidget, "pnDrawing");
    drawing_->setMinimumWidth(DrawingMinWidth);
    spMesh = Named(new QSplitter(Qt::Horizontal), "spMesh");
    spMesh->addWidget(drawing_);
    spMesh->addWidget(tables);
    spMesh->setStretchFactor(0, DrawingStretch);
    spMesh->setStretchFactor(1, TablesStretch);
    spMesh->setChildrenCollapsible(false);
    spMesh->setSizes({ DrawingInitialWidth, TablesInitialWidth });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(spMesh);
    Clear();
}

void TMeshWindow::SetDrawing(QWidget* drawing)
{
    QWidget* old = spMesh->replaceWidget(spMesh->indexOf(drawing_), drawing);
    drawing_ = drawing;
    delete old;
}

void TMeshWindow::UpdateFromRecord(const TMeshCalc& calc, double koef, QChar sep)
{
    record_ = calc;
    // DesignChecks never throws, nor does formatting its finite results.
    const TDesignChecks checks = DesignChecks(calc);
    ShowChecks(checks, sep);
    ShowGearData(calc, checks, sep);
    SetKoef(koef, sep);
}

void TMeshWindow::SetKoef(double koef, QChar sep)
{
    koef_ = koef;
    lbKoef->setText(
        QStringLiteral("Масштаб чертежа koef = ") + FormatFixed(koef, KoefPrecision, KoefDecimals, sep));
}

void TMeshWindow::Clear()
{
    record_ = TMeshCalc {};
    koef_ = 0.0;
    tbChecks->setRowCount(0);
    tbGearData->setRowCount(0);
    FitHeight(tbChecks);
    FitHeight(tbGearData);
    lbKoef->clear();
}

void TMeshWindow::ShowChecks(const TDesignChecks& checks, QChar sep)
{
    const QList<TCheckRow> rows = CheckRows(checks, sep);
    tbChecks->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TCheckRow& row = rows[r];
        tbChecks->setItem(r, ColQuantity, Item(row.quantity));
        tbChecks->setItem(r, ColValue, Item(row.value));
        tbChecks->setItem(r, ColLimit, Item(row.limit));
        QString word = StatusWord(row.status);
        if (!row.reason.isEmpty())
            word += QStringLiteral(": ") + row.reason;
        QTableWidgetItem* status = Item(word);
        status->setBackground(StatusColour(row.status));
        status->setForeground(QBrush(Qt::black));
        tbChecks->setItem(r, ColStatus, status);
    }
    tbChecks->setCurrentItem(nullptr);
    FitHeight(tbChecks);
}

void TMeshWindow::ShowGearData(const TMeshCalc& calc, const TDesignChecks& checks, QChar sep)
{
    const QList<TGearDataRow> rows = GearDataRows(calc, checks, sep);
    tbGearData->clearSpans();
    tbGearData->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TGearDataRow& row = rows[r];
        tbGearData->setItem(r, ColParameter, Item(row.quantity));
        tbGearData->setItem(r, ColGear1, Item(row.gear1));
        if (row.common) {
            // One value for the pair, across both gears' columns.
            delete tbGearData->takeItem(r, ColGear2);
            tbGearData->setSpan(r, ColGear1, 1, GearColumns - ColGear1);
            tbGearData->item(r, ColGear1)->setTextAlignment(Qt::AlignCenter);
        } else {
            tbGearData->setItem(r, ColGear2, Item(row.gear2));
        }
    }
    tbGearData->setCurrentItem(nullptr);
    FitHeight(tbGearData);
}
