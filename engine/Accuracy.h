#pragma once
// Flank tolerances of ISO 1328-1:2013 for a flank tolerance class, the span
// limits of the tooth thickness allowances, and the normal backlash of the pair.
//
// Tolerances are in micrometres, lengths in millimetres. Every value is
// computed in extended precision from the record's stored fields.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "DesignChecks.h"
#include "MeshCalc.h"

// The flank tolerance classes of ISO 1328-1:2013.
inline constexpr int GradeMin = 1;
inline constexpr int GradeMax = 11;
inline constexpr int GradeDefault = 7;

// Allowances on the normal tooth thickness, mm: upper ≥ lower (usually both
// negative, e.g. −0.095 and −0.145).
struct TAllowances {
    double upper = 0.0;
    double lower = 0.0;
    bool operator==(const TAllowances&) const = default;
};

// The tolerances of one gear, µm, each rounded as ISO 1328-1:2013 rounds them
// (to 0.1 µm below 5 µm, to 0.5 µm from 5 to 10 µm, to 1 µm above).
struct TGearTolerances {
    double fpT = NotComputed; // single pitch
    double FpT = NotComputed; // total cumulative pitch
    double fHalphaT = NotComputed; // profile slope
    double ffalphaT = NotComputed; // profile form
    double FalphaT = NotComputed; // total profile, √(fHα² + ffα²) of the unrounded parts
    double fHbetaT = NotComputed; // helix slope
    double ffbetaT = NotComputed; // helix form
    double FbetaT = NotComputed; // total helix
    double FrT = NotComputed; // runout, 0.9·FpT unrounded
};

// d: reference diameter, m: module, b: face width (mm); grade 1–11.
TGearTolerances FlankTolerances(double d, double m, double b, int grade);

// The ISO 1328-1:2013 rounding of a tolerance value in µm.
double RoundTolerance(Ext value);

struct TAccuracyGear : TGearTolerances {
    std::int32_t k = 0; // teeth spanned, from the span check
    double W = NotComputed; // span over k teeth without allowance, mm
    double Wupper = NotComputed; // W + upper·cos α; NaN without allowances
    double Wlower = NotComputed; // W + lower·cos α; NaN without allowances
};

struct TAccuracyInputs {
    int grade = GradeDefault;
    double width = 0.0; // face width b, mm
    std::array<std::optional<TAllowances>, 2> allowances; // pinion, wheel
    double awAllowance = 0.0; // centre distance allowance ±, mm (≥ 0)
};

// Invariant: a non-empty reason goes with NaN values.
struct TAccuracyResult {
    std::string reason; // UTF-8; why nothing was computed
    int grade = 0;
    std::array<TAccuracyGear, 2> gear;
    double jbnmin = NotComputed; // ISO/TR 10064-2 minimum normal backlash, mm
    // Normal backlash range, mm: the design backlash jn of the record (the
    // backlash check) less (A1 + A2)·cos α, ∓ 2·Δa·sin αw; NaN unless both
    // gears have allowances.
    double jnmin = NotComputed;
    double jnmax = NotComputed;
    bool Evaluated() const { return reason.empty(); }
};

inline constexpr const char* MsgGrade = "класс точности должен быть целым от 1 до 11";
inline constexpr const char* MsgWidth = "ширина венца b должна быть положительным конечным числом";
inline constexpr const char* MsgAllowances1
    = "допуски толщины зуба шестерни: нужны два конечных числа, верхнее не меньше нижнего";
inline constexpr const char* MsgAllowances2
    = "допуски толщины зуба колеса: нужны два конечных числа, верхнее не меньше нижнего";
inline constexpr const char* MsgAwAllowance
    = "допуск межосевого расстояния должен быть неотрицательным конечным числом";

// The first input error, named, or nothing.
std::optional<std::string> CheckAccuracyInputs(const TAccuracyInputs& inputs);

// The accuracy of the pair after CalcGeometry. An input error, or a record
// whose module, tooth numbers or diameters make no sense, gives the reason and
// no values. Never throws.
TAccuracyResult CalcAccuracy(const TMeshCalc& calc, const TDesignChecks& checks,
    const TAccuracyInputs& inputs, const TPairDescription& pair = SpurPair());
