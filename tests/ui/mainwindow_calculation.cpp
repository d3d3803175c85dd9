// "Ввод", "Расчет" and what a calculation shows or leaves, driven as a user would.
#include <vector>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"

namespace {

const QStringList kDefaultReport = DefaultReport();

class CalculationTest : public WindowTest {
protected:
    // "Ввод" with the designed name, then "Расчет" with the designed inputs.
    void Calculate()
    {
        Click("btName");
        Click("btCalculation");
    }
    bool Shown(const char* name) { return Find<QWidget>(name)->isVisible(); }
    bool Enabled(const char* name) { return Find<QWidget>(name)->isEnabled(); }
    QWidget* Focus()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->isActiveWindow(); }));
        return QApplication::focusWidget();
    }
    // The one message box the last command showed.
    TShownBox OneBox()
    {
        auto boxes = Boxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? TShownBox {} : boxes.front();
    }
};

TEST_F(CalculationTest, DesignedInputsFillTheWindowAndTheReport)
{
    Calculate();
    EXPECT_EQ(Text("edz1"), "16");
    EXPECT_EQ(Text("edz2"), "32");
    EXPECT_EQ(Text("lbProvu"), "2.00");
    EXPECT_EQ(Text("lbRaschz1"), "16.25");
    EXPECT_EQ(Text("lbksiSum"), "0.3960");
    EXPECT_EQ(Text("edksi1"), "0.198000");
    EXPECT_EQ(Text("edksi2"), "0.198000");
    EXPECT_EQ(Text("lbe1"), "0.19800");
    EXPECT_EQ(Text("lbe2"), "0.05882");
    EXPECT_EQ(Text("edKoef"), "5.00");
    // The designed empty line first, then 15 lines, each with its break.
    EXPECT_EQ(MemoLines(), QStringList { "" } + kDefaultReport + QStringList { "" });
    EXPECT_EQ(calc.z1, 16);
    EXPECT_EQ(calc.z2, 32);
    // A label that grew keeps showing its whole text.
    EXPECT_EQ(Find<QWidget>("lbksiSum")->size(), Find<QWidget>("lbksiSum")->sizeHint());
}

TEST_F(CalculationTest, InputLineCopiesTheTextsAsTyped)
{
    Click("btName");
    Type("edInputaw", " 195.0");
    Type("edInputu", "+2");
    Click("btCalculation");
    EXPECT_EQ(MemoLines().value(3), " aw= 195.0   m=8   u=+2");
    EXPECT_EQ(calc.aw, 195.0);
    EXPECT_EQ(calc.u, 2.0);
}

// A pasted name with a line break is refused by "Ввод" and by "Расчет", the name kept to be mended.
TEST_F(CalculationTest, NameWithAControlCharacterIsRefused)
{
    const QString name = QStringLiteral("Иванов\x01И.И.");
    Find<QLineEdit>("edInputName")->setText(name);
    Click("btName");
    TShownBox box = OneBox();
    EXPECT_EQ(box.text, "Ф.И.О. автора содержит управляющий символ U+0001 (позиция 7): допускается только табуляция");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_FALSE(Shown("gbInputData"));
    EXPECT_EQ(Focus(), Find<QWidget>("edInputName"));
    EXPECT_EQ(Find<QLineEdit>("edInputName")->text(), name);

    Type("edInputName", "Иванов");
    Click("btName");
    ASSERT_TRUE(Shown("gbInputData"));
    Find<QLineEdit>("edInputName")->setText(name);
    const QStringList before = MemoLines();
    Click("btCalculation");
    EXPECT_TRUE(OneBox().text.contains(u"U+0001"));
    EXPECT_EQ(MemoLines(), before) << "nothing written";
}

