// The commands of the workflow, driven without any widget.
#include <cstring>
#include <thread>

#include "WorkflowTest.h"

namespace {

TNotice Message(const char* text) { return { TNoticeKind::Message, QString::fromUtf8(text) }; }
TNotice Fault(TNoticeKind kind, const char* text) { return { kind, QString::fromUtf8(text) }; }

bool SameRecord(const TMeshCalc& a, const TMeshCalc& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(WorkflowTest, StartsWithTheDesignedTextsInStateOne)
{
    EXPECT_EQ(Flags(), StateFlags(1));
    EXPECT_EQ(Text(TField::author), "Автор");
    EXPECT_EQ(Text(TField::centreDistance), "195");
    EXPECT_EQ(Text(TField::ksi1), "edksi1");
    EXPECT_EQ(Text(TField::drawingScale), "");
    EXPECT_EQ(flow.DecimalSeparator(), u'.');
    EXPECT_FALSE(flow.Geometry());
    EXPECT_TRUE(view.texts.empty()) << "nothing is told before a command";
}

TEST_F(WorkflowTest, NameNeedsATextAndMovesTheFocus)
{
    flow.Edit(TField::author, QString());
    EXPECT_EQ(flow.Name(), TOutcome::Stopped);
    EXPECT_EQ(Notices(), std::vector { Message("Введите Ф.И.О. автора расчета") });
    EXPECT_EQ(view.focused, std::vector { TField::author });
    EXPECT_EQ(Flags(), StateFlags(1));

    flow.Edit(TField::author, QStringLiteral(" "));
    EXPECT_EQ(flow.Name(), TOutcome::Done);
    EXPECT_EQ(view.focused.back(), TField::centreDistance);
    EXPECT_EQ(Flags(), StateFlags(2));
}

// A name with a control character would break the report's lines and the drawing's files.
TEST_F(WorkflowTest, NameWithAControlCharacterIsRefused)
{
    const struct {
        QString name;
        const char* message; // nullptr: taken
    } cases[] = {
        { QStringLiteral("Иванов\nИ.И."), "Ф.И.О. автора содержит управляющий символ U+000A (позиция 7): "
                                           "допускается только табуляция" },
        { QStringLiteral("a\rb"), "Ф.И.О. автора содержит управляющий символ U+000D (позиция 2): "
                                   "допускается только табуляция" },
        { QString(QChar(0)) + u'x', "Ф.И.О. автора содержит управляющий символ U+0000 (позиция 1): "
                                     "допускается только табуляция" },
        { QStringLiteral("x\u007F"), "Ф.И.О. автора содержит управляющий символ U+007F (позиция 2): "
                                      "допускается только табуляция" },
        { QStringLiteral("x\u0085"), "Ф.И.О. автора содержит управляющий символ U+0085 (позиция 2): "
                                      "допускается только табуляция" },
        { QStringLiteral("a\fb"), "Ф.И.О. автора содержит управляющий символ U+000C (позиция 2): "
                                   "допускается только табуляция" },
        { QStringLiteral("Иванов\tИ.И."), nullptr },
        { QStringLiteral("<&> \"'^ \u00A0\u2028"), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        flow.Edit(TField::author, c.name);
        view.notices.clear();
        view.focused.clear();
        if (!c.message) {
            EXPECT_EQ(flow.Name(), TOutcome::Done);
            EXPECT_TRUE(Notices().empty());
            flow.NewCalc();
            continue;
        }
        EXPECT_EQ(flow.Name(), TOutcome::Stopped);
        EXPECT_EQ(Notices(), std::vector { Message(c.message) });
        EXPECT_EQ(view.focused, std::vector { TField::author });
        EXPECT_EQ(Flags(), StateFlags(1));
        EXPECT_EQ(Text(TField::author), c.name) << "the name is kept to be corrected";
    }
    // Typed after "Ввод", it stops "Расчет" before anything is written.
    flow.Edit(TField::author, QStringLiteral("a"));
    ASSERT_EQ(flow.Name(), TOutcome::Done);
    flow.Edit(TField::author, QStringLiteral("a\r\nb"));
    view.notices.clear();
    EXPECT_EQ(flow.Calculate(), TOutcome::Stopped);
    const std::vector<TNotice> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].text.contains(u"U+000D (позиция 2)"));
    EXPECT_TRUE(view.report.isEmpty());
    EXPECT_EQ(view.focused.back(), TField::author);
    EXPECT_FALSE(flow.Geometry());
}

TEST_F(WorkflowTest, DesignedInputsFillEveryTextAndTheReport)
{
    EXPECT_EQ(Calculate(), TOutcome::Done);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(view.report, DefaultReport());
    const std::pair<TField, const char*> shown[] = { { TField::z1, "16" }, { TField::z2, "32" },
        { TField::actualRatio, "2.00" }, { TField::estimatedZ1, "16.25" }, { TField::ksiSum, "0.3960" },
        { TField::ksi1, "0.198000" }, { TField::ksi2, "0.198000" }, { TField::shiftCandidate1, "0.19800" },
        { TField::shiftCandidate2, "0.05882" }, { TField::drawingScale, "5.00" },
        { TField::scaledCentreDistance, "975.00" } };
    for (const auto& [field, text] : shown)
        EXPECT_EQ(Text(field), text) << "field " << int(field);
    EXPECT_EQ(Flags(), StateFlags(3));
    EXPECT_EQ(calc.koef, 5.0);
    // The change of ksi1 wrote its provisional ksi2 before the display wrote the final one.
    EXPECT_EQ(view.TextsOf(TField::ksi2), QStringList({ "0.1980", "0.198000" }));
    ASSERT_TRUE(flow.Geometry());
    EXPECT_TRUE(SameRecord(*flow.Geometry(), calc));
    EXPECT_EQ(view.geometries.back(), &*flow.Geometry());
}

TEST_F(WorkflowTest, SettingTheTextAFieldHoldsRaisesNothing)
{
    Calculate();
    flow.NewCalc();
    flow.Edit(TField::author, QStringLiteral("Автор"));
    view.texts.clear();
    EXPECT_EQ(Calculate(), TOutcome::Done);
    // The same inputs give the texts the fields already hold: nothing is told.
    EXPECT_TRUE(view.texts.empty());
    EXPECT_EQ(Flags(), StateFlags(3));
}

struct TRefusal {
    const char* aw;
    const char* u;
    const char* m;
    TNotice notice;
    TField focused = TField::author; // for a text that is no number
};

class CalculationRefusal : public WorkflowTest, public ::testing::WithParamInterface<TRefusal> { };

TEST_P(CalculationRefusal, ShowsItsMessageAndAppendsNothing)
{
    const TRefusal& c = GetParam();
    EXPECT_EQ(Calculate(c.aw, c.u, c.m), TOutcome::Stopped);
    EXPECT_EQ(Notices(), std::vector { c.notice });
    EXPECT_TRUE(view.report.isEmpty());
    EXPECT_TRUE(Flags().input && !Flags().intermediate && !Flags().scale && Flags().calculation);
    EXPECT_FALSE(flow.Geometry());
    if (c.notice.text.startsWith(QStringLiteral("Ошибочная"))) {
        EXPECT_EQ(view.focused.back(), c.focused);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CalculationRefusal,
    ::testing::Values(
        TRefusal { "195", "abc", "8", Message("Ошибочная запись числа \"abc\""), TField::ratio },
        TRefusal { "", "2", "8", Message("Ошибочная запись числа \"\""), TField::centreDistance },
        TRefusal { "195", "2", "1e500", Message("Ошибочная запись числа \"1e500\""), TField::module },
        TRefusal { "195", "3.2", "8", Message("Не удается подобрать z1 и z2") },
        TRefusal { "10", "2", "8", Message("При выбранных параметрах расчет невозможен!") },
        TRefusal { "51", "2", "2", Message("Не предусмотренное программой условие: e1=e2!") },
        TRefusal { "52", "2", "2", Message("Не предусмотренное программой условие: z1=17, ksiSum>0!") }));

TEST_F(WorkflowTest, FieldsReadBeforeABadOneKeepTheirValues)
{
    Calculate("200", "x", "8");
    EXPECT_EQ(calc.aw, 200.0);
    EXPECT_EQ(calc.u, 0.0);
    EXPECT_EQ(calc.m, 0.0);
}

TEST_F(WorkflowTest, TheAngleRefusalResetsTheShiftDisplay)
{
    Calculate("10", "2", "8");
    for (TField field :
        { TField::ksi1, TField::ksi2, TField::ksiSum, TField::shiftCandidate1, TField::shiftCandidate2 })
        EXPECT_EQ(Text(field), "0000") << "field " << int(field);
    EXPECT_EQ(Text(TField::actualRatio), "0");
    // "0000" in ksi1 raised its change, which disabled "Выбор".
    EXPECT_EQ(view.TextsOf(TField::ksi2), QStringList({ "0.0000", "0000" }));
    EXPECT_FALSE(Flags().choice);
    // The next successful calculation enables it again.
    Notices();
    Calculate();
    EXPECT_EQ(Flags(), StateFlags(3));
}

TEST_F(WorkflowTest, BadNumberQuotesTheWholeTextUnlessALimitIsSet)
{
    const QString longText = QString(199, u'x') + QString::fromUtf8("😀") + QStringLiteral("tail");
    flow.Edit(TField::ratio, longText);
    flow.Calculate();
    EXPECT_EQ(Notices().at(0).text, QStringLiteral("Ошибочная запись числа \"") + longText + u'"');

    flow.SetLongestQuote(200);
    flow.Calculate();
    // Cut before the surrogate pair that would be split at 200.
    EXPECT_EQ(Notices().at(0).text,
        QStringLiteral("Ошибочная запись числа \"") + QString(199, u'x') + QStringLiteral("…\""));
    flow.Edit(TField::ratio, QString(200, u'y'));
    flow.Calculate();
    EXPECT_EQ(Notices().at(0).text, QStringLiteral("Ошибочная запись числа \"") + QString(200, u'y') + u'"');
}

TEST_F(WorkflowTest, FaultsEndTheCommandWhereTheyHappen)
{
    // z1 = z2 = 0 passes the distribution; z2 / z1 is then 0/0.
    EXPECT_EQ(Calculate("5", "2", "8"), TOutcome::Fault);
    EXPECT_EQ(
        Notices(), std::vector { Fault(TNoticeKind::ArithmeticFault, "Invalid floating point operation") });
    EXPECT_EQ(Text(TField::z1), "0");
    EXPECT_TRUE(view.report.isEmpty());
    EXPECT_EQ(Flags(), StateFlags(2));

    // rd2 = 0 divides inside the geometry, after the header and with the group shown.
    EXPECT_EQ(Calculate("100", "0", "2"), TOutcome::Fault);
    EXPECT_EQ(
        Notices(), std::vector { Fault(TNoticeKind::ArithmeticFault, "Floating point division by zero") });
    EXPECT_EQ(view.report.size(), 4);
    TFlags groupShown = StateFlags(2);
    groupShown.intermediate = true;
    EXPECT_EQ(Flags(), groupShown);
    EXPECT_FALSE(flow.Geometry());
}

TEST_F(WorkflowTest, StepsBreakAndRestoreTheRatioBeforeRecalculation)
{
    Calculate();
    const qsizetype reportLines = view.report.size();
    EXPECT_EQ(flow.Z1Up(), TOutcome::Done);
    EXPECT_EQ(Text(TField::z1), "17");
    EXPECT_EQ(Text(TField::actualRatio), "1.88");
    EXPECT_EQ(Flags(), StateFlags(5));
    EXPECT_EQ(flow.Recalculate(), TOutcome::Stopped);
    EXPECT_EQ(Notices(), std::vector { Message("Не выполняется заданное u") });

    flow.Z2Up();
    EXPECT_EQ(Text(TField::actualRatio), "1.94");
    flow.Z2Up();
    EXPECT_EQ(Text(TField::z2), "34");
    EXPECT_EQ(view.report.size(), reportLines) << "steps append nothing";
    ASSERT_EQ(flow.Geometry()->z1, 16) << "the geometry stays that of the last calculation";

    EXPECT_EQ(flow.Recalculate(), TOutcome::Done);
    const QStringList added = view.report.mid(reportLines);
    ASSERT_EQ(added.size(), 12);
    EXPECT_EQ(added[0], Marker);
    EXPECT_EQ(added[1], " z1=17   z2=34");
    EXPECT_EQ(Flags(), StateFlags(3));
    EXPECT_EQ(flow.Geometry()->z1, 17);
}

TEST_F(WorkflowTest, StepAndStepBackShowTheFirstPairAgain)
{
    Calculate();
    const auto texts = [this] {
        QStringList t;
        for (int i = 0; i < FieldCount; ++i)
            t << Text(TField(i));
        return t;
    };
    const QStringList first = texts();
    for (auto [there, back] :
        { std::pair { &TWorkflow::Z1Up, &TWorkflow::Z1Down }, { &TWorkflow::Z1Down, &TWorkflow::Z1Up },
            { &TWorkflow::Z2Up, &TWorkflow::Z2Down }, { &TWorkflow::Z2Down, &TWorkflow::Z2Up } }) {
        (flow.*there)();
        EXPECT_NE(texts(), first);
        (flow.*back)();
        EXPECT_EQ(texts(), first);
        EXPECT_EQ(Flags(), StateFlags(5));
    }
}

TEST_F(WorkflowTest, RefusedStepDisablesRecalculationUntilAStepSucceeds)
{
    Calculate();
    flow.SetToothNumbers(20, 32);
    EXPECT_EQ(Notices(), std::vector { Message("При выбранных параметрах расчет невозможен!") });
    EXPECT_EQ(Text(TField::z1), "20");
    EXPECT_EQ(Text(TField::actualRatio), "0");
    EXPECT_EQ(Flags(), StateFlags(5, false));

    flow.NewCalc();
    EXPECT_EQ(Flags(), StateFlags(1, false));
    flow.Edit(TField::author, QStringLiteral("Автор"));
    Calculate();
    EXPECT_EQ(Flags(), StateFlags(3, false));
    flow.Z1Up();
    EXPECT_EQ(Flags(), StateFlags(5, true));
}

TEST_F(WorkflowTest, StepToZ1ZeroFaultsKeepingTheTexts)
{
    Calculate();
    flow.SetToothNumbers(1, 32);
    const TFlags before = Flags();
    const QString ratio = Text(TField::actualRatio);
    EXPECT_EQ(flow.Z1Down(), TOutcome::Fault);
    EXPECT_EQ(
        Notices(), std::vector { Fault(TNoticeKind::ArithmeticFault, "Floating point division by zero") });
    EXPECT_EQ(calc.z1, 0);
    EXPECT_EQ(Text(TField::z1), "1");
    EXPECT_EQ(Text(TField::actualRatio), ratio);
    EXPECT_EQ(Flags(), before);

    EXPECT_EQ(flow.Z2Up(), TOutcome::Fault);
    EXPECT_EQ(calc.z2, 33);
    EXPECT_EQ(Text(TField::z2), "32");
    EXPECT_EQ(flow.Recalculate(), TOutcome::Fault);
    Notices();

    // A step of z1 does not rewrite z2.
    flow.Z1Down();
    Notices();
    EXPECT_EQ(Text(TField::z1), "-1");
    EXPECT_EQ(Text(TField::actualRatio), "-33.00");
    EXPECT_EQ(Text(TField::z2), "32");
}

TEST_F(WorkflowTest, ToothNumbersWrapLikeAMachineInt)
{
    Calculate();
    calc.z1 = INT32_MAX;
    flow.Z1Up();
    EXPECT_EQ(calc.z1, INT32_MIN);
    EXPECT_EQ(Text(TField::z1), "-2147483648");
    flow.Z1Down();
    EXPECT_EQ(calc.z1, INT32_MAX);
    EXPECT_EQ(Text(TField::z1), "2147483647");
}

TEST_F(WorkflowTest, ChangeOfKsi1PreviewsKsi2AndRecalculationReadsBoth)
{
    Calculate();
    Notices();
    const std::pair<const char*, const char*> previews[]
        = { { "0", "0.3960" }, { "0.", "0.3960" }, { "0.1", "0.2960" }, { "", "?????" }, { "0,2", "?????" },
              { "0.198000", "0.1980" }, { "0.25", "0.1460" } };
    for (const auto& [typed, ksi2] : previews) {
        EXPECT_EQ(flow.ChangeKsi1(QString::fromLatin1(typed)), TOutcome::Done);
        EXPECT_EQ(Text(TField::ksi2), ksi2) << typed;
        EXPECT_EQ(Flags(), StateFlags(5));
    }
    EXPECT_EQ(calc.ksi1, 0.198) << "the preview stores nothing";

    EXPECT_EQ(flow.Recalculate(), TOutcome::Done);
    EXPECT_EQ(calc.ksi1, 0.25);
    EXPECT_EQ(calc.ksi2, 0.146);
    EXPECT_EQ(view.report.mid(view.report.size() - 12)[4], " ksiSum=0.396   ksi1=0.25   ksi2=0.146");
    EXPECT_EQ(Text(TField::ksi1), "0.25") << "the recalculation does not redistribute";
    EXPECT_EQ(Flags(), StateFlags(3));
}

TEST_F(WorkflowTest, RecalculationWithAKsi1ThatIsNoNumberAppendsNothing)
{
    Calculate();
    const QStringList report = view.report;
    flow.ChangeKsi1(QStringLiteral("0,2"));
    EXPECT_EQ(flow.Recalculate(), TOutcome::Stopped);
    EXPECT_EQ(Notices(), std::vector { Message("Ошибочная запись числа \"0,2\"") });
    EXPECT_EQ(view.focused.back(), TField::ksi1);
    EXPECT_EQ(calc.ksi1, 0.198);
    EXPECT_EQ(view.report, report);
}

TEST_F(WorkflowTest, GeometryFaultInRecalculationLeavesTheMarkerAndNoGeometry)
{
    Calculate();
    flow.ChangeKsi1(QStringLiteral("5"));
    EXPECT_EQ(flow.Recalculate(), TOutcome::Fault);
    EXPECT_EQ(
        Notices(), std::vector { Fault(TNoticeKind::ArithmeticFault, "Invalid floating point operation") });
    EXPECT_EQ(view.report.back(), Marker);
    EXPECT_EQ(calc.ksi1, 5.0);
    EXPECT_EQ(calc.ksi2, -4.604);
    EXPECT_EQ(Flags(), StateFlags(5));
    EXPECT_FALSE(flow.Geometry());
    EXPECT_EQ(view.geometries.back(), nullptr);
}

TEST_F(WorkflowTest, KoefStepsAccumulateAndChoiceReadsTheShownValueBack)
{
    Calculate();
    for (int i = 0; i < 10; ++i)
        flow.KoefUp();
    EXPECT_EQ(calc.koef, 5.9999999999999964);
    EXPECT_EQ(Text(TField::drawingScale), "6.00");
    EXPECT_EQ(Text(TField::scaledCentreDistance), "1170.00");
    EXPECT_EQ(flow.Geometry()->koef, calc.koef) << "the geometry follows the scale";
    EXPECT_EQ(Flags(), StateFlags(3));

    EXPECT_EQ(flow.ChooseCoef(), TOutcome::Done);
    EXPECT_EQ(calc.koef, 6.0);
    EXPECT_EQ(view.report.mid(view.report.size() - 10)[1], "   koef=6.00   aw=1170.00");
    EXPECT_EQ(Flags(), StateFlags(4));
    EXPECT_EQ(flow.Geometry()->koef, 6.0);

    for (int i = 0; i < 61; ++i)
        flow.KoefDown();
    EXPECT_EQ(Text(TField::drawingScale), "-0.10");
    EXPECT_EQ(Text(TField::scaledCentreDistance), "-19.50");
    EXPECT_EQ(Flags(), StateFlags(4)) << "koef steps change no switch";
}

TEST_F(WorkflowTest, ChoiceOfTheDefaultScaleAppendsTheScaledBlockEachTime)
{
    Calculate();
    flow.ChooseCoef();
    flow.ChooseCoef();
    EXPECT_EQ(view.report, DefaultReport() + DefaultScaledBlock() + DefaultScaledBlock());
}

TEST_F(WorkflowTest, ChoiceAfterTheSeparatorChangedIsAFaultThatLosesNothing)
{
    Calculate();
    flow.ChooseCoef();
    const QStringList report = view.report;
    flow.SetDecimalSeparator(u',');
    EXPECT_EQ(flow.ChooseCoef(), TOutcome::Fault);
    EXPECT_EQ(
        Notices(), std::vector { Fault(TNoticeKind::BadNumberFault, "Ошибочная запись числа \"5.00\"") });
    EXPECT_EQ(calc.koef, 5.0);
    EXPECT_EQ(view.report, report);
    EXPECT_EQ(Flags(), StateFlags(4));

    flow.KoefUp();
    EXPECT_EQ(Text(TField::drawingScale), "5,10");
    EXPECT_EQ(flow.ChooseCoef(), TOutcome::Done);
    EXPECT_EQ(view.report.back(), " rn1tan=135,93   rn2tan=271,86");
}

TEST_F(WorkflowTest, NewCalcEmptiesTheReportAndKeepsTheRecord)
{
    Calculate();
    flow.ChooseCoef();
    flow.Z1Up();
    const TMeshCalc before = calc;
    const QString ksi1 = Text(TField::ksi1);
    EXPECT_EQ(flow.NewCalc(), TOutcome::Done);
    EXPECT_TRUE(view.report.isEmpty());
    EXPECT_EQ(Text(TField::author), "");
    EXPECT_EQ(view.focused.back(), TField::author);
    EXPECT_EQ(Flags(), StateFlags(1));
    EXPECT_TRUE(SameRecord(calc, before));
    EXPECT_EQ(Text(TField::ksi1), ksi1);
    EXPECT_FALSE(flow.Geometry());
    EXPECT_EQ(view.geometries.back(), nullptr);
}

TEST_F(WorkflowTest, CommaSeparatorReadsAndWritesCommas)
{
    flow.SetDecimalSeparator(u',');
    EXPECT_EQ(Calculate("195", "2.5", "8"), TOutcome::Stopped);
    Notices();
    EXPECT_EQ(Calculate("195", "2,5", "8"), TOutcome::Done);
    EXPECT_EQ(Text(TField::actualRatio), "2,50");
    EXPECT_EQ(Text(TField::drawingScale), "5,00");
    EXPECT_EQ(view.report[2], " aw=195   m=8   u=2,5");
    EXPECT_TRUE(view.report[9].startsWith(" rd1=56,00"));
}

// Cases on threads give what they give alone: the workflow keeps no state outside its object.
TEST(WorkflowThreads, CasesRunSideBySideGiveTheirOwnResults)
{
    struct TCase {
        const char* aw;
        const char* u;
        QChar sep;
    };
    const TCase cases[]
        = { { "195", "2", u'.' }, { "100", "2,5", u',' }, { "53", "2", u'.' }, { "x", "2", u'.' } };
    const auto run = [](const TCase& c) {
        TRecordedWorkflow w;
        w.flow.SetDecimalSeparator(c.sep);
        w.flow.Edit(TField::centreDistance, QString::fromLatin1(c.aw));
        w.flow.Edit(TField::ratio, QString::fromLatin1(c.u));
        if (w.flow.Calculate() == TOutcome::Done) {
            w.flow.KoefUp();
            w.flow.ChooseCoef();
        }
        QStringList all = w.view.report;
        for (const TNotice& n : w.view.notices)
            all << n.text;
        return all;
    };
    std::vector<QStringList> alone;
    for (const TCase& c : cases)
        alone.push_back(run(c));
    EXPECT_EQ(alone[0].mid(0, 15), DefaultReport());
    EXPECT_EQ(alone[3], QStringList { "Ошибочная запись числа \"x\"" });

    constexpr int Threads = 8;
    constexpr int Rounds = 20;
    std::vector<std::vector<QStringList>> got(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < Rounds; ++r)
                got[std::size_t(t)].push_back(run(cases[std::size_t(t + r) % std::size(cases)]));
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < Threads; ++t)
        for (int r = 0; r < Rounds; ++r)
            EXPECT_EQ(got[std::size_t(t)][std::size_t(r)], alone[std::size_t(t + r) % std::size(cases)]);
}

} // namespace
