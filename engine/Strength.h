#pragma once
// Load capacity of the spur pair by ISO 6336-1, -2, -3, -5:2019, method B:
// pitting (σH, SH) and tooth root bending (σF, SF) of pinion and wheel.
//
// Geometry comes from the record as CalcGeometry leaves it (tip radii
// included); the basic rack is the pair's tooth system (ToothSystem.h, no
// protuberance), and the pair's description gives the virtual numbers of teeth
// and the total contact ratio. Every value is computed in extended precision;
// results are doubles. docs/strength.md lists the formulas and the choices.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Accuracy.h"
#include "DesignChecks.h"
#include "Materials.h"
#include "MeshCalc.h"
#include "StrengthNotes.h"

// What the user gives for one gear. A material name takes its row of the
// table; sigma-hlim, sigma-flim and treatment given here replace the row's.
// Without a name all three must be given.
struct TGearLoad {
    std::optional<std::string> material;
    std::optional<double> sigmaHlim; // MPa
    std::optional<double> sigmaFlim; // MPa
    std::optional<TTreatment> treatment;
    std::optional<TAllowances> allowances; // mm on the normal tooth thickness
    std::optional<TQuality> quality {}; // ISO 6336-5 grade of a row with lines (default MQ)
    std::optional<THardness> hardness {}; // replaces the row's; of a gear without a row, for ZW
    bool operator==(const TGearLoad&) const = default;
};

// The pinion's place between its bearings for KHβ: the arrangements a–e of ISO 6336-1's figure
// of the constant K′, each with its limit of s/l.
enum class TPinionArrangement { A, B, C, D, E };
inline constexpr int PinionArrangementCount = int(TPinionArrangement::E) + 1;
// The flank line's modification, with B1 and B2 of ISO 6336-1 for Fβx.
enum class TFlankCorrection { None, Helix, HelixCrowning, Crowning, EndRelief };
inline constexpr int FlankCorrectionCount = int(TFlankCorrection::EndRelief) + 1;

// What KHβ assumes of the pinion's shaft and the flank line. The default, a pinion in the middle
// of its bearings (s = 0) without modification, is the same for every arrangement and shaft.
struct TFaceLoadChoice {
    TPinionArrangement arrangement = TPinionArrangement::A;
    bool stiff = true; // the figure's column for a stiff pinion shaft, else the soft one
    double offset = 0.0; // s, mm: the pinion's distance from the middle of the bearing span
    std::optional<double> span; // l, mm: needed with s > 0
    std::optional<double> shaftDiameter; // dsh, mm, of the shaft's bending part: needed with s > 0
    TFlankCorrection correction = TFlankCorrection::None;
    bool operator==(const TFaceLoadChoice&) const = default;
};

// "a" … "e"; "stiff", "soft"; "none", "helix", "helix-crowning", "crowning", "end-relief".
std::optional<TPinionArrangement> ParseArrangement(std::string_view word);
const char* ArrangementWord(TPinionArrangement arrangement);
std::optional<bool> ParseShaftStiff(std::string_view word);
const char* ShaftWord(bool stiff);
std::optional<TFlankCorrection> ParseFlankCorrection(std::string_view word);
const char* FlankCorrectionWord(TFlankCorrection correction);

struct TLoadInputs {
    std::optional<double> torque; // pinion torque, N·m; exactly one of torque and power
    std::optional<double> power; // kW
    double speed = 0.0; // pinion speed, min⁻¹
    double width = 0.0; // face width b, mm
    double ka = 1.0; // application factor KA
    double life = 20000.0; // h
    std::array<TGearLoad, 2> gear; // pinion, wheel
    double rzFlank = 3.2; // mean peak-to-valley roughness of the flanks, µm
    double rzRoot = 6.3; // of the root fillets, µm
    double nu40 = 220.0; // kinematic viscosity of the oil at 40 °C, mm²/s
    double shMin = 1.0;
    double sfMin = 1.4;
    int grade = GradeDefault; // ISO 1328-1:2013 flank tolerance class, for KV, KHα and KHβ
    // Factors given directly instead of computed; kha stands for KFα too.
    std::optional<double> kv, khb, kfb, kha;
    TFaceLoadChoice face; // for KHβ
    // Every member, by value (0 equals −0; a NaN equals nothing).
    bool operator==(const TLoadInputs&) const = default;
};

