#include "MeshWindow.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CasePipeline.h"
#include "CheckTables.h"
#include "Controls.h"
#include "Format.h"
#include "Materials.h"

namespace {

constexpr int FontPoints = 8;
// The window would like the tables' width and this much for the drawing, this tall; the
// screen's free area may give it less.
constexpr int DrawingWantedWidth = 900;
constexpr int WantedHeight = 900;
constexpr int DrawingMinWidth = 200;
// Room gained or lost by resizing the window goes to the drawing first.
constexpr int DrawingStretch = 1;
constexpr int TablesStretch = 0;
constexpr int KoefPrecision = 5;
constexpr int KoefDecimals = 2;
// Characters of a material's field: its name, as the list's rows give it after it.
constexpr int MaterialNameLength = 10;
// Digits a field of the load shows at least.
constexpr int FieldChars = 10;
// Significant digits of a hint's number and of the material list's limits.
constexpr int HintPrecision = 6;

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

// The width of a table's columns at their texts' widths, stretched ones too.
int ColumnsWidth(const QTableWidget* t)
{
    const QHeaderView* header = t->horizontalHeader();
    int width = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (!header->isSectionHidden(c))
            width += std::max(header->sectionSizeHint(c), static_cast<const QAbstractItemView*>(t)->sizeHintForColumn(c));
    }
    return width;
}

// A table that would like to be as wide as its columns, with room for its vertical scroll bar;
// given less, it scrolls horizontally. It grows no taller than its rows; below that it scrolls.
// In a panel that scrolls itself, `whole` makes it as tall as its rows.
class TFitTable : public QTableWidget {
public:
    TFitTable(int columns, bool stretchLast, bool whole)
        : QTableWidget(0, columns)
        , stretchLast_(stretchLast)
        , whole_(whole)
    {
        // The horizontal scroll bar comes and goes with the width; the height makes room for it.
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
            if ((max > 0) != scrolls_)
                FitHeight();
        });
    }
    QSize sizeHint() const override
    {
        int width = 2 * frameWidth() + ColumnsWidth(this);
        if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        return { width, QTableWidget::sizeHint().height() };
    }
    void FitHeight()
    {
        resizeRowsToContents();
        int height = horizontalHeader()->sizeHint().height() + verticalHeader()->length() + 2 * frameWidth();
        scrolls_ = horizontalScrollBar()->maximum() > 0;
        if (scrolls_)
            height += horizontalScrollBar()->sizeHint().height();
        setMaximumHeight(height);
        if (whole_)
            setMinimumHeight(height);
    }

protected:
    // The last column fills a table wider than its columns, but is never cut down to fit a
    // narrower one: that one scrolls.
    bool viewportEvent(QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            horizontalHeader()->setStretchLastSection(stretchLast_ && viewport()->width() >= ColumnsWidth(this));
        return QTableWidget::viewportEvent(e);
    }

private:
    bool stretchLast_;
    bool whole_;
    bool scrolls_ = false; // the height has room for the horizontal scroll bar
};

void FitHeight(QTableWidget* t) { static_cast<TFitTable*>(t)->FitHeight(); }

// A scroll area that would like its widget at its least width, with room for the vertical scroll
// bar; given less, it scrolls.
class TWholeScroll : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        const QSize inner = widget() ? widget()->minimumSizeHint() : QSize();
        return { inner.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            QScrollArea::sizeHint().height() };
    }
};

// The size hints of `w` and its parents up to `top` follow a change of its columns at once,
// rather than after the layout requests they post.
void RefreshHints(QWidget* w, const QWidget* top)
{
    for (; w && w != top; w = w->parentWidget())
        w->updateGeometry();
}

