#pragma once
// The load and accuracy inputs of a pair as texts (options of the tool, columns of a batch,
// fields of the window's "Нагрузка" tab), read into the engine's inputs.

#include <array>
#include <optional>

#include <QChar>
#include <QString>

#include "Accuracy.h"
#include "DesignChecks.h"
#include "MeshCalc.h"
#include "Strength.h"

enum class TLoadField {
    torque,
    power,
    speed,
    width,
    ka,
    life,
    material1,
    material2,
    sigmaHlim1,
    sigmaHlim2,
    sigmaFlim1,
    sigmaFlim2,
    treatment1,
    treatment2,
    rzFlank,
    rzRoot,
    oilNu40,
    shMin,
    sfMin,
    allowance1,
    allowance2,
    awAllowance,
    grade,
    kv,
    khb,
    kfb,
    kha,
    quality1,
    quality2,
    hardness1,
    hardness2,
    arrangement,
    shaft,
    pinionOffset,
    bearingSpan,
    shaftDiameter,
    flankCorrection,
};
inline constexpr int LoadFieldCount = int(TLoadField::flankCorrection) + 1;

// The name of each field as an option without the dashes, a batch column and the word the
// messages use.
inline constexpr const char* LoadFieldNames[LoadFieldCount] = {
    "torque",
    "power",
    "speed",
    "width",
    "ka",
    "life",
    "material1",
    "material2",
    "sigma-hlim1",
    "sigma-hlim2",
    "sigma-flim1",
    "sigma-flim2",
    "treatment1",
    "treatment2",
    "rz-flank",
    "rz-root",
    "oil-nu40",
    "sh-min",
    "sf-min",
    "allowance1",
    "allowance2",
    "aw-allowance",
    "grade",
    "kv",
    "khb",
    "kfb",
    "kha",
    "quality1",
    "quality2",
    "hardness1",
    "hardness2",
    "arrangement",
    "shaft",
    "pinion-offset",
    "bearing-span",
    "shaft-diameter",
    "flank-correction",
};
constexpr const char* LoadFieldName(TLoadField f) { return LoadFieldNames[int(f)]; }

// Each field's text as given; nothing (or an empty text) for a field not given.
using TLoadTexts = std::array<std::optional<QString>, LoadFieldCount>;

struct TLoadCase {
    bool askStrength = false; // the load capacity is asked for
    bool askAccuracy = false; // the tolerances: with the strength, or when an accuracy input is given
    TLoadInputs load;
    TAccuracyInputs accuracy;
};

// What the messages call each field.
using TLoadNames = std::array<QString, LoadFieldCount>;
// The options' and columns' names, LoadFieldNames.
const TLoadNames& LoadOptionNames();

// Reads the texts, numbers with the decimal separator `sep`; an allowance pair is "UP,LOW"
// (or "UP;LOW", the only form when `sep` is a comma), the centre-distance allowance may start
// with "±", a hardness may end in its unit (HB, HV, HRC). Every number must lie in its domain (InputDomains.h), and what is asked for needs
// its inputs given. The first input that is not a number or makes no sense gives its message,
// which names it by `names`, its text and its domain; nothing otherwise. The engine's checks of
// the inputs run only for what is asked for.
std::optional<QString> ReadLoad(const TLoadTexts& texts, QChar sep, bool strength, TLoadCase& out,
    const TLoadNames& names = LoadOptionNames());

// True when a text of an accuracy input (grade, width, the allowances) is given.
bool AccuracyAsked(const TLoadTexts& texts);
// Whether an input that only the strength reads is given (not empty).
bool StrengthAsked(const TLoadTexts& texts);
