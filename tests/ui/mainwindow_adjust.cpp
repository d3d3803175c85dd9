// Tooth-number steps, "Перерасчет" and the drawing scale, driven as a user would.
#include <climits>
#include <functional>

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "SpinButton.h"
#include "UiTestSupport.h"

namespace {

// The shift display and the tooth numbers as the window shows them.
const char* const Shown[]
    = { "edz1", "edz2", "lbProvu", "lbRaschz1", "edksi1", "edksi2", "lbksiSum", "lbe1", "lbe2" };

class AdjustTest : public WindowTest {
protected:
    // "Ввод" and "Расчет", with other inputs when given; expects success.
    void Calculate(const char* aw = nullptr, const char* u = nullptr, const char* m = nullptr)
    {
        // "Ввод" comes first because it shows the input group: Type() does nothing, without a
        // failure, on a field that is hidden or disabled.
        Click("btName");
        if (aw)
            Type("edInputaw", QString::fromLatin1(aw));
        if (u)
            Type("edInputu", QString::fromLatin1(u));
        if (m)
            Type("edInputm", QString::fromLatin1(m));
        Click("btCalculation");
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(form->gbScale->isVisible()) << "the calculation did not succeed";
    }

    // Clicks an arrow of a spin button `times` times, pressed and released on that half.
    void Spin(const char* name, bool up, int times = 1)
    {
        auto* spin = Find<TSpinButton>(name);
        if (!spin)
            return;
        // The point is the middle of the upper or the lower half: with a height of 20, y is 5 for
        // up and 15 for down.
        const QPoint at(spin->width() / 2, up ? spin->height() / 4 : spin->height() * 3 / 4);
        for (int i = 0; i < times; ++i) {
            QTest::mousePress(spin, Qt::LeftButton, {}, at);
            QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
        }
    }

    // Exactly one box was shown, with this text and icon.
    void ExpectBox(const QString& text, QMessageBox::Icon icon)
    {
        // Boxes() empties the watcher's list, so a box checked here is not reported again by
        // TearDown. A box left over from an earlier action would make the count 2 and fail here.
        const std::vector<TShownBox> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].icon, icon);
        EXPECT_EQ(boxes[0].title, ProgramName());
    }
    void ExpectFault(const QString& text) { ExpectBox(text, QMessageBox::Critical); }
    void ExpectMessage(const QString& text) { ExpectBox(text, QMessageBox::NoIcon); }

    // The texts come in the order of Shown, and a test may pick one by its index: index 4 is
    // edksi1.
    QStringList ShownTexts()
    {
        QStringList texts;
        for (const char* name : Shown)
            texts << Text(name);
        return texts;
    }

    // The report's lines without the break after the last one.
    QStringList Report()
    {
        QStringList lines = MemoLines();
        // A text that ends in a line break splits into one empty string too many. Just that one is
        // dropped, so the line counts in the tests are exact.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList LastLines(int n)
    {
        const QStringList lines = Report();
        return lines.mid(lines.size() - n);
    }
};

// ---- Tooth-number steps and "Перерасчет" ----

TEST_F(AdjustTest, StepOfZ1BreaksTheRatioUntilTwoStepsOfZ2RestoreIt)
{
    Calculate();
    const int reportLines = Report().size();

    // From the pair 16 and 32 the ratio goes 32/17 = 1.88, then 33/17 = 1.94, then 34/17 = 2.00,
    // which is the given u again.
    Spin("sbZ1", true);
    EXPECT_EQ(Text("edz1"), "17");
    EXPECT_EQ(Text("lbProvu"), "1.88");
    EXPECT_EQ(calc.z1, 17);
    ExpectState(5);

    // The ratio is checked before anything is written: a refusal leaves not even the marker in the
    // report.
    Click("btRecalculation");
    ExpectMessage(WrongU);
    EXPECT_EQ(Report().size(), reportLines);
    ExpectState(5);

    Spin("sbZ2", true);
    EXPECT_EQ(Text("edz2"), "33");
    EXPECT_EQ(Text("lbProvu"), "1.94");
    Spin("sbZ2", true);
    EXPECT_EQ(Text("edz2"), "34");
    EXPECT_EQ(Text("lbProvu"), "2.00");
    EXPECT_EQ(Report().size(), reportLines) << "steps append nothing";

    Click("btRecalculation");
    const QStringList added = Report().mid(reportLines);
    // One recalculation appends 12 lines: the marker and 11 lines of results, which begin with the
    // tooth numbers.
    ASSERT_EQ(added.size(), 12);
    EXPECT_EQ(added[0], Marker);
    EXPECT_EQ(added[1], " z1=17   z2=34");
    ExpectState(3);
}

