#pragma once
// The window "Подбор зацепления": the design-space search run on a worker
// thread with its progress and cancel, the kept variants in a sortable table.
// It knows neither the main window nor the mesh window: it is opened with
// their inputs, asks its owner for them again at each search, and tells it
// which variant to show or to enter.

#include <functional>
#include <memory>
#include <optional>

#include <QChar>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "LoadInputs.h"
#include "Search.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

// What the window is opened with: the main window's texts and the load tab's inputs.
struct TSearchStart {
    QString aw, u, m;
    QChar sep = u'.';
    TLoadTexts load {};
};
// The inputs as they stand, asked for at each "Искать".
using TSearchInputs = std::function<TSearchStart()>;

// "m 2.5, z1/z2 19/61, x1/x2 0.3500/0.0460, aw 100": the variant's numbers as its row shows them.
QString VariantText(const TVariant& v, QChar sep);

// The columns of the variants' table.
enum class TVariantColumn { m, z1, z2, x1, x2, aw, u, du, eps, SH1, SH2, SF1, SF2, sliding, pareto, Count };
inline constexpr int VariantColumnCount = static_cast<int>(TVariantColumn::Count);

class TSearchWindow : public QWidget {
    Q_OBJECT

public:
    explicit TSearchWindow(QWidget* parent = nullptr);
    // Cancels a running search and leaves it to end in the background.
    ~TSearchWindow() override;

    // Fills the inputs from `start` (unless a search runs) and shows the window.
    void Open(const TSearchStart& start);
    // Where "Искать" takes the load and the separator from, and aw, u, m for each of their
    // fields that still holds what Open put in it (one the user typed in stays).
    void SetInputs(TSearchInputs inputs) { inputs_ = std::move(inputs); }

    // The first show opens the window inside the free area of its screen.
    void setVisible(bool visible) override;
    // Reads the inputs; the message of the first that is wrong, or nothing.
    std::optional<QString> ReadSpace(TSearchSpace& space) const;

    bool Running() const { return run_ != nullptr; }
    // The last finished search (empty before the first).
    const TSearchResult& Result() const { return result_; }
    // The variant of the current row, or nothing.
    std::optional<TVariant> ChosenVariant() const;

    // The controls; each has its member's name as objectName.
    QGroupBox* gbSearchInputs = nullptr;
    QComboBox* cbModuleSource = nullptr;
    QLineEdit* edModule = nullptr;
    QLineEdit* edModuleMin = nullptr;
    QLineEdit* edModuleMax = nullptr;
    QComboBox* cbCentreMode = nullptr;
    QLineEdit* edAw = nullptr;
    QLineEdit* edAwMax = nullptr;
    QLineEdit* edAwStep = nullptr;
    QLineEdit* edU = nullptr;
    QLineEdit* edUTolerance = nullptr;
    QSpinBox* sbZ1Min = nullptr;
    QSpinBox* sbZ1Max = nullptr;
    QLineEdit* edXStep = nullptr;
    QCheckBox* chAllowWarnings = nullptr;
    QCheckBox* chAllShifts = nullptr;
    QComboBox* cbRankBy = nullptr;
    QSpinBox* sbTopN = nullptr;
    QLabel* lbLoad = nullptr; // the load the last search carried (or will), or why none
    QPushButton* btFind = nullptr; // "Искать"
    QPushButton* btCancel = nullptr; // "Отмена"
    QProgressBar* pbSearch = nullptr;
    QLabel* lbSearchCounts = nullptr;
    QTableWidget* tbVariants = nullptr;
    QPushButton* btToCalculation = nullptr; // "В расчет"

signals:
    // A row was chosen: the owner shows its pair.
    void variantChosen(const TVariant& variant);
    // "В расчет" with a row chosen.
    void enterRequested(const TVariant& variant);
    // A search has finished (done, cancelled or failed) and its result is shown.
    void searchFinished();

protected:
    // Closing cancels a running search; it ends in the background.
    void closeEvent(QCloseEvent* event) override;

private:
    struct TRun; // one search on its worker thread
    void BuildControls();
    void ModesChanged();
    void StartSearch();
    void Stop();
    void Finished(const std::shared_ptr<TRun>& run);
    void ShowProgress();
    void ShowResult(const std::optional<QString>& fault);
    void FillTable();
    void RowChosen();
    void SetRunning(bool running);
    // The main window's texts and the load tab's of `start` in the fields that follow them.
    void TakeInputs(const TSearchStart& start, bool all);
    void ShowLoad();
    // Runs a handler; an exception goes to the general fault report over this window.
    void Guard(const std::function<void()>& handler);

    QChar sep_ = u'.';
    TLoadTexts loadTexts_ {};
    TSearchInputs inputs_;
    TSearchStart taken_; // the texts the fields took from the main window
    bool placed_ = false; // the first show has placed the window
    std::shared_ptr<TRun> run_; // the search running, or null
    TSearchResult result_;
    QTimer progressTimer_;
};