// A read-only table whose columns fit their texts.
QTableWidget* Table(const char* name, const QStringList& headings, bool stretchLast, bool whole = false)
{
    auto* t = Named(new TFitTable(static_cast<int>(headings.size()), stretchLast, whole), name);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return t;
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

// A status cell: its word on the status's tint.
QTableWidgetItem* StatusItem(const QString& text, TCheckStatus status)
{
    QTableWidgetItem* item = Item(text);
    item->setBackground(StatusColour(status));
    item->setForeground(QBrush(Qt::black));
    return item;
}

// Columns of the strength table.
enum { ColStrengthQuantity, ColStrength1, ColStrength2, ColAssessment, StrengthColumns };

// The inputs of the tab: a field for the pair (one input across both gears' columns) or a pair of
// fields for the two gears, with the label. An empty field shows, greyed, the value it stands for
// (LoadHint).
struct TLoadRow {
    const char* label;
    TLoadField field; // the pinion's, or the pair's
    std::optional<TLoadField> wheel;
};
using enum TLoadField;
const TLoadRow LoadRows[] = {
    { "Момент на шестерне\nT1, Н·м", torque, {} },
    { "или мощность P, кВт", power, {} },
    { "Частота вращения\nшестерни n1, мин⁻¹", speed, {} },
    { "Ширина венца b, мм", width, {} },
    { "Коэффициент\nприменения KA", ka, {} },
    { "Ресурс, ч", life, {} },
    { "Материал", material1, material2 },
    { "Обработка", treatment1, treatment2 },
    { "σHlim, МПа", sigmaHlim1, sigmaHlim2 },
    { "σFlim, МПа", sigmaFlim1, sigmaFlim2 },
    { "Шероховатость\nзубьев Rz, мкм", rzFlank, {} },
    { "Шероховатость\nвпадин Rz, мкм", rzRoot, {} },
    { "Вязкость масла\nν40, мм²/с", oilNu40, {} },
    { "SH min", shMin, {} },
    { "SF min", sfMin, {} },
    { "Класс точности\nISO 1328-1", grade, {} },
    { "Допуски толщины зуба\n(верхний, нижний), мм", allowance1, allowance2 },
    { "Допуск межосевого\nрасстояния ±, мм", awAllowance, {} },
    { "KV (вместо\nрасчетного)", kv, {} },
    { "KHβ (вместо\nрасчетного)", khb, {} },
    { "KFβ (вместо\nрасчетного)", kfb, {} },
    { "KHα (вместо\nрасчетного)", kha, {} },
    { "Класс качества\nISO 6336-5", quality1, quality2 },
    { "Твердость (HB, HV;\nHRC сердцевины)", hardness1, hardness2 },
    { "Схема шестерни\nдля KHβ (a–e)", arrangement, {} },
    { "Вал шестерни", shaft, {} },
    { "Смещение шестерни\nот середины s, мм", pinionOffset, {} },
    { "Расстояние между\nопорами l, мм", bearingSpan, {} },
    { "Диаметр вала dsh, мм", shaftDiameter, {} },
    { "Модификация\nлинии зуба", flankCorrection, {} },
};

// What the tab's messages call its fields: their labels, and the gear of a pair of fields.
const TLoadNames& LoadLabels()
{
    static const TLoadNames names = [] {
        TLoadNames n;
        for (const TLoadRow& r : LoadRows) {
            // A label set on two lines for the grid is one line in a message.
            const QString label = u'«' + QString::fromUtf8(r.label).replace(u'\n', u' ') + u'»';
            n[std::size_t(r.field)] = r.wheel ? label + QStringLiteral(", шестерня") : label;
            if (r.wheel)
                n[std::size_t(*r.wheel)] = label + QStringLiteral(", колесо");
        }
        return n;
    }();
    return names;
}

// The words the list of a field of choices offers; none for a material (its list is the table's
// rows, MaterialItem) and for a number.
QStringList ChoiceWords(TLoadField f)
{
    QStringList words;
    switch (f) {
    case treatment1:
    case treatment2:
        for (std::size_t t = 0; t < TreatmentCount; ++t)
            words += TreatmentName(TTreatment(t));
        break;
    case quality1:
    case quality2:
        for (const TQuality q : { TQuality::ML, TQuality::MQ, TQuality::ME })
            words += QString::fromLatin1(QualityWord(q));
        break;
    case arrangement:
        for (int a = 0; a < PinionArrangementCount; ++a)
            words += QString::fromLatin1(ArrangementWord(TPinionArrangement(a)));
        break;
    case shaft:
        words = { ShaftName(true), ShaftName(false) };
        break;
    case flankCorrection:
        for (int c = 0; c < FlankCorrectionCount; ++c)
            words += FlankCorrectionName(TFlankCorrection(c));
        break;
    default:
        break;
    }
    return words;
}

// A field typed or chosen from a list (an editable combo box).
bool IsCombo(TLoadField f) { return f == material1 || f == material2 || !ChoiceWords(f).isEmpty(); }
bool IsTreatment(TLoadField f) { return f == treatment1 || f == treatment2; }

// What an empty field stands for: the value ReadLoad takes for it, or none.
std::optional<double> LoadDefault(TLoadField f)
{
    const TLoadInputs in;
    const TAccuracyInputs accuracy;
    switch (f) {
    case ka:
        return in.ka;
    case life:
        return in.life;
    case rzFlank:
        return in.rzFlank;
    case rzRoot:
        return in.rzRoot;
    case oilNu40:
        return in.nu40;
    case shMin:
        return in.shMin;
    case sfMin:
        return in.sfMin;
    case grade:
        return accuracy.grade;
    case awAllowance:
        return accuracy.awAllowance;
    case pinionOffset:
        return TFaceLoadChoice {}.offset;
    default:
        return std::nullopt;
    }
}

// A row of the material table as the list offers it: the name, then its treatment, hardness and
// limits.
QString MaterialItem(const TMaterial& m, QChar sep)
{
    const TIsoLimits limits = RowLimits(m);
    return QStringLiteral("%1 — %2, %3, σHlim %4, σFlim %5 МПа")
        .arg(QString::fromUtf8(m.name), TreatmentName(m.treatment), QString::fromUtf8(m.hardness),
            FormatGeneral(limits.sigmaHlim, HintPrecision, 2, sep), FormatGeneral(limits.sigmaFlim, HintPrecision, 2, sep));
}

// "sigma-hlim1" → "SigmaHlim1".
QString CamelName(TLoadField f)
{
    QString name;
    for (const QString& part : QString::fromLatin1(LoadFieldName(f)).split(u'-'))
        name += part.left(1).toUpper() + part.mid(1);
    return name;
}


const QColor MessageColour(0xB0, 0x00, 0x20);
constexpr int VariantNoteMargin = 4; // pixels around the variant's note

} // namespace

