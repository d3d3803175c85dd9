// The way to the main window's first paint: what waits until the paint is done, and what is made on
// first use instead of at start-up.
#include <memory>

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "Main.h"
#include "MeshCalc.h"
#include "MeshWindow.h"
#include "Pravila.h"
#include "StartupPaint.h"
#include "UiTestSupport.h"

namespace {

// Counts the paint events of `widget` into `paints`.
class TPaintCounter : public QObject {
public:
    TPaintCounter(QWidget& widget, int& paints)
        : paints_(paints)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int& paints_;
};

// The program's icon is set after the first paint, which does not need it: the work waits for the
// window and its controls to be painted, runs once, and a later paint runs nothing again.
TEST(AfterFirstPaint, RunsOnceWhenTheFirstPaintIsDone)
{
    QWidget window;
    window.resize(200, 150);
    auto* child = new QPushButton(QStringLiteral("Ввод"), &window);
    int ran = 0;
    int childPaintsWhenRun = -1;
    int childPaints = 0;
    TPaintCounter counter(*child, childPaints);
    AfterFirstPaint(window, [&] {
        ++ran;
        childPaintsWhenRun = childPaints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0) << "ran before the window was painted";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran > 0; }));
    EXPECT_EQ(ran, 1);
    EXPECT_GE(childPaintsWhenRun, 1) << "ran before the controls were painted";
    window.repaint();
    QTest::qWait(10);
    EXPECT_EQ(ran, 1);
}

// The main window makes its controls at its first show; whoever shows it finds them when show()
// returns, before any event has been handled.
TEST(MainWindowShow, TheControlsStandInTheStartStateWhenShowReturns)
{
    TModalWatcher watcher;
    TMeshCalc calc;
    TForm1 form(calc);
    EXPECT_EQ(form.GroupBox1, nullptr) << "made before the show";
    form.show();
    ASSERT_NE(form.GroupBox1, nullptr);
    const auto shown = [&form](const char* name) {
        const QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    };
    for (const char* name : { "GroupBox1", "edInputName", "btName", "GroupBox4", "mmOutPut", "btNewCalc",
             "btSave", "btPrint", "btExit" })
        EXPECT_TRUE(shown(name)) << name;
    for (const char* name : { "gbInputData", "gbTempData", "gbScale" })
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_FALSE(form.btSave->isEnabled());
    EXPECT_FALSE(form.btPrint->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.edInputName);
    EXPECT_EQ(form.edInputName->selectedText(), form.edInputName->text());

    // Shown again: the same controls, none twice.
    QGroupBox* const first = form.GroupBox1;
    form.hide();
    form.show();
    EXPECT_EQ(form.GroupBox1, first);
    EXPECT_EQ(form.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly).size(), 5);

    // The whole way to the drawing, still before any event: the mesh window is made and shown.
    for (QPushButton* button : { form.btName, form.btCalculation, form.btCoefChoice, form.btDrawing }) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }
    ASSERT_NE(form.MeshWindow(), nullptr);
    EXPECT_TRUE(form.MeshWindow()->isVisible());
    EXPECT_TRUE(watcher.TakeBoxes().empty()) << "unexpected message box";
    form.MeshWindow()->close();
}

// A main window without a rules window set, as the program makes it.
class OwnRulesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>(calc);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        EXPECT_TRUE(watcher.TakeBoxes().empty()) << "unexpected message box";
        form.reset();
    }
    void Press(const char* button) { form->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }

    TModalWatcher watcher;
    TMeshCalc calc;
    std::unique_ptr<TForm1> form;
};

TEST_F(OwnRulesWindowTest, TheFirstTableMakesTheRulesWindowAndLaterOnesShowIt)
{
    EXPECT_EQ(form->RulesWindow(), nullptr);
    Press("btName");
    Press("btCalculation");
    Press("dtTabel");
    TForm2* rules = form->RulesWindow();
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->isVisible());
    EXPECT_EQ(rules->objectName(), "Form2");
    EXPECT_EQ(rules->windowTitle(), "Правила распределения KsiSum");
    EXPECT_EQ(rules->pos(), QPoint(543, 112));
    ASSERT_NE(rules->Button1, nullptr);
    EXPECT_EQ(rules->Button1->text(), "Закрыть");

    // "Закрыть" hides it; "Таблица" shows the same window where it was.
    rules->move(300, 200);
    const QPoint placed = rules->pos();
    rules->Button1->click();
    EXPECT_FALSE(rules->isVisible());
    Press("dtTabel");
    EXPECT_EQ(form->RulesWindow(), rules);
    EXPECT_TRUE(rules->isVisible());
    EXPECT_EQ(rules->pos(), placed);

    // Closing the main window closes it.
    form->close();
    EXPECT_FALSE(rules->isVisible());
}

} // namespace
