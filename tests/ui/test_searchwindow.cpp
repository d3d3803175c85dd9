// The window "Подбор зацепления": opened from the mesh window with the main window's inputs, its
// search on a worker thread equal to the engine's, the table sorted by numbers, a chosen row shown
// in the mesh window, cancel and close leaving it usable, and "В расчет" through the workflow.
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "MeshWindow.h"
#include "CasePipeline.h"
#include "Format.h"
#include "GivenPair.h"
#include "PairEntry.h"
#include "Search.h"
#include "SearchWindow.h"
#include "TextToFloat.h"
#include "UiTestSupport.h"
#include "../engine/TestInputs.h"

namespace {

// Long enough for a small search under the sanitizers; a cancelled search returns far sooner.
constexpr int SearchWaitMs = 60000;
constexpr int CancelWaitMs = 5000;
// Cancel, close and destruction leave the workers to end in the background: the GUI thread
// returns at once, far within this.
constexpr qint64 ReturnMs = 100;

// The engine tests' small space; LoadTab types its load into the mesh window.
// Every grid point a row, as the window lists them.
TSearchSpace Small(double torque)
{
    TSearchSpace s = SmallSearchSpace(torque);
    s.allShifts = true;
    return s;
}

double Number(const QString& text)
{
    const std::optional<double> v = TextToFloat(text, u'.');
    EXPECT_TRUE(v) << text.toStdString();
    return v.value_or(0.0);
}

int Col(TVariantColumn c) { return static_cast<int>(c); }

class SearchWindowTest : public WindowTest {
protected:
    // The main window's inputs, typed after "Ввод".
    void Inputs(const char* aw, const char* u, const char* m)
    {
        Click("btName");
        Type("edInputaw", QString::fromLatin1(aw));
        Type("edInputu", QString::fromLatin1(u));
        Type("edInputm", QString::fromLatin1(m));
    }
    TMeshWindow* Mesh()
    {
        // "Чертеж" is there after "Расчет".
        if (!form->MeshWindow()) {
            Click("btCalculation");
            for (const TShownBox& b : Boxes())
                ADD_FAILURE() << "box: " << b.text.toStdString();
            Click("btDrawing");
            EXPECT_NE(form->MeshWindow(), nullptr) << "Чертеж made no window";
            if (form->MeshWindow()) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(form->MeshWindow()));
            }
        }
        return form->MeshWindow();
    }
    void LoadTab(double torque)
    {
        TMeshWindow* w = Mesh();
        if (!w)
            return;
        w->SetLoadText(TLoadField::torque, QString::number(torque));
        w->SetLoadText(TLoadField::speed, QStringLiteral("1500"));
        w->SetLoadText(TLoadField::width, QStringLiteral("20"));
        w->SetLoadText(TLoadField::material1, QStringLiteral("18CrNiMo7-6"));
        w->SetLoadText(TLoadField::material2, QStringLiteral("42CrMo4"));
    }
    // "Подбор…" in the mesh window: the search window, shown.
    TSearchWindow* OpenSearch()
    {
        if (!Mesh())
            return nullptr;
        QTest::mouseClick(Mesh()->findChild<QPushButton*>(QStringLiteral("btSearch")), Qt::LeftButton);
        TSearchWindow* s = form->SearchWindow();
        EXPECT_NE(s, nullptr) << "Подбор… made no window";
        if (s) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(s));
            EXPECT_EQ(s->objectName(), QStringLiteral("SearchWindow"));
        }
        return s;
    }
    template <class W> W* S(const char* name)
    {
        W* w = form->SearchWindow()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }
    void SetText(const char* name, const QString& text) { S<QLineEdit>(name)->setText(text); }
    // The search window's space set to `s`'s module value, centre, u, z1, step and top N.
    void SetSpace(const TSearchSpace& s)
    {
        S<QComboBox>("cbModuleSource")->setCurrentIndex(static_cast<int>(s.module.source));
        SetText("edModule", QString::number(s.module.value));
        S<QComboBox>("cbCentreMode")->setCurrentIndex(static_cast<int>(s.centre.mode));
        SetText("edAw", QString::number(s.centre.aw));
        SetText("edU", QString::number(s.u));
        SetText("edUTolerance", s.tolerancePercent ? QString::number(*s.tolerancePercent) : QString());
        S<QSpinBox>("sbZ1Min")->setValue(s.z1Min);
        S<QSpinBox>("sbZ1Max")->setValue(s.z1Max);
        SetText("edXStep", QString::number(s.xStep));
        S<QSpinBox>("sbTopN")->setValue(static_cast<int>(s.topN));
        S<QComboBox>("cbRankBy")->setCurrentIndex(static_cast<int>(s.rankBy));
        S<QCheckBox>("chAllShifts")->setChecked(s.allShifts);
    }
    // "Искать", and the wait for its end.
    void RunSearch()
    {
        TSearchWindow* s = form->SearchWindow();
        QTest::mouseClick(S<QPushButton>("btFind"), Qt::LeftButton);
        EXPECT_TRUE(s->Running()) << "the search did not start";
        QTRY_VERIFY_WITH_TIMEOUT(!s->Running(), SearchWaitMs);
        EXPECT_TRUE(S<QPushButton>("btFind")->isEnabled());
    }
    QTableWidget* Table() { return S<QTableWidget>("tbVariants"); }
    QString Cell(int row, TVariantColumn c) { return Table()->item(row, Col(c))->text(); }
    void ChooseRow(int row)
    {
        QTableWidget* t = Table();
        t->scrollToItem(t->item(row, 0));
        const QRect cell = t->visualItemRect(t->item(row, Col(TVariantColumn::z1)));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void ClickHeader(TVariantColumn c)
    {
        QHeaderView* h = Table()->horizontalHeader();
        const int x = h->sectionViewportPosition(Col(c)) + h->sectionSize(Col(c)) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    }
    // The cells of one row of the mesh window's gear data, by the beginning of its first cell.
    QStringList GearRow(const char* quantity)
    {
        auto* t = form->MeshWindow()->findChild<QTableWidget*>(QStringLiteral("tbGearData"));
        for (int r = 0; r < t->rowCount(); ++r) {
            if (t->item(r, 0)->text().startsWith(QString::fromUtf8(quantity)))
                return { t->item(r, 1)->text(), t->item(r, 2) ? t->item(r, 2)->text() : QString() };
        }
        ADD_FAILURE() << "no row " << quantity;
        return {};
    }
};

