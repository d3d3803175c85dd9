#include "SearchWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CheckTables.h"
#include "Controls.h"
#include "Format.h"
#include "MessageBox.h"
#include "PairEntry.h"
#include "SearchTables.h"
#include "TextToFloat.h"
#include "Texts.h"

// One search: its worker thread and what the thread shares with the window. The worker
// writes result and fault before it posts the end to its owner; the window reads them after
// join(), which then waits only for the thread's return. A window that goes away first clears
// the owner under the lock, so the end is posted to no one.
struct TSearchWindow::TRun {
    std::thread worker;
    std::atomic<bool> cancel { false };
    std::atomic<std::uint64_t> done { 0 }, total { 0 };
    TSearchResult result;
    std::optional<QString> fault;
    std::mutex lock;
    TSearchWindow* owner = nullptr; // under lock
    std::atomic<bool> ended { false }; // the worker has nothing left to do but return
};

namespace {

// cbRankBy's items: the criteria in the order of TRankBy, then the one the run's conditions give.
constexpr int DefaultRankIndex = static_cast<int>(TRankBy::RatioDeviation) + 1;

// The threads of searches whose window went away while they ran: each is joined once it has
// ended, at the next adoption, and the rest at the program's exit. Cancelled, they end within
// a variant.
class TOrphans {
public:
    static TOrphans& Instance()
    {
        static TOrphans orphans;
        return orphans;
    }
    void Adopt(std::thread worker, std::shared_ptr<const std::atomic<bool>> ended)
    {
        const std::lock_guard guard(lock_);
        std::erase_if(threads_, [](TOrphan& o) {
            if (!o.ended->load())
                return false;
            o.worker.join();
            return true;
        });
        threads_.push_back({ std::move(worker), std::move(ended) });
    }
    ~TOrphans()
    {
        for (TOrphan& o : threads_)
            o.worker.join();
    }

private:
    struct TOrphan {
        std::thread worker;
        std::shared_ptr<const std::atomic<bool>> ended;
    };
    std::mutex lock_;
    std::vector<TOrphan> threads_;
};

constexpr int FontPoints = 8;
constexpr int InitialWidth = 1000;
constexpr int InitialHeight = 640;
constexpr double ScreenShare = 0.9; // of the screen's free area the window takes at most
// The progress bar's scale: the cells done in thousandths.
constexpr int ProgressScale = 1000;
constexpr int ProgressIntervalMs = 50;
// The decimals of the table's numbers without their own format (m and aw: GeneralNumber, the
// shifts: ShiftText), as the command line's search table gives them.
constexpr int TablePrecision = SearchDecimals::Precision;
constexpr int RowPadding = 6; // pixels above and below a row's text
// A key that sorts a value not computed below every computed one.
constexpr double NoKey = -std::numeric_limits<double>::infinity();
// The item data holding the variant's index in the result.
constexpr int VariantRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole;

const char* const ColumnHeadings[VariantColumnCount]
    = { "m", "z1", "z2", "x1", "x2", "aw", "u", "Δu, %", "εα", "SH1", "SH2", "SF1", "SF2", "Скольжение", "Парето" };

template <class W> W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A cell that sorts by the number it shows, not by its text.
class TNumberItem : public QTableWidgetItem {
public:
    TNumberItem(const QString& text, double key)
        : QTableWidgetItem(text)
    {
        setData(KeyRole, std::isnan(key) ? NoKey : key);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        return data(KeyRole).toDouble() < other.data(KeyRole).toDouble();
    }
};


// The load of the texts: nothing when none is asked for; the message of a wrong input.
std::optional<QString> ReadSearchLoad(const TLoadTexts& texts, QChar sep, std::optional<TLoadInputs>& load)
{
    load.reset();
    if (!StrengthAsked(texts))
        return std::nullopt;
    TLoadCase c;
    if (std::optional<QString> wrong = ReadLoad(texts, sep, true, c))
        return wrong;
    load = c.load;
    return std::nullopt;
}

// "T1 120 Н·м, n1 1500 мин⁻¹, b 30 мм, KA 1, 18CrNiMo7-6 / 42CrMo4, SHmin 1, SFmin 1.4": what
// the strength of a variant is computed with.
QString LoadSummary(const TLoadInputs& load, const TLoadTexts& texts, QChar sep)
{
    const auto n = [sep](double v) { return GeneralNumber(v, sep); };
    QStringList parts;
    parts += load.torque ? QStringLiteral("T1 %1 Н·м").arg(n(*load.torque)) : QStringLiteral("P %1 кВт").arg(n(load.power.value_or(0.0)));
    parts += QStringLiteral("n1 %1 мин⁻¹").arg(n(load.speed));
    parts += QStringLiteral("b %1 мм").arg(n(load.width));
    parts += QStringLiteral("KA %1").arg(n(load.ka));
    QStringList materials;
    for (const TLoadField f : { TLoadField::material1, TLoadField::material2 }) {
        const QString name = texts[std::size_t(f)].value_or(QString()).trimmed();
        materials += name.isEmpty() ? QStringLiteral("σHlim, σFlim") : name;
    }
    parts += materials.join(QStringLiteral(" / "));
    parts += QStringLiteral("SHmin %1, SFmin %2").arg(n(load.shMin), n(load.sfMin));
    return parts.join(QStringLiteral(", "));
}

int Threads()
{
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, MaxThreads);
}

} // namespace

