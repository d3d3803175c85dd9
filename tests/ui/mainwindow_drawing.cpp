// "Чертеж" and the window "Картина зацепления": the button follows "Выбор", the tables and the
// drawing follow the last calculation and the scale, and the drawing's "Экспорт…" writes files
// that read back with the sheet's and the record's numbers.
#include <algorithm>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "CheckTables.h"
#include "DesignChecks.h"
#include "DrawingView.h"
#include "MeshWindow.h"
#include "Programs.h"
#include "Strength.h"
#include "UiTestSupport.h"

namespace {

constexpr double PtPerMm = 72.0 / 25.4;

class DrawingWindowTest : public WindowTest {
protected:
    void Calculate()
    {
        Click("btName");
        Click("btCalculation");
    }
    // "Чертеж": the mesh window, shown.
    TMeshWindow* OpenDrawing() { return OpenMeshWindow(); }
    TDrawingPanel* Panel()
    {
        auto* p = form->MeshWindow()->findChild<TDrawingPanel*>(QStringLiteral("DrawingPanel"));
        EXPECT_NE(p, nullptr);
        return p;
    }
    QPushButton* PanelButton(const char* name)
    {
        return Panel()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // One row of a table of the mesh window, by the beginning of its first cell.
    QStringList TableRow(const char* table, const QString& quantity)
    {
        auto* t = form->MeshWindow()->findChild<QTableWidget*>(QString::fromLatin1(table));
        for (int r = 0; r < t->rowCount(); ++r) {
            if (t->item(r, 0)->text().startsWith(quantity)) {
                QStringList row;
                for (int c = 1; c < t->columnCount(); ++c)
                    row += t->item(r, c) ? t->item(r, c)->text() : QString();
                return row;
            }
        }
        ADD_FAILURE() << "no row " << quantity.toStdString() << " in " << table;
        return {};
    }
    QStringList Gear(const char* quantity) { return TableRow("tbGearData", QString::fromUtf8(quantity)); }
    int Rows(const char* table)
    {
        return form->MeshWindow()->findChild<QTableWidget*>(QString::fromLatin1(table))->rowCount();
    }
    QString Koef() { return form->MeshWindow()->findChild<QLabel*>(QStringLiteral("lbKoef"))->text(); }

    // The gear data table against the gear formulas for the record as it is now: d = m z,
    // df = m (z - 2.5 + 2 x), da = 2 (aw - df2 / 2 - 0.25 m) for gear 1 and likewise for gear 2.
    void ExpectGearDataOf(const TMeshCalc& c)
    {
        const auto f3 = [](double v) { return QString::number(v, 'f', 3); };
        const double d1 = c.m * c.z1, d2 = c.m * c.z2;
        const double df1 = c.m * (c.z1 - 2.5 + 2 * c.ksi1), df2 = c.m * (c.z2 - 2.5 + 2 * c.ksi2);
        EXPECT_EQ(Gear("Число зубьев z"), (QStringList { QString::number(c.z1), QString::number(c.z2) }));
        EXPECT_EQ(Gear("Делительный диаметр d"), (QStringList { f3(d1), f3(d2) }));
        EXPECT_EQ(Gear("Диаметр впадин df"), (QStringList { f3(df1), f3(df2) }));
        EXPECT_EQ(Gear("Диаметр вершин da"),
            (QStringList { f3(2 * (c.aw - df2 / 2 - 0.25 * c.m)), f3(2 * (c.aw - df1 / 2 - 0.25 * c.m)) }));
    }
};

TEST_F(DrawingWindowTest, DrawingIsEnabledExactlyWhenChoiceIs)
{
    struct TStep {
        const char* what;
        std::function<void()> act;
        bool enabled;
    };
    const TStep steps[] = {
        { "start", [] {}, true },
        { "Ввод", [this] { Click("btName"); }, true },
        { "Расчет", [this] { Click("btCalculation"); }, true },
        { "ksi1 edited", [this] { Type("edksi1", "0.2"); }, false },
        { "Перерасчет", [this] { Click("btRecalculation"); }, true },
        { "z1 step", [this] { QTest::mouseClick(Find<QWidget>("sbZ1"), Qt::LeftButton, {}, QPoint(8, 4)); },
            false },
        { "z2 steps",
            [this] {
                QTest::mouseClick(Find<QWidget>("sbZ2"), Qt::LeftButton, {}, QPoint(8, 4));
                QTest::mouseClick(Find<QWidget>("sbZ2"), Qt::LeftButton, {}, QPoint(8, 4));
            },
            false },
        { "Перерасчет", [this] { Click("btRecalculation"); }, true },
        { "Выбор", [this] { Click("btCoefChoice"); }, true },
        { "Новый", [this] { Click("btNewCalc"); }, true },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (const TShownBox& box : Boxes())
            ADD_FAILURE() << "box: " << box.text.toStdString();
        EXPECT_EQ(Find<QWidget>("btDrawing")->isEnabled(), step.enabled);
        EXPECT_EQ(Find<QWidget>("btDrawing")->isEnabled(), Find<QWidget>("btCoefChoice")->isEnabled());
    }
}

// Without opening "Чертеж", the main window says what the checks found after every calculation.
TEST_F(DrawingWindowTest, VerdictOfTheChecksBesideTheDrawingButton)
{
    auto* verdict = Find<QLabel>("lbChecks");
    const QRect before = verdict->geometry();
    const auto tint = [verdict] { return verdict->palette().color(QPalette::Window); };

    Calculate();
    EXPECT_EQ(verdict->text(), "Проверки: норма");
    EXPECT_TRUE(verdict->isVisible());
    EXPECT_EQ(tint(), StatusColour(TCheckStatus::Ok));

    // z 10 / 20 at m 2 with the shifts +-0.41: both are undercut, below the start of the active
    // profile, a warning each.
    Click("btNewCalc");
    EXPECT_EQ(verdict->text(), "");
    Type("edInputName", "Автор");
    Click("btName");
    Type("edInputaw", "30");
    Type("edInputm", "2");
    Click("btCalculation");
    EXPECT_EQ(verdict->text(), "Проверки: 3 предупреждения");
    EXPECT_EQ(tint(), StatusColour(TCheckStatus::Warning));
    const QStringList tip = verdict->toolTip().split(u'\n');
    ASSERT_EQ(tip.size(), 4) << verdict->toolTip().toStdString();
    EXPECT_EQ(tip[0], "Коэффициент смещения x1 (подрезание): 0.41176 (не менее 0.4151; подрезание не затрагивает "
                      "активный профиль) — предупреждение");
    EXPECT_EQ(tip[1], "Коэффициент смещения x2 (подрезание): -0.41176 (не менее -0.1698; подрезание не затрагивает "
                      "активный профиль) — предупреждение");
    EXPECT_TRUE(tip[2].endsWith(" — предупреждение")) << tip[2].toStdString();
    EXPECT_EQ(tip[3], "Подробно: «Чертеж»");

    // Перерасчет with another shift: the verdict follows.
    Type("edksi1", "0.2");
    Click("btRecalculation");
    EXPECT_EQ(verdict->text(), "Проверки: 2 ошибки");
    EXPECT_EQ(tint(), StatusColour(TCheckStatus::Error));
    EXPECT_TRUE(verdict->font().bold()) << "an error draws the eye";

    Click("btNewCalc");
    EXPECT_EQ(verdict->text(), "");
    EXPECT_EQ(verdict->toolTip(), "");
    EXPECT_EQ(verdict->geometry(), before) << "the verdict keeps its place";
}

TEST_F(DrawingWindowTest, OneWindowKeptWhereTheUserLeftIt)
{
    // Before "Расчет" the button is hidden with its group.
    EXPECT_FALSE(Find<QWidget>("btDrawing")->isVisible());
    Calculate();
    EXPECT_EQ(form->MeshWindow(), nullptr) << "made before Чертеж";
    TMeshWindow* w = OpenDrawing();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Drawing(), Panel()) << "the panel is the window's drawing";
    w->resize(900, 500);
    w->move(40, 30);
    const QRect placed = w->geometry();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(OpenDrawing(), w) << "a second window";
    EXPECT_EQ(w->geometry(), placed);
    // Clicked while it is open, the same window comes to the front.
    EXPECT_EQ(OpenDrawing(), w);
    Click("btExit");
    EXPECT_FALSE(w->isVisible()) << "Выход leaves the drawing open";
}

// With the real drawing panel: the window opens inside the screen's free area, the drawing gets
// what the tables leave and all that the window gains.
TEST_F(DrawingWindowTest, TheDrawingPanelTakesWhatTheWindowGains)
{
    Calculate();
    TMeshWindow* w = OpenDrawing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->geometry()));
    auto* tabs = w->findChild<QWidget*>(QStringLiteral("tabTables"));
    w->resize(tabs->sizeHint().width() + Panel()->minimumSizeHint().width() + 200, 700);
    QApplication::processEvents();
    EXPECT_EQ(tabs->width(), tabs->sizeHint().width());
    const int panel = Panel()->width();
    w->resize(w->width() + 300, w->height());
    QApplication::processEvents();
    EXPECT_EQ(Panel()->width() - panel, 300);
    EXPECT_EQ(tabs->width(), tabs->sizeHint().width());
}

