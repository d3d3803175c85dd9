// Large texts pasted with Ctrl+V into the edit fields and the report memo:
// kept whole, read, reported and appended to like short ones.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "UiTestSupport.h"

namespace {

// Counts UTF-16 units, as QString::size() does: 1048576 of them, so the text itself takes twice as
// many bytes.
constexpr qsizetype MiB = 1 << 20;

// `unit` repeated up to exactly `size` characters.
QString Repeated(const QString& unit, qsizetype size)
{
    // The loop appends whole units and may overshoot, and truncate() then cuts inside the last
    // one. With the 13-character name unit and MiB, 80659 whole units give 1048567 characters and
    // the last 9 are "Иванов И.". `unit` must not be empty, or the loop would never end.
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

// Drives the window through the real clipboard and key events. A failed ASSERT in Paste or
// Calculate leaves just that helper, so the test goes on and its own checks then fail too.
class PasteTest : public WindowTest {
protected:
    // Puts `text` on the clipboard and pastes it with Ctrl+V: over the whole
    // text of an edit field, at the end of the memo.
    void Paste(const char* name, const QString& text)
    {
        QWidget* target = Find<QWidget>(name);
        ASSERT_TRUE(target && target->isVisible());
        QGuiApplication::clipboard()->setText(text);
        target->setFocus(Qt::TabFocusReason);
        // The memo must keep its text, so the cursor goes to the end. In an edit field the paste
        // has to replace the old value, so that value is selected first.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        else if (auto* edit = qobject_cast<QLineEdit*>(target))
            edit->selectAll();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }
    void Calculate()
    {
        Click("btName");
        Click("btCalculation");
        // Success is read from the button: a finished calculation disables it, while a refused one
        // leaves it enabled.
        ASSERT_FALSE(Find<QWidget>("btCalculation")->isEnabled()) << "the calculation did not succeed";
    }
    QString Memo() { return Find<QPlainTextEdit>("mmOutPut")->toPlainText(); }
    // The one message box the last command showed.
    QString OneBox()
    {
        // Calling this takes the boxes shown since the last call, which is why the loops below can
        // expect exactly one in each round.
        const std::vector<TShownBox> boxes = Boxes();
        EXPECT_EQ(boxes.size(), 1u);
        // With no box the size check has already failed; the empty string keeps front() from being
        // called on an empty vector.
        return boxes.empty() ? QString() : boxes.front().text;
    }
};

TEST_F(PasteTest, MegabyteInAnInputFieldIsKeptWholeAndQuotedByItsBeginning)
{
    const QString big = Repeated(QStringLiteral("195 мм; "), MiB);
    // The quote holds the first 200 characters, here 25 whole units of 8, and the ellipsis stands
    // inside the closing quotation mark.
    const QString quoted = BadNumber + u'"' + big.left(200) + QStringLiteral("…\"");
    struct TCase {
        const char* field;
        double aw, u, m; // the record afterwards
    };
    // The fields are read in the order aw, u, m and reading stops at the first bad one. With the
    // bad text in edInputu, aw is already 195 while u and m keep their -1.
    const TCase cases[] = {
        { "edInputaw", -1, -1, -1 },
        { "edInputu", 195, -1, -1 },
        { "edInputm", 195, 2, -1 },
    };
    Click("btName");
    const QString report = Memo();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.field);
        // All three are typed again because the previous round left its megabyte in one of them.
        Type("edInputaw", "195");
        Type("edInputu", "2");
        Type("edInputm", "8");
        Paste(c.field, big);
        auto* field = Find<QLineEdit>(c.field);
        ASSERT_EQ(field->text().size(), big.size()) << "the paste was cut";
        EXPECT_EQ(field->text(), big);

        // -1 marks a value the command did not write; without it a value left by an earlier round
        // could pass for a fresh one.
        calc.aw = calc.u = calc.m = -1;
        Click("btCalculation");
        EXPECT_EQ(OneBox(), quoted);
        EXPECT_EQ(form->focusWidget(), field);
        // The whole bad text is selected, so the user's next key replaces it.
        EXPECT_EQ(field->selectedText().size(), big.size());
        EXPECT_EQ(field->text(), big) << "the bad text stays for the user to correct";
        EXPECT_EQ(calc.aw, c.aw);
        EXPECT_EQ(calc.u, c.u);
        EXPECT_EQ(calc.m, c.m);
        EXPECT_TRUE(Find<QWidget>("btCalculation")->isEnabled());
        EXPECT_FALSE(Find<QWidget>("gbTempData")->isVisible());
        EXPECT_EQ(Memo(), report);
    }
}