TSearchWindow::TSearchWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SearchWindow"));
    setWindowTitle(QStringLiteral("Подбор зацепления"));
    setFont(SansFont(FontPoints));
    resize(InitialWidth, InitialHeight);
    BuildControls();
    progressTimer_.setInterval(ProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
    SetRunning(false);
    ModesChanged();
}

TSearchWindow::~TSearchWindow()
{
    if (!run_)
        return;
    Stop();
    {
        const std::lock_guard guard(run_->lock);
        run_->owner = nullptr;
    }
    if (run_->worker.joinable())
        TOrphans::Instance().Adopt(std::move(run_->worker), std::shared_ptr<const std::atomic<bool>>(run_, &run_->ended));
}

void TSearchWindow::BuildControls()
{
    gbSearchInputs = Named(new QGroupBox(QStringLiteral("Область поиска")), "gbSearchInputs");
    auto* grid = new QGridLayout(gbSearchInputs);
    int row = 0;
    const auto label = [&](const char* name, const char* text, int r, int column) {
        auto* l = Named(new QLabel(QString::fromUtf8(text)), name);
        grid->addWidget(l, r, column);
        return l;
    };
    const auto edit = [&](const char* name, int r, int column) {
        auto* e = Named(new QLineEdit, name);
        grid->addWidget(e, r, column);
        return e;
    };
    const auto spin = [&](const char* name, int min, int max, int value, int r, int column) {
        auto* s = Named(new QSpinBox, name);
        s->setRange(min, max);
        s->setValue(value);
        grid->addWidget(s, r, column);
        return s;
    };

    label("lbModule", "Модуль m, мм", row, 0);
    cbModuleSource = Named(new QComboBox, "cbModuleSource");
    cbModuleSource->addItems({ QStringLiteral("одно значение"), QStringLiteral("ряд 1"),
        QStringLiteral("ряды 1 и 2") });
    grid->addWidget(cbModuleSource, row, 1);
    edModule = edit("edModule", row, 2);
    label("lbModuleMin", "от", row, 3);
    edModuleMin = edit("edModuleMin", row, 4);
    label("lbModuleMax", "до", row, 5);
    edModuleMax = edit("edModuleMax", row, 6);
    edModuleMin->setPlaceholderText(QStringLiteral("весь ряд"));
    edModuleMax->setPlaceholderText(QStringLiteral("весь ряд"));

    ++row;
    label("lbAw", "Межосевое расстояние aw, мм", row, 0);
    cbCentreMode = Named(new QComboBox, "cbCentreMode");
    cbCentreMode->addItems(
        { QStringLiteral("задано"), QStringLiteral("диапазон"), QStringLiteral("свободно") });
    grid->addWidget(cbCentreMode, row, 1);
    edAw = edit("edAw", row, 2);
    label("lbAwMax", "до", row, 3);
    edAwMax = edit("edAwMax", row, 4);
    label("lbAwStep", "шаг", row, 5);
    edAwStep = edit("edAwStep", row, 6);

    ++row;
    label("lbU", "Передаточное число u", row, 0);
    edU = edit("edU", row, 2);
    label("lbUTolerance", "допуск, %", row, 3);
    edUTolerance = edit("edUTolerance", row, 4);

    ++row;
    label("lbZ1", "Число зубьев z1", row, 0);
    sbZ1Min = spin("sbZ1Min", 1, MaxTeeth, SearchDefaults.z1Min, row, 2);
    label("lbZ1Max", "до", row, 3);
    sbZ1Max = spin("sbZ1Max", 1, MaxTeeth, SearchDefaults.z1Max, row, 4);

    ++row;
    label("lbXStep", "Шаг смещения x", row, 0);
    edXStep = edit("edXStep", row, 2);
    chAllowWarnings = Named(new QCheckBox(QStringLiteral("допускать предупреждения")), "chAllowWarnings");
    grid->addWidget(chAllowWarnings, row, 3, 1, 2);
    // Unchecked: one row a pair (m, z1, z2, aw) with its best split of the shifts.
    chAllShifts = Named(new QCheckBox(QStringLiteral("все смещения")), "chAllShifts");
    grid->addWidget(chAllShifts, row, 5, 1, 2);

    ++row;
    label("lbRankBy", "Порядок", row, 0);
    cbRankBy = Named(new QComboBox, "cbRankBy");
    // In the order of TRankBy.
    cbRankBy->addItems({ QStringLiteral("наибольший запас прочности"), QStringLiteral("наибольшее εα"),
        QStringLiteral("наименьший размер"), QStringLiteral("равное скольжение"),
        QStringLiteral("точность u") });
    // Last: the criterion DefaultRankBy gives for the centre distance and the load of the run.
    cbRankBy->addItem(QStringLiteral("по условиям: запас, скольжение или размер"));
    cbRankBy->setCurrentIndex(DefaultRankIndex);
    grid->addWidget(cbRankBy, row, 1, 1, 2);
    label("lbTopN", "лучших", row, 3);
    sbTopN = spin("sbTopN", 1, static_cast<int>(MaxTopN), static_cast<int>(SearchDefaults.topN), row, 4);

    ++row;
    lbLoad = Named(new QLabel, "lbLoad");
    lbLoad->setWordWrap(true);
    grid->addWidget(lbLoad, row, 0, 1, 7);
    grid->setColumnStretch(7, 1);

    btFind = Named(new QPushButton(QStringLiteral("Искать")), "btFind");
    btCancel = Named(new QPushButton(QStringLiteral("Отмена")), "btCancel");
    pbSearch = Named(new QProgressBar, "pbSearch");
    pbSearch->setRange(0, ProgressScale);
    pbSearch->setValue(0);
    lbSearchCounts = Named(new QLabel, "lbSearchCounts");
    lbSearchCounts->setWordWrap(true);
    lbSearchCounts->setTextInteractionFlags(Qt::TextSelectableByMouse);

    tbVariants = Named(new QTableWidget(0, VariantColumnCount), "tbVariants");
    QStringList headings;
    for (const char* h : ColumnHeadings)
        headings += QString::fromUtf8(h);
    tbVariants->setHorizontalHeaderLabels(headings);
    tbVariants->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbVariants->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbVariants->setSelectionMode(QAbstractItemView::SingleSelection);
    tbVariants->setWordWrap(false);
    tbVariants->verticalHeader()->hide();
    tbVariants->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbVariants->verticalHeader()->setDefaultSectionSize(tbVariants->fontMetrics().height() + RowPadding);
    // Unsorted until the user clicks a heading: the rows in the engine's order.
    tbVariants->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    tbVariants->setSortingEnabled(true);
    btToCalculation = Named(new QPushButton(QStringLiteral("В расчет")), "btToCalculation");

    auto* runRow = new QHBoxLayout;
    runRow->addWidget(btFind);
    runRow->addWidget(btCancel);
    runRow->addWidget(pbSearch, 1);
    auto* endRow = new QHBoxLayout;
    endRow->addStretch(1);
    endRow->addWidget(btToCalculation);
    auto* column = new QVBoxLayout(this);
    column->addWidget(gbSearchInputs);
    column->addLayout(runRow);
    column->addWidget(lbSearchCounts);
    column->addWidget(tbVariants, 1);
    column->addLayout(endRow);

    // The empty tolerance is the default for the u typed.
    connect(edU, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::optional<double> u = TextToFloat(text, sep_);
        edUTolerance->setPlaceholderText(u && *u > 0.0
                ? QStringLiteral("%1 (по умолчанию)").arg(FormatGeneral(DefaultRatioTolerance(*u), TablePrecision, 0, sep_))
                : QString());
    });
    connect(cbModuleSource, &QComboBox::currentIndexChanged, this, [this] { ModesChanged(); });
    connect(cbCentreMode, &QComboBox::currentIndexChanged, this, [this] { ModesChanged(); });
    connect(btFind, &QPushButton::clicked, this, [this] { Guard([this] { StartSearch(); }); });
    connect(btCancel, &QPushButton::clicked, this, [this] {
        if (run_)
            run_->cancel = true;
    });
    connect(tbVariants, &QTableWidget::itemSelectionChanged, this, [this] { Guard([this] { RowChosen(); }); });
    connect(btToCalculation, &QPushButton::clicked, this, [this] {
        Guard([this] {
            if (const std::optional<TVariant> v = ChosenVariant())
                emit enterRequested(*v);
        });
    });
}

