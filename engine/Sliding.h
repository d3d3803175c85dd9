#pragma once
// Specific sliding at the ends of the active profile of a calculated pair.
//
// A point of the path of contact lies at ρ1 from the pinion's tangent point T1
// on the line of action and at ρ2 = T1T2 − ρ1 from the wheel's; T1T2 = aw·sin αw.
// The flanks' rolling speeds there are ω1·ρ1 and ω2·ρ2 (ω1/ω2 = u = z2/z1),
// so the specific sliding of each gear is
//   ϑ1 = 1 − ρ2/(u·ρ1),  ϑ2 = 1 − u·ρ1/ρ2.
// Contact starts at A, where the wheel's tip circle cuts the line of action
// (ρ2 = √(rg2² − ro2²)), and ends at E, where the pinion's does
// (ρ1 = √(rg1² − ro1²)). The pinion's root is at A and the wheel's at E: there
// the sliding is largest in size and negative.

#include "MeshCalc.h"

struct TSliding {
    double pinionA = 0.0, wheelA = 0.0; // ϑ1 and ϑ2 at A
    double pinionE = 0.0, wheelE = 0.0; // ϑ1 and ϑ2 at E
    // | |ϑ1(A)| − |ϑ2(E)| |: zero when the roots of both gears slide alike.
    double imbalance = 0.0;
    bool Evaluated() const { return evaluated; }
    bool evaluated = false; // false: an end of the path lies on or behind a tangent point (NaN values)
};

// From the record after CalcGeometry (aw, Alfsb, z1, z2, ro, rg). Never throws;
// a path whose ends are not strictly between T1 and T2 gives NaN values.
TSliding SpecificSliding(const TMeshCalc& calc);
