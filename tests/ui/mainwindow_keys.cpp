// The keyboard: Up and Down in the fields of the spin buttons step as the arrows do, Escape closes
// the rules window, Enter in the name is "Ввод" while the input data are hidden.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "SpinButton.h"
#include "UiTestSupport.h"

namespace {

const char* const kShown[] = { "edz1", "edz2", "lbRaschz1", "lbProvu", "edksi1", "edksi2", "lbksiSum", "lbe1",
    "lbe2", "edKoef", "lbKoefaw" };

// What a user sees of a window: its texts, its report, its groups and buttons, and the boxes.
struct TSeen {
    QStringList texts;
    QString memo;
    TFlags flags;
    QStringList boxes;
    bool operator==(const TSeen&) const = default;
};

void PrintTo(const TSeen& s, std::ostream* os)
{
    *os << s.texts.join(u'|').toStdString() << " boxes: " << s.boxes.join(u'|').toStdString();
}

TSeen SeenIn(TForm1& w, std::vector<TShownBox> boxes)
{
    TSeen s;
    for (const char* name : kShown) {
        QObject* o = w.findChild<QObject*>(QString::fromLatin1(name));
        if (auto* edit = qobject_cast<QLineEdit*>(o))
            s.texts += edit->text();
        else
            s.texts += qobject_cast<QLabel*>(o)->text();
    }
    s.memo = w.mmOutPut->toPlainText();
    const auto shown = [&w](const char* n) { return w.findChild<QWidget*>(n)->isVisible(); };
    const auto enabled = [&w](const char* n) { return w.findChild<QWidget*>(n)->isEnabled(); };
    s.flags = { shown("gbInputData"), shown("gbTempData"), shown("gbScale"), enabled("btCalculation"),
        enabled("btCoefChoice"), enabled("btSave"), enabled("btPrint"), enabled("btRecalculation") };
    for (const TShownBox& b : boxes)
        s.boxes += b.text;
    return s;
}

// A press of `key` on `field`; an auto-repeated one as the platform sends it while the key is held.
void SendKey(QWidget* field, QEvent::Type type, Qt::Key key, bool autoRepeat,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(field, &event);
}

class KeysTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        twin = std::make_unique<TForm1>(twinCalc);
        twin->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(twin.get()));
        for (TForm1* w : { form.get(), twin.get() }) {
            Press(w, "btName");
            Press(w, "btCalculation");
        }
        Boxes();
    }
    void TearDown() override
    {
        twin.reset();
        WindowTest::TearDown();
    }
    static void Press(TForm1* w, const char* button) { w->findChild<QPushButton*>(button)->click(); }

    // A held arrow on the twin: pressed, `repeats` expiries of its clock, released over it.
    void HoldArrow(const char* spinName, bool up, int repeats)
    {
        auto* spin = twin->findChild<TSpinButton*>(spinName);
        const QPoint at(spin->width() / 2, up ? spin->height() / 4 : spin->height() * 3 / 4);
        QTest::mousePress(spin, Qt::LeftButton, {}, at);
        for (int i = 0; i < repeats && spin->RepeatInterval() > 0; ++i)
            spin->RepeatTimeout();
        QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
    }
    // The key held on the window's field: one press, `repeats` auto-repeated presses, the
    // release. Returns the boxes the steps showed.
    std::vector<TShownBox> HoldKey(const char* fieldName, bool up, int repeats)
    {
        QWidget* field = Find<QWidget>(fieldName);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        field->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), field);
        const Qt::Key key = up ? Qt::Key_Up : Qt::Key_Down;
        SendKey(field, QEvent::KeyPress, key, false);
        std::vector<TShownBox> boxes = Boxes();
        // A box shown by a step takes the keyboard: the key's repeats go to the box, which
        // the watcher has closed at once; the user lets go of the key there.
        for (int i = 0; i < repeats && boxes.empty(); ++i) {
            SendKey(field, QEvent::KeyPress, key, true);
            boxes = Boxes();
        }
        SendKey(field, QEvent::KeyRelease, key, false);
        return boxes;
    }
    // Both windows as the user sees them, the boxes of each step taken in turn.
    TSeen SeenInForm(std::vector<TShownBox> boxes) { return SeenIn(*form, std::move(boxes)); }

    TMeshCalc twinCalc;
    std::unique_ptr<TForm1> twin;
};

struct TKeyCase {
    const char* field;
    const char* spin;
    bool up;
    int repeats; // auto-repeated presses after the first
};

void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.field << (c.up ? " Up" : " Down") << " +" << c.repeats;
}

class KeySteps : public KeysTest, public ::testing::WithParamInterface<std::vector<TKeyCase>> { };

