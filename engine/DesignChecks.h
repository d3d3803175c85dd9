#pragma once
// Design checks of a calculated pair: undercut, tip thickness, contact ratio,
// interference, tip-root clearance, backlash and span measurement.
//
// Adding a check takes its result type, its member of TDesignChecks, its entry in DesignCheckTable
// and its computation in DesignChecks.cpp; the compiler then asks for the two things each kind has
// of its own, its row's value and limit (report/CheckTables.cpp) and its JSON members (ReportJson.cpp).
//
// The tool is the basic rack of the pair's tooth system (ToothSystem.h), the one
// the record's radii were made with. Every check is computed in extended
// precision from the stored fields; its results are doubles.
// A check whose inputs make it meaningless (a tooth number ≤ 0, a module ≤ 0, a
// value that is not a finite number, a tip circle inside its base circle) is an
// error with the reason; DesignChecks never throws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "MeshCalc.h"

enum class TCheckStatus { Ok, Warning, Error };

inline constexpr double NotComputed = std::numeric_limits<double>::quiet_NaN();

// What every check has: its status and, when it could not be evaluated, why.
// Invariant: a non-empty reason goes with status Error and NaN values.
struct TCheck {
    TCheckStatus status = TCheckStatus::Error;
    std::string reason; // UTF-8
    bool Evaluated() const { return reason.empty(); }
};

// x ≥ x_min: the rack's straight flank ends above the tangent point of the line of action, and
// the tooth is not undercut. Below x_min the path of the rack's tip rounding cuts the involute,
// which then starts higher, at d_Ff: a warning while the active profile starts on or above it
// (d_Nf ≥ d_Ff), an error when the undercut reaches it.
struct TUndercutCheck : TCheck {
    double x = NotComputed;
    double xMin = NotComputed;
    double dFf = NotComputed; // where the involute starts; of an undercut tooth only
    double dNf = NotComputed; // where the active profile starts; of an undercut tooth only
};

// s_a ≥ 0.4·m ok, ≥ 0.25·m warning, below that a pointed tip.
struct TTipThicknessCheck : TCheck {
    double sa = NotComputed;
    double saM = NotComputed; // s_a / m
    double okFrom = NotComputed; // 0.4·m
    double errorBelow = NotComputed; // 0.25·m
};

// εα ≥ 1.2 ok, ≥ 1.0 warning. εα counts the path of contact between the tip circles, which
// assumes involute flanks along all of it: where a mating tip interferes with a gear's fillet,
// it is not judged, and an ok becomes a warning.
struct TContactRatioCheck : TCheck {
    double eps = NotComputed;
    std::array<bool, 2> interference {}; // gear i's interference check is an error
    bool Judged() const { return !interference[0] && !interference[1]; }
};

// The active profile starts on the generated involute: ρ_N ≥ ρ_F and ρ_N > 0,
// ρ measured along the line of action from the base circle's tangent point.
struct TInterferenceCheck : TCheck {
    double rhoN = NotComputed;
    double rhoF = NotComputed;
    double dNf = NotComputed; // diameter where the mating tip starts contact
    double dFf = NotComputed; // diameter where the generated involute starts, above an undercut
};

// c = aw − rg − rv(mate) ≥ 0.25·m ok, > 0 warning.
struct TClearanceCheck : TCheck {
    double c = NotComputed;
    double okFrom = NotComputed; // 0.25·m
};

// j_t on the working pitch circle: |j_t| ≤ 10⁻³·m ok, play a warning, overlap an error.
struct TBacklashCheck : TCheck {
    double jt = NotComputed;
    double jn = NotComputed; // j_t·cos αw
    double tolerance = NotComputed; // 10⁻³·m
};

// Span measurement over k teeth, k = round(span + 1/2) of the span z/π·(tan αx − 2x·tan α/z − inv α);
// at a tie (an integer span, as x = 0 and z = 9n give) the smaller k, as the published tables have
// it. Its contact diameter d_W lies within [d_Ff, da].
struct TSpanCheck : TCheck {
    std::int32_t k = 0;
    double W = NotComputed;
    double dW = NotComputed;
    double dFf = NotComputed;
    double da = NotComputed;
};

// Index 0 is gear 1 (the pinion), index 1 gear 2. For the clearance, index 0 is
// the tip of gear 1 against the root of gear 2.
struct TDesignChecks {
    std::array<TUndercutCheck, 2> undercut;
    std::array<TTipThicknessCheck, 2> tipThickness;
    TContactRatioCheck contactRatio;
    std::array<TInterferenceCheck, 2> interference;
    std::array<TClearanceCheck, 2> clearance;
    TBacklashCheck backlash;
    std::array<TSpanCheck, 2> span;
};

// The checks, one entry each, in the order every output lists them (the rows of
// "Проверка зацепления", the CSV's columns, the search's counts). The JSON names them in the
// order of their keys.
enum class TCheckKind { Undercut, TipThickness, ContactRatio, Interference, Clearance, Backlash, Span };

struct TCheckEntry {
    TCheckKind kind;
    std::string_view key; // the JSON's name; the CSV's with _1, _2 per gear
    bool perGear; // one check of each gear, else one of the pair
    const TCheck& (*check)(const TDesignChecks&, std::size_t gear); // gear 0 or 1; a pair's ignores it
    // The words, UTF-8, %1 the gear's number where per gear: the quantity of its row; where the
    // accuracy's allowances judge the row instead, that row's; the check in the sentence of a
    // refusal, the gear's name after it; the short name of the search's counts.
    const char* row;
    const char* rowByAllowances;
    const char* named;
    const char* brief;
};