void TSearchWindow::Guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ReportFault(this, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFault(this, QStringLiteral("Unknown error"));
    }
}

void TSearchWindow::ModesChanged()
{
    const bool running = Running();
    const auto source = static_cast<TModuleSource>(cbModuleSource->currentIndex());
    edModule->setEnabled(!running && source == TModuleSource::Value);
    edModuleMin->setEnabled(!running && source != TModuleSource::Value);
    edModuleMax->setEnabled(!running && source != TModuleSource::Value);
    const auto mode = static_cast<TCentreMode>(cbCentreMode->currentIndex());
    edAw->setEnabled(!running && mode != TCentreMode::Free);
    edAwMax->setEnabled(!running && mode == TCentreMode::Range);
    edAwStep->setEnabled(!running && mode == TCentreMode::Range);
}

void TSearchWindow::Open(const TSearchStart& start)
{
    if (!Running()) {
        TakeInputs(start, true);
        if (edXStep->text().isEmpty())
            edXStep->setText(FormatGeneral(SearchDefaults.xStep, TablePrecision, 0, sep_));
        ShowLoad();
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TSearchWindow::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        // The screen of the window it is opened from, else its own.
        const QWidget* opener = QApplication::activeWindow();
        const QScreen* s = opener && opener != this ? opener->screen() : screen();
        setGeometry(WindowGeometry(s->availableGeometry(), QSize(InitialWidth, InitialHeight), minimumSizeHint(), ScreenShare));
    }
    QWidget::setVisible(visible);
}