QRect MeshWindowGeometry(const QRect& available, QSize wanted, QSize minimum)
{
    return WindowGeometry(available, wanted, minimum, MeshWindowScreenShare);
}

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

    tbChecks = Table("tbChecks", CheckTableHeadings(), true);
    // The verdict next to the quantity it judges, where a narrow window still shows it.
    tbChecks->horizontalHeader()->moveSection(ColStatus, ColQuantity + 1);
    tbGearData = Table("tbGearData", GearTableHeadings(), false);
    gbChecks = Group("gbChecks", CheckTableTitle, tbChecks);
    gbGearData = Group("gbGearData", GearTableTitle, tbGearData);
    // The two gears' columns share the width.
    tbGearData->horizontalHeader()->setSectionResizeMode(ColGear1, QHeaderView::Stretch);
    tbGearData->horizontalHeader()->setSectionResizeMode(ColGear2, QHeaderView::Stretch);
    lbKoef = Named(new QLabel, "lbKoef");

    auto* tables = Named(new QWidget, "pnTables");
    tabTables = Named(new QTabWidget, "tabTables");
    tabTables->addTab(tables, QStringLiteral("Таблицы"));
    // The inputs are many: the tab scrolls rather than holding the window's size up.
    tabTables->addTab(MakeLoadTab(), QStringLiteral("Нагрузка"));
    btGivenPair = Named(new QPushButton(QStringLiteral("Пара…")), "btGivenPair");
    btGivenPair->setToolTip(QStringLiteral("Ввести пару по ее данным: m, z1, z2, x1, x2"));
    btSearch = Named(new QPushButton(QStringLiteral("Подбор…")), "btSearch");
    auto* corner = Named(new QWidget, "pnTableButtons");
    auto* buttons = new QHBoxLayout(corner);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btGivenPair);
    buttons->addWidget(btSearch);
    tabTables->setCornerWidget(corner, Qt::TopRightCorner);
    connect(btGivenPair, &QPushButton::clicked, this, &TMeshWindow::givenPairRequested);
    connect(tabTables, &QTabWidget::currentChanged, this, [this] { FitTables(); });
    connect(btSearch, &QPushButton::clicked, this, &TMeshWindow::searchRequested);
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
    spMesh->addWidget(tabTables);
    spMesh->setStretchFactor(0, DrawingStretch);
    spMesh->setStretchFactor(1, TablesStretch);
    spMesh->setChildrenCollapsible(false);
    // Only the user's drags move the handle's signal, not setSizes.
    connect(spMesh, &QSplitter::splitterMoved, this, [this] { splitterDragged_ = true; });

    lbVariant = Named(new QLabel, "lbVariant");
    lbVariant->setWordWrap(true);
    lbVariant->setAutoFillBackground(true);
    lbVariant->setMargin(VariantNoteMargin);
    QPalette note = lbVariant->palette();
    note.setColor(QPalette::Window, WarningColour);
    note.setColor(QPalette::WindowText, Qt::black);
    lbVariant->setPalette(note);
    lbVariant->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbVariant);
    layout->addWidget(spMesh, 1);
    Clear();
}

