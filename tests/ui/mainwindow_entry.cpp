// Number entry: bad numbers, the live ksi2, the decimal separator, focus and selection,
// the message boxes.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "UiTestSupport.h"

namespace {

class EntryTest : public WindowTest {
protected:
    void Calculate()
    {
        Click("btName");
        Click("btCalculation");
    }
    QLineEdit* Field(const char* name) { return Find<QLineEdit>(name); }
    bool Enabled(const char* name) { return Find<QWidget>(name)->isEnabled(); }
    QWidget* Focus()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->isActiveWindow(); }));
        return QApplication::focusWidget();
    }
};

TEST_F(EntryTest, BadNumberInAFieldOfCalculationStopsWithTheMessage)
{
    calc.u = 7.5;
    Click("btName");
    Type("edInputaw", "200");
    Type("edInputu", "abc");
    Click("btCalculation");

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ошибочная запись числа \"abc\"");
    EXPECT_EQ(boxes[0].title, ProgramName());
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(Focus(), Field("edInputu"));
    EXPECT_EQ(Field("edInputu")->selectedText(), "abc");
    EXPECT_EQ(calc.aw, 200.0); // read before the bad field
    EXPECT_EQ(calc.u, 7.5);
    EXPECT_TRUE(Enabled("btCalculation"));
    EXPECT_FALSE(Find<QWidget>("gbTempData")->isVisible());
    EXPECT_EQ(MemoLines(), QStringList({ "", "" }));

    // Corrected, the command goes through.
    Type("edInputu", "2");
    Click("btCalculation");
    EXPECT_FALSE(Enabled("btCalculation"));
    EXPECT_EQ(calc.u, 2.0);
}

TEST_F(EntryTest, EachFieldIsReadInTurnAndABadOneKeepsItsRecordField)
{
    struct TCase {
        const char* field;
        const char* text;
        double aw, u, m; // the record afterwards
    };
    const TCase cases[] = {
        { "edInputaw", "", -1, -1, -1 },
        { "edInputaw", "1e500", -1, -1, -1 },
        { "edInputu", "1,5", 195, -1, -1 },
        { "edInputm", "8 mm", 195, 2, -1 },
        { "edInputm", "\t8", 195, 2, -1 },
    };
    Click("btName");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " holding '" + c.text + "'");
        calc.aw = calc.u = calc.m = -1;
        Type("edInputaw", "195");
        Type("edInputu", "2");
        Type("edInputm", "8");
        Field(c.field)->setText(QString::fromUtf8(c.text)); // pasted
        Click("btCalculation");
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Ошибочная запись числа \"" + QString::fromUtf8(c.text) + "\"");
        EXPECT_EQ(Focus(), Field(c.field));
        EXPECT_EQ(Field(c.field)->selectedText(), QString::fromUtf8(c.text));
        EXPECT_EQ(calc.aw, c.aw);
        EXPECT_EQ(calc.u, c.u);
        EXPECT_EQ(calc.m, c.m);
        EXPECT_TRUE(Enabled("btCalculation"));
    }
}

TEST_F(EntryTest, TypingKsi1ShowsTheMatchingKsi2AtEveryKey)
{
    Calculate();
    auto* ksi1 = Field("edksi1");
    Type("edksi1", "");
    EXPECT_EQ(Text("edksi2"), "?????");
    const std::pair<char, const char*> keys[] = { { '0', "0.3960" }, { '.', "0.3960" }, { '1', "0.2960" },
        { 'e', "0.2960" }, { '-', "0.2960" }, { '1', "0.3860" }, { 'x', "?????" } };
    for (const auto& [key, ksi2] : keys) {
        QTest::keyClick(ksi1, key);
        EXPECT_EQ(Text("edksi2"), ksi2) << "after " << ksi1->text().toStdString();
    }
    QTest::keyClick(ksi1, Qt::Key_Backspace);
    EXPECT_EQ(Text("edksi2"), "0.3860");
    // Only the display: the record keeps the distribution's values.
    EXPECT_EQ(calc.ksi1, 0.198);
    EXPECT_EQ(calc.ksi2, 0.198);
}

TEST_F(EntryTest, AnyChangeOfKsi1DisablesChoiceSaveAndPrint)
{
    Calculate();
    Click("btCoefChoice");
    ASSERT_TRUE(Enabled("btSave"));
    // "0.198000" to "0.1980000": the same value, yet a change.
    Field("edksi1")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Field("edksi1"), Qt::Key_End);
    QTest::keyClick(Field("edksi1"), '0');
    EXPECT_EQ(Text("edksi1"), "0.1980000");
    EXPECT_EQ(Text("edksi2"), "0.1980");
    EXPECT_FALSE(Enabled("btCoefChoice"));
    EXPECT_FALSE(Enabled("btSave"));
    EXPECT_FALSE(Enabled("btPrint"));
}