TEST_F(CalculationTest, NameIsNeededForTheInputGroup)
{
    Type("edInputName", "");
    Click("btName");
    TShownBox box = OneBox();
    EXPECT_EQ(box.text, "Введите Ф.И.О. автора расчета");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.title, ProgramName());
    EXPECT_FALSE(Shown("gbInputData"));
    EXPECT_EQ(Focus(), Find<QWidget>("edInputName"));

    // A name of blanks is a name.
    Type("edInputName", "   ");
    Click("btName");
    EXPECT_TRUE(Shown("gbInputData"));
    EXPECT_EQ(Focus(), Find<QWidget>("edInputaw"));
    EXPECT_EQ(Find<QLineEdit>("edInputaw")->selectedText(), "195");

    // Emptied again: the message, and the input group stays shown.
    Type("edInputName", "");
    Click("btName");
    EXPECT_EQ(OneBox().text, "Введите Ф.И.О. автора расчета");
    EXPECT_TRUE(Shown("gbInputData"));
    EXPECT_EQ(Focus(), Find<QWidget>("edInputName"));

    // "Расчет" still runs and writes the empty name.
    Click("btCalculation");
    EXPECT_EQ(MemoLines().value(1), "Автор расчета   ");
}

TEST_F(CalculationTest, NameCommandAfterCalculationOnlyMovesTheFocus)
{
    Calculate();
    const QStringList report = MemoLines();
    Click("btName");
    EXPECT_EQ(Focus(), Find<QWidget>("edInputaw"));
    EXPECT_EQ(Find<QLineEdit>("edInputaw")->selectedText(), "195");
    EXPECT_EQ(MemoLines(), report);
    EXPECT_TRUE(Shown("gbTempData"));
    EXPECT_FALSE(Enabled("btCalculation"));
}

// A "Расчет" that stops before its end: what it shows and what it leaves.
struct TFailedCalc {
    const char* what;
    const char *aw, *u, *m;
    const char* message;
    QMessageBox::Icon icon;
    QStringList memo; // the memo's lines afterwards
    bool tempShown; // gbTempData
    const char* edksi1; // afterwards; "edksi1" when the shift display did not run
    const char* lbProvu;
    bool coefChoice; // "Выбор" enabled
};

const QStringList kHeader100u0 = {
    "Автор расчета   Автор",
    "------------------исходные данные-------------------",
    " aw=100   m=2   u=0",
    "------------------результаты расчета----------------",
};

// clang-format off
const TFailedCalc kFailedCalcs[] = {
    { "no pair", "100", "3.2", "2", "Не удается подобрать z1 и z2", QMessageBox::NoIcon,
      { "", "" }, false, "edksi1", "111", true },
    { "pair refused", "52", "2", "2", "Не предусмотренное программой условие: z1=17, ksiSum>0!",
      QMessageBox::NoIcon, { "", "" }, false, "edksi1", "111", true },
    // The shift display resets; its change event disables "Выбор".
    { "angle fault", "10", "2", "8", "При выбранных параметрах расчет невозможен!", QMessageBox::NoIcon,
      { "", "" }, false, "0000", "0", false },
    // z1 = z2 = 0 passes the distribution, then 0/0.
    { "z1 of 0", "5", "2", "8", "Invalid floating point operation.", QMessageBox::Critical,
      { "", "" }, false, nullptr, "111", true },
    { "m of 0", "195", "2", "0", "Floating point division by zero.", QMessageBox::Critical,
      { "", "" }, false, "edksi1", "111", true },
    // A fault inside the geometry leaves the header without results.
    { "geometry fault", "100", "0", "2", "Floating point division by zero.", QMessageBox::Critical,
      QStringList { "" } + kHeader100u0 + QStringList { "" }, true, nullptr, nullptr, true },
};
// clang-format on