TEST_F(AdjustTest, StepAndStepBackReturnToTheFirstPair)
{
    struct Case {
        const char* spin;
        bool firstUp;
    };
    for (const Case c :
        { Case { "sbZ1", true }, Case { "sbZ1", false }, Case { "sbZ2", true }, Case { "sbZ2", false } }) {
        SCOPED_TRACE(testing::Message() << c.spin << (c.firstUp ? " up, down" : " down, up"));
        Click("btNewCalc");
        Type("edInputName", QStringLiteral("Автор"));
        Calculate();
        // Report and displays are taken anew in each round, after its own calculation, so the
        // comparisons below do not depend on the rounds before.
        const QStringList report = Report();
        const QStringList shown = ShownTexts();

        Spin(c.spin, c.firstUp);
        // Without this check the test would also pass if the arrows did nothing, since the texts
        // after both steps equal those before.
        EXPECT_NE(ShownTexts(), shown) << "the distribution ran for the other pair";
        Spin(c.spin, !c.firstUp);
        EXPECT_EQ(ShownTexts(), shown);
        EXPECT_EQ(calc.z1, 16);
        EXPECT_EQ(calc.z2, 32);
        EXPECT_EQ(Report(), report);
        // The state tells that a step was made, not that the values differ: the pair is 16 and 32
        // again, yet the window counts as changed.
        ExpectState(5);

        Click("btRecalculation");
        EXPECT_EQ(Report().size(), report.size() + 12);
        ExpectState(3);
    }
}

TEST_F(AdjustTest, RecalculationWithUnchangedValuesRepeatsTheBlockEachPress)
{
    Calculate();
    const QStringList results = LastLines(11);

    Click("btRecalculation");
    Click("btRecalculation");
    // Two presses give 2 x 12 lines: markers at 0 and 12, results at 1 to 11 and at 13 to 23.
    const QStringList added = LastLines(24);
    EXPECT_EQ(added[0], Marker);
    EXPECT_EQ(added.mid(1, 11), results) << "shown 0.198000 reads back as the stored 0.198";
    EXPECT_EQ(added[12], Marker);
    EXPECT_EQ(added.mid(13, 11), results);
    EXPECT_EQ(Report().size(), 16 + 24);
    ExpectState(3);
}

TEST_F(AdjustTest, RecalculationComputesWithTheShiftAsShownNotAsStored)
{
    // ksi2 -1.17309 shows as -1.173100; the recalculation uses -1.1731.
    Calculate("100", "2.5", "2");
    EXPECT_EQ(Text("edksi1"), "-0.764710");
    EXPECT_EQ(Text("edksi2"), "-1.173100");
    // This block was computed with the unrounded shifts. Only the last digit of invAlfg1 tells it
    // from the next one, 0.0076825 against 0.0076826; the ksi line is printed too coarsely to show
    // the difference.
    const QStringList first = LastLines(11);
    EXPECT_EQ(first[2], " invAlfsb=0.0014704   invAlfg1=0.0076825   invAlfg2=0.0083374");

    Click("btRecalculation");
    // Exact comparison is right here: the record holds what the shown text reads back as, the same
    // double as the literal.
    EXPECT_EQ(calc.ksi1, -0.76471);
    EXPECT_EQ(calc.ksi2, -1.1731);
    const QStringList again = LastLines(11);
    EXPECT_EQ(again[2], " invAlfsb=0.0014704   invAlfg1=0.0076826   invAlfg2=0.0083374");
    EXPECT_EQ(again[3], " ksiSum=-1.938   ksi1=-0.7647   ksi2=-1.173");
}