// The choices of a gear after the table and the overrides.
struct TGearMaterial {
    std::string name; // empty when given by its values
    TTreatment treatment = TTreatment::CaseHardened;
    double sigmaHlim = 0.0;
    double sigmaFlim = 0.0;
    double yield = 0.0; // σ0.2, MPa; 0: the treatment's usual value
    std::optional<TQuality> quality; // of a row with ISO 6336-5 lines
    std::optional<double> hardness; // in `unit`; nothing when not known
    THardnessUnit unit = THardnessUnit::HB;
};

inline constexpr const char* StrengthOkText = "норма";
inline constexpr const char* StrengthErrorText = "ошибка";

struct TStrengthGear {
    TGearMaterial material;
    double NL = NotComputed; // load cycles
    double ZW = NotComputed; // work hardening of a soft gear against a surface-hardened one
    double sigmaH = NotComputed, ZNT = NotComputed, sigmaHG = NotComputed, SH = NotComputed;
    double xE = NotComputed; // generating shift of the lower allowance
    double YF = NotComputed, YS = NotComputed;
    double sFn = NotComputed, hFe = NotComputed, rhoF = NotComputed; // mm
    double alphaFen = NotComputed; // degrees
    double den = NotComputed; // mm
    double sigmaF0 = NotComputed, sigmaF = NotComputed;
    double YNT = NotComputed, YdeltarelT = NotComputed, YRrelT = NotComputed, YX = NotComputed;
    double sigmaFG = NotComputed, SF = NotComputed;
    // Ok: SH ≥ SHmin and SF ≥ SFmin; Warning, whatever the safety, outside the method's range.
    TCheckStatus status = TCheckStatus::Error;
};

enum class TStrengthRefusal {
    None,
    Input, // an input makes no sense: `reason` names it (the tool's exit 64)
    Checks, // the design checks report an error: `reason` names the check
    Arithmetic, // a value beyond the formulas' range (e.g. a radicand ≤ 0)
};

// Invariant: refusal None ⇔ reason empty; a refusal leaves every value NaN
// and both statuses Error.
struct TStrengthResult {
    TStrengthRefusal refusal = TStrengthRefusal::None;
    std::string reason; // UTF-8
    double Ft = NotComputed, v = NotComputed; // N, m/s
    double KA = NotComputed, KV = NotComputed, KHbeta = NotComputed, KFbeta = NotComputed;
    double KHalpha = NotComputed, KFalpha = NotComputed;
    double ZH = NotComputed, ZE = NotComputed, Zeps = NotComputed, ZB = NotComputed, ZD = NotComputed;
    double ZL = NotComputed, ZV = NotComputed, ZR = NotComputed;
    double sigmaH0 = NotComputed;
    // Intermediates of the load factors, for the report and the tests.
    double cprime = NotComputed, cgammaAlpha = NotComputed; // N/(mm·µm)
    double resonanceN = NotComputed; // N = n1 / nE1
    // KHβ's assumption and its parts (µm); given KHβ leaves them NaN but the choice.
    TFaceLoadChoice face;
    double Kprime = NotComputed, fsh = NotComputed, fma = NotComputed, B1 = NotComputed, B2 = NotComputed;
    double Fbetax = NotComputed;
    double RzH = NotComputed; // µm, of ZW; NaN when no gear works hardened
    std::array<TStrengthGear, 2> gear;
    TStrengthRange range; // what the notes read
    std::uint32_t notes = 0; // of StrengthNotes(), bit i for note i
    bool Evaluated() const { return refusal == TStrengthRefusal::None; }
};

// Evaluated, and no note puts it outside the method's range (both gears are then a warning).
bool WithinMethodRange(const TStrengthResult& r);

