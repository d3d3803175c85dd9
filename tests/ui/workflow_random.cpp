// A seeded random walk through the real main window: commands, spin-button
// steps, typed and pasted texts, Enter and Tab, edits of the report memo and
// changes of the decimal separator. After every action the window must be in
// one of its states, the transition must be the one the action gives, the
// record must keep its relations and the report may only grow.
//
// GEARMESH_SEED=n runs that one seed (to replay a failure), GEARMESH_STEPS=n
// sets the number of actions per seed.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "Format.h"
#include "SpinButton.h"
#include "TextToFloat.h"
#include "UiTestSupport.h"

namespace {

const QString ScaledHeading
    = QStringLiteral("------------------результаты с учетом масштаба-------------------");

// splitmix64: the same sequence for a seed on every platform and library.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed)
        : state_(seed)
    {
    }
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    bool Percent(int p) { return Below(100) < p; }
    template <class T> const T& Of(const std::vector<T>& items)
    {
        return items[std::size_t(Below(int(items.size())))];
    }

private:
    std::uint64_t state_;
};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const qulonglong n = qgetenv(name).toULongLong(&ok, 0);
    return ok ? n : fallback;
}

std::vector<std::uint64_t> Seeds()
{
    if (qEnvironmentVariableIsSet("GEARMESH_SEED"))
        return { EnvNumber("GEARMESH_SEED", 1) };
    return { 1, 20240917, 0xC0FFEE };
}

// A text as a trace shows it: long ones by their beginning and length.
std::string Shown(const QString& text)
{
    QString s = text.size() > 40 ? text.left(24) + QStringLiteral("…(%1 chars)").arg(text.size()) : text;
    s.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
    return '"' + s.toStdString() + '"';
}

// The message of a bad number: the text in quotes, a very long one by its first 200 characters.
QString BadNumberMessage(const QString& text)
{
    QString quoted = text;
    if (text.size() > 200)
        quoted = text.left(text[199].isHighSurrogate() ? 199 : 200) + QStringLiteral("…");
    return BadNumber + u'"' + quoted + u'"';
}

// The record's main fields, for failure messages.
std::string Describe(const TMeshCalc& c)
{
    std::ostringstream os;
    os << "{aw " << c.aw << ", u " << c.u << ", m " << c.m << ", z1 " << c.z1 << ", z2 " << c.z2
       << ", ksiSum " << c.ksiSum << ", ksi1 " << c.ksi1 << ", ksi2 " << c.ksi2 << ", koef " << c.koef
       << ", …}";
    return os.str();
}