TEST_F(EntryTest, ShiftDisplaySetsKsi1FirstAndItsChangeRunsAtOnce)
{
    QStringList ksi2Texts;
    QObject::connect(Field("edksi2"), &QLineEdit::textChanged, [&](const QString& t) { ksi2Texts << t; });
    Calculate();
    // The change of edksi1 wrote its provisional ksi2 before the display wrote the final one.
    EXPECT_EQ(ksi2Texts, QStringList({ "0.1980", "0.198000" }));
    EXPECT_TRUE(Enabled("btCoefChoice"));

    // Same inputs after "Новый": the display sets the texts the fields hold, and no change is raised.
    QSignalSpy ksi1Changes(Field("edksi1"), &QLineEdit::textChanged);
    ksi2Texts.clear();
    Click("btNewCalc");
    Type("edInputName", "Автор");
    Click("btName");
    Click("btCalculation");
    EXPECT_EQ(ksi1Changes.count(), 0);
    EXPECT_TRUE(ksi2Texts.isEmpty());

    // The angle fault: "0000" raises the change, then edksi2 is reset.
    Click("btNewCalc");
    Type("edInputName", "Автор");
    Click("btName");
    Type("edInputaw", "10");
    Click("btCalculation");
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(ksi2Texts, QStringList({ "0.3960", "0000" }));
    EXPECT_FALSE(Enabled("btCoefChoice"));
}

TEST_F(EntryTest, CommaLocaleReadsAndWritesWithAComma)
{
    struct TRestore {
        ~TRestore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(form->DecimalSeparator(), u'.');
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &change);
    EXPECT_EQ(form->DecimalSeparator(), u',');
    TForm1 another(calc);
    EXPECT_EQ(another.DecimalSeparator(), u',');

    Click("btName");
    Type("edInputu", "2.5");
    Click("btCalculation");
    EXPECT_EQ(Boxes().size(), 1u);
    Type("edInputu", "2,5");
    Click("btCalculation");
    EXPECT_EQ(calc.u, 2.5);
    EXPECT_EQ(Text("edz1"), "14");
    EXPECT_EQ(Text("edz2"), "35");
    EXPECT_EQ(Text("lbProvu"), "2,50");
    EXPECT_EQ(Text("edKoef"), "5,00");
    EXPECT_TRUE(Text("edksi1").contains(u','));
    const QStringList lines = MemoLines();
    EXPECT_EQ(lines.value(3), " aw=195   m=8   u=2,5");
    EXPECT_TRUE(lines.value(10).startsWith(" rd1=56,00")) << lines.value(10).toStdString();
    // A ksi1 written by the program reads back.
    Type("edksi1", "0,1");
    EXPECT_NE(Text("edksi2"), "?????");
    EXPECT_TRUE(Text("edksi2").contains(u','));
}

TEST_F(EntryTest, EditFieldSelectsAllWhenFocusedByKeyboardOrProgram)
{
    const std::pair<Qt::FocusReason, bool> reasons[]
        = { { Qt::TabFocusReason, true }, { Qt::BacktabFocusReason, true }, { Qt::ShortcutFocusReason, true },
              { Qt::OtherFocusReason, true }, { Qt::MouseFocusReason, false },
              { Qt::ActiveWindowFocusReason, false }, { Qt::PopupFocusReason, false } };
    auto* name = Field("edInputName");
    for (const auto& [reason, selects] : reasons) {
        SCOPED_TRACE(int(reason));
        Find<QWidget>("btName")->setFocus();
        name->deselect();
        name->setFocus(reason);
        ASSERT_TRUE(name->hasFocus());
        EXPECT_EQ(name->selectedText(), selects ? "Автор" : "");
    }
}

TEST_F(EntryTest, TabSelectsAndAClickPlacesTheCursor)
{
    Click("btName");
    auto* aw = Field("edInputaw");
    QTest::mouseClick(aw, Qt::LeftButton, Qt::NoModifier, QPoint(5, aw->height() / 2));
    EXPECT_EQ(Focus(), aw);
    EXPECT_EQ(aw->selectedText(), "");
    QTest::keyClick(aw, Qt::Key_Tab);
    EXPECT_EQ(Focus(), Field("edInputu"));
    EXPECT_EQ(Field("edInputu")->selectedText(), "2");
    QTest::keyClick(Field("edInputu"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), aw);
    EXPECT_EQ(aw->selectedText(), "195");
    QTest::keyClicks(aw, "100");
    EXPECT_EQ(aw->text(), "100");
}

TEST_F(EntryTest, ReactivationAfterAMessageDoesNotSelect)
{
    Click("btName");
    Type("edInputaw", "100");
    Type("edInputu", "3.2");
    auto* m = Field("edInputm");
    Type("edInputm", "2");
    QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, QPoint(m->width() - 3, m->height() / 2));
    QTest::keyClick(m, Qt::Key_Return); // no pair: the message, then back to the window
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Focus(), m);
    EXPECT_EQ(m->selectedText(), "");
}

TEST_F(EntryTest, FaultReportEndsItsTextWithAFullStop)
{
    const std::pair<const char*, const char*> texts[]
        = { { "Floating point overflow", "Floating point overflow." },
              { "Ends with a stop.", "Ends with a stop." },
              { "Cannot open /tmp/x: denied", "Cannot open /tmp/x: denied." }, { "Why?", "Why?." },
              { "Done!", "Done!" }, { "(x)", "(x)" }, { "5", "5." }, { "Ошибка", "Ошибка." }, { "", "" } };
    for (const auto& [given, shown] : texts) {
        ReportFault(form.get(), QString::fromUtf8(given));
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(shown));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, ProgramName());
    }
}

TEST(ProgramNameTest, ExecutableNameUpToItsFirstStopCapitalised)
{
    // This test runs as test_mainwindow.
    EXPECT_EQ(ProgramName(), "Test_mainwindow");
}

} // namespace