inline constexpr const char* MsgLoadNone = "не задана нагрузка: нужен момент (torque) или мощность (power)";
inline constexpr const char* MsgLoadBoth = "нагрузка задана дважды: момент (torque) и мощность (power) вместе";
inline constexpr const char* MsgTorque = "момент torque должен быть положительным конечным числом, Н·м";
inline constexpr const char* MsgPower = "мощность power должна быть положительным конечным числом, кВт";
inline constexpr const char* MsgSpeed = "частота вращения speed должна быть положительным конечным числом, мин⁻¹";
inline constexpr const char* MsgLoadWidth = "ширина венца width должна быть положительным конечным числом, мм";
inline constexpr const char* MsgKa = "коэффициент ka должен быть конечным числом не меньше 1";
inline constexpr const char* MsgLife = "ресурс life должен быть положительным конечным числом, ч";
inline constexpr const char* MsgRzFlank = "шероховатость зубьев Rz должна быть числом больше 0 и не больше 40 мкм";
inline constexpr const char* MsgRzRoot = "шероховатость впадин Rz должна быть числом больше 0 и не больше 40 мкм";
inline constexpr const char* MsgNu40 = "вязкость oil-nu40 должна быть положительным конечным числом, мм²/с";
inline constexpr const char* MsgShMin = "sh-min должен быть положительным конечным числом";
inline constexpr const char* MsgSfMin = "sf-min должен быть положительным конечным числом";
inline constexpr const char* MsgKv = "коэффициент kv должен быть конечным числом не меньше 1";
inline constexpr const char* MsgKhb = "коэффициент khb должен быть конечным числом не меньше 1";
inline constexpr const char* MsgKfb = "коэффициент kfb должен быть конечным числом не меньше 1";
inline constexpr const char* MsgKha = "коэффициент kha должен быть конечным числом не меньше 1";
// Per gear: the text is followed by " шестерни" (pinion) or " колеса" (wheel).
inline constexpr const char* MsgMaterialUnknown = "неизвестный материал";
inline constexpr const char* MsgMaterialTreatment = "в таблице нет такой обработки для материала";
inline constexpr const char* MsgMaterialMissing = "не задан материал (material или sigma-hlim, sigma-flim и treatment)";
inline constexpr const char* MsgSigmaHlim = "sigma-hlim должен быть положительным конечным числом, МПа";
inline constexpr const char* MsgSigmaFlim = "sigma-flim должен быть положительным конечным числом, МПа";
inline constexpr const char* MsgQualityRow = "класс качества ISO 6336-5 задается только для материала с линиями ISO 6336-5";
inline constexpr const char* MsgHardness = "твердость должна быть положительным конечным числом";
inline constexpr const char* MsgHardnessUnit = "твердость не переводится в единицу материала";
inline constexpr const char* MsgHardnessRange = "твердость вне линии ISO 6336-5 класса";
inline constexpr const char* MsgPinionOffset = "смещение шестерни от середины s должно быть конечным числом не меньше 0, мм";
inline constexpr const char* MsgBearingSpan = "расстояние между опорами l должно быть положительным конечным числом, мм (нужно при s > 0)";
inline constexpr const char* MsgShaftDiameter = "диаметр вала dsh должен быть положительным конечным числом, мм (нужен при s > 0)";
inline constexpr const char* MsgOffsetRatio = "отношение s/l вне схемы ISO 6336-1: должно быть меньше";
inline constexpr const char* MsgChecks = "расчет на прочность невозможен: проверка зацепления";

inline constexpr const char* GearSuffix[2] = { " шестерни", " колеса" };

// The first input error (its message names the input), or nothing.
std::optional<std::string> CheckLoadInputs(const TLoadInputs& inputs);

// The material of gear `index` (0, 1) after the table and the overrides; the
// input must have passed CheckLoadInputs.
TGearMaterial ResolveMaterial(const TLoadInputs& inputs, int index);

// The strength of the pair after CalcGeometry and DesignChecks. Never throws.
TStrengthResult CalcStrength(const TMeshCalc& calc, const TDesignChecks& checks, const TLoadInputs& inputs,
    const TPairDescription& pair = SpurPair());