static_assert(sizeof(TMeshCalc) == 36 * sizeof(double) + 2 * sizeof(std::int32_t), "no padding to compare");
bool SameRecord(const TMeshCalc& a, const TMeshCalc& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::int32_t Stepped(std::int32_t z, bool up)
{
    return std::int32_t(std::uint32_t(z) + (up ? 1u : std::uint32_t(-1)));
}

class RandomWorkflow : public WindowTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        WindowTest::SetUp();
        ASSERT_TRUE(saveDir_.isValid());
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        if (form) {
            QEvent change(QEvent::LocaleChange);
            QApplication::sendEvent(form.get(), &change);
        }
        WindowTest::TearDown();
    }

    // ---- Reading the window ----

    bool Usable(const char* name)
    {
        QWidget* w = Find<QWidget>(name);
        return w && w->isVisible() && w->isEnabled();
    }
    QString Memo() { return Find<QPlainTextEdit>("mmOutPut")->toPlainText(); }
    QString Fixed(long double v, int precision, int digits)
    {
        return FormatFixed(v, precision, digits, sep_);
    }
    std::optional<double> Number(const QString& text) { return TextToFloat(text, sep_); }

    struct TSnap {
        TFlags flags;
        QString memo;
        TMeshCalc calc;
    };
    TSnap Snap() { return { Flags(), Memo(), calc }; }

    // Nothing but what the caller checks has changed.
    void ExpectUnchanged(const TSnap& before, bool flags = true, bool memo = true, bool record = true)
    {
        if (flags) {
            EXPECT_EQ(Flags(), before.flags);
        }
        if (memo) {
            EXPECT_EQ(Memo(), before.memo);
        }
        if (record) {
            EXPECT_TRUE(SameRecord(calc, before.calc))
                << "record was " << Describe(before.calc) << ", is " << Describe(calc);
        }
    }

    // The lines an action appended: the old text must be kept, and the new
    // lines follow it on lines of their own (a break in front of them when
    // the user removed the last one).
    QStringList Appended(const QString& before)
    {
        const QString after = Memo();
        if (!after.startsWith(before)) {
            ADD_FAILURE() << "the report lost its old text";
            return {};
        }
        QString added = after.mid(before.size());
        if (added.isEmpty())
            return {};
        if (before.isEmpty() || before.endsWith(u'\n')) {
            EXPECT_TRUE(added.endsWith(u'\n')) << Shown(added);
            added.chop(1);
        } else {
            EXPECT_TRUE(added.startsWith(u'\n')) << Shown(added);
            added.remove(0, 1);
        }
        return added.split(u'\n');
    }

    // The one box the action showed, with its text and icon.
    void ExpectOneBox(const std::vector<TShownBox>& boxes, const QString& text, QMessageBox::Icon icon)
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].icon, icon);
    }

    void EnsureActive()
    {
        if (form->isActiveWindow())
            return;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(form.get());
        QT_WARNING_POP
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000));
    }

    // Puts `text` on the clipboard and pastes it over the whole text of an edit field.
    void Paste(const char* name, const QString& text)
    {
        auto* field = Find<QLineEdit>(name);
        EnsureActive();
        QGuiApplication::clipboard()->setText(text);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // ---- What holds after every action ----

    void CheckAlways()
    {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a modal window is left open";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w)))
                ADD_FAILURE() << "a dialog is left open: " << w->windowTitle().toStdString();
        for (const TShownBox& box : Boxes())
            ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
        ASSERT_TRUE(form->isVisible());
        const TFlags f = Flags();
        const int state = StateOf(f);
        EXPECT_NE(state, 0) << testing::PrintToString(f);
        ++visits_[state];
        EXPECT_FALSE(Find<QWidget>("edksi2")->isEnabled());
        for (const char* name : { "edz1", "edz2", "edKoef" })
            EXPECT_TRUE(Find<QLineEdit>(name)->isReadOnly()) << name;
        for (const char* name : { "sbZ1", "sbZ2", "sbKoef" })
            EXPECT_EQ(Find<TSpinButton>(name)->RepeatInterval(), 0) << name << " still repeats";
        EXPECT_EQ(form->DecimalSeparator(), sep_);
    }

    // ---- The commands ----

    // "Ввод", by a click or by Enter in the name.
    void NameCommand(const std::function<void()>& press)
    {
        const TSnap before = Snap();
        const bool empty = Text("edInputName").isEmpty();
        press();
        const auto boxes = Boxes();
        TFlags want = before.flags;
        if (empty) {
            ExpectOneBox(boxes, NameMissing, QMessageBox::NoIcon);
            EXPECT_EQ(form->focusWidget(), Find<QWidget>("edInputName"));
        } else {
            EXPECT_TRUE(boxes.empty());
            want.input = true;
            EXPECT_EQ(form->focusWidget(), Find<QWidget>("edInputaw"));
        }
        EXPECT_EQ(Flags(), want);
        ExpectUnchanged(before, false);
    }

    // "Расчет", by a click or by Enter.
    void Calculation(const std::function<void()>& press)
    {
        const TSnap before = Snap();
        const QString name = Text("edInputName");
        const QString texts[] = { Text("edInputaw"), Text("edInputu"), Text("edInputm") };
        const char* const fields[] = { "edInputaw", "edInputu", "edInputm" };
        press();
        const auto boxes = Boxes();

        // The fields are read in turn up to the first that is no number.
        TMeshCalc want = before.calc;
        double* const targets[] = { &want.aw, &want.u, &want.m };
        int bad = -1;
        for (int i = 0; i < 3 && bad < 0; ++i) {
            if (const std::optional<double> v = Number(texts[i]))
                *targets[i] = *v;
            else
                bad = i;
        }
        EXPECT_EQ(calc.aw, want.aw);
        EXPECT_EQ(calc.u, want.u);
        EXPECT_EQ(calc.m, want.m);
        if (bad >= 0) {
            ExpectOneBox(boxes, BadNumberMessage(texts[bad]), QMessageBox::NoIcon);
            auto* field = Find<QLineEdit>(fields[bad]);
            EXPECT_EQ(form->focusWidget(), field);
            EXPECT_EQ(field->selectedText(), field->text());
            EXPECT_EQ(field->text(), texts[bad]);
            EXPECT_TRUE(SameRecord(calc, want));
            ExpectUnchanged(before, true, true, false);
            return;
        }

        const QStringList lines = Appended(before.memo);
        const QString authorLine = QStringLiteral("Автор расчета   ") + name;
        if (boxes.empty()) {
            ++counts_["Расчет"];
            TFlags f = Flags();
            EXPECT_EQ(StateOf(f), 3);
            EXPECT_EQ(f.recalculation, before.flags.recalculation);
            ASSERT_EQ(lines.size(), 15);
            EXPECT_EQ(lines[0], authorLine);
            EXPECT_EQ(lines[2], " aw=" + texts[0] + "   m=" + texts[2] + "   u=" + texts[1]);
            EXPECT_EQ(lines[4], QStringLiteral(" z1=%1   z2=%2").arg(calc.z1).arg(calc.z2));
            // The relations of a selection and a distribution, and the scale's default.
            // z1 * u is whole, and z2 keeps its low 32 bits as a machine int does.
            const long double product = static_cast<long double>(calc.z1) * calc.u;
            EXPECT_EQ(product, std::trunc(product));
            ASSERT_LT(std::fabs(product), 0x1p63L);
            EXPECT_EQ(calc.z2, std::int32_t(std::uint32_t(std::int64_t(product))));
            EXPECT_EQ(calc.e1, static_cast<double>(static_cast<long double>(calc.ksiSum) / 2));
            EXPECT_EQ(calc.ksi2,
                static_cast<double>(
                    static_cast<long double>(calc.ksiSum) - static_cast<long double>(calc.ksi1)));
            EXPECT_EQ(calc.koef, 5.0);
            EXPECT_EQ(Text("edz1"), QString::number(calc.z1));
            EXPECT_EQ(Text("edz2"), QString::number(calc.z2));
            EXPECT_EQ(Text("lbProvu"), Fixed(static_cast<long double>(calc.z2) / calc.z1, 5, 2));
            EXPECT_EQ(Text("edksi1"), Fixed(calc.ksi1, 5, 6));
            EXPECT_EQ(Text("edksi2"), Fixed(calc.ksi2, 5, 6));
            EXPECT_EQ(Text("edKoef"), Fixed(5, 5, 2));
            EXPECT_EQ(Text("lbKoefaw"), Fixed(5.0L * calc.aw, 5, 2));
            return;
        }
        // Refused or faulted: the state stays 2, the intermediate group shown
        // only when the geometry faulted after the header block.
        ASSERT_EQ(boxes.size(), 1u) << boxes[0].text.toStdString();
        const TFlags f = Flags();
        EXPECT_TRUE(f.input);
        EXPECT_FALSE(f.scale);
        EXPECT_TRUE(f.calculation);
        EXPECT_FALSE(f.save);
        EXPECT_EQ(f.recalculation, before.flags.recalculation);
        if (lines.isEmpty()) {
            EXPECT_EQ(f.intermediate, before.flags.intermediate);
        } else {
            ++counts_["Расчет with a geometry fault"];
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[0], authorLine);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(f.intermediate);
        }
    }

    void NewCalculation()
    {
        const TSnap before = Snap();
        Click("btNewCalc");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Memo(), "");
        EXPECT_EQ(Text("edInputName"), "");
        EXPECT_EQ(form->focusWidget(), Find<QWidget>("edInputName"));
        const TFlags f = Flags();
        EXPECT_EQ(StateOf(f), 1);
        EXPECT_TRUE(f.choice);
        EXPECT_EQ(f.recalculation, before.flags.recalculation);
        ExpectUnchanged(before, false, false);
    }

    void Recalculation()
    {
        const TSnap before = Snap();
        const QString ksi1Text = Text("edksi1");
        const QString ksi2Text = Text("edksi2");
        Click("btRecalculation");
        const auto boxes = Boxes();
        const TMeshCalc& was = before.calc;
        if (was.z1 == 0) {
            ExpectOneBox(boxes, was.z2 == 0 ? InvalidOp : ZeroDivide, QMessageBox::Critical);
            ExpectUnchanged(before);
            return;
        }
        if (static_cast<long double>(was.z2) / was.z1 != static_cast<long double>(was.u)) {
            ExpectOneBox(boxes, WrongU, QMessageBox::NoIcon);
            ExpectUnchanged(before);
            return;
        }
        TMeshCalc want = was;
        const std::optional<double> ksi1 = Number(ksi1Text);
        if (!ksi1) {
            ExpectOneBox(boxes, BadNumberMessage(ksi1Text), QMessageBox::NoIcon);
            EXPECT_EQ(form->focusWidget(), Find<QWidget>("edksi1"));
            ExpectUnchanged(before);
            return;
        }
        want.ksi1 = *ksi1;
        const std::optional<double> ksi2 = Number(ksi2Text);
        if (!ksi2) {
            // ksi1 is stored before ksi2 is read.
            ExpectOneBox(boxes, BadNumberMessage(ksi2Text), QMessageBox::NoIcon);
            EXPECT_TRUE(SameRecord(calc, want));
            ExpectUnchanged(before, true, true, false);
            return;
        }
        want.ksi2 = *ksi2;
        EXPECT_EQ(calc.ksi1, want.ksi1);
        EXPECT_EQ(calc.ksi2, want.ksi2);
        EXPECT_EQ(calc.z1, was.z1);
        EXPECT_EQ(calc.z2, was.z2);
        EXPECT_EQ(calc.ksiSum, was.ksiSum);
        const QStringList lines = Appended(before.memo);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], Marker);
        if (!boxes.empty()) {
            // A fault inside the geometry: the marker alone, the buttons as they were.
            ++counts_["Перерасчет with a geometry fault"];
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
            EXPECT_EQ(lines.size(), 1);
            ExpectUnchanged(before, true, false, false);
            return;
        }
        ++counts_["Перерасчет"];
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines[1], QStringLiteral(" z1=%1   z2=%2").arg(was.z1).arg(was.z2));
        TFlags wantFlags = before.flags;
        wantFlags.choice = true;
        wantFlags.save = wantFlags.print = false;
        EXPECT_EQ(Flags(), wantFlags);
    }

    void CoefChoice()
    {
        const TSnap before = Snap();
        const QString shown = Text("edKoef");
        Click("btCoefChoice");
        const auto boxes = Boxes();
        const std::optional<double> k = Number(shown);
        if (!k) {
            // Only after the separator changed: the general fault report.
            ExpectOneBox(boxes, BadNumberMessage(shown), QMessageBox::Critical);
            ExpectUnchanged(before);
            return;
        }
        ++counts_["Выбор"];
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(calc.koef, *k);
        TMeshCalc want = before.calc;
        want.koef = *k;
        EXPECT_TRUE(SameRecord(calc, want));
        const QStringList lines = Appended(before.memo);
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines[0], ScaledHeading);
        EXPECT_EQ(lines[1],
            "   koef=" + Fixed(*k, 5, 2) + "   aw=" + Fixed(static_cast<long double>(*k) * calc.aw, 5, 2));
        TFlags wantFlags = before.flags;
        wantFlags.save = wantFlags.print = true;
        EXPECT_EQ(Flags(), wantFlags);
    }

    void Save(bool cancel)
    {
        const TSnap before = Snap();
        const QString path = saveDir_.filePath(QStringLiteral("report%1.txt").arg(++saves_));
        watcher->AnswerFileDialog(cancel ? std::nullopt : std::optional<QString>(path));
        Click("btSave");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(QFileInfo::exists(path), !cancel);
        ExpectUnchanged(before);
        if (!cancel)
            ++counts_["Сохранить"];
    }

    void Exit()
    {
        Click("btExit");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form2->isVisible());
        ++counts_["Выход"];
        // The next run of the program: a fresh record and windows.
        form.reset();
        form2.reset();
        calc = TMeshCalc {};
        form2 = std::make_unique<TForm2>();
        form = std::make_unique<TForm1>(calc);
        form->SetRulesWindow(form2.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EnsureActive();
        EXPECT_EQ(Memo(), "\n");
        EXPECT_EQ(StateOf(Flags()), 1);
        EXPECT_TRUE(Flags().recalculation);
    }

    void Rules()
    {
        const TSnap before = Snap();
        const bool shown = form2->isVisible();
        const QPoint at = form2->pos();
        Click("dtTabel");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(form2->isVisible());
        if (shown) {
            EXPECT_EQ(form2->pos(), at);
        }
        ExpectUnchanged(before);
    }

    void CloseRules()
    {
        const TSnap before = Snap();
        auto* close = form2->findChild<QPushButton*>(QStringLiteral("Button1"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(form2->isVisible());
        ExpectUnchanged(before);
    }

    // ---- Steps ----

    // One step of z1 or z2 given by `fire`; returns whether it showed no box.
    bool ToothStep(bool first, bool up, const std::function<void()>& fire)
    {
        const TSnap before = Snap();
        const char* fieldName = first ? "edz1" : "edz2";
        const QString fieldText = Text(fieldName);
        const QString shift[] = { Text("edksi1"), Text("edksi2") };
        fire();
        const auto boxes = Boxes();
        TMeshCalc want = before.calc;
        std::int32_t& z = first ? want.z1 : want.z2;
        z = Stepped(z, up);
        EXPECT_EQ(calc.z1, want.z1);
        EXPECT_EQ(calc.z2, want.z2);
        EXPECT_EQ(Memo(), before.memo) << "a step appends nothing";
        if (want.z1 == 0) {
            // z2 / z1 faults before anything is shown.
            ExpectOneBox(boxes, want.z2 == 0 ? InvalidOp : ZeroDivide, QMessageBox::Critical);
            EXPECT_EQ(Text(fieldName), fieldText);
            EXPECT_EQ(Text("edksi1"), shift[0]);
            EXPECT_EQ(Flags(), before.flags);
            return false;
        }
        EXPECT_EQ(Text(fieldName), QString::number(z));
        TFlags wantFlags = before.flags;
        wantFlags.choice = wantFlags.save = wantFlags.print = false;
        if (boxes.empty()) {
            ++counts_["step"];
            wantFlags.recalculation = true;
            EXPECT_EQ(Flags(), wantFlags);
            EXPECT_EQ(calc.e1, static_cast<double>(static_cast<long double>(calc.ksiSum) / 2));
            EXPECT_EQ(calc.ksi2,
                static_cast<double>(
                    static_cast<long double>(calc.ksiSum) - static_cast<long double>(calc.ksi1)));
            EXPECT_EQ(Text("edksi1"), Fixed(calc.ksi1, 5, 6));
            EXPECT_EQ(Text("edksi2"), Fixed(calc.ksi2, 5, 6));
            return true;
        }
        [&] { ASSERT_EQ(boxes.size(), 1u); }();
        if (boxes[0].icon == QMessageBox::Critical) {
            // A fault inside the distribution: the buttons stay.
            EXPECT_EQ(Flags(), before.flags);
            return false;
        }
        ++counts_["refused step"];
        wantFlags.recalculation = false;
        EXPECT_EQ(Flags(), wantFlags);
        EXPECT_EQ(calc.ksi1, before.calc.ksi1);
        EXPECT_EQ(calc.ksi2, before.calc.ksi2);
        if (boxes[0].text == Impossible) {
            EXPECT_EQ(Text("lbProvu"), "0");
            EXPECT_EQ(Text("edksi1"), "0000");
            EXPECT_EQ(Text("edksi2"), "0000");
        } else {
            EXPECT_EQ(Text("edksi1"), shift[0]);
            EXPECT_EQ(Text("edksi2"), shift[1]);
        }
        return false;
    }

    QPoint Half(TSpinButton* spin, bool up)
    {
        return { spin->width() / 2, up ? spin->height() / 4 : spin->height() * 3 / 4 };
    }

    void SpinClick(const char* name, bool up)
    {
        auto* spin = Find<TSpinButton>(name);
        const QPoint at = Half(spin, up);
        QTest::mousePress(spin, Qt::LeftButton, {}, at);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
    }

    // An arrow held for `repeats` expiries of its repeat clock, then released
    // over it: an event each time, until one shows a box, which ends the press.
    void HeldToothStep(bool first, bool up, int repeats)
    {
        auto* spin = Find<TSpinButton>(first ? "sbZ1" : "sbZ2");
        const QPoint at = Half(spin, up);
        QTest::mousePress(spin, Qt::LeftButton, {}, at);
        EXPECT_EQ(spin->RepeatInterval(), TSpinButton::InitRepeatPause);
        bool held = true;
        for (int i = 0; i < repeats && held; ++i) {
            held = ToothStep(first, up, [spin] { spin->RepeatTimeout(); });
            EXPECT_EQ(spin->RepeatInterval(), held ? TSpinButton::RepeatPause : 0);
        }
        if (held) {
            ToothStep(first, up, [&] { QTest::mouseRelease(spin, Qt::LeftButton, {}, at); });
        } else {
            const TSnap before = Snap();
            QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
            EXPECT_TRUE(Boxes().empty());
            ExpectUnchanged(before);
        }
    }

    // Up or Down pressed in a field of a spin button, as a user's key does it.
    void KeyIn(const char* name, bool up)
    {
        auto* field = Find<QLineEdit>(name);
        EnsureActive();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, up ? Qt::Key_Up : Qt::Key_Down);
    }

    // One koef step given by `fire`.
    void KoefStep(bool up, const std::function<void()>& fire)
    {
        const TSnap before = Snap();
        fire();
        EXPECT_TRUE(Boxes().empty());
        TMeshCalc want = before.calc;
        want.koef = static_cast<double>(static_cast<long double>(want.koef) + (up ? 0.1L : -0.1L));
        EXPECT_TRUE(SameRecord(calc, want)) << calc.koef << " for " << want.koef;
        EXPECT_EQ(Text("edKoef"), Fixed(calc.koef, 5, 2));
        EXPECT_EQ(Text("lbKoefaw"), Fixed(static_cast<long double>(calc.koef) * calc.aw, 5, 2));
        ExpectUnchanged(before, true, true, false);
    }

    // ---- Keyboard and memo ----

    void Enter(const char* name, const QString& text)
    {
        const TSnap before = Snap();
        const QString ksi2Before = Text("edksi2");
        int ksi1Changes = 0;
        const QMetaObject::Connection counter = QObject::connect(
            Find<QLineEdit>("edksi1"), &QLineEdit::textChanged, [&ksi1Changes] { ++ksi1Changes; });
        // Long texts and tabs come by the clipboard, as a user would bring them.
        if (text.size() > 64 || text.contains(u'\t'))
            Paste(name, text);
        else
            Type(name, text);
        QObject::disconnect(counter);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Text(name), text);
        ExpectUnchanged(before, false);
        TFlags want = before.flags;
        if (ksi1Changes > 0) {
            want.choice = want.save = want.print = false;
            const std::optional<double> v = Number(text);
            EXPECT_EQ(Text("edksi2"),
                v ? Fixed(static_cast<long double>(calc.ksiSum) - static_cast<long double>(*v), 8, 4)
                  : QStringLiteral("?????"));
        } else {
            EXPECT_EQ(Text("edksi2"), ksi2Before);
        }
        EXPECT_EQ(Flags(), want);
    }

    // Enter in an edit field: "Расчет" when it can be clicked; in the name "Ввод"
    // while the input data are hidden; else nothing.
    void EnterKey(const char* name)
    {
        auto* field = Find<QLineEdit>(name);
        const auto press = [&] {
            EnsureActive();
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_Return);
        };
        if (name == std::string("edInputName") && !Find<QWidget>("gbInputData")->isVisible()) {
            NameCommand(press);
            return;
        }
        if (Usable("btCalculation")) {
            Calculation(press);
            return;
        }
        const TSnap before = Snap();
        press();
        EXPECT_TRUE(Boxes().empty());
        ExpectUnchanged(before);
    }

    void TabKey()
    {
        const TSnap before = Snap();
        EnsureActive();
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : form.get(), Qt::Key_Tab);
        EXPECT_TRUE(Boxes().empty());
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << "the field reached by Tab selects its text";
        }
        ExpectUnchanged(before);
    }

    // Types or pastes at the end of the memo; '\n' is the Enter key.
    void MemoType(const QString& text, bool paste)
    {
        const TSnap before = Snap();
        auto* memo = Find<QPlainTextEdit>("mmOutPut");
        EnsureActive();
        memo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (QChar c : text) {
                if (c == u'\n')
                    QTest::keyClick(memo, Qt::Key_Return);
                else if (c.unicode() < 0x80)
                    QTest::keyClick(memo, char(c.unicode()));
                else
                    QTest::sendKeyEvent(
                        QTest::Click, memo, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
            }
        }
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Memo(), before.memo + text);
        ExpectUnchanged(before, true, false);
    }

    void MemoRemoveLastBreak()
    {
        const TSnap before = Snap();
        auto* memo = Find<QPlainTextEdit>("mmOutPut");
        EnsureActive();
        memo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Backspace);
        EXPECT_EQ(Memo(), before.memo.chopped(1));
        ExpectUnchanged(before, true, false);
    }

    void SwitchLocale()
    {
        const TSnap before = Snap();
        const QStringList texts = { Text("edInputaw"), Text("edksi1"), Text("edKoef") };
        const bool toComma = sep_ == u'.';
        QLocale::setDefault(toComma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(form.get(), &change);
        sep_ = toComma ? u',' : u'.';
        EXPECT_EQ(form->DecimalSeparator(), sep_);
        EXPECT_EQ(QStringList({ Text("edInputaw"), Text("edksi1"), Text("edKoef") }), texts)
            << "nothing is rewritten";
        ExpectUnchanged(before);
    }

    // ---- Texts ----

    QString Decimal(const QString& text) const
    {
        QString s = text;
        return s.replace(u'.', sep_);
    }
    QString OtherSeparator(const QString& text) const
    {
        QString s = Decimal(text);
        return s.replace(sep_, sep_ == u'.' ? u',' : u'.');
    }

    // A text for an edit field: mostly a value near the designed inputs that
    // gives a pair, otherwise one of the texts that bad input is made of.
    QString TextFor(const std::string& field)
    {
        if (rng_.Percent(70)) {
            if (field == "edInputName")
                return rng_.Of(std::vector<QString> { "Автор", "Иванов И.И.", "A", "  ", "Петров П. П." });
            if (field == "edInputaw") {
                QString aw = QString::number(50 + rng_.Below(251));
                if (rng_.Percent(20))
                    aw += sep_ + QString::number(rng_.Below(10));
                return rng_.Percent(5) ? QString(9997, u'0') + QStringLiteral("195") : aw;
            }
            if (field == "edInputu")
                return Decimal(rng_.Of(std::vector<QString> { "1", "2", "2.5", "3", "4" }));
            if (field == "edInputm")
                return Decimal(rng_.Of(std::vector<QString> { "1", "2", "2.5", "3", "4", "5", "8" }));
            // ksi1: -1 to 1 with up to six decimals.
            const int decimals = rng_.Below(7);
            return Decimal(QString::number((rng_.Below(2000001) - 1000000) / 1e6, 'f', decimals));
        }
        const std::vector<QString> odd = { "", " ", "   ", "abc", "12a", "1e308", "1e400", "1e-400", "-1e308",
            "-0", "+5", ".", QString(sep_), "1e", "1e5000", "\t8", "1 000", "-5", "0", "999999999",
            OtherSeparator("19.5"), OtherSeparator("2.5"), Decimal("1.2.3"), Decimal(" 2.5 "), "5", "Ж",
            QString(10000, u'7'), QString(10000, u'x'), QString(5000, u'ю') + ' ' + QString(4999, u'ю') };
        return rng_.Of(odd);
    }

    // ---- The walk ----

    struct TChoice {
        int weight;
        std::string what;
        std::function<void()> act;
    };

    // The actions possible now, with their weights (in fifths, so that "Выход" can be rare).
    std::vector<TChoice> Choices()
    {
        std::vector<TChoice> c;
        const auto add = [&c](int weight, std::string what, std::function<void()> act) {
            c.push_back({ weight, std::move(what), std::move(act) });
        };
        add(Usable("gbInputData") ? 15 : 60, "click Ввод",
            [this] { NameCommand([this] { Click("btName"); }); });
        if (Usable("btCalculation"))
            add(60, "click Расчет", [this] { Calculation([this] { Click("btCalculation"); }); });
        add(4, "click Новый", [this] { NewCalculation(); });
        add(1, "click Выход", [this] { Exit(); });
        if (Usable("btRecalculation"))
            add(40, "click Перерасчет", [this] { Recalculation(); });
        if (Usable("btCoefChoice"))
            add(30, "click Выбор", [this] { CoefChoice(); });
        if (Usable("btSave")) {
            add(25, "click Сохранить, cancelled", [this] { Save(true); });
            add(25, "click Сохранить into a file", [this] { Save(false); });
        }
        if (Usable("dtTabel"))
            add(5, "click Таблица", [this] { Rules(); });
        if (form2->isVisible())
            add(5, "click Закрыть", [this] { CloseRules(); });
        for (const char* spin : { "sbZ1", "sbZ2" }) {
            if (!Usable(spin))
                continue;
            const bool first = spin == std::string("sbZ1");
            for (const bool up : { true, false }) {
                const std::string half = std::string(spin) + (up ? " up" : " down");
                add(10, "click " + half, [this, first, up, spin] {
                    ToothStep(first, up, [this, spin, up] { SpinClick(spin, up); });
                });
                const char* field = first ? "edz1" : "edz2";
                add(5, std::string("key ") + (up ? "Up" : "Down") + " in " + field, [this, first, up, field] {
                    ToothStep(first, up, [this, field, up] { KeyIn(field, up); });
                });
            }
            const bool up = rng_.Percent(50);
            const int repeats = 1 + rng_.Below(4);
            add(5,
                std::string("hold ") + spin + (up ? " up" : " down") + " for " + std::to_string(repeats)
                    + " repeats",
                [this, first, up, repeats] { HeldToothStep(first, up, repeats); });
        }
        if (Usable("sbKoef")) {
            for (const bool up : { true, false }) {
                add(10, std::string("click sbKoef ") + (up ? "up" : "down"),
                    [this, up] { KoefStep(up, [this, up] { SpinClick("sbKoef", up); }); });
                add(5, std::string("key ") + (up ? "Up" : "Down") + " in edKoef",
                    [this, up] { KoefStep(up, [this, up] { KeyIn("edKoef", up); }); });
            }
        }
        for (const char* field : { "edInputName", "edInputaw", "edInputu", "edInputm", "edksi1" }) {
            if (!Usable(field))
                continue;
            const QString text = TextFor(field);
            add(field == std::string("edksi1") ? 20 : 15,
                std::string("enter ") + Shown(text) + " into " + field,
                [this, field, text] { Enter(field, text); });
        }
        std::vector<const char*> fields;
        for (const char* f :
            { "edInputName", "edInputaw", "edInputu", "edInputm", "edz1", "edz2", "edksi1", "edKoef" })
            if (Usable(f))
                fields.push_back(f);
        const char* enterIn = fields[std::size_t(rng_.Below(int(fields.size())))];
        add(15, std::string("Enter in ") + enterIn, [this, enterIn] { EnterKey(enterIn); });
        add(10, "Tab", [this] { TabKey(); });
        const QString note = rng_.Of(std::vector<QString> { "заметка\n", "note", "\n", " 12,5 мм" });
        add(10, "type " + Shown(note) + " into the memo", [this, note] { MemoType(note, false); });
        add(3, "paste 10000 characters into the memo",
            [this] { MemoType(QString(5000, u'ы') + u'\n' + QString(4999, u'z'), true); });
        if (Memo().endsWith(u'\n'))
            add(5, "remove the memo's last line break", [this] { MemoRemoveLastBreak(); });
        add(5, sep_ == u'.' ? "switch to a comma locale" : "switch to the C locale",
            [this] { SwitchLocale(); });
        return c;
    }

    TChoice Choose()
    {
        std::vector<TChoice> c = Choices();
        int total = 0;
        for (const TChoice& choice : c)
            total += choice.weight;
        int pick = rng_.Below(total);
        for (TChoice& choice : c) {
            if (pick < choice.weight)
                return std::move(choice);
            pick -= choice.weight;
        }
        return c.back();
    }

    TRandom rng_ { 1 };
    QChar sep_ = u'.';
    QTemporaryDir saveDir_;
    int saves_ = 0;
    int visits_[7] = {};
    std::map<std::string, int> counts_;
};