TEST_F(DrawingWindowTest, TablesAndDrawingFollowTheCalculationTheStepsAndTheScale)
{
    Calculate();
    ASSERT_NE(OpenDrawing(), nullptr);
    EXPECT_EQ(Rows("tbChecks"), 12);
    EXPECT_EQ(Rows("tbGearData"), 11);
    EXPECT_EQ(Gear("Число зубьев z"), (QStringList { "16", "32" }));
    EXPECT_EQ(Gear("Диаметр вершин da"), (QStringList { "146.832", "274.832" }));
    EXPECT_EQ(Gear("Длина общей нормали W"), (QStringList { "61.919", "87.329" }));
    ExpectGearDataOf(calc);
    EXPECT_EQ(Koef(), QStringLiteral("Масштаб чертежа koef = 5.00"));
    ASSERT_TRUE(Panel()->Sheet().has_value()) << Panel()->View()->Reason().toStdString();
    EXPECT_EQ(Panel()->Sheet()->gear1.z, 16);
    EXPECT_EQ(Panel()->Sheet()->gear2.z, 32);
    EXPECT_EQ(Panel()->Sheet()->koef, 5.0);
    EXPECT_EQ(Panel()->SheetInfo().author, QStringLiteral("Автор"));
    // The sheet's gear data table holds the wheel's tip diameter as a cell.
    ASSERT_FALSE(Panel()->SheetInfo().tables.isEmpty());
    bool tipDiameter = false;
    for (const QStringList& row : Panel()->SheetInfo().tables.first().rows)
        tipDiameter = tipDiameter || row.contains(QStringLiteral("146.832"));
    EXPECT_TRUE(tipDiameter);

    // A step alone leaves the last calculated pair; "Перерасчет" brings the new one.
    const QList<QStringList> checksBefore
        = { TableRow("tbChecks", QStringLiteral("Коэффициент смещения x1")) };
    QTest::mouseClick(Find<QWidget>("sbZ1"), Qt::LeftButton, {}, QPoint(8, 4));
    QTest::mouseClick(Find<QWidget>("sbZ2"), Qt::LeftButton, {}, QPoint(8, 4));
    QTest::mouseClick(Find<QWidget>("sbZ2"), Qt::LeftButton, {}, QPoint(8, 4));
    ASSERT_EQ(Text("edz1"), "17");
    ASSERT_EQ(Text("edz2"), "34");
    EXPECT_EQ(Gear("Число зубьев z"), (QStringList { "16", "32" }));
    EXPECT_EQ(Panel()->Sheet()->gear1.z, 16);
    Click("btRecalculation");
    for (const TShownBox& box : Boxes())
        ADD_FAILURE() << "box: " << box.text.toStdString();
    EXPECT_EQ(Gear("Число зубьев z"), (QStringList { "17", "34" }));
    ExpectGearDataOf(calc);
    EXPECT_EQ(Gear("Коэффициент смещения x"),
        (QStringList { QString::number(calc.ksi1), QString::number(calc.ksi2) }));
    ASSERT_TRUE(Panel()->Sheet().has_value()) << Panel()->View()->Reason().toStdString();
    EXPECT_EQ(Panel()->Sheet()->gear1.z, 17);
    EXPECT_EQ(Panel()->Sheet()->gear2.z, 34);
    EXPECT_DOUBLE_EQ(Panel()->Sheet()->aw, 195.0);
    EXPECT_DOUBLE_EQ(Panel()->Sheet()->gear1.rg, calc.rg1);
    EXPECT_NE(TableRow("tbChecks", QStringLiteral("Коэффициент смещения x1")), checksBefore[0]);

    // The scale: only lbKoef and the sheet change; the tables keep their rows, selected or not.
    auto* checks = form->MeshWindow()->findChild<QTableWidget*>(QStringLiteral("tbChecks"));
    checks->selectRow(4);
    const QList<TSheetTable> rowsBefore = Panel()->SheetInfo().tables;
    const QTableWidgetItem* itemBefore = checks->item(0, 1);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(Find<QWidget>("sbKoef"), Qt::LeftButton, {}, QPoint(8, 4));
    QTest::mouseClick(Find<QWidget>("sbKoef"), Qt::LeftButton, {}, QPoint(8, 16));
    EXPECT_EQ(Text("edKoef"), "5.20");
    EXPECT_EQ(Koef(), QStringLiteral("Масштаб чертежа koef = 5.20"));
    EXPECT_EQ(Panel()->Sheet()->koef, calc.koef);
    EXPECT_EQ(checks->item(0, 1), itemBefore) << "the tables were filled again";
    EXPECT_EQ(checks->currentRow(), 4);
    EXPECT_EQ(Panel()->SheetInfo().tables, rowsBefore);
    EXPECT_EQ(Gear("Число зубьев z"), (QStringList { "17", "34" }));

    // "Новый": no pair, no drawing.
    Click("btNewCalc");
    EXPECT_EQ(Rows("tbChecks"), 0);
    EXPECT_EQ(Rows("tbGearData"), 0);
    EXPECT_EQ(Koef(), QString());
    EXPECT_FALSE(Panel()->Sheet().has_value());
    EXPECT_FALSE(PanelButton("btPrint")->isEnabled());
    EXPECT_FALSE(PanelButton("btExport")->isEnabled());
}