void TMeshWindow::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        PlaceOnScreen();
    }
    QWidget::setVisible(visible);
}

void TMeshWindow::PlaceOnScreen()
{
    // The screen of the window it is opened from, else its own.
    const QWidget* opener = QApplication::activeWindow();
    const QScreen* s = opener && opener != this ? opener->screen() : screen();
    const QSize wanted(tabTables->sizeHint().width() + DrawingWantedWidth, WantedHeight);
    setGeometry(MeshWindowGeometry(s->availableGeometry(), wanted, minimumSizeHint()));
    FitTables();
}

void TMeshWindow::FitTables()
{
    if (splitterDragged_)
        return;
    for (QWidget* t : { tbChecks, tbGearData, tbStrength })
        RefreshHints(t, tabTables);
    if (loadPage_ == nullptr)
        return; // still being made
    // The drawing stretches: it takes whatever the tables leave, at least its minimum. The load tab
    // asks for its inputs and its results side by side.
    const bool loadTab = tabTables->currentWidget() == loadPage_;
    const int wanted = TablesWidth(loadTab);
    int room = spMesh->width() - spMesh->handleWidth(); // for the drawing and the tables
    // Where the drawing at its least leaves the load tab too little, the window widens within its
    // screen.
    const int lacking = DrawingMinWidth + wanted - room;
    if (loadTab && lacking > 0 && isVisible() && !isMaximized() && !isFullScreen()) {
        const QRect available = screen()->availableGeometry();
        QRect g = geometry();
        const int widened = std::min(g.width() + lacking, available.width());
        room += widened - g.width();
        g.setWidth(widened);
        g.moveLeft(std::clamp(g.left(), available.left(), available.right() + 1 - g.width()));
        setGeometry(g);
    }
    // The drawing takes what the tables leave.
    spMesh->setSizes({ loadTab ? std::max(DrawingMinWidth, room - wanted) : DrawingMinWidth, wanted });
}

int TMeshWindow::TablesWidth(bool loadTab) const
{
    int wanted = tabTables->sizeHint().width();
    if (loadTab) {
        const int pages = std::max(tabTables->widget(0)->sizeHint().width(), loadPage_->sizeHint().width());
        wanted += loadPage_->layout()->spacing() + gbStrength_->sizeHint().width()
            + loadPage_->sizeHint().width() - pages;
    }
    return wanted;
}

void TMeshWindow::SetDrawing(QWidget* drawing)
{
    QWidget* old = spMesh->replaceWidget(spMesh->indexOf(drawing_), drawing);
    drawing_ = drawing;
    delete old;
    // The stretch is the widget's own (its size policy): the new one takes it over.
    spMesh->setStretchFactor(0, DrawingStretch);
}