void TSearchWindow::TakeInputs(const TSearchStart& start, bool all)
{
    sep_ = start.sep;
    loadTexts_ = start.load;
    // Without a centre distance the shifts decide it.
    const auto modeOf = [](const QString& aw) {
        return static_cast<int>(aw.trimmed().isEmpty() ? TCentreMode::Free : TCentreMode::Given);
    };
    const bool modeFollows = all || cbCentreMode->currentIndex() == modeOf(taken_.aw);
    const auto take = [all](QLineEdit* field, QString& taken, const QString& text) {
        if (!all && field->text() != taken)
            return false; // the user's own text
        field->setText(text);
        taken = text;
        return true;
    };
    take(edModule, taken_.m, start.m);
    take(edU, taken_.u, start.u);
    if (take(edAw, taken_.aw, start.aw) && modeFollows)
        cbCentreMode->setCurrentIndex(modeOf(start.aw));
}

void TSearchWindow::ShowLoad()
{
    std::optional<TLoadInputs> load;
    if (const std::optional<QString> wrong = ReadSearchLoad(loadTexts_, sep_, load))
        lbLoad->setText(QStringLiteral("Нагрузка (вкладка «Нагрузка»): ") + *wrong);
    else if (load)
        lbLoad->setText(QStringLiteral("Нагрузка: ") + LoadSummary(*load, loadTexts_, sep_)
            + QStringLiteral(" — варианты проверяются на прочность (SH, SF)."));
    else
        lbLoad->setText(QStringLiteral("Без нагрузки: прочность не проверяется (вкладка «Нагрузка» пуста)."));
}

