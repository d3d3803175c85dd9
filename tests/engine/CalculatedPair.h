#pragma once
// Records of calculated pairs for the tests of the design checks and their tables.

#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "MeshCalc.h"
#include "RecordingView.h"

struct TPair {
    double aw, u, m;
    std::optional<std::pair<int, int>> z; // tooth numbers set after "Расчет"
    std::optional<double> ksi1; // typed before "Перерасчет"
};

// The record as gearmesh-report leaves it: "Расчет" (koef 5); then the tooth
// numbers set with the shift distributed again; then ksi1 typed, with the ksi2
// the window shows for it (ksiSum − ksi1 to 4 decimals), and "Перерасчет".
inline TMeshCalc Calculated(const TPair& p)
{
    TMeshCalc c;
    RecordingView view;
    c.aw = p.aw;
    c.u = p.u;
    c.m = p.m;
    EXPECT_TRUE(SelectToothNumbers(c, view));
    CalcGeometry(c, view);
    c.koef = 5.0;
    if (p.z) {
        c.z1 = p.z->first;
        c.z2 = p.z->second;
        EXPECT_TRUE(CalcKsi(c, view));
    }
    if (p.ksi1) {
        c.ksi1 = *p.ksi1;
        c.ksi2 = RoundTo(Ext(c.ksiSum) - Ext(c.ksi1), 4);
    }
    if (p.z || p.ksi1)
        CalcGeometry(c, view);
    EXPECT_TRUE(view.messages.empty());
    return c;
}

// The published profile-shifted pair: --aw 56.4999 --u 2 --m 3 --z1 12 --z2 24 --ksi1 0.6.
inline const TPair Published { 56.4999, 2, 3, std::pair { 12, 24 }, 0.6 };
// The designed inputs of the window: aw 195, u 2, m 8 (z 16/32, x 0.198/0.198).
inline const TPair Default { 195, 2, 8, std::nullopt, std::nullopt };
// z 10/20 with x 0/0: an undercut pinion.
inline const TPair Undercut10 { 30, 2, 2, std::nullopt, 0.0 };