TEST_F(AdjustTest, RecalculationWithATypedKsi1UsesTheKsi2ShownBesideIt)
{
    Calculate();
    // Typing ksi1 redistributes the sum at once: 0.396 - 0.25 = 0.146, shown with four decimals.
    Type("edksi1", QStringLiteral("0.25"));
    EXPECT_EQ(Text("edksi2"), "0.1460");
    ExpectState(5);

    Click("btRecalculation");
    EXPECT_EQ(calc.ksi1, 0.25);
    // The value comes from the text beside it, so it is exactly 0.146 and carries no rounding
    // error of a subtraction.
    EXPECT_EQ(calc.ksi2, 0.146);
    const QStringList block = LastLines(12);
    EXPECT_EQ(block[0], Marker);
    EXPECT_EQ(block[4], " ksiSum=0.396   ksi1=0.25   ksi2=0.146");
    EXPECT_EQ(Text("edksi1"), "0.25") << "the recalculation does not redistribute";
    ExpectState(3);
}

TEST_F(AdjustTest, RecalculationWithAKsi1ThatIsNoNumberShowsTheMessageAndAppendsNothing)
{
    Calculate();
    const QStringList report = Report();
    // The tests run in the C locale, where the separator is a point, so a comma makes the text no
    // number.
    Type("edksi1", QStringLiteral("0,2"));
    EXPECT_EQ(Text("edksi2"), "?????");

    Click("btRecalculation");
    ExpectMessage(QStringLiteral("Ошибочная запись числа \"0,2\""));
    // The field is focused with its text selected, so the user can type over the mistake. The
    // record still has 0.198, as the reading failed before anything was stored.
    EXPECT_TRUE(form->edksi1->hasFocus());
    EXPECT_EQ(form->edksi1->selectedText(), "0,2");
    EXPECT_EQ(calc.ksi1, 0.198);
    EXPECT_EQ(Report(), report);
    ExpectState(5);
}

TEST_F(AdjustTest, GeometryFaultInRecalculationLeavesTheMarkerWithoutResults)
{
    Calculate();
    const int reportLines = Report().size();
    // Typing 5 raises no fault yet: ksi2 is simply 0.396 - 5 = -4.604. Only the geometry of the
    // recalculation cannot work with it.
    Type("edksi1", QStringLiteral("5"));
    EXPECT_EQ(Text("edksi2"), "-4.6040");

    Click("btRecalculation");
    ExpectFault(InvalidOp);
    // The order inside "Перерасчет" shows here: the shifts are read and stored, the marker is
    // written, and then the geometry faults. So the marker stays and the record has the new
    // values.
    EXPECT_EQ(Report().size(), reportLines + 1);
    EXPECT_EQ(Report().back(), Marker);
    EXPECT_EQ(calc.ksi1, 5.0);
    EXPECT_EQ(calc.ksi2, -4.604);
    ExpectState(5);
}

TEST_F(AdjustTest, StepToZ1ZeroFaultsKeepingTheTextsAndStepsGoOnToNegativeNumbers)
{
    Calculate();
    // Fifteen steps down from 16 end at 1, the last number before the division by zero, with the
    // ratio 32/1.
    Spin("sbZ1", false, 15);
    EXPECT_EQ(Text("edz1"), "1");
    EXPECT_EQ(Text("lbProvu"), "32.00");
    const QStringList shown = ShownTexts();
    const QStringList report = Report();

    Spin("sbZ1", false);
    ExpectFault(ZeroDivide);
    EXPECT_EQ(calc.z1, 0) << "the record keeps the new number";
    EXPECT_EQ(ShownTexts(), shown);
    ExpectState(5);

    // z1 is still 0, so this step faults as well. The record moves on to 33 while edz2 keeps 32,
    // and from here on text and record differ.
    Spin("sbZ2", true);
    ExpectFault(ZeroDivide);
    EXPECT_EQ(calc.z2, 33);
    EXPECT_EQ(Text("edz2"), "32");

    // The ratio faults before the marker is written, so the report stays as it was, unlike after a
    // fault in the geometry.
    Click("btRecalculation");
    ExpectFault(ZeroDivide);
    EXPECT_EQ(Report(), report);

    Spin("sbZ1", false);
    EXPECT_EQ(calc.z1, -1);
    EXPECT_EQ(Text("edz1"), "-1");
    // The ratio is taken from the record, 33/-1, and not from the 32 that edz2 still shows.
    EXPECT_EQ(Text("lbProvu"), "-33.00");
    EXPECT_EQ(Text("edz2"), "32") << "a step of z1 does not rewrite edz2";
    EXPECT_NE(Text("edksi1"), shown[4]) << "the distribution ran for z1 = -1";
    EXPECT_EQ(Report(), report);
    ExpectState(5);
}