QWidget* TMeshWindow::MakeLoadTab()
{
    pnLoad = Named(new QWidget, "pnLoad");
    auto* grid = new QGridLayout;
    const auto heading = [&](const char* name, const char* text, int column) {
        grid->addWidget(Named(new QLabel(QString::fromUtf8(text)), name), 0, column);
    };
    heading("lbLoadGear1", "Колесо 1", 1);
    heading("lbLoadGear2", "Колесо 2", 2);
    const auto input = [&](TLoadField f) -> QWidget* {
        QWidget* w = nullptr;
        if (IsCombo(f)) {
            auto* combo = new QComboBox;
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItem(QString());
            if (f == material1 || f == material2) {
                // Each row of the table; choosing one types its name and, where the name has
                // another row first, its treatment.
                for (const TMaterial& m : MaterialTable())
                    combo->addItem(MaterialItem(m, u'.'), QVariant::fromValue(&m - MaterialTable().data()));
                // The field as wide as a name, the list as wide as its rows.
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                combo->setMinimumContentsLength(MaterialNameLength);
                combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0));
                const TLoadField treatment = f == material1 ? treatment1 : treatment2;
                connect(combo, &QComboBox::activated, this, [this, combo, treatment](int index) {
                    const QVariant row = combo->itemData(index);
                    if (!row.isValid())
                        return;
                    const TMaterial& m = MaterialTable()[row.toLongLong()];
                    combo->setEditText(QString::fromUtf8(m.name));
                    const bool first = FindMaterial(m.name) == &m;
                    SetLoadText(treatment, first ? QString() : TreatmentName(m.treatment));
                });
            } else {
                combo->addItems(ChoiceWords(f));
                // As wide as a number's field, whatever its longest word.
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                combo->setMinimumContentsLength(FieldChars);
            }
            combo->setObjectName(QStringLiteral("cb") + CamelName(f));
            w = combo;
        } else {
            auto* edit = new QLineEdit;
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * FieldChars);
            edit->setObjectName(QStringLiteral("ed") + CamelName(f));
            connect(edit, &QLineEdit::returnPressed, this, &TMeshWindow::ApplyLoad);
            w = edit;
        }
        loadInputs[std::size_t(f)] = w;
        return w;
    };
    int row = 1;
    for (const TLoadRow& r : LoadRows) {
        auto* label = new QLabel(QString::fromUtf8(r.label));
        label->setObjectName(QStringLiteral("lb") + CamelName(r.field));
        grid->addWidget(label, row, 0);
        if (r.wheel) {
            grid->addWidget(input(r.field), row, 1);
            grid->addWidget(input(*r.wheel), row, 2);
        } else {
            grid->addWidget(input(r.field), row, 1, 1, 2);
        }
        ++row;
    }
    btLoadApply = Named(new QPushButton(QStringLiteral("Рассчитать")), "btLoadApply");
    connect(btLoadApply, &QPushButton::clicked, this, &TMeshWindow::ApplyLoad);
    lbLoadMessage = Named(new QLabel, "lbLoadMessage");
    lbLoadMessage->setWordWrap(true);
    QPalette palette = lbLoadMessage->palette();
    palette.setColor(QPalette::WindowText, MessageColour);
    lbLoadMessage->setPalette(palette);
    tbStrength = Table("tbStrength", StrengthTableHeadings(), true);

    auto* column = new QVBoxLayout(pnLoad);
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btLoadApply);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(lbLoadMessage);
    column->addStretch(1);
    // The hints follow the materials, treatments, grades and hardness typed or chosen.
    for (const TLoadField f : { material1, material2, treatment1, treatment2, quality1, quality2 })
        connect(static_cast<QComboBox*>(loadInputs[std::size_t(f)]), &QComboBox::editTextChanged, this,
            [this] { ShowLoadHints(); });
    for (const TLoadField f : { hardness1, hardness2 })
        connect(static_cast<QLineEdit*>(loadInputs[std::size_t(f)]), &QLineEdit::textChanged, this,
            [this] { ShowLoadHints(); });
    ShowLoadHints();

    // The inputs scroll, should they be taller than the window; the results stay beside them, in
    // view, their table scrolling itself.
    auto* page = Named(new QWidget, "pnLoadPage");
    loadPage_ = page;
    auto* inputs = Named(new TWholeScroll, "saLoad");
    inputs->setWidget(pnLoad);
    inputs->setWidgetResizable(true);
    inputs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* side = new QHBoxLayout(page);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(inputs, 0);
    gbStrength_ = Group("gbStrength", StrengthTableTitle, tbStrength);
    // The results do not widen the window: FitTables makes room for them while the tab is shown.
    gbStrength_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    side->addWidget(gbStrength_, 1);
    return page;
}