bool SameVariant(const TVariant& a, const TVariant& b)
{
    return a.m == b.m && a.z1 == b.z1 && a.z2 == b.z2 && a.x1 == b.x1 && a.x2 == b.x2 && a.aw == b.aw
        && a.eps == b.eps && a.strength == b.strength && std::memcmp(&a.SH, &b.SH, sizeof a.SH) == 0
        && std::memcmp(&a.SF, &b.SF, sizeof a.SF) == 0 && a.pareto == b.pareto;
}

} // namespace

TEST_F(SearchWindowTest, OpensWithTheMainWindowsInputsAndTheLoadTab)
{
    Inputs("60", "2.5", "2");
    LoadTab(5);
    TSearchWindow* s = OpenSearch();
    ASSERT_TRUE(s);
    EXPECT_EQ(S<QLineEdit>("edAw")->text(), QStringLiteral("60"));
    EXPECT_EQ(S<QLineEdit>("edU")->text(), QStringLiteral("2.5"));
    EXPECT_EQ(S<QLineEdit>("edModule")->text(), QStringLiteral("2"));
    EXPECT_EQ(S<QComboBox>("cbCentreMode")->currentIndex(), static_cast<int>(TCentreMode::Given));
    EXPECT_TRUE(S<QLabel>("lbLoad")->text().contains(QStringLiteral("прочность"))) << S<QLabel>("lbLoad")->text().toStdString();
    TSearchSpace space;
    ASSERT_EQ(s->ReadSpace(space), std::nullopt);
    ASSERT_TRUE(space.load);
    EXPECT_EQ(space.load->torque, 5.0);
    EXPECT_EQ(space.load->gear[1].material, "42CrMo4");
    // The rest of the space starts where gearmesh-report --search starts: z1 from 8 to 60, the
    // shifts on multiples of 0.01, the best 20 shown.
    EXPECT_EQ(S<QSpinBox>("sbZ1Min")->value(), 8);
    EXPECT_EQ(S<QSpinBox>("sbZ1Max")->value(), 60);
    EXPECT_EQ(S<QLineEdit>("edXStep")->text(), QStringLiteral("0.01"));
    EXPECT_EQ(S<QSpinBox>("sbTopN")->value(), 20);
    EXPECT_EQ(space.z1Min, 8);
    EXPECT_EQ(space.z1Max, 60);
    EXPECT_EQ(space.xStep, 0.01);
    EXPECT_EQ(space.topN, 20u);
    // Opened again, it takes the inputs as they are then: no aw leaves the centre distance free.
    Type("edInputaw", QString());
    Mesh()->SetLoadText(TLoadField::torque, QString());
    Mesh()->SetLoadText(TLoadField::speed, QString());
    Mesh()->SetLoadText(TLoadField::width, QString());
    Mesh()->SetLoadText(TLoadField::material1, QString());
    Mesh()->SetLoadText(TLoadField::material2, QString());
    OpenSearch();
    EXPECT_EQ(S<QComboBox>("cbCentreMode")->currentIndex(), static_cast<int>(TCentreMode::Free));
    EXPECT_FALSE(S<QLineEdit>("edAw")->isEnabled());
    ASSERT_EQ(s->ReadSpace(space), std::nullopt);
    EXPECT_FALSE(space.load);
    // Every control has a name.
    for (QWidget* w : s->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QSpinBox*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QTableWidget*>(w) || qobject_cast<QProgressBar*>(w)) {
            if (!qobject_cast<QLineEdit*>(w->parentWidget()) && !qobject_cast<QSpinBox*>(w->parentWidget())) {
                EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
            }
        }
    }
}

