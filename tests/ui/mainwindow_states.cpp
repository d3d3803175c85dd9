// The window's states and their transitions, the default button, "Таблица" and "Выход".
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "UiTestSupport.h"

namespace {

// The expected flags of the five states: 1 asks for the name, 2 takes the inputs, 3 follows a
// calculation, 4 follows "Выбор", and 5 follows an edit of ksi1 that has not been recalculated.
// Tests compare the whole set at once, so a single wrong button fails them.
const TFlags kAuthor = StateFlags(1);
const TFlags kInput = StateFlags(2);
const TFlags kCalculated = StateFlags(3);
const TFlags kScaled = StateFlags(4);
const TFlags kChanged = StateFlags(5);

class StatesTest : public WindowTest {
protected:
    // Goes from state 1 to state 3 with the designed inputs. It checks nothing itself, so a caller
    // that depends on the state must check it.
    void Calculate()
    {
        Click("btName");
        Click("btCalculation");
    }
    void Press(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        focus->setFocus(Qt::TabFocusReason);
        // A hidden or disabled widget does not take the focus, and keyClick would still send it
        // the key. The check keeps a test from passing on a key press no user could make.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, key, modifiers);
    }
};

TEST_F(StatesTest, CommandsMoveBetweenTheStates)
{
    // One row of the walk: a command, the flags expected after it and the number of message boxes
    // it shows. Rows are not independent, since each starts from the state the one before it left;
    // a new row must fit both neighbours.
    struct TStep {
        const char* what;
        std::function<void()> act;
        TFlags after;
        int boxes;
    };
    // Refused commands leave the state as it was, and repeating "Ввод" or "Выбор" does too.
    // "Перерасчет" leads from 5 back to 3, not to 4, so "Выбор" is needed again before state 4.
    // "Новый" is tried from 4, 2 and 5 and leads to 1 each time; the name is typed again after it
    // where the walk goes on.
    const TStep steps[] = {
        { "start", [] {}, kAuthor, 0 },
        { "Ввод, empty name",
            [this] {
                Type("edInputName", "");
                Click("btName");
            },
            kAuthor, 1 },
        { "Ввод",
            [this] {
                Type("edInputName", "Автор");
                Click("btName");
            },
            kInput, 0 },
        { "Ввод again", [this] { Click("btName"); }, kInput, 0 },
        { "Расчет refused",
            [this] {
                Type("edInputu", "3.2");
                Click("btCalculation");
            },
            kInput, 1 },
        { "Расчет",
            [this] {
                // Puts back a valid value, because the refused "3.2" is still in the field.
                Type("edInputu", "2");
                Click("btCalculation");
            },
            kCalculated, 0 },
        { "Ввод in state 3", [this] { Click("btName"); }, kCalculated, 0 },
        { "Таблица", [this] { Click("dtTabel"); }, kCalculated, 0 },
        { "Выбор", [this] { Click("btCoefChoice"); }, kScaled, 0 },
        { "Выбор again", [this] { Click("btCoefChoice"); }, kScaled, 0 },
        { "ksi1 edited", [this] { Type("edksi1", "0.2"); }, kChanged, 0 },
        { "Перерасчет", [this] { Click("btRecalculation"); }, kCalculated, 0 },
        { "Выбор", [this] { Click("btCoefChoice"); }, kScaled, 0 },
        { "Новый from 4", [this] { Click("btNewCalc"); }, kAuthor, 0 },
        { "Ввод",
            [this] {
                Type("edInputName", "Автор");
                Click("btName");
            },
            kInput, 0 },
        { "Новый from 2", [this] { Click("btNewCalc"); }, kAuthor, 0 },
        { "Ввод",
            [this] {
                Type("edInputName", "Автор");
                Click("btName");
            },
            kInput, 0 },
        { "Расчет", [this] { Click("btCalculation"); }, kCalculated, 0 },
        { "ksi1 edited", [this] { Type("edksi1", "x"); }, kChanged, 0 },
        { "Новый from 5", [this] { Click("btNewCalc"); }, kAuthor, 0 },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Flags(), step.after);
        // Boxes() yields what was shown since the previous row, so the counts do not add up over
        // the walk.
        EXPECT_EQ(Boxes().size(), size_t(step.boxes));
    }
}

TEST_F(StatesTest, RefusalWithTheAngleFaultDisablesChoiceUntilTheNextCalculation)
{
    Click("btName");
    Type("edInputaw", "10");
    Click("btCalculation");
    EXPECT_EQ(Boxes().size(), 1u);
    // A refusal normally leaves the flags of state 2; this one differs from them in a single flag,
    // so the expected set is made from kInput.
    TFlags refused = kInput;
    refused.choice = false; // the change of edksi1 to "0000" disabled it
    EXPECT_EQ(Flags(), refused);
    Type("edInputaw", "195");
    Click("btCalculation");
    // The next good calculation turns the choice on again, with no "Новый" needed.
    EXPECT_EQ(Flags(), kCalculated);
    Click("btNewCalc");
    EXPECT_EQ(Flags(), kAuthor);
}