QString TMeshWindow::LoadHint(TLoadField f) const
{
    if (const std::optional<double> v = LoadDefault(f))
        return FormatGeneral(*v, HintPrecision, 2, sep_);
    const bool wheel = f == treatment2 || f == sigmaHlim2 || f == sigmaFlim2;
    if (f == treatment1 || f == treatment2 || f == sigmaHlim1 || f == sigmaHlim2 || f == sigmaFlim1
        || f == sigmaFlim2) {
        // The row the material and the treatment typed give, as the strength resolves it.
        const std::string name = LoadText(wheel ? material2 : material1).toStdString();
        const std::optional<TTreatment> typed = TreatmentOfName(LoadText(wheel ? treatment2 : treatment1));
        const TMaterial* m = name.empty() ? nullptr : FindMaterial(name, typed);
        if (m == nullptr && !name.empty())
            m = FindMaterial(name);
        if (m == nullptr)
            return QStringLiteral("из таблицы материалов");
        if (IsTreatment(f))
            return TreatmentName(m->treatment);
        // At the grade typed, the default one otherwise; a hardness typed moves the limits along the line.
        if (m->line != TIsoLine::None && !LoadText(wheel ? hardness2 : hardness1).isEmpty())
            return QStringLiteral("по линии ISO 6336-5");
        const std::optional<TQuality> q = ParseQuality(LoadText(wheel ? quality2 : quality1).toStdString());
        const TIsoLimits limits = RowLimits(*m, q.value_or(QualityDefault));
        return FormatGeneral(f == sigmaHlim1 || f == sigmaHlim2 ? limits.sigmaHlim : limits.sigmaFlim, HintPrecision, 2, sep_);
    }
    if (f == allowance1 || f == allowance2)
        return QStringLiteral("не задан");
    // The choices an empty field leaves as they are.
    const TFaceLoadChoice face;
    switch (f) {
    case quality1:
    case quality2:
        return QString::fromLatin1(QualityWord(QualityDefault));
    case hardness1:
    case hardness2:
        return QStringLiteral("из таблицы материалов");
    case arrangement:
        return QString::fromLatin1(ArrangementWord(face.arrangement));
    case shaft:
        return ShaftName(face.stiff);
    case flankCorrection:
        return FlankCorrectionName(face.correction);
    default:
        return {};
    }
}

void TMeshWindow::ShowLoadHints()
{
    for (int f = 0; f < LoadFieldCount; ++f) {
        QWidget* w = loadInputs[std::size_t(f)];
        if (w == nullptr)
            continue;
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            edit = combo->lineEdit();
        edit->setPlaceholderText(LoadHint(TLoadField(f)));
    }
}

QString TMeshWindow::LoadText(TLoadField f) const
{
    const QWidget* w = loadInputs[std::size_t(f)];
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        const QString text = combo->currentText().trimmed();
        // A choice named in the window's words goes on in the command line's.
        if (IsTreatment(f))
            if (const std::optional<TTreatment> t = TreatmentOfName(text))
                return QString::fromLatin1(TreatmentWord(*t));
        if (f == shaft)
            for (const bool stiff : { true, false })
                if (text == ShaftName(stiff))
                    return QString::fromLatin1(ShaftWord(stiff));
        if (f == flankCorrection)
            for (int c = 0; c < FlankCorrectionCount; ++c)
                if (text == FlankCorrectionName(TFlankCorrection(c)))
                    return QString::fromLatin1(FlankCorrectionWord(TFlankCorrection(c)));
        return text;
    }
    return static_cast<const QLineEdit*>(w)->text().trimmed();
}

void TMeshWindow::SetLoadText(TLoadField f, const QString& text)
{
    QWidget* w = loadInputs[std::size_t(f)];
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const std::optional<TTreatment> t = IsTreatment(f) ? TreatmentOfName(text) : std::nullopt;
        combo->setEditText(t ? TreatmentName(*t) : text);
    }
    else
        static_cast<QLineEdit*>(w)->setText(text);
}

void TMeshWindow::ShowVariantNote(const QString& note)
{
    lbVariant->setText(note);
    lbVariant->show();
}

void TMeshWindow::HideVariantNote() { lbVariant->hide(); }

void TMeshWindow::UpdateFromRecord(const TMeshCalc& calc, double koef, QChar sep)
{
    record_ = calc;
    shown_ = true;
    lbVariant->hide();
    if (sep != sep_) {
        // The material list's numbers in the new separator; the current item keeps its text, which
        // the field does not show.
        for (const TLoadField f : { material1, material2 }) {
            auto* combo = static_cast<QComboBox*>(loadInputs[std::size_t(f)]);
            for (int i = 1; i < combo->count(); ++i)
                if (i != combo->currentIndex())
                    combo->setItemText(i, MaterialItem(MaterialTable()[combo->itemData(i).toLongLong()], sep));
        }
    }
    sep_ = sep;
    ShowLoadHints();
    ShowAll();
    SetKoef(koef, sep);
}

void TMeshWindow::ApplyLoad()
{
    ShowAll();
    if (shown_)
        emit tablesChanged();
}