// By default a row is a pair with its best split, ranked as the run's conditions ask: by the safety
// with a load, by the sliding at one asked aw without one; "все смещения" lists every split.
TEST_F(SearchWindowTest, DefaultRowsAreDistinctPairsRankedByTheConditions)
{
    Inputs("60", "2.5", "2");
    for (const double torque : { 13.0, 0.0 }) {
        SCOPED_TRACE(torque);
        LoadTab(torque > 0 ? torque : 1.0);
        if (torque == 0)
            for (int f = 0; f < LoadFieldCount; ++f)
                form->MeshWindow()->SetLoadText(TLoadField(f), QString());
        ASSERT_TRUE(OpenSearch());
        TSearchSpace space = Small(torque > 0 ? torque : 1.0);
        if (torque == 0)
            space.load.reset();
        space.allShifts = false;
        SetSpace(space);
        QComboBox* rank = S<QComboBox>("cbRankBy");
        rank->setCurrentIndex(rank->count() - 1); // "по условиям"
        RunSearch();
        space.rankBy = DefaultRankBy(space.centre.mode, space.load.has_value());
        EXPECT_EQ(space.rankBy, torque > 0 ? TRankBy::Safety : TRankBy::Sliding);
        const TSearchResult expected = Search(space, 1);
        const TSearchResult& got = form->SearchWindow()->Result();
        ASSERT_FALSE(expected.variants.empty());
        ASSERT_EQ(got.variants.size(), expected.variants.size());
        std::set<std::tuple<double, int, int, double>> pairs;
        for (std::size_t i = 0; i < got.variants.size(); ++i) {
            EXPECT_TRUE(SameVariant(got.variants[i], expected.variants[i])) << i;
            const TVariant& v = got.variants[i];
            EXPECT_TRUE(pairs.insert({ v.m, v.z1, v.z2, v.aw }).second) << "a pair listed twice: row " << i;
        }
        // Every split of the same space is more rows.
        const std::size_t distinct = got.variants.size();
        QTest::mouseClick(S<QCheckBox>("chAllShifts"), Qt::LeftButton);
        RunSearch();
        EXPECT_GT(form->SearchWindow()->Result().variants.size(), distinct);
        form->SearchWindow()->close();
    }
}

TEST_F(SearchWindowTest, RowsAreTheEnginesVariantsAndSortByNumber)
{
    // A torque at which the pinion's SF (18CrNiMo7-6 MQ, σFlim 500 MPa) runs across 10.
    constexpr double Torque = 13;
    Inputs("60", "2.5", "2");
    LoadTab(Torque);
    ASSERT_TRUE(OpenSearch());
    const TMeshCalc calculated = *form->Workflow().Geometry();
    const TSearchSpace space = Small(Torque);
    SetSpace(space);
    RunSearch();
    const TSearchResult expected = Search(space, 1);
    const TSearchResult& got = form->SearchWindow()->Result();
    ASSERT_FALSE(expected.variants.empty());
    EXPECT_EQ(got.tried, expected.tried);
    EXPECT_EQ(got.kept, expected.kept);
    EXPECT_EQ(got.rejected, expected.rejected);
    ASSERT_EQ(got.variants.size(), expected.variants.size());
    for (std::size_t i = 0; i < got.variants.size(); ++i)
        EXPECT_TRUE(SameVariant(got.variants[i], expected.variants[i])) << i;
    EXPECT_EQ(S<QProgressBar>("pbSearch")->value(), S<QProgressBar>("pbSearch")->maximum());
    const QString counts = S<QLabel>("lbSearchCounts")->text();
    EXPECT_TRUE(counts.contains(QString::number(expected.tried))) << counts.toStdString();
    EXPECT_TRUE(counts.contains(QString::number(expected.kept))) << counts.toStdString();

    // The rows in the engine's order, their numbers as the engine's to the decimals shown.
    QTableWidget* t = Table();
    ASSERT_EQ(t->rowCount(), static_cast<int>(expected.variants.size()));
    EXPECT_FALSE(t->isColumnHidden(Col(TVariantColumn::SH1)));
    for (int r = 0; r < t->rowCount(); ++r) {
        const TVariant& v = expected.variants[std::size_t(r)];
        SCOPED_TRACE(r);
        EXPECT_EQ(Number(Cell(r, TVariantColumn::m)), v.m);
        EXPECT_EQ(Number(Cell(r, TVariantColumn::z1)), v.z1);
        EXPECT_EQ(Number(Cell(r, TVariantColumn::z2)), v.z2);
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::x1)), v.x1, 0.5e-4);
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::x2)), v.x2, 0.5e-4);
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::aw)), v.aw, 0.5e-4);
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::eps)), v.eps, 0.5e-3);
        // The actual ratio and its deviation from the asked one, as the command line's table.
        EXPECT_EQ(Cell(r, TVariantColumn::u), FormatFixed(double(v.z2) / v.z1, 15, 4));
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::du)), 100.0 * (double(v.z2) / v.z1 - space.u) / space.u, 0.5e-2);
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::SH1)), v.SH[0], 0.5e-3);
        EXPECT_NEAR(Number(Cell(r, TVariantColumn::SF2)), v.SF[1], 0.5e-3);
        EXPECT_EQ(Cell(r, TVariantColumn::pareto).isEmpty(), !v.pareto);
    }

    // A click on a heading sorts by the numbers (x1 runs negative: as texts "-0.05" < "-0.1");
    // a second click reverses.
    for (const TVariantColumn c : { TVariantColumn::x1, TVariantColumn::z1, TVariantColumn::SF1 }) {
        SCOPED_TRACE(Col(c));
        for (const bool ascending : { true, false }) {
            ClickHeader(c);
            for (int r = 1; r < t->rowCount(); ++r) {
                const double a = Number(Cell(r - 1, c)), b = Number(Cell(r, c));
                EXPECT_TRUE(ascending ? a <= b : a >= b) << r << ": " << a << ", " << b;
            }
        }
    }
    QList<double> sf1;
    for (const TVariant& v : expected.variants)
        sf1 += v.SF[0];
    // SF1 runs across 10: as texts "10.040" < "9.175".
    ASSERT_LT(*std::min_element(sf1.begin(), sf1.end()), 10.0);
    ASSERT_GE(*std::max_element(sf1.begin(), sf1.end()), 10.0);

    // A chosen row, wherever sorting put it, shows its own pair in the mesh window.
    for (const int row : { 0, t->rowCount() / 2, t->rowCount() - 1 }) {
        SCOPED_TRACE(row);
        ChooseRow(row);
        const std::optional<TVariant> v = form->SearchWindow()->ChosenVariant();
        ASSERT_TRUE(v);
        EXPECT_EQ(QString::number(v->z1), Cell(row, TVariantColumn::z1));
        EXPECT_EQ(GearRow("Число зубьев z"), (QStringList { Cell(row, TVariantColumn::z1), Cell(row, TVariantColumn::z2) }));
        const TMeshCalc& shown = form->MeshWindow()->Record();
        EXPECT_EQ(shown.ksi1, v->x1);
        EXPECT_EQ(shown.ksi2, v->x2);
        EXPECT_EQ(shown.aw, v->aw);
        EXPECT_TRUE(S<QPushButton>("btToCalculation")->isEnabled());
    }
    // The workflow's pair stays as it was.
    EXPECT_EQ(std::memcmp(&calculated, &*form->Workflow().Geometry(), sizeof calculated), 0);
}