TEST_F(CalculationTest, FailedCalculationsLeaveTheWindowAsTheyStopped)
{
    for (const TFailedCalc& c : kFailedCalcs) {
        SCOPED_TRACE(c.what);
        form.reset();
        calc = TMeshCalc {};
        form = std::make_unique<TForm1>(calc);
        form->SetRulesWindow(form2.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

        Click("btName");
        Type("edInputaw", c.aw);
        Type("edInputu", c.u);
        Type("edInputm", c.m);
        Click("btCalculation");
        TShownBox box = OneBox();
        EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.title, ProgramName());
        EXPECT_EQ(MemoLines(), c.memo);
        EXPECT_EQ(Shown("gbTempData"), c.tempShown);
        EXPECT_FALSE(Shown("gbScale"));
        EXPECT_TRUE(Shown("gbInputData"));
        EXPECT_TRUE(Enabled("btCalculation"));
        EXPECT_FALSE(Enabled("btSave"));
        EXPECT_FALSE(Enabled("btPrint"));
        EXPECT_EQ(Enabled("btCoefChoice"), c.coefChoice);
        if (c.edksi1) {
            EXPECT_EQ(Text("edksi1"), QString::fromUtf8(c.edksi1));
        }
        if (c.lbProvu) {
            EXPECT_EQ(Text("lbProvu"), QString::fromUtf8(c.lbProvu));
        }
    }
}

TEST_F(CalculationTest, AngleFaultResetsTheShiftDisplay)
{
    Click("btName");
    Type("edInputaw", "10");
    Click("btCalculation");
    EXPECT_EQ(OneBox().text, "При выбранных параметрах расчет невозможен!");
    EXPECT_EQ(Text("lbProvu"), "0");
    for (const char* name : { "edksi1", "edksi2", "lbksiSum", "lbe1", "lbe2" })
        EXPECT_EQ(Text(name), "0000") << name;
    // These keep their texts.
    EXPECT_EQ(Text("lbRaschz1"), "111");
    EXPECT_EQ(Text("edz1"), "0");
    EXPECT_EQ(Text("edz2"), "0");
}

TEST_F(CalculationTest, ZeroToothNumbersAreShownBeforeTheFault)
{
    Click("btName");
    Type("edInputaw", "5");
    Click("btCalculation");
    EXPECT_EQ(OneBox().text, "Invalid floating point operation.");
    EXPECT_EQ(calc.z1, 0);
    EXPECT_EQ(Text("edz1"), "0");
    EXPECT_EQ(Text("edz2"), "0");
    // The shift display ran: edksi1 holds a number now.
    EXPECT_NE(Text("edksi1"), "edksi1");
    EXPECT_EQ(Text("lbRaschz1"), "111");
}

TEST_F(CalculationTest, GeometryFaultRepeatsTheHeaderOnTheNextTry)
{
    Click("btName");
    Type("edInputaw", "100");
    Type("edInputu", "0");
    Type("edInputm", "2");
    Click("btCalculation");
    EXPECT_EQ(OneBox().icon, QMessageBox::Critical);
    Click("btCalculation");
    EXPECT_EQ(OneBox().icon, QMessageBox::Critical);
    EXPECT_EQ(MemoLines(), QStringList { "" } + kHeader100u0 + kHeader100u0 + QStringList { "" });

    // Corrected, the next "Расчет" succeeds below the two headers.
    Type("edInputaw", "195");
    Type("edInputu", "2");
    Type("edInputm", "8");
    Click("btCalculation");
    EXPECT_EQ(MemoLines().size(), 1 + 4 + 4 + 15 + 1);
    EXPECT_FALSE(Enabled("btCalculation"));
    EXPECT_TRUE(Shown("gbScale"));
}

