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
    void UpdateFromRecord(const TMeshCalc& calc, double koef, QChar sep = u'.');
    // Empties both tables and the scale.
    void Clear();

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
};