TEST_F(SearchWindowTest, NothingKeptSaysWhichChecksRejectedHowMany)
{
    Inputs("60", "2.5", "2");
    LoadTab(500); // far beyond what module 2 carries
    ASSERT_TRUE(OpenSearch());
    const TSearchSpace space = Small(500);
    SetSpace(space);
    RunSearch();
    const TSearchResult expected = Search(space, 1);
    ASSERT_EQ(expected.kept, 0u);
    EXPECT_EQ(Table()->rowCount(), 0);
    const QString counts = S<QLabel>("lbSearchCounts")->text();
    EXPECT_TRUE(counts.contains(QStringLiteral("Ни один"))) << counts.toStdString();
    // Every "check — count" of the line is the engine's count, and every nonzero count is there.
    const QRegularExpression pair(QStringLiteral("([^,:;]+) — (\\d+)"));
    std::uint64_t listed = 0, sum = 0;
    for (auto it = pair.globalMatch(counts); it.hasNext();) {
        const auto match = it.next();
        listed += match.captured(2).toULongLong();
    }
    for (const std::uint64_t n : expected.rejected)
        sum += n;
    EXPECT_EQ(listed, sum);
    EXPECT_EQ(sum, expected.tried);
    EXPECT_TRUE(counts.contains(QStringLiteral("SH < SHmin — %1").arg(expected.rejected[int(TSearchCheck::StrengthSH)])))
        << counts.toStdString();
}

TEST_F(SearchWindowTest, WrongInputsSayWhyAndSearchNothing)
{
    struct TCase {
        const char* what;
        const char* field;
        const char* text;
        const char* says;
    };
    const TCase cases[] = {
        { "x step not a number", "edXStep", "0,05", "шаг смещения" },
        { "x step too small", "edXStep", "0.00001", "шаг смещения" },
        { "no u", "edU", "", "передаточное число" },
        { "module zero", "edModule", "0", "модуль" },
        { "aw beyond its domain", "edAw", "1e300", "межосевое расстояние aw 1e+300 вне области допустимых значений: от 0.01 до 10000000 мм" },
        { "u beyond its domain", "edU", "1e6", "передаточное число u 1e+06 вне области" },
    };
    Inputs("60", "2.5", "2");
    ASSERT_TRUE(OpenSearch());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetSpace(Small(5));
        SetText(c.field, QString::fromUtf8(c.text));
        QTest::mouseClick(S<QPushButton>("btFind"), Qt::LeftButton);
        const std::vector<TShownBox> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.says))) << boxes[0].text.toStdString();
        EXPECT_FALSE(form->SearchWindow()->Running());
    }
    // Ranking by safety needs a load.
    SetSpace(Small(5));
    S<QComboBox>("cbRankBy")->setCurrentIndex(static_cast<int>(TRankBy::Safety));
    QTest::mouseClick(S<QPushButton>("btFind"), Qt::LeftButton);
    const std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("нагрузки"))) << boxes[0].text.toStdString();
}