TEST_P(RandomWorkflow, EveryActionKeepsTheStatesAndTheRecord)
{
    const std::uint64_t seed = GetParam();
    const int steps = int(EnvNumber("GEARMESH_STEPS", 3000));
    rng_ = TRandom(seed);
    std::deque<std::string> recent;
    for (int step = 1; step <= steps; ++step) {
        const int state = StateOf(Flags());
        TChoice choice = Choose();
        std::ostringstream what;
        what << "seed " << seed << ", step " << step << " in state " << state << ": " << choice.what;
        recent.push_back(what.str());
        if (recent.size() > 25)
            recent.pop_front();
        {
            SCOPED_TRACE(what.str());
            choice.act();
            CheckAlways();
        }
        if (HasFailure()) {
            std::ostringstream log;
            for (const std::string& line : recent)
                log << "  " << line << '\n';
            ADD_FAILURE() << "stopped at the first failing action; the last actions were:\n"
                          << log.str() << "replay with GEARMESH_SEED=" << seed << " GEARMESH_STEPS=" << step;
            return;
        }
    }

    std::cout << "[ seed " << seed << " ] states 1-5:";
    for (int s = 1; s <= 5; ++s)
        std::cout << ' ' << visits_[s];
    std::cout << ", 2 with the group shown: " << visits_[6] << ';';
    for (const auto& [name, n] : counts_)
        std::cout << ' ' << name << ' ' << n << ';';
    std::cout << std::endl;
    // A walk that never gets far proves little: every state must have been reached.
    if (steps >= 1000) {
        for (int s = 1; s <= 5; ++s)
            EXPECT_GT(visits_[s], 0) << "state " << s << " never reached";
        for (const char* command : { "Расчет", "Перерасчет", "Выбор", "step" })
            EXPECT_GT(counts_[command], 0) << command << " never succeeded";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWorkflow, ::testing::ValuesIn(Seeds()),
    [](const ::testing::TestParamInfo<std::uint64_t>& info) { return "seed" + std::to_string(info.param); });

} // namespace
