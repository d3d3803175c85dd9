// The spin button: one event per click, the held repeat driven by a test clock.
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "SpinButton.h"

namespace {

// The repeat timer replaced by a clock the test drives with RepeatTimeout().
class TClockedSpin : public TSpinButton {
public:
    using TSpinButton::TSpinButton;
    std::vector<int> started; // intervals requested, in order
    int stops = 0;

protected:
    void StartRepeat(int ms) override { started.push_back(ms); }
    void StopRepeat() override { ++stops; }
};

const QPoint UpPoint { 8, 4 };
const QPoint DownPoint { 8, 15 };
const QPoint Outside { 8, 40 };

class SpinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        spin.resize(17, 20);
        spin.OnUpClick = [this] {
            ++ups;
            intervalsInHandler.push_back(spin.RepeatInterval());
            return upResult;
        };
        spin.OnDownClick = [this] {
            ++downs;
            return true;
        };
        spin.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&spin));
    }

    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(&spin, b, {}, p); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(&spin, b, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(&spin, p); }

    TClockedSpin spin;
    int ups = 0;
    int downs = 0;
    bool upResult = true;
    std::vector<int> intervalsInHandler;
};

enum class Act { Press, Release, Move, DoubleClick, RightPress, RightRelease, MiddlePress, MiddleRelease };
struct Step {
    Act act;
    QPoint at;
};
struct ClickCase {
    const char* name;
    std::vector<Step> steps;
    int ups;
    int downs;
};

TEST_F(SpinTest, ClicksWithoutRepeatGiveOneEventOnReleaseOverThePressedHalf)
{
    const ClickCase cases[] = {
        { "short click on the up half", { { Act::Press, UpPoint }, { Act::Release, UpPoint } }, 1, 0 },
        { "short click on the down half", { { Act::Press, DownPoint }, { Act::Release, DownPoint } }, 0, 1 },
        { "first row is up, last row is down",
            { { Act::Press, { 0, 0 } }, { Act::Release, { 0, 0 } }, { Act::Press, { 16, 19 } },
                { Act::Release, { 16, 19 } } },
            1, 1 },
        { "released outside the control", { { Act::Press, UpPoint }, { Act::Release, Outside } }, 0, 0 },
        { "released over the other half", { { Act::Press, UpPoint }, { Act::Release, DownPoint } }, 0, 0 },
        { "dragged off and back before the release",
            { { Act::Press, DownPoint }, { Act::Move, Outside }, { Act::Move, DownPoint },
                { Act::Release, DownPoint } },
            0, 1 },
        { "double click is two clicks",
            { { Act::Press, UpPoint }, { Act::Release, UpPoint }, { Act::DoubleClick, UpPoint },
                { Act::Release, UpPoint } },
            2, 0 },
        { "right button", { { Act::RightPress, UpPoint }, { Act::RightRelease, UpPoint } }, 0, 0 },
        { "middle button", { { Act::MiddlePress, DownPoint }, { Act::MiddleRelease, DownPoint } }, 0, 0 },
        { "right click while the left is held changes nothing",
            { { Act::Press, UpPoint }, { Act::RightPress, UpPoint }, { Act::RightRelease, UpPoint },
                { Act::Release, UpPoint } },
            1, 0 },
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ups = downs = 0;
        for (const Step& s : c.steps) {
            switch (s.act) {
            case Act::Press:
                Press(s.at);
                break;
            case Act::Release:
                Release(s.at);
                break;
            case Act::Move:
                Move(s.at);
                break;
            case Act::DoubleClick:
                QTest::mouseDClick(&spin, Qt::LeftButton, {}, s.at);
                break;
            case Act::RightPress:
                Press(s.at, Qt::RightButton);
                break;
            case Act::RightRelease:
                Release(s.at, Qt::RightButton);
                break;
            case Act::MiddlePress:
                Press(s.at, Qt::MiddleButton);
                break;
            case Act::MiddleRelease:
                Release(s.at, Qt::MiddleButton);
                break;
            }
        }
        EXPECT_EQ(ups, c.ups);
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(spin.RepeatInterval(), 0) << "the repeat must stop with the release";
    }
}

TEST_F(SpinTest, OtherButtonsRequestNoRepeat)
{
    Press(UpPoint, Qt::RightButton);
    Press(DownPoint, Qt::MiddleButton);
    EXPECT_TRUE(spin.started.empty());
    EXPECT_EQ(spin.RepeatInterval(), 0);
    Release(UpPoint, Qt::RightButton);
    Release(DownPoint, Qt::MiddleButton);
}

TEST_F(SpinTest, HoldRepeatsAfter400ThenEvery100OnlyWhileOverThePressedHalf)
{
    Press(UpPoint);
    EXPECT_EQ(spin.started, std::vector<int>({ 400 }));
    EXPECT_EQ(spin.RepeatInterval(), 400);
    EXPECT_EQ(ups, 0) << "a press alone gives no event";

    spin.RepeatTimeout(); // 400 ms
    EXPECT_EQ(ups, 1);
    spin.RepeatTimeout(); // 500 ms
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(spin.started, std::vector<int>({ 400, 100, 100 }));
    EXPECT_EQ(spin.RepeatInterval(), 100);
    EXPECT_EQ(intervalsInHandler, std::vector<int>({ 0, 0 })) << "the timer runs while the handler does";

    Move(Outside);
    spin.RepeatTimeout();
    Move(DownPoint);
    spin.RepeatTimeout();
    EXPECT_EQ(ups, 2) << "no event while the pointer is off the pressed half";
    EXPECT_EQ(downs, 0) << "the other half never fires";
    EXPECT_EQ(spin.RepeatInterval(), 100) << "the clock keeps running while the pointer is away";

    Move(UpPoint);
    spin.RepeatTimeout();
    EXPECT_EQ(ups, 3);

    Release(UpPoint);
    EXPECT_EQ(ups, 4) << "the release over the half delivers its event too";
    EXPECT_EQ(spin.RepeatInterval(), 0);
    const int stops = spin.stops;
    spin.RepeatTimeout(); // a late expiry after the release
    EXPECT_EQ(ups, 4);
    EXPECT_EQ(spin.RepeatInterval(), 0);
    EXPECT_EQ(spin.stops, stops);
    EXPECT_EQ(spin.started, std::vector<int>({ 400, 100, 100, 100, 100, 100 }));
}