TEST_F(SearchWindowTest, CancelAndCloseLeaveTheWindowUsable)
{
    Inputs("60", "2.5", "2");
    ASSERT_TRUE(OpenSearch());
    // Free aw, both module rows, a wide z1 range: a search of many seconds.
    TSearchSpace big = Small(5);
    big.centre.mode = TCentreMode::Free;
    big.z1Min = 8;
    big.z1Max = 300;
    big.xStep = 0.01;
    const auto startBig = [&] {
        SetSpace(big);
        S<QComboBox>("cbModuleSource")->setCurrentIndex(static_cast<int>(TModuleSource::BothRows));
        QTest::mouseClick(S<QPushButton>("btFind"), Qt::LeftButton);
        ASSERT_TRUE(form->SearchWindow()->Running());
        EXPECT_FALSE(S<QPushButton>("btFind")->isEnabled());
        EXPECT_TRUE(S<QPushButton>("btCancel")->isEnabled());
        // The event loop runs on: the progress bar moves.
        QTRY_VERIFY_WITH_TIMEOUT(S<QProgressBar>("pbSearch")->value() > 0, SearchWaitMs);
    };
    startBig();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(S<QPushButton>("btCancel"), Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), ReturnMs) << "Отмена waits for the workers";
    QTRY_VERIFY_WITH_TIMEOUT(!form->SearchWindow()->Running(), CancelWaitMs);
    EXPECT_TRUE(form->SearchWindow()->Result().cancelled);
    EXPECT_TRUE(S<QLabel>("lbSearchCounts")->text().startsWith(QStringLiteral("Отменено")));

    // A second search runs to its end.
    S<QComboBox>("cbModuleSource")->setCurrentIndex(static_cast<int>(TModuleSource::Value));
    SetSpace(Small(5));
    RunSearch();
    EXPECT_FALSE(form->SearchWindow()->Result().cancelled);
    EXPECT_GT(Table()->rowCount(), 0);

    // Closing the window cancels and returns; opened again it searches. A run's start clears the
    // last run's rows and counts.
    ASSERT_GT(Table()->rowCount(), 0);
    startBig();
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_TRUE(form->SearchWindow()->Result().variants.empty());
    EXPECT_FALSE(S<QPushButton>("btToCalculation")->isEnabled());
    clock.restart();
    form->SearchWindow()->close();
    EXPECT_LT(clock.elapsed(), ReturnMs) << "closing waits for the workers";
    QTRY_VERIFY_WITH_TIMEOUT(!form->SearchWindow()->Running(), CancelWaitMs);
    EXPECT_TRUE(form->SearchWindow()->Result().cancelled);
    OpenSearch();
    SetSpace(Small(5));
    RunSearch();
    EXPECT_FALSE(form->SearchWindow()->Result().cancelled);

    // A search still running when the windows go away is cancelled and ends in the background.
    startBig();
}