// The "Нагрузка" tab: its inputs stay while the pair changes; its results and the sheet's table
// follow "Расчет" and "Перерасчет" after a step.
TEST_F(DrawingWindowTest, LoadTabFollowsTheCalculationAndTheSteps)
{
    Calculate();
    TMeshWindow* w = OpenDrawing();
    ASSERT_NE(w, nullptr);
    const auto type = [&](const char* name, const QString& text) {
        auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        auto* combo = w->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit || combo) << name;
        if (combo)
            combo->setEditText(text);
        else
            edit->setText(text);
    };
    type("edTorque", QStringLiteral("500"));
    type("edSpeed", QStringLiteral("1000"));
    type("edWidth", QStringLiteral("60"));
    type("cbMaterial1", QStringLiteral("20MnCr5"));
    type("cbMaterial2", QStringLiteral("20MnCr5"));
    type("edGrade", QStringLiteral("6"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btLoadApply")), Qt::LeftButton);
    TLoadInputs in;
    in.torque = 500.0;
    in.speed = 1000.0;
    in.width = 60.0;
    in.grade = 6;
    in.gear[0].material = in.gear[1].material = "20MnCr5";
    const auto expectSH = [&](const TMeshCalc& c) {
        const TStrengthResult s = CalcStrength(c, DesignChecks(c), in);
        ASSERT_TRUE(s.Evaluated()) << s.reason;
        const QString sh1 = QString::number(s.gear[0].SH, 'f', 3), sh2 = QString::number(s.gear[1].SH, 'f', 3);
        EXPECT_EQ(TableRow("tbStrength", QStringLiteral("Запас контактной прочности SH")).mid(0, 2),
            (QStringList { sh1, sh2 }));
    };
    expectSH(calc);
    bool grade = false;
    for (const TSheetTable& table : Panel()->SheetInfo().tables)
        for (const QStringList& row : table.rows)
            grade = grade || row.join(u' ').contains(QStringLiteral("ISO 1328-1:2013"));
    EXPECT_TRUE(grade) << "the sheet's gear data table gives the accuracy class";
    const QStringList first = TableRow("tbStrength", QStringLiteral("Контактное напряжение σH"));

    // z 17/34 takes no shift on the pinion, which is undercut: the strength is refused with the reason.
    const auto step = [&](int y) {
        QTest::mouseClick(Find<QWidget>("sbZ1"), Qt::LeftButton, {}, QPoint(8, y));
        QTest::mouseClick(Find<QWidget>("sbZ2"), Qt::LeftButton, {}, QPoint(8, y));
        QTest::mouseClick(Find<QWidget>("sbZ2"), Qt::LeftButton, {}, QPoint(8, y));
        Click("btRecalculation");
        for (const TShownBox& box : Boxes())
            ADD_FAILURE() << "box: " << box.text.toStdString();
    };
    step(4);
    ASSERT_EQ(calc.z1, 17);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edTorque"))->text(), QStringLiteral("500"));
    EXPECT_EQ(Rows("tbStrength"), 1);
    EXPECT_TRUE(TableRow("tbStrength", QStringLiteral("Расчет на прочность"))
                    .value(2)
                    .contains(QStringLiteral("«подрезание зуба шестерни»")));

    // Back to 16/32: the results are those of the first pair again.
    step(16);
    ASSERT_EQ(calc.z1, 16);
    expectSH(calc);
    EXPECT_EQ(TableRow("tbStrength", QStringLiteral("Контактное напряжение σH")), first);
}

TEST_F(DrawingWindowTest, AWindowOpenedLaterShowsTheLastPair)
{
    Calculate();
    Click("btCoefChoice");
    QTest::mouseClick(Find<QWidget>("sbKoef"), Qt::LeftButton, {}, QPoint(8, 4));
    ASSERT_NE(OpenDrawing(), nullptr);
    EXPECT_EQ(Gear("Число зубьев z"), (QStringList { "16", "32" }));
    EXPECT_EQ(Koef(), QStringLiteral("Масштаб чертежа koef = 5.10"));
    ASSERT_TRUE(Panel()->Sheet().has_value());
    EXPECT_EQ(Panel()->Sheet()->koef, calc.koef);
}

// ---------------------------------------------------------------------------
// "Экспорт…" through the panel's dialog.

using TRun = TProgramRun;

TRun RunTool(const QString& program, const QStringList& args) { return RunProgram(program, args, 60000); }

// The radii of the DXF's circles on `layer`, read back with ezdxf.
QList<double> DxfCircles(const QString& path, const QString& layer)
{
    const TRun run = RunTool(QStringLiteral(GEARMESH_PYTHON3),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, ezdxf\n"
                           "doc = ezdxf.readfile(sys.argv[1])\n"
                           "assert not doc.audit().has_errors\n"
                           "for c in doc.modelspace().query('CIRCLE[layer==\"%1\"]'):\n"
                           "    print(repr(c.dxf.radius))\n")
                .arg(layer),
            path });
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    QList<double> radii;
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
        radii += line.toDouble();
    return radii;
}

