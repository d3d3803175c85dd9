#pragma once
// The window "Картина зацепления": the design checks of the calculated pair and
// the gears' data table, with room beside them for the drawing of the mesh.

#include <QChar>
#include <QColor>
#include <QWidget>

#include "DesignChecks.h"
#include "MeshCalc.h"

class QGroupBox;
class QLabel;
class QSplitter;
class QTableWidget;

// Background of a status cell; the word in the cell says the same without colour.
QColor StatusColour(TCheckStatus status);

class TMeshWindow : public QWidget {
    Q_OBJECT

public:
    explicit TMeshWindow(QWidget* parent = nullptr);

    // Shows the checks and the data of the pair in `calc` (after a successful
    // CalcGeometry) and the drawing scale `koef`, numbers with the separator `sep`.
    // The window keeps its own copy of the record.
    void UpdateFromRecord(const TMeshCalc& calc, double koef, QChar sep = u'.');
    // Shows a new drawing scale; the tables keep the pair of the last update.
    void SetKoef(double koef, QChar sep = u'.');
    // Empties both tables and the scale.
    void Clear();

    // The record of the last update (all zero before the first one and after Clear).
    const TMeshCalc& Record() const { return record_; }
    double Koef() const { return koef_; }

    // Puts `drawing` in the place of the drawing, left of the tables; the window
    // takes it over and deletes the widget that was there.
    void SetDrawing(QWidget* drawing);
    QWidget* Drawing() const { return drawing_; }

    // The controls; each has its member's name as objectName.
    QSplitter* spMesh = nullptr;
    QLabel* lbKoef = nullptr;
    QGroupBox* gbChecks = nullptr;
    QTableWidget* tbChecks = nullptr;
    QGroupBox* gbGearData = nullptr;
    QTableWidget* tbGearData = nullptr;

private:
    void ShowChecks(const TDesignChecks& checks, QChar sep);
    void ShowGearData(const TMeshCalc& calc, const TDesignChecks& checks, QChar sep);

    QWidget* drawing_ = nullptr; // the placeholder "pnDrawing" until SetDrawing
    TMeshCalc record_;
    double koef_ = 0.0;
};
