#pragma once
// Which groups each command shows or hides and which buttons it enables or
// disables: the one table of the window's states.

#include <array>

#include "WorkflowView.h"

// The points of the commands at which switches change.
enum class TTransition {
    Start, // the window as it opens
    NameAccepted, // "Ввод" with a name
    PairShown, // "Расчет" has shown the tooth numbers
    Calculated, // "Расчет" has written the results and set up the scale
    ShiftShown, // the shift display of a successful distribution
    Ksi1Changed, // the text of edksi1 changed
    StepAccepted, // a tooth-number step whose distribution succeeded
    StepRefused, // a tooth-number step whose distribution was refused
    Recalculated, // "Перерасчет" has appended its results
    CoefChosen, // "Выбор" has appended the scaled block
    NewCalc, // "Новый"
};

enum class TMove { Keep, On, Off };

// The moves of one transition, one for each switch in the order of TSwitch.
using TMoves = std::array<TMove, SwitchCount>;
const TMoves& MovesOf(TTransition transition);

// A button of the window that has no column of its own: it is enabled exactly
// when the switch it follows is on, through every transition.
struct TFollower {
    const char* name; // the button's objectName
    TSwitch follows;
};
// "Чертеж" opens the drawing of the pair that "Выбор" scales.
inline constexpr TFollower Followers[] = { { "btDrawing", TSwitch::btCoefChoice } };

// The switches as they are after `transition` from `now`.
using TSwitches = std::array<bool, SwitchCount>;
TSwitches After(const TSwitches& now, TTransition transition);