TEST_F(AdjustTest, HeldArrowStopsRepeatingAtAFaultingStep)
{
    Calculate();
    // Stopping at 2 leaves one good repeat, to 1, before the one that faults at 0.
    Spin("sbZ1", false, 14);
    ASSERT_EQ(calc.z1, 2);
    auto* spin = Find<TSpinButton>("sbZ1");
    const QPoint down(spin->width() / 2, spin->height() * 3 / 4);

    QTest::mousePress(spin, Qt::LeftButton, {}, down);
    spin->RepeatTimeout(); // the clock of the repeat, driven here
    EXPECT_EQ(calc.z1, 1);
    EXPECT_EQ(spin->RepeatInterval(), TSpinButton::RepeatPause);
    spin->RepeatTimeout();
    ExpectFault(ZeroDivide);
    EXPECT_EQ(calc.z1, 0);
    EXPECT_EQ(spin->RepeatInterval(), 0) << "the fault stops the repeat";
    // A late tick of the clock and the release of the button must both do nothing once the repeat
    // was stopped.
    spin->RepeatTimeout();
    QTest::mouseRelease(spin, Qt::LeftButton, {}, down);
    EXPECT_EQ(calc.z1, 0) << "no step after the fault, not even on release";
    EXPECT_EQ(Text("edz1"), "1");
}

TEST_F(AdjustTest, RefusedStepDisablesRecalculationUntilAStepSucceeds)
{
    Calculate();
    // Up to z1 = 19 the distribution still works, and "Перерасчет" stays enabled.
    Spin("sbZ1", true, 3);
    ExpectState(5, true);

    Spin("sbZ1", true); // z1 = 20: no working pressure angle
    ExpectMessage(Impossible);
    EXPECT_EQ(Text("edz1"), "20");
    EXPECT_EQ(Text("lbProvu"), "0");
    for (const char* name : { "edksi1", "edksi2", "lbksiSum", "lbe1", "lbe2" })
        EXPECT_EQ(Text(name), "0000") << name;
    ExpectState(5, false);

    // Neither "Новый" nor a successful "Расчет" enables "Перерасчет" again; only a step that
    // succeeds does, here from 16 to 17.
    Click("btNewCalc");
    ExpectState(1, false);
    Type("edInputName", QStringLiteral("Автор"));
    Calculate();
    ExpectState(3, false);

    Spin("sbZ1", true);
    ExpectState(5, true);
}

TEST_F(AdjustTest, ToothNumbersWrapLikeAMachineInt)
{
    Calculate();
    // The limit is out of reach by clicking, so the record is set directly. The step counts from
    // the record, not from the text in edz1.
    calc.z1 = INT_MAX;
    Spin("sbZ1", true);
    Boxes(); // whatever the distribution makes of that pair
    EXPECT_EQ(calc.z1, INT_MIN);
    EXPECT_EQ(Text("edz1"), "-2147483648");
    Spin("sbZ1", false);
    Boxes();
    EXPECT_EQ(calc.z1, INT_MAX);
    EXPECT_EQ(Text("edz1"), "2147483647");
}

