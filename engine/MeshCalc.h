#pragma once
// The calculation record and the three calculation operations.
// docs/glossary.md maps the record's names to the standard's symbols (ksi1 = x1, rg1 = ra1, ...).

#include <cstdint>
#include <string>

#include "Numeric.h"
#include "ToothSystem.h"

// The whole state of one gear-pair calculation, zero at the start. Lengths in
// millimetres, angles in radians, every other field dimensionless. Gear 1 is
// the pinion, gear 2 the wheel.
struct TMeshCalc {
    double aw = 0.0; // centre distance, mm; input
    double u = 0.0; // gear ratio asked for, z2 : z1; input
    double m = 0.0; // module, mm; input
    double Alfsb = 0.0; // working pressure angle of the pair, rad
    double invAlfsb = 0.0; // involute of Alfsb
    double invAlf = 0.0; // involute of the profile angle Alf
    double ksiSum = 0.0; // sum of the profile-shift coefficients, rounded to KsiSumDecimals
    double ksi1 = 0.0; // profile-shift coefficient of gear 1
    double ksi2 = 0.0; // profile-shift coefficient of gear 2
    double e1 = 0.0; // first candidate for ksi1: ksiSum / 2
    double e2 = 0.0; // second candidate for ksi1: (17 - z1) / 17, rounded to E2Decimals
    std::int32_t z1 = 0; // tooth number of gear 1
    std::int32_t z2 = 0; // tooth number of gear 2
    double t = 0.0; // pitch, pi * m, mm
    double rd1 = 0.0; // pitch circle radius of gear 1, mm
    double rd2 = 0.0; // pitch circle radius of gear 2, mm
    double ro1 = 0.0; // base circle radius of gear 1, mm
    double ro2 = 0.0; // base circle radius of gear 2, mm
    double rn1 = 0.0; // working pitch circle radius of gear 1, mm
    double rn2 = 0.0; // working pitch circle radius of gear 2, mm
    double rv1 = 0.0; // root circle radius of gear 1, mm
    double rv2 = 0.0; // root circle radius of gear 2, mm
    double rg1 = 0.0; // tip circle radius of gear 1, mm
    double rg2 = 0.0; // tip circle radius of gear 2, mm
    double sd1 = 0.0; // tooth thickness of gear 1 on its pitch circle, mm
    double sd2 = 0.0; // tooth thickness of gear 2 on its pitch circle, mm
    double so1 = 0.0; // tooth thickness of gear 1 on its base circle, mm
    double so2 = 0.0; // tooth thickness of gear 2 on its base circle, mm
    double sn1 = 0.0; // tooth thickness of gear 1 on its working pitch circle, mm
    double sn2 = 0.0; // tooth thickness of gear 2 on its working pitch circle, mm
    double Alfg1 = 0.0; // pressure angle at the tip circle of gear 1, rad
    double Alfg2 = 0.0; // pressure angle at the tip circle of gear 2, rad
    double invAlfg1 = 0.0; // involute of Alfg1
    double invAlfg2 = 0.0; // involute of Alfg2
    double sg1 = 0.0; // tooth thickness of gear 1 on its tip circle, mm
    double sg2 = 0.0; // tooth thickness of gear 2 on its tip circle, mm
    double eps = 0.0; // transverse contact ratio
    double koef = 0.0; // magnification of the drawing
};

// The hand of a helical gear's teeth; None for a spur gear.
enum class THelixHand { None, Left, Right };

// What kind of pair the record describes, beside it: the tooth system that generates both gears
// and the helix. Only spur pairs are computed yet: β and the hand are carried, not used.
struct TPairDescription {
    const TToothSystem* toothSystem = &StandardToothSystem();
    double beta = 0.0; // helix angle on the reference cylinder, rad; 0 for a spur pair
    THelixHand hand = THelixHand::None;

    const TToothSystem& Teeth() const { return *toothSystem; }
    // The virtual number of teeth zn of a gear of z teeth (z for a spur pair).
    Ext VirtualTeeth(Ext z) const { return z; }
    // The total contact ratio εγ = εα + εβ of a transverse contact ratio εα (εα for a spur pair).
    Ext TotalContactRatio(Ext epsAlpha) const { return epsAlpha; }
};

// A spur pair of the standard tooth system: every calculation's default.
inline const TPairDescription& SpurPair()
{
    static const TPairDescription v;
    return v;
}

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

// A view that shows nothing: for a caller that reads the outcome from the record and the
// results (a search, a pair only drawn, a benchmark).
class TSilentView : public TMeshView {
public:
    void ShowMessage(const std::string&) override { }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc&) override { }
};

// The rules' numbers.
// Candidates for z1 tried upward from the rounded estimate before giving up.
inline constexpr int ToothCandidates = 5;
// The tooth number below which a pinion is undercut without a shift: e2 = (17 - z1) / 17.
inline constexpr int UndercutTeeth = 17;
// Decimals kept of ksiSum and of e2.
inline constexpr int KsiSumDecimals = 4;
inline constexpr int E2Decimals = 5;

inline constexpr const char* MsgNoPair = "Не удается подобрать z1 и z2";
inline constexpr const char* MsgImpossible = "При выбранных параметрах расчет невозможен!";
inline constexpr const char* MsgE1E2 = "Не предусмотренное программой условие: e1=e2!";
inline constexpr const char* MsgZ17 = "Не предусмотренное программой условие: z1=17, ksiSum>0!";

// The z1 estimate 2*aw / ((1 + u)*m), unrounded.
Ext Z1Estimate(const TMeshCalc& calc);
// z2 / z1 formed in extended precision from the two tooth numbers.
Ext ToothRatio(const TMeshCalc& calc);

// The operations on a pair of the kind `pair` describes.
bool SelectToothNumbers(TMeshCalc& calc, TMeshView& view, const TPairDescription& pair = SpurPair());
bool CalcKsi(TMeshCalc& calc, TMeshView& view, const TPairDescription& pair = SpurPair());
void CalcGeometry(TMeshCalc& calc, TMeshView& view, const TPairDescription& pair = SpurPair());