inline constexpr TCheckEntry DesignCheckTable[] = {
    { TCheckKind::Undercut, "undercut", true,
        [](const TDesignChecks& c, std::size_t i) -> const TCheck& { return c.undercut[i]; },
        "Коэффициент смещения x%1 (подрезание)", nullptr, "подрезание зуба", "подрезание %1" },
    { TCheckKind::TipThickness, "tip_thickness", true,
        [](const TDesignChecks& c, std::size_t i) -> const TCheck& { return c.tipThickness[i]; },
        "Толщина зуба на вершине sa%1, мм", nullptr, "толщина зуба на вершине", "заострение %1" },
    { TCheckKind::ContactRatio, "contact_ratio", false,
        [](const TDesignChecks& c, std::size_t) -> const TCheck& { return c.contactRatio; },
        "Коэффициент торцового перекрытия eps", nullptr, "коэффициент перекрытия", "перекрытие εα" },
    { TCheckKind::Interference, "interference", true,
        [](const TDesignChecks& c, std::size_t i) -> const TCheck& { return c.interference[i]; },
        "Начало активного профиля dNf%1, мм (интерференция)", nullptr, "интерференция", "интерференция %1" },
    { TCheckKind::Clearance, "clearance", true,
        [](const TDesignChecks& c, std::size_t i) -> const TCheck& { return c.clearance[i]; },
        "Радиальный зазор у вершины c%1, мм", nullptr, "радиальный зазор у вершины", "радиальный зазор %1" },
    { TCheckKind::Backlash, "backlash", false,
        [](const TDesignChecks& c, std::size_t) -> const TCheck& { return c.backlash; },
        "Номинальный боковой зазор jt (по нормали jn), мм", "Боковой зазор по нормали jn с допусками, мм",
        "боковой зазор", "боковой зазор" },
    { TCheckKind::Span, "span", true,
        [](const TDesignChecks& c, std::size_t i) -> const TCheck& { return c.span[i]; },
        "Длина общей нормали W%1 по k%1 = %2 зубьям, мм", nullptr, "длина общей нормали",
        "общая нормаль %1" },
};

// One check of the table: of a gear (0, 1) or of the pair (0), with its CSV's name.
struct TCheckSlot {
    const TCheckEntry* entry;
    std::size_t gear;
    std::array<char, 24> name; // zero-terminated
    const TCheck& Of(const TDesignChecks& checks) const { return entry->check(checks, gear); }
};

inline constexpr std::size_t CheckSlotCount = [] {
    std::size_t n = 0;
    for (const TCheckEntry& e : DesignCheckTable)
        n += e.perGear ? 2 : 1;
    return n;
}();

// The checks one by one in the table's order, each per-gear entry's two together.
inline constexpr std::array<TCheckSlot, CheckSlotCount> CheckSlots = [] {
    std::array<TCheckSlot, CheckSlotCount> table {};
    std::size_t n = 0;
    for (const TCheckEntry& e : DesignCheckTable) {
        for (std::size_t gear = 0; gear < (e.perGear ? 2u : 1u); ++gear) {
            TCheckSlot& s = table[n++];
            s.entry = &e;
            s.gear = gear;
            std::size_t k = 0;
            for (const char ch : e.key)
                s.name[k++] = ch;
            if (e.perGear) {
                s.name[k++] = '_';
                s.name[k++] = char('1' + gear);
            }
            s.name[k] = '\0';
        }
    }
    return table;
}();

// The index in CheckSlots of a check of `kind`, of gear 0 or 1.
constexpr std::size_t CheckSlotOf(TCheckKind kind, std::size_t gear = 0)
{
    for (std::size_t i = 0; i < CheckSlotCount; ++i)
        if (CheckSlots[i].entry->kind == kind && CheckSlots[i].gear == gear)
            return i;
    return CheckSlotCount;
}

// Limits, in units of the module where they are lengths. A stored value is
// compared with its limit in extended precision, so a value typed as the limit
// itself (an eps of 1.2) meets it.
inline constexpr double TipThicknessOk = 0.4;
inline constexpr double TipThicknessMin = 0.25;
inline constexpr double ContactRatioOk = 1.2;
inline constexpr double ContactRatioMin = 1.0;
inline constexpr double ClearanceOk = 0.25;
inline constexpr double ClearanceSlack = 1e-9;
inline constexpr double BacklashTolerance = 1e-3;

// The checks of the pair the record holds after a successful CalcGeometry.
TDesignChecks DesignChecks(const TMeshCalc& calc, const TPairDescription& pair = SpurPair());

// True when every check is evaluated and ok.
bool AllOk(const TDesignChecks& checks);

// Along the line of action from the tangent point of gear `index` (1 or 2): where its generated
// involute starts, as the undercut and interference checks take it (a function of m, z and x
// alone), and where the mate's tip starts contact; nothing when a check's inputs give a reason.
// The interference check (and the undercut one) is an error when the second is below the first.
std::optional<Ext> FlankStartRho(const TMeshCalc& calc, int index, const TPairDescription& pair = SpurPair());
std::optional<Ext> ActiveStartRho(
    const TMeshCalc& calc, int index, const TPairDescription& pair = SpurPair());
