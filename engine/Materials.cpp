#include "Materials.h"

#include <array>

namespace {

using enum TTreatment;

// ISO 6336-5:2016 Table 1 (σ = A·x + B) at the hardness given; ГОСТ grades
// from ГОСТ 21354-87 as tabulated by Дунаев and Леликов, σFlim = σFlimb / YST.
constexpr std::array Table {
    TMaterial { "18CrNiMo7-6", CaseHardened, 1500.0, 425.0, "58–62 HRC", 0.0 },
    TMaterial { "20MnCr5", CaseHardened, 1500.0, 425.0, "58–62 HRC", 0.0 },
    TMaterial { "42CrMo4", ThroughHardened, 766.9, 314.5, "300 HV", 750.0 },
    TMaterial { "42CrMo4", Nitrided, 998.0, 363.0, "≥ 450 HV", 0.0 },
    TMaterial { "C45", Normalized, 380.0, 155.5, "190 HB", 0.0 },
    TMaterial { "C45", ThroughHardened, 554.25, 213.4, "210 HV", 0.0 },
    TMaterial { "сталь 45", ThroughHardened, 567.0, 223.65, "235–262 HB", 0.0 },
    TMaterial { "сталь 45", Normalized, 456.0, 173.7, "179–207 HB", 0.0 },
    TMaterial { "40Х", ThroughHardened, 641.0, 256.95, "269–302 HB", 0.0 },
    TMaterial { "40ХН", ThroughHardened, 641.0, 256.95, "269–302 HB", 0.0 },
    TMaterial { "20ХН3А", CaseHardened, 1368.5, 375.0, "56–63 HRC", 0.0 },
    TMaterial { "18ХГТ", CaseHardened, 1368.5, 375.0, "56–63 HRC", 0.0 },
};

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Equal bytes, Latin letters in any case; other bytes (Cyrillic) exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

} // namespace

std::span<const TMaterial> MaterialTable() { return Table; }

const TMaterial* FindMaterial(std::string_view name, std::optional<TTreatment> treatment)
{
    for (const TMaterial& row : Table)
        if (SameName(row.name, name) && (!treatment || row.treatment == *treatment))
            return &row;
    return nullptr;
}

std::optional<TTreatment> ParseTreatment(std::string_view word)
{
    for (const TTreatment t : { CaseHardened, ThroughHardened, Nitrided, Normalized })
        if (word == TreatmentWord(t))
            return t;
    return std::nullopt;
}

const char* TreatmentWord(TTreatment t)
{
    switch (t) {
    case CaseHardened:
        return "case";
    case ThroughHardened:
        return "through";
    case Nitrided:
        return "nitrided";
    case Normalized:
        return "normalized";
    }
    return "case";
}
