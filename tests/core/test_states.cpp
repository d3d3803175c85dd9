// The state table against the window's five states.
#include <gtest/gtest.h>

#include "Expected.h"
#include "StateTable.h"

namespace {

TSwitches SwitchesOf(const TFlags& f)
{
    return { f.input, f.intermediate, f.scale, f.calculation, f.choice, f.save, f.print, f.recalculation };
}

TFlags FlagsOf(const TSwitches& s) { return { s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7] }; }

TFlags After(const TFlags& from, std::initializer_list<TTransition> transitions)
{
    TSwitches s = SwitchesOf(from);
    for (TTransition t : transitions)
        s = After(s, t);
    return FlagsOf(s);
}

TEST(StateTable, EveryCommandLeadsToItsState)
{
    using T = TTransition;
    EXPECT_EQ(FlagsOf(After(TSwitches {}, T::Start)), StateFlags(1));
    struct TCase {
        int from;
        std::initializer_list<TTransition> command;
        int to;
    };
    const TCase cases[] = {
        { 1, { T::NameAccepted }, 2 },
        // "Расчет": the pair shown, the shift displayed (its ksi1 change first), the results.
        { 2, { T::Ksi1Changed, T::ShiftShown, T::PairShown, T::Calculated }, 3 },
        { 3, { T::CoefChosen }, 4 },
        { 4, { T::CoefChosen }, 4 },
        { 3, { T::Ksi1Changed }, 5 },
        { 4, { T::Ksi1Changed }, 5 },
        { 4, { T::Ksi1Changed, T::ShiftShown, T::StepAccepted }, 5 },
        { 5, { T::Recalculated }, 3 },
        { 3, { T::Recalculated }, 3 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to);
        EXPECT_EQ(After(StateFlags(c.from), c.command), StateFlags(c.to));
    }
    for (int from = 1; from <= 5; ++from) {
        SCOPED_TRACE(testing::Message() << "from " << from);
        EXPECT_EQ(After(StateFlags(from, false), { T::NewCalc }), StateFlags(1, false));
        EXPECT_EQ(After(StateFlags(from), { T::NewCalc }), StateFlags(1));
        EXPECT_EQ(After(StateFlags(from), { T::NameAccepted }), StateFlags(from == 1 ? 2 : from));
    }
}

TEST(StateTable, OnlyTheStepsTouchRecalculation)
{
    for (int t = 0; t <= int(TTransition::NewCalc); ++t) {
        const auto transition = TTransition(t);
        const TMove move = MovesOf(transition)[std::size_t(TSwitch::recalculation)];
        const bool step = transition == TTransition::StepAccepted || transition == TTransition::StepRefused
            || transition == TTransition::Start;
        EXPECT_EQ(move != TMove::Keep, step) << "transition " << t;
    }
    EXPECT_EQ(After(StateFlags(3), { TTransition::StepRefused }), StateFlags(5, false));
    EXPECT_EQ(After(StateFlags(5, false), { TTransition::StepAccepted }), StateFlags(5, true));
}

} // namespace