// A window destroyed during a search returns at once; the search, cancelled, ends on its own
// and a new window searches as before.
TEST_F(SearchWindowTest, DestroyedDuringASearchReturnsAtOnce)
{
    TSearchStart start { QStringLiteral("60"), QStringLiteral("2.5"), QStringLiteral("2") };
    const auto find = [](TSearchWindow& w) {
        w.findChild<QComboBox*>(QStringLiteral("cbCentreMode"))->setCurrentIndex(static_cast<int>(TCentreMode::Free));
        w.findChild<QComboBox*>(QStringLiteral("cbModuleSource"))->setCurrentIndex(static_cast<int>(TModuleSource::BothRows));
        w.findChild<QSpinBox*>(QStringLiteral("sbZ1Max"))->setValue(300);
        w.findChild<QLineEdit*>(QStringLiteral("edXStep"))->setText(QStringLiteral("0.01"));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btFind")), Qt::LeftButton);
    };
    auto w = std::make_unique<TSearchWindow>();
    w->Open(start);
    find(*w);
    ASSERT_TRUE(w->Running());
    QTRY_VERIFY_WITH_TIMEOUT(w->findChild<QProgressBar*>(QStringLiteral("pbSearch"))->value() > 0, SearchWaitMs);
    QElapsedTimer clock;
    clock.start();
    w.reset();
    EXPECT_LT(clock.elapsed(), ReturnMs) << "the window waited for its workers";
    QTest::qWait(50); // nothing is posted to the window gone

    auto again = std::make_unique<TSearchWindow>();
    again->Open(start);
    again->findChild<QSpinBox*>(QStringLiteral("sbZ1Min"))->setValue(12);
    again->findChild<QSpinBox*>(QStringLiteral("sbZ1Max"))->setValue(20);
    again->findChild<QLineEdit*>(QStringLiteral("edXStep"))->setText(QStringLiteral("0.05"));
    QTest::mouseClick(again->findChild<QPushButton*>(QStringLiteral("btFind")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!again->Running(), SearchWaitMs);
    EXPECT_FALSE(again->Result().cancelled);
    EXPECT_GT(again->Result().kept, 0u);
}

// A space whose shifts reach nothing, or whose u no z2 gives, says why in the counts line.
TEST_F(SearchWindowTest, NothingReachedSaysWhy)
{
    Inputs("60", "2.5", "2");
    ASSERT_TRUE(OpenSearch());
    struct TCase {
        const char* what;
        std::function<void(TSearchSpace&)> set;
        const char* says;
    } cases[] = {
        { "aw far beyond the pairs", [](TSearchSpace& s) { s.centre.aw = 30000; }, "ни одна пара не достигает заданного aw" },
        { "u beyond the tooth numbers", [](TSearchSpace& s) { s.u = 90000; }, "ни одно число зубьев z2 от 1 до 100000" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSearchSpace space = Small(5);
        space.load.reset();
        c.set(space);
        SetSpace(space);
        RunSearch();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Table()->rowCount(), 0);
        const QString counts = S<QLabel>("lbSearchCounts")->text();
        EXPECT_TRUE(counts.startsWith(QStringLiteral("Ни один вариант не проверялся: подбор: "))) << counts.toStdString();
        EXPECT_TRUE(counts.contains(QString::fromUtf8(c.says))) << counts.toStdString();
    }
}

TEST_F(SearchWindowTest, ToCalculationEntersEveryRowAsTheCommandLinesGivenPair)
{
    Inputs("60", "2.5", "2");
    ASSERT_TRUE(OpenSearch());
    TSearchSpace free = Small(5);
    free.load.reset();
    free.centre.mode = TCentreMode::Free;
    free.u = 2;
    free.tolerancePercent = 0.0;
    free.z1Min = free.z1Max = 20;
    free.topN = 12;
    SetSpace(free);
    RunSearch();
    ASSERT_GT(Table()->rowCount(), 0);
    // After "Новый" the inputs cannot be typed before "Ввод".
    Click("btNewCalc");
    ChooseRow(0);
    QTest::mouseClick(S<QPushButton>("btToCalculation"), Qt::LeftButton);
    std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("«Ввод»"))) << boxes[0].text.toStdString();
    EXPECT_FALSE(form->Workflow().Geometry());
    Type("edInputName", QStringLiteral("Автор"));
    Click("btName");

    // Every row goes in, through the rules where they reach its very record and as a pair given
    // by its data otherwise, with the record of the command line's given pair.
    int byRules = 0, given = 0;
    const auto enterRows = [&] {
        for (int row = 0; row < Table()->rowCount(); ++row) {
            SCOPED_TRACE(row);
            ChooseRow(row);
            const TVariant v = *form->SearchWindow()->ChosenVariant();
            EXPECT_TRUE(Mesh()->lbVariant->isVisibleTo(Mesh()));
            const TGivenPair pair { v.m, v.z1, v.z2, v.x1, v.x2 };
            const TCaseResult cli = CommandLineGiven(GivenTexts(pair, u'.'));
            ASSERT_EQ(cli.status, TCaseStatus::Done);
            const QString memo = form->mmOutPut->toPlainText();
            QTest::mouseClick(S<QPushButton>("btToCalculation"), Qt::LeftButton);
            for (const TShownBox& b : Boxes())
                ADD_FAILURE() << "box: " << b.text.toStdString();
            const std::optional<TMeshCalc>& g = form->Workflow().Geometry();
            ASSERT_TRUE(g);
            EXPECT_EQ(std::memcmp(&*g, &*cli.geometry, sizeof *g), 0);
            EXPECT_TRUE(SamePairAs(form->MeshWindow()->Record(), *cli.geometry));
            // The mesh window follows the workflow's pair, and says no more that it shows a variant.
            EXPECT_FALSE(Mesh()->lbVariant->isVisibleTo(Mesh()));
            EXPECT_EQ(Text("edz1"), QString::number(v.z1));
            EXPECT_EQ(Text("edz2"), QString::number(v.z2));
            EXPECT_EQ(Number(Text("edksi1")), v.x1);
            // A given pair appends the command line's blocks; the rules their header, results,
            // the marker and the results again.
            const QString added = form->mmOutPut->toPlainText().mid(memo.size());
            if (added.toUtf8() == cli.report.Utf8()) {
                ++given;
            } else {
                EXPECT_EQ(Number(Text("edInputaw")), v.aw);
                ++byRules;
            }
        }
    };
    enterRows();

    // At an asked centre distance, and with ratios "Расчет" finds no tooth numbers for (33/15 is
    // no double).
    struct TCase {
        const char* what;
        TCentreMode centre;
        double aw, u, m;
        int z1;
    };
    const TCase cases[] = {
        { "aw 62", TCentreMode::Given, 62, 2, 2, 20 },
        { "ratio 2.2", TCentreMode::Free, 62, 2.2, 2, 15 },
        { "aw 100, u 3.15, m 2.5", TCentreMode::Given, 100, 3.15, 2.5, 19 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSearchSpace s = free;
        s.module.value = c.m;
        s.centre.mode = c.centre;
        s.centre.aw = c.aw;
        s.u = c.u;
        s.z1Min = s.z1Max = c.z1;
        if (c.u != 2)
            s.tolerancePercent.reset();
        SetSpace(s);
        RunSearch();
        ASSERT_GT(Table()->rowCount(), 0);
        enterRows();
    }
    EXPECT_GT(given, 0);
    EXPECT_GT(byRules, 0);

    // The 19/61 pair entered last: the mesh window's checks and strength are those of the command
    // line's record.
    LoadTab(20);
    QTest::mouseClick(form->MeshWindow()->btLoadApply, Qt::LeftButton);
    EXPECT_EQ(form->Workflow().Geometry()->z2, 61);
    TMeshWindow fresh;
    for (int f = 0; f < LoadFieldCount; ++f)
        fresh.SetLoadText(TLoadField(f), form->MeshWindow()->LoadText(TLoadField(f)));
    fresh.UpdateFromRecord(*form->Workflow().Geometry(), form->Workflow().Geometry()->koef, u'.');
    for (const char* name : { "tbChecks", "tbGearData", "tbStrength" }) {
        SCOPED_TRACE(name);
        auto* a = form->MeshWindow()->findChild<QTableWidget*>(QString::fromLatin1(name));
        auto* b = fresh.findChild<QTableWidget*>(QString::fromLatin1(name));
        ASSERT_EQ(a->rowCount(), b->rowCount());
        EXPECT_GT(a->rowCount(), 0);
        for (int r = 0; r < a->rowCount(); ++r)
            for (int col = 0; col < a->columnCount(); ++col)
                EXPECT_EQ(a->item(r, col) ? a->item(r, col)->text() : QString(),
                    b->item(r, col) ? b->item(r, col)->text() : QString());
    }
}