std::optional<QString> TSearchWindow::ReadSpace(TSearchSpace& space) const
{
    std::optional<QString> wrong;
    // A number of a field; an empty optional field gives `empty`.
    const auto number = [&](QLineEdit* e, const char* what, std::optional<double> empty = {}) -> double {
        if (wrong)
            return 0.0;
        const QString text = e->text().trimmed();
        if (text.isEmpty() && empty)
            return *empty;
        if (const std::optional<double> v = TextToFloat(text, sep_))
            return *v;
        wrong = QString::fromUtf8(what) + QStringLiteral(": ") + BadNumberText(text);
        return 0.0;
    };
    TSearchSpace s;
    s.module.source = static_cast<TModuleSource>(cbModuleSource->currentIndex());
    if (s.module.source == TModuleSource::Value) {
        s.module.value = number(edModule, "модуль m");
    } else {
        s.module.min = number(edModuleMin, "наименьший модуль", 0.0);
        s.module.max = number(edModuleMax, "наибольший модуль", TModuleChoice {}.max);
    }
    s.centre.mode = static_cast<TCentreMode>(cbCentreMode->currentIndex());
    if (s.centre.mode != TCentreMode::Free)
        s.centre.aw = number(edAw, "межосевое расстояние aw");
    if (s.centre.mode == TCentreMode::Range) {
        s.centre.awMax = number(edAwMax, "конец диапазона aw");
        s.centre.step = number(edAwStep, "шаг aw");
    }
    s.u = number(edU, "передаточное число u");
    if (!edUTolerance->text().trimmed().isEmpty())
        s.tolerancePercent = number(edUTolerance, "допуск u");
    s.z1Min = sbZ1Min->value();
    s.z1Max = sbZ1Max->value();
    s.xStep = number(edXStep, "шаг смещения x");
    s.allowWarnings = chAllowWarnings->isChecked();
    if (cbRankBy->currentIndex() != DefaultRankIndex)
        s.rankBy = static_cast<TRankBy>(cbRankBy->currentIndex());
    s.allShifts = chAllShifts->isChecked();
    s.topN = static_cast<std::size_t>(sbTopN->value());
    if (wrong)
        return wrong;
    if (std::optional<QString> load = ReadSearchLoad(loadTexts_, sep_, s.load))
        return QStringLiteral("Нагрузка: ") + *load;
    if (cbRankBy->currentIndex() == DefaultRankIndex)
        s.rankBy = DefaultRankBy(s.centre.mode, s.load.has_value());
    if (const std::optional<std::string> e = CheckSearchSpace(s))
        return QString::fromStdString(*e);
    space = std::move(s);
    return std::nullopt;
}