TEST_F(PasteTest, BadNumberMessageQuotesAnOrdinaryTextWhole)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x94\xA9"); // one character, two UTF-16 units
    struct TCase {
        QString text, quoted;
    };
    // The limit is 200 UTF-16 units: 200 are quoted whole, 201 lose one and gain the ellipsis. The
    // last text has 199 + 2 + 1 = 202 units, and a cut at 200 would fall between the halves of the
    // pair, so the quote ends at 199.
    const TCase cases[] = {
        { Repeated("x1", 200), Repeated("x1", 200) },
        { Repeated("x1", 201), Repeated("x1", 200) + QStringLiteral("…") },
        { Repeated("x", 10000), Repeated("x", 200) + QStringLiteral("…") },
        // A character of two units is not split at the cut.
        { Repeated("x", 199) + pair + "x", Repeated("x", 199) + QStringLiteral("…") },
    };
    Click("btName");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.size());
        Paste("edInputaw", c.text);
        Click("btCalculation");
        EXPECT_EQ(OneBox(), BadNumber + u'"' + c.quoted + u'"');
        EXPECT_EQ(Text("edInputaw"), c.text);
    }
}

TEST_F(PasteTest, MegabyteOfDigitsInKsi1UpdatesKsi2AndIsRecalculated)
{
    Calculate();
    Click("btCoefChoice");
    ASSERT_TRUE(Find<QWidget>("btSave")->isEnabled());
    const QString report = Memo();

    // "0." takes two characters, so the field holds exactly MiB. The other field follows at once:
    // 0.396 - 0.1111... = 0.2849 to four digits.
    Paste("edksi1", "0." + Repeated("1", MiB - 2));
    EXPECT_EQ(Text("edksi1").size(), MiB);
    EXPECT_EQ(Text("edksi2"), "0.2849");
    EXPECT_FALSE(Find<QWidget>("btCoefChoice")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("btSave")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("btPrint")->isEnabled());

    Click("btRecalculation");
    EXPECT_TRUE(Boxes().empty());
    // The digits agree with 1/9 far beyond the precision of a double, so the nearest double is the
    // one written here with 16 digits. ksi2 is the rounded 0.2849 its field shows, not the longer
    // difference.
    EXPECT_EQ(calc.ksi1, 0.1111111111111111);
    EXPECT_EQ(calc.ksi2, 0.2849);
    const QStringList added = Memo().mid(report.size()).split(u'\n');
    // Twelve lines, each ended by a line break, split into twelve strings and an empty one after
    // the last break.
    ASSERT_EQ(added.size(), 12 + 1);
    EXPECT_EQ(added[0], "------------------ПЕРЕРАСЧЕТ----------------");
    EXPECT_EQ(added[4], " ksiSum=0.396   ksi1=0.1111   ksi2=0.2849");
    EXPECT_TRUE(Find<QWidget>("btCoefChoice")->isEnabled());

    // A megabyte of digits without a separator lies beyond the range of a double.
    const QString huge = Repeated("1", MiB);
    const QString before = Memo();
    Paste("edksi1", huge);
    EXPECT_EQ(Text("edksi2"), "?????");
    Click("btRecalculation");
    EXPECT_EQ(OneBox(), BadNumber + u'"' + huge.left(200) + QStringLiteral("…\""));
    // The refused text leaves the record at the value of the last good recalculation.
    EXPECT_EQ(calc.ksi1, 0.1111111111111111);
    EXPECT_EQ(Memo(), before);
    EXPECT_EQ(Text("edksi1"), huge);
}