// "Искать" reads the load tab as it stands then, without the window being opened again, and the
// label names the load the run used.
TEST_F(SearchWindowTest, EachRunTakesTheLoadAsItStandsAndSaysWhichItUsed)
{
    Inputs("60", "2.5", "2");
    LoadTab(500); // far beyond what module 2 carries
    ASSERT_TRUE(OpenSearch());
    SetSpace(Small(500));
    RunSearch();
    EXPECT_EQ(form->SearchWindow()->Result().kept, 0u);
    const auto label = [this] { return S<QLabel>("lbLoad")->text(); };
    EXPECT_TRUE(label().startsWith(QStringLiteral("Нагрузка: T1 500 Н·м, n1 1500 мин⁻¹, b 20 мм"))) << label().toStdString();
    EXPECT_TRUE(label().contains(QStringLiteral("18CrNiMo7-6 / 42CrMo4"))) << label().toStdString();

    // The torque changed on the tab and "Рассчитать": the next run carries it (the load at which
    // the pinion's SF runs across 10).
    Mesh()->SetLoadText(TLoadField::torque, QStringLiteral("13"));
    QTest::mouseClick(Mesh()->btLoadApply, Qt::LeftButton);
    RunSearch();
    const TSearchResult expected = Search(Small(13), 1);
    ASSERT_GT(expected.kept, 1u);
    EXPECT_EQ(form->SearchWindow()->Result().kept, expected.kept);
    EXPECT_EQ(Table()->rowCount(), static_cast<int>(expected.variants.size()));
    EXPECT_TRUE(label().startsWith(QStringLiteral("Нагрузка: T1 13 Н·м,"))) << label().toStdString();

    // The tab emptied: a run without a load, and the label says so.
    for (const TLoadField f : { TLoadField::torque, TLoadField::speed, TLoadField::width, TLoadField::material1, TLoadField::material2 })
        Mesh()->SetLoadText(f, QString());
    RunSearch();
    TSearchSpace unloaded = Small(13);
    unloaded.load.reset();
    EXPECT_EQ(form->SearchWindow()->Result().kept, Search(unloaded, 1).kept);
    EXPECT_TRUE(Table()->isColumnHidden(Col(TVariantColumn::SH1)));
    EXPECT_TRUE(label().startsWith(QStringLiteral("Без нагрузки"))) << label().toStdString();

    // A wrong load: the run does not start, the message and the label say why.
    Mesh()->SetLoadText(TLoadField::torque, QStringLiteral("двадцать"));
    Mesh()->SetLoadText(TLoadField::speed, QStringLiteral("1500"));
    QTest::mouseClick(S<QPushButton>("btFind"), Qt::LeftButton);
    EXPECT_FALSE(form->SearchWindow()->Running());
    const std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Нагрузка: "))) << boxes[0].text.toStdString();
    EXPECT_TRUE(label().contains(QStringLiteral("двадцать"))) << label().toStdString();
}

// The main window's aw, u and m are taken again at "Искать" into the fields that still hold
// what the window took from it; a field the user typed in keeps the user's text.
TEST_F(SearchWindowTest, EachRunTakesTheMainWindowsInputsTheUserLeft)
{
    Inputs("60", "2.5", "2");
    ASSERT_TRUE(OpenSearch());
    S<QSpinBox>("sbZ1Min")->setValue(12);
    S<QSpinBox>("sbZ1Max")->setValue(20);
    SetText("edModule", QStringLiteral("2.5")); // the user's own
    Click("btNewCalc");
    Type("edInputName", QStringLiteral("Автор"));
    Inputs("64", "2.2", "3");
    RunSearch();
    EXPECT_EQ(S<QLineEdit>("edAw")->text(), QStringLiteral("64"));
    EXPECT_EQ(S<QLineEdit>("edU")->text(), QStringLiteral("2.2"));
    EXPECT_EQ(S<QLineEdit>("edModule")->text(), QStringLiteral("2.5"));
    TSearchSpace space;
    ASSERT_EQ(form->SearchWindow()->ReadSpace(space), std::nullopt);
    EXPECT_EQ(space.centre.aw, 64.0);
    EXPECT_EQ(space.u, 2.2);
    EXPECT_EQ(space.module.value, 2.5);
    EXPECT_EQ(form->SearchWindow()->Result().kept, Search(space, 1).kept);
    // No aw in the main window: the centre distance goes free with it.
    Type("edInputaw", QString());
    RunSearch();
    EXPECT_EQ(S<QComboBox>("cbCentreMode")->currentIndex(), static_cast<int>(TCentreMode::Free));
}