TEST_F(SpinTest, HoldReleasedOffTheHalfGivesOnlyTheRepeatedEvents)
{
    Press(DownPoint);
    spin.RepeatTimeout();
    spin.RepeatTimeout();
    spin.RepeatTimeout();
    Release(Outside);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(spin.RepeatInterval(), 0);
}

TEST_F(SpinTest, FailingRepeatedEventStopsTheRepeatAndEndsThePress)
{
    Press(UpPoint);
    spin.RepeatTimeout();
    upResult = false;
    spin.RepeatTimeout();
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(spin.RepeatInterval(), 0);
    EXPECT_EQ(spin.started, std::vector<int>({ 400, 100 })) << "no restart after the failure";

    upResult = true;
    spin.RepeatTimeout();
    Release(UpPoint);
    EXPECT_EQ(ups, 2) << "the failed press delivers nothing more, not even on release";

    Press(UpPoint);
    Release(UpPoint);
    EXPECT_EQ(ups, 3) << "the next click works again";
}

TEST_F(SpinTest, FailingClickEventLeavesNoRepeatBehind)
{
    upResult = false;
    Press(UpPoint);
    Release(UpPoint);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(spin.RepeatInterval(), 0);
}

TEST_F(SpinTest, HidingOrDisablingStopsAHeldRepeat)
{
    struct Case {
        const char* name;
        void (*interrupt)(QWidget*);
        void (*restore)(QWidget*);
    };
    const Case cases[] = {
        { "hidden", [](QWidget* w) { w->hide(); }, [](QWidget* w) { w->show(); } },
        { "disabled", [](QWidget* w) { w->setEnabled(false); }, [](QWidget* w) { w->setEnabled(true); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ups = 0;
        Press(UpPoint);
        spin.RepeatTimeout();
        c.interrupt(&spin);
        EXPECT_EQ(spin.RepeatInterval(), 0);
        spin.RepeatTimeout();
        c.restore(&spin);
        Release(UpPoint);
        EXPECT_EQ(ups, 1) << "only the event before the interruption";
        EXPECT_EQ(spin.RepeatInterval(), 0);
    }
}

TEST_F(SpinTest, ModalBoxShownByARepeatedEventEndsThePress)
{
    spin.OnUpClick = [this] {
        ++ups;
        QMessageBox box(QMessageBox::Information, QStringLiteral("spin"), QStringLiteral("refused"),
            QMessageBox::Ok, &spin);
        QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
        box.exec();
        return true;
    };
    Press(UpPoint);
    spin.RepeatTimeout();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(spin.RepeatInterval(), 0) << "the box took the mouse; the repeat must not go on";
    spin.RepeatTimeout();
    Release(UpPoint);
    EXPECT_EQ(ups, 1);
}

TEST_F(SpinTest, ReleaseArrivingWhileARepeatedEventRunsDoesNotStartAnotherStep)
{
    int depth = 0;
    int maxDepth = 0;
    spin.OnUpClick = [&] {
        ++ups;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // A nested event loop in the handler delivers the user's release.
        Release(UpPoint);
        --depth;
        return true;
    };
    Press(UpPoint);
    spin.RepeatTimeout();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(spin.RepeatInterval(), 0) << "released: no restart after the handler";
}

TEST_F(SpinTest, TakesNoFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* button = new TSpinButton(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    int events = 0;
    button->OnDownClick = [&] { return ++events, true; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 15));
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(edit->hasFocus()) << "a click must not take the focus";
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(button->hasFocus()) << "not a tab stop";
}

TEST(SpinButton, RealTimerIsArmedOnPressAndStoppedOnRelease)
{
    TSpinButton spin;
    spin.resize(17, 20);
    int events = 0;
    spin.OnUpClick = [&] { return ++events, true; };
    EXPECT_EQ(spin.sizeHint(), QSize(17, 20));
    QTest::mousePress(&spin, Qt::LeftButton, {}, UpPoint);
    EXPECT_EQ(spin.RepeatInterval(), TSpinButton::InitRepeatPause);
    spin.RepeatTimeout();
    EXPECT_EQ(spin.RepeatInterval(), TSpinButton::RepeatPause);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, UpPoint);
    EXPECT_EQ(spin.RepeatInterval(), 0);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(TSpinButton::InitRepeatPause, 400);
    EXPECT_EQ(TSpinButton::RepeatPause, 100);
}

TEST_F(SpinTest, PressedHalfIsDrawnSunkenWhileThePointerIsOverIt)
{
    spin.resize(34, 40);
    const QPoint up(16, 8);
    const QRect upper(0, 0, 34, 20), lower(0, 20, 34, 20);
    const QImage idle = spin.grab().toImage();
    Press(up);
    const QImage held = spin.grab().toImage();
    Move(Outside);
    const QImage away = spin.grab().toImage();
    Release(Outside);

    EXPECT_NE(held.copy(upper), idle.copy(upper));
    EXPECT_EQ(held.copy(lower), idle.copy(lower));
    EXPECT_EQ(away.copy(upper), idle.copy(upper)) << "drawn raised while the pointer is off it";
}

} // namespace