TEST_F(StatesTest, EnterClicksCalculationOnlyWhereItCan)
{
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    // Counts the empty string after the last break too: the memo starts as one empty line, "\n",
    // which makes 2. An unchanged count shows that Enter ran no calculation.
    const auto lines = [this] { return MemoLines().size(); };

    // State 1: "Расчет" is hidden; Enter in the name is "Ввод" (mainwindow_keys.cpp).
    Press(Find<QWidget>("edInputName"), Qt::Key_Return);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(Flags(), kInput);

    // State 2: a focused button takes Enter itself.
    Press(Find<QWidget>("btName"), Qt::Key_Return);
    EXPECT_EQ(Flags(), kInput);
    // "Ввод" ran again, as the focus moved to the first input; "Расчет" would have added lines.
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("edInputaw"));
    EXPECT_EQ(lines(), 2);

    // With a modifier other than the keypad flag nothing happens; the memo takes Enter itself.
    Press(Find<QWidget>("edInputaw"), Qt::Key_Return, Qt::ControlModifier);
    Press(Find<QWidget>("edInputu"), Qt::Key_Enter, Qt::ShiftModifier);
    Press(memo, Qt::Key_Return);
    // One break was there from the start and the memo's own Enter added the second. The two
    // presses with modifiers left no trace.
    EXPECT_EQ(memo->toPlainText(), "\n\n");
    EXPECT_EQ(Flags(), kInput);

    // In an edit field Enter runs "Расчет", the keypad's Enter as well.
    Press(Find<QWidget>("edInputm"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Flags(), kCalculated);
    const int afterOne = lines();
    // Three lines were there after the Enter in the memo, and the calculation adds 15.
    EXPECT_EQ(afterOne, 3 + 15);

    // State 3: "Расчет" is disabled.
    Press(Find<QWidget>("edksi1"), Qt::Key_Return);
    Press(Find<QWidget>("edInputName"), Qt::Key_Return);
    Press(Find<QWidget>("edKoef"), Qt::Key_Return);
    EXPECT_EQ(lines(), afterOne);
    EXPECT_EQ(Flags(), kCalculated);
    // A focused button of the window clicks itself.
    Press(Find<QWidget>("dtTabel"), Qt::Key_Return);
    EXPECT_TRUE(form2->isVisible());
    // The focus widget belongs to the active window, so the rules window is put away before Press
    // checks the focus in the main one again.
    form2->hide();

    // States 4 and 5: still nothing.
    Click("btCoefChoice");
    Press(Find<QWidget>("edInputaw"), Qt::Key_Return);
    EXPECT_EQ(Flags(), kScaled);
    Type("edksi1", "0.2");
    Press(Find<QWidget>("edksi1"), Qt::Key_Return);
    EXPECT_EQ(Flags(), kChanged);
    // "Выбор" added the 10 lines; neither Enter in states 4 and 5 added any.
    EXPECT_EQ(lines(), afterOne + 10);

    // After "Новый" and "Ввод", Enter in the name field runs it again.
    Click("btNewCalc");
    Type("edInputName", "Автор");
    Click("btName");
    Press(Find<QWidget>("edInputName"), Qt::Key_Return);
    EXPECT_EQ(Flags(), kCalculated);
    // "Новый" emptied the memo, so these are the 15 lines of one calculation and the empty string
    // after the last break.
    EXPECT_EQ(lines(), 16);
}

TEST_F(StatesTest, RulesWindowIsShownOnceAndKeepsWhereTheUserLeftIt)
{
    Calculate();
    Click("dtTabel");
    // Position and size are reliable once the window system has shown the window, so the test
    // waits for that before reading them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->pos(), QPoint(543, 112));

    // The user moves and enlarges it; a second "Таблица" changes nothing.
    form2->move(600, 200);
    form2->resize(400, 380);
    Click("dtTabel");
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->pos(), QPoint(600, 200));
    EXPECT_EQ(form2->size(), QSize(400, 380));
    // The table keeps its designed place in the larger window.
    EXPECT_EQ(form2->findChild<QWidget*>("Panel1")->geometry(), QRect(0, 0, 291, 126));
    EXPECT_EQ(form2->findChild<QWidget*>("Button1")->geometry(), QRect(216, 296, 75, 25));

    // "Закрыть" hides it; shown again, it is where it was left.
    auto* close = form2->findChild<QPushButton*>("Button1");
    // The button is clicked directly because it belongs to form2, not to the main window.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_TRUE(form->isVisible());
    Click("dtTabel");
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->pos(), QPoint(600, 200));
    EXPECT_EQ(form2->size(), QSize(400, 380));
    // "Новый" leaves it shown; the main window stays usable beside it.
    Click("btNewCalc");
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(Flags(), kAuthor);
}

TEST_F(StatesTest, ExitClosesBothWindowsWithoutAQuestion)
{
    Calculate();
    Click("dtTabel");
    ASSERT_TRUE(form2->isVisible());
    Click("btExit");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form2->isVisible());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(StatesTest, ExitEndsTheEventLoopWhileTheRulesWindowIsShown)
{
    Calculate();
    Click("dtTabel");
    // The click has to wait until exec() runs, because a quit requested before the loop starts has
    // no effect. A zero timer fires in the loop's first round.
    QTimer::singleShot(0, form.get(), [this] { Click("btExit"); });
    QTimer guard;
    guard.setSingleShot(true);
    // If the rules window kept the application alive, exec() would never return. After five
    // seconds the guard ends it with 1, so the test fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // 0 is the code of the normal end after the last window has closed, which tells it from the
    // guard's 1.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