class DrawingExportTest : public DrawingWindowTest {
protected:
    void SetUp() override
    {
        DrawingWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        Calculate();
        ASSERT_NE(OpenDrawing(), nullptr);
        ASSERT_TRUE(PanelButton("btExport")->isEnabled());
    }
    // "Экспорт…" answered with `name` in the temporary folder; its full path.
    QString Export(const QString& name)
    {
        const QString path = dir.filePath(name);
        watcher->AnswerFileDialog(path);
        QTest::mouseClick(PanelButton("btExport"), Qt::LeftButton);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(DrawingExportTest, SvgPdfAndDxfReadBackWithTheSheetAndTheRecord)
{
    const QString svg = Export(QStringLiteral("mesh.svg"));
    const QString pdf = Export(QStringLiteral("mesh.pdf"));
    const QString dxf = Export(QStringLiteral("mesh.dxf"));
    EXPECT_TRUE(Boxes().empty());

    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("width")), QStringLiteral("841mm"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("height")), QStringLiteral("594mm"));

    const TRun info = RunTool(QStringLiteral("pdfinfo"), { pdf });
    ASSERT_EQ(info.exitCode, 0) << info.out.toStdString();
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info.out);
    ASSERT_TRUE(size.hasMatch()) << info.out.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 841 * PtPerMm, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 594 * PtPerMm, 1.0);

    // The model in true millimetres: the record's circles of gear 1 (rd ro rn rv rg).
    QList<double> radii = DxfCircles(dxf, QStringLiteral("CIRCLES1"));
    std::sort(radii.begin(), radii.end());
    QList<double> want = { calc.rd1, calc.ro1, calc.rn1, calc.rv1, calc.rg1 };
    std::sort(want.begin(), want.end());
    ASSERT_EQ(radii.size(), want.size());
    for (qsizetype i = 0; i < radii.size(); ++i)
        EXPECT_NEAR(radii[i], want[i], 1e-6) << i;
}

TEST_F(DrawingExportTest, TheDialogProposesANameOfThePairInTheLastFolder)
{
    const QString first = Export(QStringLiteral("first.svg"));
    EXPECT_TRUE(watcher->LastOfferedFile().endsWith(u"/zaceplenie-16x32-m8.pdf")) << watcher->LastOfferedFile().toStdString();
    Export(QStringLiteral("second.pdf"));
    EXPECT_EQ(watcher->LastOfferedFile(), dir.filePath(QStringLiteral("zaceplenie-16x32-m8.pdf")))
        << "in the folder of the last export";
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DrawingExportTest, AFailedExportIsTheGeneralFaultReportWithThePath)
{
    const QString path = Export(QStringLiteral("missing/mesh.pdf"));
    const std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, ProgramName());
    EXPECT_TRUE(boxes[0].text.contains(path)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(u'.')) << boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    // The window goes on: the next export writes.
    EXPECT_TRUE(QFileInfo(Export(QStringLiteral("mesh.dxf"))).size() > 0);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