TEST_F(PasteTest, MegabyteNameGoesWholeIntoTheAuthorLine)
{
    const QString name = Repeated(QStringLiteral("Иванов И. И. "), MiB);
    Paste("edInputName", name);
    Calculate();
    EXPECT_TRUE(Boxes().empty());
    const QStringList lines = Memo().split(u'\n');
    // The designed empty line, the 15 lines of the calculation and the empty string after the last
    // break.
    ASSERT_EQ(lines.size(), 1 + 15 + 1);
    // The label with its three spaces is 16 characters long.
    EXPECT_EQ(lines[1].size(), 16 + MiB);
    EXPECT_EQ(lines[1], QStringLiteral("Автор расчета   ") + name);
    EXPECT_EQ(lines[3], " aw=195   m=8   u=2");
}

TEST_F(PasteTest, ReportIsAppendedAfterAMegabytePastedIntoTheMemo)
{
    struct TCase {
        const char* what;
        QString pasted;
        QString between; // what goes between the pasted text and the report
        QTextOption::WrapMode wrap; // how the memo wraps its lines while it holds the text
    };
    // The first text is cut inside a line ("строка 1") and closed by the added break, so the
    // report can follow directly. The second ends in the middle of a line, so a break has to come
    // between.
    const TCase cases[] = {
        { "many lines", Repeated(QStringLiteral("строка 12345\n"), MiB - 1) + u'\n', "",
            QTextOption::WrapAtWordBoundaryOrAnywhere },
        // Laid out at word boundaries, a word this long would take minutes.
        { "one line without a break", Repeated(QStringLiteral("x"), MiB), "\n", QTextOption::WrapAnywhere },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString start = Memo(); // the designed empty line, or empty after "Новый"
        Paste("mmOutPut", c.pasted);
        const QString memo = Memo();
        ASSERT_EQ(memo, start + c.pasted);
        EXPECT_EQ(Find<QPlainTextEdit>("mmOutPut")->wordWrapMode(), c.wrap);

        Calculate();
        EXPECT_TRUE(Boxes().empty());
        const QString after = Memo();
        ASSERT_TRUE(after.startsWith(memo)) << "the pasted text is kept";
        const QStringList added = after.mid(memo.size() + c.between.size()).split(u'\n');
        EXPECT_EQ(after.mid(memo.size(), c.between.size()), c.between);
        // value() gives an empty string for a missing index, so a short report fails the check
        // instead of stopping the program.
        EXPECT_EQ(added.value(0), QStringLiteral("Автор расчета   Автор"));
        EXPECT_EQ(added.value(14), " eps=1.46");
        // The count is 15 in both cases. After a closed line each report line is followed by its
        // break; after an open one each is preceded by it, so the last line has none behind it.
        EXPECT_EQ(after.count(u'\n') - memo.count(u'\n'), 15);

        Click("btNewCalc");
        EXPECT_EQ(Memo(), "");
        // With the long word gone, lines wrap at word boundaries again.
        EXPECT_EQ(
            Find<QPlainTextEdit>("mmOutPut")->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The next round needs a name again, since "Ввод" refuses an empty one.
        Type("edInputName", QStringLiteral("Автор"));
    }
}

TEST_F(PasteTest, ReadOnlyFieldsTakeNoPaste)
{
    Calculate();
    // The window is in state 3 here, where these fields are visible and can take the focus, so the
    // paste really reaches them.
    for (const char* name : { "edz1", "edz2", "edKoef" }) {
        SCOPED_TRACE(name);
        const QString before = Text(name);
        Paste(name, Repeated("9", MiB));
        EXPECT_EQ(Text(name), before);
    }
    EXPECT_FALSE(Find<QWidget>("btSave")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btCoefChoice")->isEnabled()) << "nothing changed";
}

} // namespace