// Every number of the table and of the mesh window's note as the report writes it: the shifts to
// 4 decimals, m and aw to six significant digits, the factors to their decimals.
TEST_F(SearchWindowTest, NumbersHaveTheReportsDigits)
{
    Inputs("60", "2.5", "2");
    LoadTab(13);
    ASSERT_TRUE(OpenSearch());
    // At an asked aw x2 is the shift sum's rest: binary digits to the last.
    TSearchSpace s = Small(13);
    s.centre.aw = 61;
    s.xStep = 0.01;
    s.topN = 200;
    SetSpace(s);
    RunSearch();
    const TSearchResult& r = form->SearchWindow()->Result();
    ASSERT_GT(r.variants.size(), 20u);
    const QRegularExpression shift(QStringLiteral("^-?\\d\\.\\d{4}$"));
    const QRegularExpression decimals(QStringLiteral("^\\d+(\\.\\d{1,4})?$"));
    // At most 6 significant digits: no more than 7 characters with the point.
    const QRegularExpression general(QStringLiteral("^(?=.{1,7}$)\\d+(\\.\\d+)?$"));
    int longX = 0; // rows whose shifts have more digits than shown
    for (int row = 0; row < Table()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        for (const TVariantColumn c : { TVariantColumn::x1, TVariantColumn::x2 })
            EXPECT_TRUE(shift.match(Cell(row, c)).hasMatch()) << Cell(row, c).toStdString();
        for (const TVariantColumn c : { TVariantColumn::m, TVariantColumn::aw })
            EXPECT_TRUE(general.match(Cell(row, c)).hasMatch()) << Cell(row, c).toStdString();
        for (const TVariantColumn c : { TVariantColumn::eps, TVariantColumn::SH1, TVariantColumn::SH2,
                 TVariantColumn::SF1, TVariantColumn::SF2, TVariantColumn::sliding })
            EXPECT_TRUE(decimals.match(Cell(row, c)).hasMatch()) << Col(c) << ": " << Cell(row, c).toStdString();
        const TVariant& v = r.variants[std::size_t(row)];
        longX += std::fabs(v.x2 * 1e4 - std::round(v.x2 * 1e4)) > 1e-6;
        EXPECT_NEAR(Number(Cell(row, TVariantColumn::aw)), v.aw, 0.5e-3);
    }
    EXPECT_GT(longX, 0);

    // A chosen row: the mesh window says it shows the variant, with the row's numbers.
    for (const int row : { 0, Table()->rowCount() - 1 }) {
        ChooseRow(row);
        const QString note = Mesh()->lbVariant->text();
        EXPECT_TRUE(Mesh()->lbVariant->isVisibleTo(Mesh()));
        EXPECT_TRUE(note.startsWith(QStringLiteral("Вариант подбора"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("«В расчет»"))) << note.toStdString();
        const QString numbers = QStringLiteral("m %1, z1/z2 %2/%3, x1/x2 %4/%5, aw %6")
                                    .arg(Cell(row, TVariantColumn::m), Cell(row, TVariantColumn::z1),
                                        Cell(row, TVariantColumn::z2), Cell(row, TVariantColumn::x1),
                                        Cell(row, TVariantColumn::x2), Cell(row, TVariantColumn::aw));
        EXPECT_TRUE(note.contains(numbers)) << note.toStdString() << " | " << numbers.toStdString();
        EXPECT_EQ(Mesh()->Record().ksi2, r.variants[std::size_t(row)].x2);
    }
    // The main window's pair calculated again: the mesh window shows it, and the note goes.
    Type("edksi1", QStringLiteral("0.1"));
    Click("btRecalculation");
    ASSERT_TRUE(Boxes().empty());
    EXPECT_FALSE(Mesh()->lbVariant->isVisibleTo(Mesh()));
    EXPECT_EQ(Mesh()->Record().ksi1, 0.1);
}

// Opened on the test's screen (and again on a 1280 × 1000 one, test_searchwindow_1280x1000), the
// window with its frame lies inside the screen's free area.
TEST_F(SearchWindowTest, OpensInsideTheScreen)
{
    Inputs("60", "2.5", "2");
    TSearchWindow* s = OpenSearch();
    ASSERT_TRUE(s);
    const QRect available = s->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(s->frameGeometry()))
        << "frame " << s->frameGeometry().x() << ',' << s->frameGeometry().y() << ' ' << s->frameGeometry().width()
        << 'x' << s->frameGeometry().height() << " on " << available.width() << 'x' << available.height();
    // The table keeps a few rows' room.
    EXPECT_GE(Table()->height(), 5 * Table()->verticalHeader()->defaultSectionSize());
}
