#include "WorkflowView.h"

#include <iterator>
#include <string>

namespace {

struct TFieldInfo {
    TField field;
    const char16_t* designed; // static: every designed text shares it, none allocates
};

// In the order of TField.
// clang-format off
constexpr TFieldInfo Fields[] = {
    { TField::author,               u"Автор" },
    { TField::centreDistance,       u"195" },
    { TField::ratio,                u"2" },
    { TField::module,               u"8" },
    { TField::z1,                   u"0" },
    { TField::z2,                   u"0" },
    { TField::estimatedZ1,          u"111" },
    { TField::actualRatio,          u"111" },
    { TField::ksi1,                 u"edksi1" },
    { TField::ksi2,                 u"edksi2" },
    { TField::ksiSum,               u"11111" },
    { TField::shiftCandidate1,      u"000" },
    { TField::shiftCandidate2,      u"0000" },
    { TField::drawingScale,         u"" },
    { TField::scaledCentreDistance, u"0000" },
};

struct TSwitchInfo {
    TSwitch sw;
    bool group;
};

// In the order of TSwitch.
constexpr TSwitchInfo Switches[] = {
    { TSwitch::inputGroup,        true },
    { TSwitch::intermediateGroup, true },
    { TSwitch::scaleGroup,        true },
    { TSwitch::calculation,       false },
    { TSwitch::scaleChoice,       false },
    { TSwitch::save,              false },
    { TSwitch::print,             false },
    { TSwitch::recalculation,     false },
};
// clang-format on
static_assert(std::size(Fields) == FieldCount, "an entry for every field");
static_assert(std::size(Switches) == SwitchCount, "an entry for every switch");
constexpr bool InEnumOrder()
{
    for (int i = 0; i < FieldCount; ++i)
        if (int(Fields[i].field) != i)
            return false;
    for (int i = 0; i < SwitchCount; ++i)
        if (int(Switches[i].sw) != i)
            return false;
    return true;
}
static_assert(InEnumOrder(), "the entries in the order of their enums");

} // namespace

QString DesignedText(TField field)
{
    const char16_t* text = Fields[int(field)].designed;
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(std::char_traits<char16_t>::length(text)));
}
bool IsGroup(TSwitch sw) { return Switches[int(sw)].group; }
