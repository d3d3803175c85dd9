#pragma once
// The tooth system: the basic rack profile that generates the gears of a pair.

#include "Numeric.h"

// A basic rack profile, its lengths in units of the module, with what the calculations take of
// its profile angle made once: the very values of Sin(Ext(alpha)), Cos(Ext(alpha)),
// Tan(Ext(alpha)) and Inv(Ext(alpha)).
struct TToothSystem {
    TToothSystem(long double alphaDegrees, long double haP, long double hfP, long double rhoFP, long double c)
        : alphaDegrees(alphaDegrees)
        , alpha((Ext(alphaDegrees) * Ext(Pi) / Ext(180)).v)
        , haP(haP)
        , hfP(hfP)
        , rhoFP(rhoFP)
        , c(c)
        , sinAlpha(Sin(Ext(alpha)))
        , cosAlpha(Cos(Ext(alpha)))
        , tanAlpha(Tan(Ext(alpha)))
        , invAlpha(Inv(Ext(alpha)))
        , flankHeight(Ext(hfP) - Ext(rhoFP) * (Ext(1) - sinAlpha))
    {
    }

    long double alphaDegrees; // profile angle α as the standard gives it, degrees
    long double alpha; // the same in radians
    long double haP; // addendum haP*: the gear's addendum at x = 0
    long double hfP; // dedendum hfP*: the gear's dedendum at x = 0, the cutter's tip below the datum line
    long double rhoFP; // root fillet radius ρfP*: the radius of the cutter's tip rounding
    long double c; // bottom clearance c*: the mate's tip above the root, hfP* − haP*
    Ext sinAlpha, cosAlpha, tanAlpha, invAlpha;
    // The height of the straight flank below the datum line, hfP* − ρfP*·(1 − sin α).
    Ext flankHeight;
};

// The standard basic rack of ISO 53 profile A (GOST 13755): α = 20°, haP* = 1, hfP* = 1.25,
// ρfP* = 0.38, c* = 0.25. Made once (each use after the first reads it).
inline const TToothSystem& StandardToothSystem()
{
    static const TToothSystem v(20.0L, 1.0L, 1.25L, 0.38L, 0.25L);
    return v;
}