void TSearchWindow::StartSearch()
{
    if (Running())
        return;
    if (inputs_) {
        TakeInputs(inputs_(), false);
        ShowLoad();
    }
    TSearchSpace space;
    if (const std::optional<QString> wrong = ReadSpace(space)) {
        MessageBox(this, *wrong);
        return;
    }
    // The last search's rows go: none of them is of this search.
    result_ = {};
    FillTable();
    auto run = std::make_shared<TRun>();
    run->owner = this;
    run_ = run;
    SetRunning(true);
    lbSearchCounts->setText(QStringLiteral("Поиск…"));
    const int threads = Threads();
    // The worker touches only its run; the end reaches the window through its event queue.
    run->worker = std::thread([run, space = std::move(space), threads] {
        try {
            run->result = Search(space, threads, &run->cancel, [&run](std::uint64_t done, std::uint64_t total) {
                run->done = done;
                run->total = total;
            });
        } catch (const std::exception& e) {
            run->fault = QString::fromUtf8(e.what());
        } catch (...) {
            run->fault = QStringLiteral("Unknown error");
        }
        const std::lock_guard guard(run->lock);
        if (TSearchWindow* owner = run->owner)
            QMetaObject::invokeMethod(owner, [owner, run] { owner->Finished(run); }, Qt::QueuedConnection);
        run->ended = true;
    });
}

void TSearchWindow::Stop()
{
    if (run_)
        run_->cancel = true;
}

void TSearchWindow::Finished(const std::shared_ptr<TRun>& run)
{
    if (run != run_)
        return;
    Guard([this, run] {
        if (run->worker.joinable())
            run->worker.join();
        run_.reset();
        result_ = std::move(run->result);
        SetRunning(false);
        ShowResult(run->fault);
        emit searchFinished();
    });
}

void TSearchWindow::closeEvent(QCloseEvent* event)
{
    // The search ends in the background; its end, shown when it comes, leaves the window usable.
    Stop();
    QWidget::closeEvent(event);
}

void TSearchWindow::SetRunning(bool running)
{
    btFind->setEnabled(!running);
    btCancel->setEnabled(running);
    gbSearchInputs->setEnabled(!running);
    btToCalculation->setEnabled(!running && ChosenVariant().has_value());
    if (running) {
        pbSearch->setValue(0);
        progressTimer_.start();
    } else {
        progressTimer_.stop();
    }
    ModesChanged();
}

void TSearchWindow::ShowProgress()
{
    if (!run_)
        return;
    const std::uint64_t total = run_->total, done = run_->done;
    if (total > 0)
        pbSearch->setValue(static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * ProgressScale));
}

void TSearchWindow::ShowResult(const std::optional<QString>& fault)
{
    FillTable();
    if (fault) {
        lbSearchCounts->setText(QStringLiteral("Поиск прерван ошибкой."));
        ReportFault(this, *fault);
        return;
    }
    const TSearchResult& r = result_;
    if (r.error) {
        lbSearchCounts->setText(QString::fromStdString(*r.error));
        return;
    }
    if (r.nothing) {
        lbSearchCounts->setText(QStringLiteral("Ни один вариант не проверялся: ") + QString::fromStdString(*r.nothing) + u'.');
        return;
    }
    pbSearch->setValue(r.cancelled ? pbSearch->value() : ProgressScale);
    lbSearchCounts->setText(SearchCountsText(r));
}

