#pragma once
// Design checks of a calculated pair: undercut, tip thickness, contact ratio,
// interference, tip-root clearance, backlash and span measurement.
//
// The tool is the basic rack of the pair's tooth system (ToothSystem.h), the one
// the record's radii were made with. Every check is computed in extended
// precision from the stored fields; its results are doubles.
// A check whose inputs make it meaningless (a tooth number ≤ 0, a module ≤ 0, a
// value that is not a finite number, a tip circle inside its base circle) is an
// error with the reason; DesignChecks never throws.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "MeshCalc.h"

enum class TCheckStatus { Ok, Warning, Error };

inline constexpr double NotComputed = std::numeric_limits<double>::quiet_NaN();

// What every check has: its status and, when it could not be evaluated, why.
// Invariant: a non-empty reason goes with status Error and NaN values.
struct TCheck {
    TCheckStatus status = TCheckStatus::Error;
    std::string reason; // UTF-8
    bool Evaluated() const { return reason.empty(); }
};

// x ≥ x_min: the rack's straight flank ends above the tangent point of the line of action, and
// the tooth is not undercut. Below x_min the path of the rack's tip rounding cuts the involute,
// which then starts higher, at d_Ff: a warning while the active profile starts on or above it
// (d_Nf ≥ d_Ff), an error when the undercut reaches it.
struct TUndercutCheck : TCheck {
    double x = NotComputed;
    double xMin = NotComputed;
    double dFf = NotComputed; // where the involute starts; of an undercut tooth only
    double dNf = NotComputed; // where the active profile starts; of an undercut tooth only
};

// s_a ≥ 0.4·m ok, ≥ 0.25·m warning, below that a pointed tip.
struct TTipThicknessCheck : TCheck {
    double sa = NotComputed;
    double saM = NotComputed; // s_a / m
    double okFrom = NotComputed; // 0.4·m
    double errorBelow = NotComputed; // 0.25·m
};

// εα ≥ 1.2 ok, ≥ 1.0 warning. εα counts the path of contact between the tip circles, which
// assumes involute flanks along all of it: where a mating tip interferes with a gear's fillet,
// it is not judged, and an ok becomes a warning.
struct TContactRatioCheck : TCheck {
    double eps = NotComputed;
    std::array<bool, 2> interference {}; // gear i's interference check is an error
    bool Judged() const { return !interference[0] && !interference[1]; }
};

// The active profile starts on the generated involute: ρ_N ≥ ρ_F and ρ_N > 0,
// ρ measured along the line of action from the base circle's tangent point.
struct TInterferenceCheck : TCheck {
    double rhoN = NotComputed;
    double rhoF = NotComputed;
    double dNf = NotComputed; // diameter where the mating tip starts contact
    double dFf = NotComputed; // diameter where the generated involute starts, above an undercut
};

// c = aw − rg − rv(mate) ≥ 0.25·m ok, > 0 warning.
struct TClearanceCheck : TCheck {
    double c = NotComputed;
    double okFrom = NotComputed; // 0.25·m
};

// j_t on the working pitch circle: |j_t| ≤ 10⁻³·m ok, play a warning, overlap an error.
struct TBacklashCheck : TCheck {
    double jt = NotComputed;
    double jn = NotComputed; // j_t·cos αw
    double tolerance = NotComputed; // 10⁻³·m
};

// Span measurement over k teeth, k = round(span + 1/2) of the span z/π·(tan αx − 2x·tan α/z − inv α);
// at a tie (an integer span, as x = 0 and z = 9n give) the smaller k, as the published tables have
// it. Its contact diameter d_W lies within [d_Ff, da].
struct TSpanCheck : TCheck {
    std::int32_t k = 0;
    double W = NotComputed;
    double dW = NotComputed;
    double dFf = NotComputed;
    double da = NotComputed;
};

// Index 0 is gear 1 (the pinion), index 1 gear 2. For the clearance, index 0 is
// the tip of gear 1 against the root of gear 2.
struct TDesignChecks {
    std::array<TUndercutCheck, 2> undercut;
    std::array<TTipThicknessCheck, 2> tipThickness;
    TContactRatioCheck contactRatio;
    std::array<TInterferenceCheck, 2> interference;
    std::array<TClearanceCheck, 2> clearance;
    TBacklashCheck backlash;
    std::array<TSpanCheck, 2> span;
};

// Limits, in units of the module where they are lengths. A stored value is
// compared with its limit in extended precision, so a value typed as the limit
// itself (an eps of 1.2) meets it.
inline constexpr double TipThicknessOk = 0.4;
inline constexpr double TipThicknessMin = 0.25;
inline constexpr double ContactRatioOk = 1.2;
inline constexpr double ContactRatioMin = 1.0;
inline constexpr double ClearanceOk = 0.25;
inline constexpr double ClearanceSlack = 1e-9;
inline constexpr double BacklashTolerance = 1e-3;

// The checks of the pair the record holds after a successful CalcGeometry.
TDesignChecks DesignChecks(const TMeshCalc& calc, const TPairDescription& pair = SpurPair());

// True when every check is evaluated and ok.
bool AllOk(const TDesignChecks& checks);

// Along the line of action from the tangent point of gear `index` (1 or 2): where its generated
// involute starts, as the undercut and interference checks take it (a function of m, z and x
// alone), and where the mate's tip starts contact; nothing when the checks' inputs are not good.
// The interference check (and the undercut one) is an error when the second is below the first.
std::optional<Ext> FlankStartRho(const TMeshCalc& calc, int index, const TPairDescription& pair = SpurPair());
std::optional<Ext> ActiveStartRho(
    const TMeshCalc& calc, int index, const TPairDescription& pair = SpurPair());
