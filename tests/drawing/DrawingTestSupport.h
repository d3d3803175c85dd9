#pragma once
// Records for the drawing tests, computed by the engine as gearmesh-report computes them.

#include <optional>

#include "MeshCalc.h"

// "Расчет" with aw, u, m; then, when given, the tooth numbers set and the shift distributed
// again, ksi1 typed (ksi2 shown as the window shows it) and "Перерасчет".
TMeshCalc EngineRecord(double aw, double u, double m, std::optional<int> z1 = {}, std::optional<int> z2 = {},
    std::optional<double> ksi1 = {});

// The designed default pair: aw 195, u 2, m 8 (z 16/32, ksi 0.198/0.198).
TMeshCalc DefaultPair();
// The published pair: aw 56.4999, u 2, m 3 with z 12/24 and ksi1 0.6 (ksi2 0.36).
TMeshCalc PublishedPair();
