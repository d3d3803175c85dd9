#pragma once
// A pair given by its data, as it stands on a drawing: module, tooth numbers
// and both profile-shift coefficients. The centre distance follows from the
// shifts; every geometry field is then computed by CalcGeometry.

#include <cstdint>
#include <optional>
#include <string>

#include "MeshCalc.h"

struct TGivenPair {
    double m = 0.0; // module, mm
    std::int32_t z1 = 0, z2 = 0; // tooth numbers, pinion and wheel
    double x1 = 0.0, x2 = 0.0; // profile-shift coefficients
};

inline constexpr const char* MsgGivenModule = "модуль m должен быть положительным конечным числом";
inline constexpr const char* MsgGivenZ1 = "число зубьев z1 должно быть не меньше 1";
inline constexpr const char* MsgGivenZ2 = "число зубьев z2 должно быть не меньше 1";
inline constexpr const char* MsgGivenX1 = "смещение x1 должно быть конечным числом";
inline constexpr const char* MsgGivenX2 = "смещение x2 должно быть конечным числом";
inline constexpr const char* MsgGivenShiftSum
    = "сумма смещений x1 + x2 так мала, что угла зацепления нет (inv αw ≤ 0)";
inline constexpr const char* MsgGivenShiftSumLarge
    = "сумма смещений x1 + x2 так велика, что угол зацепления αw доходит до 90°";

// The first input that makes the pair meaningless, or nothing: an input outside its domain
// (InputDomains.h) or shifts without a working angle below 90°.
std::optional<std::string> CheckGivenPair(const TGivenPair& given, const TPairDescription& pair = SpurPair());

// Why the geometry of a pair that passed CheckGivenPair cannot be made, in words: a tip circle
// inside its base circle, a root circle on or above its tip circle or at the centre, a working
// angle outside 0…90°, a contact ratio that is not positive. Nothing for a pair that can.
std::optional<std::string> GeometryFault(const TMeshCalc& calc);
// CheckGivenPair, then the geometry computed aside and GeometryFault.
std::optional<std::string> CheckGivenGeometry(
    const TGivenPair& given, const TPairDescription& pair = SpurPair());

// The working pressure angle αw of the shifts, from
// inv αw = 2·tan α·(x1 + x2)/(z1 + z2) + inv α, by Newton's method in extended
// precision (to the last bit). The pair must have passed CheckGivenPair.
Ext WorkingAngle(const TGivenPair& given, const TPairDescription& pair = SpurPair());

// Fills the record as the normal path leaves it before CalcGeometry: m, z1, z2,
// ksi1 = x1, ksi2 = x2, ksiSum = x1 + x2 (not rounded), e1 = ksiSum/2, e2 as
// CalcKsi forms it, Alfsb = αw, invAlfsb, invAlf, u = z2/z1 and
// aw = m·(z1 + z2)·cos α / (2·cos αw); then runs CalcGeometry, which tells the
// view. Returns the input error instead, changing nothing. koef is left as it is.
// An arithmetic fault of CalcGeometry (a tip circle inside its base circle)
// leaves it as it does on the normal path.
std::optional<std::string> CalcGivenPair(
    TMeshCalc& calc, const TGivenPair& given, TMeshView& view, const TPairDescription& pair = SpurPair());