// Each sequence of keys on one window and of arrows on its twin leaves both alike after every
// step: the same texts, report, buttons and boxes.
TEST_P(KeySteps, GiveWhatTheArrowsGive)
{
    for (const TKeyCase& c : GetParam()) {
        SCOPED_TRACE(testing::PrintToString(c));
        const QString before = Text(c.field);
        const TSeen byKey = SeenInForm(HoldKey(c.field, c.up, c.repeats));
        HoldArrow(c.spin, c.up, c.repeats);
        const TSeen byArrow = SeenIn(*twin, Boxes());
        EXPECT_EQ(byKey, byArrow);
        EXPECT_EQ(calc.z1, twinCalc.z1);
        EXPECT_EQ(calc.z2, twinCalc.z2);
        EXPECT_EQ(calc.koef, twinCalc.koef);
        EXPECT_EQ(calc.ksi1, twinCalc.ksi1);
        if (byKey.boxes.isEmpty() && c.repeats == 0) {
            EXPECT_NE(Text(c.field), before) << "the key did nothing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySteps,
    ::testing::Values(
        // One press each: z1 and z2 up to keep u, then down again, then the scale.
        std::vector<TKeyCase> { { "edz1", "sbZ1", true, 0 }, { "edz2", "sbZ2", true, 0 },
            { "edz2", "sbZ2", true, 0 }, { "edz1", "sbZ1", false, 0 }, { "edz2", "sbZ2", false, 0 },
            { "edKoef", "sbKoef", true, 0 }, { "edKoef", "sbKoef", false, 0 } },
        // Held keys: the auto-repeat steps each time, z far enough for refusals and boxes.
        std::vector<TKeyCase> { { "edKoef", "sbKoef", true, 5 }, { "edKoef", "sbKoef", false, 12 } },
        std::vector<TKeyCase> { { "edz1", "sbZ1", true, 3 }, { "edz2", "sbZ2", true, 7 } },
        std::vector<TKeyCase> { { "edz1", "sbZ1", false, 20 }, { "edz2", "sbZ2", false, 40 } }));

TEST_F(KeysTest, OtherKeysAndFieldsDoNotStep)
{
    const TSeen before = SeenInForm({});
    QWidget* z1 = Find<QWidget>("edz1");
    z1->setFocus(Qt::TabFocusReason);
    SendKey(z1, QEvent::KeyPress, Qt::Key_Up, false, Qt::ShiftModifier);
    SendKey(z1, QEvent::KeyPress, Qt::Key_Down, false, Qt::ControlModifier);
    SendKey(z1, QEvent::KeyRelease, Qt::Key_Up, false); // a release alone
    QTest::keyClick(z1, Qt::Key_PageUp);
    for (const char* other : { "edksi1", "edInputName" }) {
        QWidget* field = Find<QWidget>(other);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Up);
        QTest::keyClick(field, Qt::Key_Down);
    }
    EXPECT_EQ(SeenInForm(Boxes()), before);
    // The keypad's arrows step as the others do.
    z1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(z1, Qt::Key_Up, Qt::KeypadModifier);
    EXPECT_EQ(Text("edz1"), "17");
}

TEST_F(KeysTest, EscapeClosesTheRulesWindowAsCloseDoes)
{
    Click("dtTabel");
    ASSERT_TRUE(form2->isVisible());
    form2->move(300, 200);
    const QPoint placed = form2->pos();
    form2->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form2.get()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form2.get(), Qt::Key_Escape);
    EXPECT_FALSE(form2->isVisible());
    // Shown again where it was; Escape with a modifier leaves it open.
    Click("dtTabel");
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->pos(), placed);
    QTest::keyClick(form2.get(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(form2->isVisible());
    QTest::keyClick(form2.get(), Qt::Key_Escape);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_TRUE(Boxes().empty());
}

class EnterInNameTest : public WindowTest { };

TEST_F(EnterInNameTest, IsInputWhileTheInputDataAreHidden)
{
    auto* name = Find<QLineEdit>("edInputName");
    const auto enter = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        name->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name, key, modifiers);
    };
    // An empty name: the message of "Ввод", and the state stays.
    Type("edInputName", "");
    enter(Qt::Key_Return);
    std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NameMissing);
    ExpectState(1);
    // With a modifier Enter is no command.
    Type("edInputName", "Петров");
    enter(Qt::Key_Return, Qt::ControlModifier);
    ExpectState(1);
    // The keypad's Enter clicks "Ввод": the input data open and take the focus.
    enter(Qt::Key_Enter, Qt::KeypadModifier);
    ExpectState(2);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("edInputaw"));
    // Once they are shown, Enter in the name is "Расчет" as before.
    enter(Qt::Key_Return);
    ExpectState(3);
    EXPECT_TRUE(MemoLines().contains(QStringLiteral("Автор расчета   Петров")));
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