void TMeshWindow::ShowAll()
{
    TLoadTexts texts;
    for (int f = 0; f < LoadFieldCount; ++f)
        texts[std::size_t(f)] = LoadText(TLoadField(f));
    TLoadCase load;
    std::optional<QString> wrong;
    try {
        wrong = ReadLoad(texts, sep_, StrengthAsked(texts), load, LoadLabels());
    } catch (const std::exception& e) {
        wrong = QString::fromUtf8(e.what());
    }
    lbLoadMessage->setText(wrong.value_or(QString()));
    if (wrong)
        load = TLoadCase {};
    if (!shown_) {
        ShowStrength(std::nullopt, load, sep_);
        return;
    }
    // DesignChecks, CalcStrength and CalcAccuracy never throw, nor does formatting their finite results.
    const TRatedPair rated = RatePair(record_, load);
    const TDesignChecks& checks = rated.checks;
    const TPairRating& rating = rated.rating;
    const TAccuracyResult* accuracy = rating.accuracy ? &*rating.accuracy : nullptr;
    ShowChecks(checks, sep_, accuracy);
    ShowGearData(record_, checks, sep_, accuracy);
    ShowStrength(rating.strength, load, sep_);
    sheetTables_ = ::SheetTables(record_, checks, sep_, accuracy);
    FitTables();
}

void TMeshWindow::ShowStrength(const std::optional<TStrengthResult>& strength, const TLoadCase& load, QChar sep)
{
    const QList<TStrengthRow> rows
        = strength ? StrengthRows(*strength, load.load.shMin, load.load.sfMin, sep, true) : QList<TStrengthRow> {};
    tbStrength->clearSpans();
    tbStrength->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TStrengthRow& row = rows[r];
        tbStrength->setItem(r, ColStrengthQuantity, Item(row.quantity));
        tbStrength->setItem(r, ColStrength1, Item(row.gear1));
        if (row.common) {
            delete tbStrength->takeItem(r, ColStrength2);
            tbStrength->setSpan(r, ColStrength1, 1, ColAssessment - ColStrength1);
            tbStrength->item(r, ColStrength1)->setTextAlignment(Qt::AlignCenter);
        } else {
            tbStrength->setItem(r, ColStrength2, Item(row.gear2));
        }
        if (row.status)
            tbStrength->setItem(r, ColAssessment, StatusItem(row.assessment, *row.status));
        else if (!row.assessment.isEmpty())
            tbStrength->setItem(r, ColAssessment, Item(row.assessment));
        else
            delete tbStrength->takeItem(r, ColAssessment);
    }
    // Each gear's result in its own tint: the verdict's row.
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].kind != TQuantityKind::Status)
            continue;
        tbStrength->setItem(r, ColStrength1, StatusItem(rows[r].gear1, strength->gear[0].status));
        tbStrength->setItem(r, ColStrength2, StatusItem(rows[r].gear2, strength->gear[1].status));
    }
    tbStrength->setCurrentItem(nullptr);
    FitHeight(tbStrength);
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
    shown_ = false;
    koef_ = 0.0;
    sheetTables_.clear();
    tbChecks->setRowCount(0);
    tbGearData->setRowCount(0);
    tbStrength->setRowCount(0);
    FitHeight(tbStrength);
    FitHeight(tbChecks);
    FitHeight(tbGearData);
    lbKoef->clear();
    lbVariant->hide();
}

void TMeshWindow::ShowChecks(const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy)
{
    const QList<TCheckRow> rows = CheckRows(checks, sep, accuracy);
    tbChecks->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TCheckRow& row = rows[r];
        tbChecks->setItem(r, ColQuantity, Item(row.quantity));
        tbChecks->setItem(r, ColValue, Item(row.value));
        tbChecks->setItem(r, ColLimit, Item(row.limit));
        QString word = StatusWord(row.status);
        if (!row.reason.isEmpty())
            word += QStringLiteral(": ") + row.reason;
        tbChecks->setItem(r, ColStatus, StatusItem(word, row.status));
    }
    tbChecks->setCurrentItem(nullptr);
    FitHeight(tbChecks);
}

void TMeshWindow::ShowGearData(
    const TMeshCalc& calc, const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy)
{
    const QList<TGearDataRow> rows = GearDataRows(calc, checks, sep, accuracy);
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
