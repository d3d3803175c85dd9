#pragma once
// A view of the calculation that shows nothing, for the benchmarks.

#include "MeshCalc.h"

struct QuietView : TMeshView {
    void ShowMessage(const std::string&) override { }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc&) override { }
};