TEST_F(AdjustTest, EveryCommandLeavesTheWindowInItsState)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        int state;
    };
    // The steps run in one window, each from the state the one before left, so their order
    // matters. Steps of koef keep the state, and "Перерасчет" leads to 3 even when the scaled
    // block was shown before.
    const Step steps[] = {
        { "start", [] {}, 1 },
        { "Ввод", [this] { Click("btName"); }, 2 },
        { "Расчет", [this] { Click("btCalculation"); }, 3 },
        { "Выбор", [this] { Click("btCoefChoice"); }, 4 },
        { "koef up", [this] { Spin("sbKoef", true); }, 4 },
        { "koef down", [this] { Spin("sbKoef", false); }, 4 },
        { "z2 up", [this] { Spin("sbZ2", true); }, 5 },
        { "z2 down", [this] { Spin("sbZ2", false); }, 5 },
        { "koef step in state 5", [this] { Spin("sbKoef", true); }, 5 },
        { "Перерасчет", [this] { Click("btRecalculation"); }, 3 },
        { "Перерасчет again", [this] { Click("btRecalculation"); }, 3 },
        { "Выбор", [this] { Click("btCoefChoice"); }, 4 },
        { "typing ksi1", [this] { Type("edksi1", QStringLiteral("0.2")); }, 5 },
        { "Перерасчет", [this] { Click("btRecalculation"); }, 3 },
        { "z1 up", [this] { Spin("sbZ1", true); }, 5 },
        { "Перерасчет refused",
            [this] {
                // With z1 = 17 the ratio is 1.88 and the press is refused. The box is taken within
                // the step, or TearDown would report it as unexpected.
                Click("btRecalculation");
                ExpectMessage(WrongU);
            },
            5 },
        { "z1 down", [this] { Spin("sbZ1", false); }, 5 },
        { "Новый", [this] { Click("btNewCalc"); }, 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ExpectState(s.state);
    }
}

// ---- The drawing scale ----

TEST_F(AdjustTest, KoefStepsAccumulateInTheStoredDouble)
{
    struct Case {
        int ups, downs;
        const char* koefText;
        const char* awText;
        double koef; // 0: only its sign and size are checked
    };
    // 0.1 has no exact binary form, so the stored sum drifts: three ups give 5.299999999999999,
    // while the display rounds to 5.30 and shows aw as 5.3 x 195 = 1033.50.
    const Case cases[] = {
        { 0, 0, "5.00", "975.00", 5.0 },
        { 1, 0, "5.10", "994.50", 5.1 },
        { 3, 0, "5.30", "1033.50", 5.299999999999999 },
        { 10, 0, "6.00", "1170.00", 5.9999999999999964 },
        { 0, 50, "0.00", "0.00", 0.0 },
        { 0, 51, "-0.10", "-19.50", -0.09999999999999896 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ups << " up, " << c.downs << " down");
        // Every new calculation starts again from 5.
        Click("btNewCalc");
        Type("edInputName", QStringLiteral("Автор"));
        Calculate();
        const QStringList report = Report();
        Spin("sbKoef", true, c.ups);
        Spin("sbKoef", false, c.downs);
        EXPECT_EQ(Text("edKoef"), c.koefText);
        EXPECT_EQ(Text("lbKoefaw"), c.awText);
        if (c.koef != 0.0) {
            EXPECT_EQ(calc.koef, c.koef);
        } else {
            // Fifty downs do not reach zero but leave a tiny positive rest, which is why the text
            // is "0.00" without a minus sign.
            EXPECT_NEAR(calc.koef, 1.03e-15, 0.01e-15);
        }
        EXPECT_EQ(Report(), report);
        ExpectState(3);
    }
}

TEST_F(AdjustTest, ChoiceAfterTenUpsComputesWithExactlySix)
{
    Calculate();
    Spin("sbKoef", true, 10);
    Click("btCoefChoice");
    // Ten steps had stored 5.9999999999999964. "Выбор" reads the shown "6.00" back and so puts
    // exactly 6 into the record.
    EXPECT_EQ(calc.koef, 6.0);
    const QStringList block = LastLines(10);
    EXPECT_EQ(block[1], "   koef=6.00   aw=1170.00");
    EXPECT_EQ(block[3], " t=150.8");
    ExpectState(4);

    // Later steps start from the value read back.
    const QStringList report = Report();
    Spin("sbKoef", true);
    EXPECT_DOUBLE_EQ(calc.koef, 6.1);
    EXPECT_EQ(Text("edKoef"), "6.10");
    EXPECT_EQ(Text("lbKoefaw"), "1189.50");
    EXPECT_EQ(Report(), report) << "a step changes the displays only";
    ExpectState(4);
}

