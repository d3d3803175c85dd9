#pragma once
// A TMeshView that records what the calculation tells the window.

#include <string>
#include <vector>

#include "MeshCalc.h"

struct RecordingView : TMeshView {
    std::vector<std::string> messages;
    int shifts = 0;
    int resets = 0;
    int geometries = 0;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowShift(const TMeshCalc&) override { ++shifts; }
    void ResetShift() override { ++resets; }
    void GeometryReady(const TMeshCalc&) override { ++geometries; }
};
