#include "StateTable.h"

namespace {

constexpr TMove k = TMove::Keep;
constexpr TMove ON = TMove::On;
constexpr TMove OFF = TMove::Off;

// Columns in the order of TSwitch: inputGroup, intermediateGroup, scaleGroup, calculation,
// scaleChoice, save, print, recalculation. Rows in the order of TTransition.
// A row is applied left to right; the order matters only where a change moves the
// keyboard focus, and for every command it is the order in which the command acts.
// clang-format off
constexpr TMoves Table[] = {
    //  input mid  scale calc pick save print recalc
    {   OFF,  OFF, OFF,  ON,  ON,  OFF, OFF,  ON  }, // Start
    {   ON,   k,   k,    k,   k,   k,   k,    k   }, // NameAccepted
    {   k,    ON,  k,    k,   k,   k,   k,    k   }, // PairShown
    {   k,    k,   ON,   OFF, k,   k,   k,    k   }, // Calculated
    {   k,    k,   k,    k,   ON,  k,   k,    k   }, // ShiftShown
    {   k,    k,   k,    k,   OFF, OFF, OFF,  k   }, // Ksi1Changed
    {   k,    k,   k,    k,   OFF, OFF, OFF,  ON  }, // StepAccepted
    {   k,    k,   k,    k,   OFF, OFF, OFF,  OFF }, // StepRefused
    {   k,    k,   k,    k,   ON,  OFF, OFF,  k   }, // Recalculated
    {   k,    k,   k,    k,   k,   ON,  ON,   k   }, // CoefChosen
    {   OFF,  OFF, OFF,  ON,  ON,  OFF, OFF,  k   }, // NewCalc
};
// clang-format on
static_assert(std::size(Table) == std::size_t(TTransition::NewCalc) + 1, "a row for every transition");

} // namespace

const TMoves& MovesOf(TTransition transition) { return Table[std::size_t(transition)]; }

TSwitches After(const TSwitches& now, TTransition transition)
{
    TSwitches next = now;
    const TMoves& moves = MovesOf(transition);
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (moves[i] != TMove::Keep)
            next[i] = moves[i] == TMove::On;
    }
    return next;
}