TEST_F(AdjustTest, ChoiceAppendsTheScaledBlockOnEveryPress)
{
    const QStringList scaled = DefaultScaledBlock();
    Calculate();
    Click("btCoefChoice");
    EXPECT_EQ(Report().size(), 16 + 10);
    EXPECT_EQ(LastLines(10), scaled);
    ExpectState(4);
    Click("btCoefChoice");
    // The second press appends a whole block again and replaces nothing: 16 + 2 x 10 lines.
    EXPECT_EQ(Report().size(), 16 + 20);
    EXPECT_EQ(LastLines(20), scaled + scaled);
    ExpectState(4);
}

TEST_F(AdjustTest, ZeroAndNegativeKoefAreUsedWithoutAMessage)
{
    Calculate();
    // The stored rest of about 1e-15 shows as "0.00", and "Выбор" reads that back as a true zero.
    Spin("sbKoef", false, 50);
    Click("btCoefChoice");
    EXPECT_EQ(calc.koef, 0.0);
    const QStringList zero = LastLines(10);
    EXPECT_EQ(zero[1], "   koef=0.00   aw=0.00");
    EXPECT_EQ(zero[3], " t=0");
    EXPECT_EQ(zero[9], " rn1tan=0.00   rn2tan=0.00");
    // In floating point, zero times a negative number is a negative zero; no value of the block
    // may be printed with that minus sign.
    for (const QString& line : zero.mid(1))
        EXPECT_FALSE(line.contains(QStringLiteral("=-"))) << line.toStdString();

    Spin("sbKoef", false);
    Click("btCoefChoice");
    EXPECT_EQ(calc.koef, -0.1);
    EXPECT_EQ(LastLines(10)[1], "   koef=-0.10   aw=-19.50");
    ExpectState(4);
}

// Puts the C locale back, and tells the window, when a test ends.
class LocaleGuard {
public:
    // The window must outlive the guard. A guard local to a test does not outlast it, as TearDown
    // destroys the window later.
    explicit LocaleGuard(QWidget* form)
        : form_(form)
    {
    }
    // The default locale belongs to the whole process. Restoring it in the destructor also covers
    // a test that an assertion ends early.
    ~LocaleGuard() { Switch(form_, QLocale::c()); }
    static void Switch(QWidget* form, const QLocale& locale)
    {
        // The new default is set before the event is sent, so a handler that asks for the locale
        // gets the new one. Setting it does not notify a window by itself.
        QLocale::setDefault(locale);
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(form, &change);
    }

private:
    QWidget* form_;
};

TEST_F(AdjustTest, ChoiceAfterTheSeparatorChangedFailsAndLosesNothing)
{
    LocaleGuard restore(form.get());
    Calculate();
    Spin("sbKoef", true, 3);
    Click("btCoefChoice");
    EXPECT_EQ(calc.koef, 5.3);
    Spin("sbKoef", true);
    EXPECT_EQ(Text("edKoef"), "5.40");
    const double koef = calc.koef;
    const QStringList report = Report();

    // The switch does not rewrite the text already shown: edKoef still has "5.40", which is no
    // number with a decimal comma.
    LocaleGuard::Switch(form.get(), QLocale(QLocale::German, QLocale::Germany));
    Click("btCoefChoice");
    ExpectFault(QStringLiteral("Ошибочная запись числа \"5.40\""));
    EXPECT_EQ(calc.koef, koef);
    EXPECT_EQ(Report(), report);
    ExpectState(4);

    // The next step writes with the new separator, and it reads back.
    Spin("sbKoef", true);
    // The step counts from the stored double, not from the unreadable text: 5.4 + 0.1 is written
    // as "5,50", and aw as 5.5 x 195 = 1072,50.
    EXPECT_EQ(Text("edKoef"), "5,50");
    EXPECT_EQ(Text("lbKoefaw"), "1072,50");
    Click("btCoefChoice");
    EXPECT_EQ(calc.koef, 5.5);
    EXPECT_EQ(LastLines(10)[1], "   koef=5,50   aw=1072,50");
}

} // namespace
