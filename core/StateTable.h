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
    Ksi1Changed, // the text of ksi1 changed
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

// The switches as they are after `transition` from `now`.
using TSwitches = std::array<bool, SwitchCount>;
TSwitches After(const TSwitches& now, TTransition transition);
