#pragma once
// The calculation record and the three calculation operations.

#include <cstdint>
#include <string>

#include "Numeric.h"

struct TMeshCalc {
    double aw = 0.0;
    double u = 0.0;
    double m = 0.0;
    double Alfsb = 0.0;
    double invAlfsb = 0.0;
    double invAlf = 0.0;
    double ksiSum = 0.0;
    double ksi1 = 0.0;
    double ksi2 = 0.0;
    double e1 = 0.0;
    double e2 = 0.0;
    std::int32_t z1 = 0;
    std::int32_t z2 = 0;
    double t = 0.0;
    double rd1 = 0.0;
    double rd2 = 0.0;
    double ro1 = 0.0;
    double ro2 = 0.0;
    double rn1 = 0.0;
    double rn2 = 0.0;
    double rv1 = 0.0;
    double rv2 = 0.0;
    double rg1 = 0.0;
    double rg2 = 0.0;
    double sd1 = 0.0;
    double sd2 = 0.0;
    double so1 = 0.0;
    double so2 = 0.0;
    double sn1 = 0.0;
    double sn2 = 0.0;
    double Alfg1 = 0.0;
    double Alfg2 = 0.0;
    double invAlfg1 = 0.0;
    double invAlfg2 = 0.0;
    double sg1 = 0.0;
    double sg2 = 0.0;
    double eps = 0.0;
    double koef = 0.0;
};

// What the calculation needs of the window. Implemented by the main window,
// and by the command-line tool and the tests.
class TMeshView {
public:
    virtual ~TMeshView() = default;
    // A modal message (UTF-8); returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
    // The closing step of a successful CalcKsi.
    virtual void ShowShift(const TMeshCalc& calc) = 0;
    // The closing step of CalcKsi when the working pressure angle faults.
    virtual void ResetShift() = 0;
    // CalcGeometry has stored its fields: append the results block.
    virtual void GeometryReady(const TMeshCalc& calc) = 0;
};

inline constexpr const char* MsgNoPair = "Не удается подобрать z1 и z2";
inline constexpr const char* MsgImpossible = "При выбранных параметрах расчет невозможен!";
inline constexpr const char* MsgE1E2 = "Не предусмотренное программой условие: e1=e2!";
inline constexpr const char* MsgZ17 = "Не предусмотренное программой условие: z1=17, ksiSum>0!";

// The z1 estimate 2*aw / ((1 + u)*m), unrounded.
Ext Z1Estimate(const TMeshCalc& calc);
// z2 / z1 formed in extended precision from the two tooth numbers.
Ext ToothRatio(const TMeshCalc& calc);

bool SelectToothNumbers(TMeshCalc& calc, TMeshView& view);
bool CalcKsi(TMeshCalc& calc, TMeshView& view);
void CalcGeometry(TMeshCalc& calc, TMeshView& view);
