// "Пара…" of the mesh window: a pair given by its data computed on the main window's workflow as
// the command line's given pair is, its blocks appended to the report; bad input and "Отмена"
// change nothing.
#include <cstring>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "CasePipeline.h"
#include "GivenPair.h"
#include "GivenPairDialog.h"
#include "MeshWindow.h"
#include "UiTestSupport.h"

namespace {

// Drives the given-pair dialog with simulated clicks and typing and holds the outcome against
// CommandLineGiven run on the same texts. Mesh() has to come first, because the dialog is reached
// through a button of the mesh window; Dialog(), TypeInto() and Press() then carry a pair through.
// An accepted pair must show up alike in the report, the workflow's geometry, the mesh window's
// record and the input fields, while a refused or cancelled one must leave the report, the
// geometry and the fields as they were. The last test presses the button after "btNewCalc", where
// a message is expected instead of a result.
class GivenPairTest : public WindowTest {
protected:
    // "Ввод", "Расчет" of the designed inputs and "Чертеж": the mesh window, shown.
    TMeshWindow* Mesh()
    {
        Click("btName");
        Click("btCalculation");
        return OpenMeshWindow();
    }
    // "Пара…": the dialog, shown.
    TGivenPairDialog* Dialog()
    {
        QTest::mouseClick(form->MeshWindow()->findChild<QPushButton*>(QStringLiteral("btGivenPair")), Qt::LeftButton);
        // Found by object name among the mesh window's descendants, so the dialog must be parented
        // there and keep this name; otherwise findChild gives null, which callers stop on with
        // ASSERT_TRUE.
        auto* d = form->MeshWindow()->findChild<TGivenPairDialog*>(QStringLiteral("GivenPairDialog"));
        EXPECT_NE(d, nullptr) << "Пара… made no dialog";
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    void TypeInto(TGivenPairDialog* d, const TGivenTexts& t)
    {
        // Holds pointers into `t` rather than copies, so the table is good only while `t` lives.
        const std::pair<const char*, const QString*> fields[] = { { "edGivenM", &t.m }, { "edGivenZ1", &t.z1 },
            { "edGivenZ2", &t.z2 }, { "edGivenX1", &t.x1 }, { "edGivenX2", &t.x2 } };
        for (auto [name, text] : fields) {
            auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
            // The dialog opens filled in and the bad-input test reuses one dialog, so without
            // clearing, "0" typed after "3x" would read "3x0". An empty text types nothing and
            // leaves the field empty.
            e->clear();
            QTest::keyClicks(e, *text);
        }
    }
    void Press(TGivenPairDialog* d, const char* button)
    {
        QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // The window's texts a refusal must leave.
    QStringList Fields()
    {
        QStringList texts;
        for (const char* name : { "edInputaw", "edInputu", "edInputm", "edz1", "edz2", "edksi1", "edksi2", "lbksiSum" })
            texts += Text(name);
        return texts;
    }
};

// Compares raw bytes with no rounding tolerance: floating-point values must agree to the last bit,
// and even 0.0 and -0.0 would differ.
bool SameRecord(const TMeshCalc& a, const TMeshCalc& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST_F(GivenPairTest, AppendsTheCommandLinesBlocksAndTheWindowsWorkOnThePair)
{
    ASSERT_TRUE(Mesh());
    // The long shift 0.046000547803103885 must come back in "edksi2" character for character, so a
    // field rewritten with fewer digits fails; the third pair covers a negative and a zero shift.
    const TGivenTexts pairs[] = {
        { "3", "12", "24", "0.6", "0.36" },
        { "2.5", "19", "61", "0.35", "0.046000547803103885" },
        { "8", "16", "32", "-0.1", "0" },
    };
    for (const TGivenTexts& t : pairs) {
        SCOPED_TRACE(t.z1.toStdString() + "/" + t.z2.toStdString());
        // Taken anew for each pair because the report keeps growing; cutting `after` at this
        // length leaves just what this pair appended.
        const QString before = form->mmOutPut->toPlainText();
        TGivenPairDialog* d = Dialog();
        ASSERT_TRUE(d);
        // It opens with the main window's pair.
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("edGivenZ1"))->text(), Text("edz1"));
        TypeInto(d, t);
        Press(d, "btGivenOk");
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(d->isVisible());

        const TCaseResult cli = CommandLineGiven(t);
        // Stops here unless the calculation finished, since the geometry is dereferenced below.
        ASSERT_EQ(cli.status, TCaseStatus::Done);
        const QString after = form->mmOutPut->toPlainText();
        ASSERT_TRUE(after.startsWith(before));
        EXPECT_EQ(after.mid(before.size()).toUtf8(), cli.report.Utf8().toByteArray());

        ASSERT_TRUE(form->Workflow().Geometry());
        EXPECT_TRUE(SameRecord(*form->Workflow().Geometry(), *cli.geometry));
        EXPECT_TRUE(SameRecord(form->MeshWindow()->Record(), *cli.geometry));
        EXPECT_EQ(Text("edInputm"), t.m);
        EXPECT_EQ(Text("edz1"), t.z1);
        EXPECT_EQ(Text("edz2"), t.z2);
        EXPECT_EQ(Text("edksi1"), t.x1);
        EXPECT_EQ(Text("edksi2"), t.x2);
        // The scale is there to choose, and then to save and print.
        EXPECT_TRUE(Find<QPushButton>("btCoefChoice")->isEnabled());
        Click("btCoefChoice");
        EXPECT_TRUE(Find<QPushButton>("btSave")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>("btPrint")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>("btDrawing")->isEnabled());
    }
}

TEST_F(GivenPairTest, BadInputSaysTheCommandLinesMessageAndChangesNothing)
{
    ASSERT_TRUE(Mesh());
    const TGivenTexts good { "3", "12", "24", "0.6", "0.36" };
    struct TCase {
        const char* what;
        TGivenTexts texts;
        const char* says; // the message's beginning
    };
    // Swaps one field of the good pair through a member pointer, so a refusal can be caused by
    // that field alone.
    const auto with = [&](QString TGivenTexts::*field, const char* text) {
        TGivenTexts t = good;
        t.*field = QString::fromUtf8(text);
        return t;
    };
    // The last two cases fail on combined values: shifts 0.6 and -30 sum to -29.4, which leaves no
    // working angle, while 3 and -2.9 sum to a modest 0.1 yet are refused for the tip circle of
    // wheel 2. "1e5" is read as a number and reported as 100000.
    const TCase cases[] = {
        { "m no number", with(&TGivenTexts::m, "3x"), "Ошибочная запись числа \"3x\"" },
        { "m zero", with(&TGivenTexts::m, "0"), MsgGivenModule },
        { "m too large", with(&TGivenTexts::m, "2000"), "модуль m 2000 вне области допустимых значений" },
        { "z1 no whole number", with(&TGivenTexts::z1, "12.5"), "Ошибочная запись числа \"12.5\"" },
        { "z1 zero", with(&TGivenTexts::z1, "0"), MsgGivenZ1 },
        { "z2 no number", with(&TGivenTexts::z2, "abc"), "Ошибочная запись числа \"abc\"" },
        { "z2 too many", with(&TGivenTexts::z2, "200000"), "число зубьев z2 200000 вне области допустимых значений" },
        { "x1 no number", with(&TGivenTexts::x1, "0,6"), "Ошибочная запись числа \"0,6\"" },
        { "x1 outside", with(&TGivenTexts::x1, "1e5"), "смещение x1 100000 вне области допустимых значений" },
        { "x2 no number", with(&TGivenTexts::x2, ""), "Ошибочная запись числа \"\"" },
        { "no working angle", with(&TGivenTexts::x2, "-30"), MsgGivenShiftSum },
        { "no such pair", { "3", "12", "24", "3", "-2.9" }, "пара не существует: окружность вершин колеса 2" },
    };
    // A copy, not a reference, so a change to the workflow's record cannot also change what it is
    // compared with.
    const TMeshCalc before = *form->Workflow().Geometry();
    const QStringList memo = MemoLines(), fields = Fields();
    const TFlags flags = Flags();
    // Opened once for all cases: a refusal must keep the dialog visible with the typed text in it,
    // so the next case types into the same one.
    TGivenPairDialog* d = Dialog();
    ASSERT_TRUE(d);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TypeInto(d, c.texts);
        Press(d, "btGivenOk");
        const std::vector<TShownBox> boxes = Boxes();
        // Exactly one box per press; the ASSERT also guards the boxes[0] accesses that follow.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(QString::fromUtf8(c.says))) << boxes[0].text.toStdString();
        // The command line's words, for every text it reads (a tooth number it reads as a whole number).
        if (ParseInt32(c.texts.z1) && ParseInt32(c.texts.z2)) {
            // Tooth numbers "12.5" and "abc" do not get here, as they are not whole numbers;
            // "200000" does. The command line's messages, joined by line breaks, must equal the
            // whole box text, not just its beginning.
            const TCaseResult cli = CommandLineGiven(c.texts);
            EXPECT_EQ(cli.status, TCaseStatus::Refused);
            EXPECT_EQ(boxes[0].text, cli.messages.join(u'\n'));
        }
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->Texts().x2, c.texts.x2);
        EXPECT_EQ(MemoLines(), memo);
        EXPECT_EQ(Fields(), fields);
        EXPECT_EQ(Flags(), flags);
        EXPECT_TRUE(SameRecord(*form->Workflow().Geometry(), before));
        EXPECT_TRUE(SameRecord(form->MeshWindow()->Record(), before));
    }
    // "Отмена" with a good pair typed changes nothing either.
    TypeInto(d, good);
    Press(d, "btGivenCancel");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(MemoLines(), memo);
    EXPECT_EQ(Fields(), fields);
    EXPECT_TRUE(SameRecord(*form->Workflow().Geometry(), before));
}

TEST_F(GivenPairTest, WaitsForTheAuthor)
{
    ASSERT_TRUE(Mesh());
    Click("btNewCalc");
    // Clicked directly instead of through Dialog(), which would record a failure when no dialog
    // appears.
    QTest::mouseClick(form->MeshWindow()->findChild<QPushButton*>(QStringLiteral("btGivenPair")), Qt::LeftButton);
    const std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("«Ввод»"))) << boxes[0].text.toStdString();
    // Mesh() had computed a geometry, so this shows that it is gone after "btNewCalc" and that the
    // refused press made no new one.
    EXPECT_FALSE(form->Workflow().Geometry());
    // An empty report counts as one empty line, not as an empty list.
    EXPECT_TRUE(MemoLines() == QStringList { QString() });
}
