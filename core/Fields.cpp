#include "WorkflowView.h"

#include <iterator>

namespace {

struct TFieldInfo {
    const char* name;
    const char* designed; // UTF-8
};

// In the order of TField.
// clang-format off
constexpr TFieldInfo Fields[] = {
    { "edInputName", "Автор" },
    { "edInputaw",   "195" },
    { "edInputu",    "2" },
    { "edInputm",    "8" },
    { "edz1",        "0" },
    { "edz2",        "0" },
    { "lbRaschz1",   "111" },
    { "lbProvu",     "111" },
    { "edksi1",      "edksi1" },
    { "edksi2",      "edksi2" },
    { "lbksiSum",    "11111" },
    { "lbe1",        "000" },
    { "lbe2",        "0000" },
    { "edKoef",      "" },
    { "lbKoefaw",    "0000" },
};

struct TSwitchInfo {
    const char* name;
    bool group;
};

// In the order of TSwitch.
constexpr TSwitchInfo Switches[] = {
    { "gbInputData",     true },
    { "gbTempData",      true },
    { "gbScale",         true },
    { "btCalculation",   false },
    { "btCoefChoice",    false },
    { "btSave",          false },
    { "btPrint",         false },
    { "btRecalculation", false },
};
// clang-format on
static_assert(std::size(Fields) == FieldCount, "an entry for every field");
static_assert(std::size(Switches) == SwitchCount, "an entry for every switch");

} // namespace

const char* FieldName(TField field) { return Fields[int(field)].name; }
const char* SwitchName(TSwitch sw) { return Switches[int(sw)].name; }
QString DesignedText(TField field) { return QString::fromUtf8(Fields[int(field)].designed); }
bool IsGroup(TSwitch sw) { return Switches[int(sw)].group; }
