#pragma once
// The window "Картина зацепления": the design checks of the calculated pair and
// the gears' data table, with room beside them for the drawing of the mesh.

#include <QChar>
#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>

#include "DesignChecks.h"
#include "LoadInputs.h"
#include "MeshCalc.h"
#include "SheetTables.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QWidget;

// Background of a status cell; the word in the cell says the same without colour.
QColor StatusColour(TCheckStatus status);

// Where the window opens on a screen whose free area is `available`: WindowGeometry
// (Controls.h) with the share MeshWindowScreenShare.
inline constexpr double MeshWindowScreenShare = 0.9;
QRect MeshWindowGeometry(const QRect& available, QSize wanted, QSize minimum = {});

class TMeshWindow : public QWidget {
    Q_OBJECT

public:
    explicit TMeshWindow(QWidget* parent = nullptr);

    // Shows the checks and the data of the pair in `calc` (after a successful
    // CalcGeometry) and the drawing scale `koef`, numbers with the separator `sep`;
    // with the inputs of the "Нагрузка" tab, its strength and the tolerances.
    // The window keeps its own copy of the record.
    void UpdateFromRecord(const TMeshCalc& calc, double koef, QChar sep = u'.');
    // The two check tables as text lines, as shown (for the sheet).
    // The tables of the pair shown, with the tolerances when asked for, as the sheet sets them.
    const QList<TSheetTable>& SheetTables() const { return sheetTables_; }
    // Shows a new drawing scale; the tables keep the pair of the last update.
    void SetKoef(double koef, QChar sep = u'.');
    // Empties both tables and the scale.
    void Clear();
    // Says over the tables that the pair shown is not the main window's (a search's variant):
    // `note` until the next UpdateFromRecord or Clear, which show the main window's pair.
    void ShowVariantNote(const QString& note);
    // The note gone: the pair shown is the main window's.
    void HideVariantNote();

    // The record of the last update (all zero before the first one and after Clear).
    const TMeshCalc& Record() const { return record_; }
    double Koef() const { return koef_; }

    // Puts `drawing` in the place of the drawing, left of the tables; the window
    // takes it over and deletes the widget that was there.
    void SetDrawing(QWidget* drawing);
    QWidget* Drawing() const { return drawing_; }

    // The first show opens the window inside the free area of its screen, the tables as wide
    // as their columns.
    void setVisible(bool visible) override;

    // The controls; each has its member's name as objectName.
    QLabel* lbVariant = nullptr; // shown while the pair is a search's variant (ShowVariantNote)
    QSplitter* spMesh = nullptr;
    QLabel* lbKoef = nullptr;
    QGroupBox* gbChecks = nullptr;
    QTableWidget* tbChecks = nullptr;
    QGroupBox* gbGearData = nullptr;
    QTableWidget* tbGearData = nullptr;
    // The tables and the "Нагрузка" tab beside them.
    QTabWidget* tabTables = nullptr;
    QWidget* pnLoad = nullptr;
    // One input per field of the load: a line edit, or a combo box for the materials and the
    // treatments; named "ed" or "cb" and the field's name in camel case (edTorque, cbMaterial1,
    // edSigmaHlim1, edAwAllowance).
    std::array<QWidget*, LoadFieldCount> loadInputs {};
    QPushButton* btLoadApply = nullptr; // "Рассчитать": the pair shown with the inputs as they are
    QLabel* lbLoadMessage = nullptr; // an input that makes no sense
    QTableWidget* tbStrength = nullptr;
    QPushButton* btSearch = nullptr; // "Подбор…": the search window
    QPushButton* btGivenPair = nullptr; // "Пара…": a pair given by its data

    // The text of a field's input.
    QString LoadText(TLoadField field) const;
    void SetLoadText(TLoadField field, const QString& text);

signals:
    // The tables changed with the load inputs, the pair staying the same.
    void tablesChanged();
    // "Подбор…" was clicked.
    void searchRequested();
    // "Пара…" was clicked.
    void givenPairRequested();

private:
    void ShowChecks(const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy);
    void ShowGearData(const TMeshCalc& calc, const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy);
    void ShowStrength(const std::optional<TStrengthResult>& strength, const TLoadCase& load, QChar sep);
    QWidget* MakeLoadTab();
    // What an empty input stands for, greyed in it: the value taken for it, or words.
    QString LoadHint(TLoadField field) const;
    void ShowLoadHints();
    // Reads the tab and shows the tables and the strength of the record shown; only the tab's
    // message before the first record.
    void ShowAll();
    // "Рассчитать" (or Enter in an input): ShowAll, and tablesChanged when a record is shown.
    void ApplyLoad();
    // Gives the tables the width their columns need and the drawing the rest, until the user
    // drags the splitter.
    void FitTables();
    // The width the tables tab asks for: with the load tab, its inputs and results side by side.
    int TablesWidth(bool loadTab) const;
    void PlaceOnScreen();

    QWidget* drawing_ = nullptr; // the placeholder "pnDrawing" until SetDrawing
    QWidget* loadPage_ = nullptr; // the "Нагрузка" tab: its inputs and gbStrength_ beside them
    QGroupBox* gbStrength_ = nullptr;
    TMeshCalc record_;
    bool shown_ = false; // a record is shown (UpdateFromRecord since the last Clear)
    bool placed_ = false; // the first show has placed the window
    bool splitterDragged_ = false; // the user has set the tables' width
    QChar sep_ = u'.';
    double koef_ = 0.0;
    QList<TSheetTable> sheetTables_;
};