TEST_F(CalculationTest, ReportGoesAfterWhatTheUserTyped)
{
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    // A note typed at the start of the memo stays there.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClicks(memo, "Note");
    Calculate();
    EXPECT_EQ(MemoLines(), QStringList { "Note" } + kDefaultReport + QStringList { "" });

    // With the last line break removed, the next lines start on a line of
    // their own and no break follows them.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, " (checked)");
    Click("btNewCalc");
    EXPECT_EQ(memo->toPlainText(), "");
    Type("edInputName", "Автор");
    Click("btName");
    Type("edInputu", "0");
    Type("edInputaw", "100");
    Type("edInputm", "2");
    Click("btCalculation"); // fails in the geometry, after the header
    EXPECT_EQ(OneBox().icon, QMessageBox::Critical);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, " (checked)");
    Click("btCalculation");
    EXPECT_EQ(OneBox().icon, QMessageBox::Critical);
    QStringList expected = kHeader100u0 + kHeader100u0;
    expected[3] += " (checked)";
    EXPECT_EQ(MemoLines(), expected);
    EXPECT_FALSE(memo->toPlainText().endsWith(u'\n'));
}

TEST_F(CalculationTest, NewCalculationReturnsToTheFirstState)
{
    Calculate();
    calc.koef = 7.0;
    Type("edksi1", "0.25");
    Click("btNewCalc");

    EXPECT_EQ(Find<QPlainTextEdit>("mmOutPut")->toPlainText(), "");
    EXPECT_EQ(Text("edInputName"), "");
    EXPECT_EQ(Focus(), Find<QWidget>("edInputName"));
    EXPECT_FALSE(Shown("gbInputData"));
    EXPECT_FALSE(Shown("gbTempData"));
    EXPECT_FALSE(Shown("gbScale"));
    EXPECT_TRUE(Enabled("btCalculation"));
    EXPECT_TRUE(Enabled("btCoefChoice"));
    EXPECT_FALSE(Enabled("btSave"));
    EXPECT_FALSE(Enabled("btPrint"));
    // The record, the fields and the labels keep their values.
    EXPECT_EQ(calc.z1, 16);
    EXPECT_EQ(calc.koef, 7.0);
    EXPECT_EQ(Text("edksi1"), "0.25");
    EXPECT_EQ(Text("edksi2"), "0.1460");
    EXPECT_EQ(Text("lbProvu"), "2.00");
    EXPECT_EQ(Text("edInputaw"), "195");

    // The next report begins with its author line.
    Type("edInputName", "Иванов");
    Click("btName");
    EXPECT_EQ(Text("edInputu"), "2");
    Click("btCalculation");
    QStringList expected = kDefaultReport;
    expected[0] = "Автор расчета   Иванов";
    EXPECT_EQ(MemoLines(), expected + QStringList { "" });
    EXPECT_EQ(Text("edKoef"), "5.00");
}

} // namespace

namespace {

// A window that draws the pair follows the window's signal.
TEST_F(CalculationTest, GeometrySignalFollowsTheLastCalculationAndTheScale)
{
    std::vector<const TMeshCalc*> told;
    std::vector<TMeshCalc> values;
    QObject::connect(form.get(), &TForm1::geometryChanged, [&](const TMeshCalc* g) {
        told.push_back(g);
        if (g)
            values.push_back(*g);
    });
    Calculate();
    ASSERT_FALSE(told.empty());
    ASSERT_NE(told.back(), nullptr);
    EXPECT_EQ(values.back().z1, 16);
    EXPECT_EQ(values.back().rd2, 128.0);
    EXPECT_EQ(values.back().koef, 5.0);
    EXPECT_EQ(told.back(), &*form->Workflow().Geometry());

    // A step does not move the drawing; a step of the scale does.
    const std::size_t afterCalc = told.size();
    QTest::mouseClick(Find<QWidget>("sbZ1"), Qt::LeftButton, {}, QPoint(8, 4));
    EXPECT_EQ(told.size(), afterCalc);
    QTest::mouseClick(Find<QWidget>("sbKoef"), Qt::LeftButton, {}, QPoint(8, 4));
    ASSERT_EQ(told.size(), afterCalc + 1);
    EXPECT_EQ(values.back().koef, calc.koef);
    EXPECT_EQ(values.back().z1, 16);

    Click("btNewCalc");
    EXPECT_EQ(told.back(), nullptr);
}

} // namespace