void TSearchWindow::FillTable()
{
    const TSearchResult& r = result_;
    tbVariants->setSortingEnabled(false);
    tbVariants->clearContents();
    tbVariants->setRowCount(static_cast<int>(r.variants.size()));
    const auto fixed = [this](double v, int digits) {
        return std::isnan(v) ? QStringLiteral("—") : FormatFixed(v, TablePrecision, digits, sep_);
    };
    const auto set = [this](int row, TVariantColumn c, const QString& text, double key) {
        tbVariants->setItem(row, static_cast<int>(c), new TNumberItem(text, key));
    };
    bool strength = false;
    for (int i = 0; i < static_cast<int>(r.variants.size()); ++i) {
        const TVariant& v = r.variants[std::size_t(i)];
        using enum TVariantColumn;
        set(i, m, GeneralNumber(v.m, sep_), v.m);
        tbVariants->item(i, static_cast<int>(m))->setData(VariantRole, i);
        set(i, z1, QString::number(v.z1), v.z1);
        set(i, z2, QString::number(v.z2), v.z2);
        set(i, x1, ShiftText(v.x1, sep_), v.x1);
        set(i, x2, ShiftText(v.x2, sep_), v.x2);
        set(i, aw, GeneralNumber(v.aw, sep_), v.aw);
        set(i, u, fixed(v.ratio, SearchDecimals::Ratio), v.ratio);
        set(i, du, fixed(100.0 * v.uDeviation, SearchDecimals::RatioDeviation), v.uDeviation);
        set(i, eps, fixed(v.eps, SearchDecimals::Factor), v.eps);
        const double none = std::numeric_limits<double>::quiet_NaN();
        set(i, SH1, fixed(v.strength ? v.SH[0] : none, SearchDecimals::Factor), v.strength ? v.SH[0] : none);
        set(i, SH2, fixed(v.strength ? v.SH[1] : none, SearchDecimals::Factor), v.strength ? v.SH[1] : none);
        set(i, SF1, fixed(v.strength ? v.SF[0] : none, SearchDecimals::Factor), v.strength ? v.SF[0] : none);
        set(i, SF2, fixed(v.strength ? v.SF[1] : none, SearchDecimals::Factor), v.strength ? v.SF[1] : none);
        const double slide = v.sliding.Evaluated() ? v.sliding.imbalance : none;
        set(i, sliding, fixed(slide, SearchDecimals::Factor), slide);
        set(i, pareto, v.pareto ? QStringLiteral("●") : QString(), v.pareto ? 1.0 : 0.0);
        tbVariants->item(i, static_cast<int>(pareto))->setTextAlignment(Qt::AlignCenter);
        strength = strength || v.strength;
    }
    // The strength columns only with a load.
    for (const TVariantColumn c : { TVariantColumn::SH1, TVariantColumn::SH2, TVariantColumn::SF1, TVariantColumn::SF2 })
        tbVariants->setColumnHidden(static_cast<int>(c), !strength);
    // The engine's order until the user sorts by a column.
    tbVariants->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    tbVariants->setSortingEnabled(true);
    tbVariants->setCurrentItem(nullptr);
    btToCalculation->setEnabled(false);
}

QString VariantText(const TVariant& v, QChar sep)
{
    return QStringLiteral("m %1, z1/z2 %2/%3, x1/x2 %4/%5, aw %6")
        .arg(GeneralNumber(v.m, sep))
        .arg(v.z1)
        .arg(v.z2)
        .arg(ShiftText(v.x1, sep), ShiftText(v.x2, sep), GeneralNumber(v.aw, sep));
}

std::optional<TVariant> TSearchWindow::ChosenVariant() const
{
    const int row = tbVariants->currentRow();
    const QTableWidgetItem* first = row >= 0 ? tbVariants->item(row, static_cast<int>(TVariantColumn::m)) : nullptr;
    if (!first || tbVariants->selectedItems().isEmpty())
        return std::nullopt;
    const int index = first->data(VariantRole).toInt();
    if (index < 0 || index >= static_cast<int>(result_.variants.size()))
        return std::nullopt;
    return result_.variants[std::size_t(index)];
}

void TSearchWindow::RowChosen()
{
    const std::optional<TVariant> v = ChosenVariant();
    btToCalculation->setEnabled(!Running() && v.has_value());
    if (v)
        emit variantChosen(*v);
}