// What CalcStrength derives from the inputs alone, for many pairs under one load:
// the inputs checked and the materials resolved.
struct TStrengthPlan {
    TLoadInputs inputs;
    std::optional<std::string> error; // CheckLoadInputs of the inputs
    std::array<TGearMaterial, 2> material; // resolved when there is no error
    std::array<long double, 2> YRrelT {}; // of each gear's treatment and rz-root, unrounded
};
TStrengthPlan PlanStrength(const TLoadInputs& inputs);

// CalcStrength with the plan made beforehand: the same result, bit for bit. Never throws.
TStrengthResult CalcStrength(const TMeshCalc& calc, const TDesignChecks& checks, const TStrengthPlan& plan,
    const TPairDescription& pair = SpurPair());

// The plans of one load after another, for one thread: the last plan is served again while the
// inputs equal its own. What a plan derives (the error, the materials, YRrelT) is the same for
// inputs that compare equal (an input that may be 0 or −0 enters none of it), and the plan served
// holds the inputs given, so that the strength computes with the very numbers of each call. A new
// plan takes YRrelT of a treatment and rz-root it has made before, and the check and the material
// of a gear whose inputs it has seen pass.
// The inputs of the gears of recent plans that passed the input check, with the materials they
// resolve to: a gear's check and its material depend on its own inputs alone (the gear's index
// names it in a message only). The oldest entry gives way.
class TKnownGears {
public:
    const TGearMaterial* Find(const TGearLoad& gear) const;
    void Add(const TGearLoad& gear, const TGearMaterial& material);

private:
    struct TEntry {
        TGearLoad gear;
        TGearMaterial material;
    };
    std::array<std::optional<TEntry>, 4> entries_;
    unsigned next_ = 0;
};

// YRrelT of each treatment for the last rz-root it was made for: it depends on those two alone.
class TKnownRoughness {
public:
    std::optional<long double> Find(TTreatment treatment, double rzRoot) const;
    void Add(TTreatment treatment, double rzRoot, long double YRrelT);

private:
    struct TEntry {
        double rzRoot;
        long double YRrelT;
    };
    std::array<std::optional<TEntry>, TreatmentCount> byTreatment_; // indexed by the treatment
};

class TStrengthPlanner {
public:
    const TStrengthPlan& Plan(const TLoadInputs& inputs);
    int Made() const { return made_; } // plans made, not served again

private:
    std::optional<TStrengthPlan> last_;
    TKnownGears known_;
    TKnownRoughness roughness_;
    int made_ = 0;
};

// The flank tolerances the strength takes for the pair's reference diameters
// (they depend on m, z1, z2, the width and the grade only). May throw TFloatFault.
std::array<TGearTolerances, 2> StrengthTolerances(const TMeshCalc& calc, const TLoadInputs& inputs);

// CalcStrength with the plan and the tolerances computed beforehand: the same
// result, bit for bit. Never throws.
TStrengthResult CalcStrength(const TMeshCalc& calc, const TDesignChecks& checks, const TStrengthPlan& plan,
    const std::array<TGearTolerances, 2>& tolerances, const TPairDescription& pair = SpurPair());

// The factors that depend on a few numbers only, for the tests of published values.
namespace Iso6336 {
// Elasticity factor of two steels, √(N/mm²).
double ZE();
// Life factors, on the treatment's curve; NL load cycles.
double ZNT(TTreatment treatment, double NL);
double YNT(TTreatment treatment, double NL);
// Lubricant, velocity and roughness factors of ISO 6336-2 for σHlim (MPa),
// ν40 (mm²/s), v (m/s) and Rz10 (µm).
double ZL(double sigmaHlim, double nu40);
double ZV(double sigmaHlim, double v);
double ZR(double sigmaHlim, double rz10);
// Running-in of the tip: Cay of ISO 6336-1, µm.
double Cay(double sigmaHlim);
// Tooth form and stress correction, method B, of an external spur gear with
// the standard tooth system: z teeth, module m, generating shift x, tip diameter
// da and the transverse contact ratio of the pair.
struct TToothForm {
    double YF, YS, sFn, hFe, rhoF, alphaFen /* rad */, den, qs;
};
TToothForm ToothForm(int z, double m, double x, double da, double epsAlpha);
} // namespace Iso6336
