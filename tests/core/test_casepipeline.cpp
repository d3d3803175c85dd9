// One case through the pipeline: how it ends, and what it leaves for the writers, for a pair by
// the rules and a pair given by its data.
#include <gtest/gtest.h>

#include "CasePipeline.h"

namespace {

// The other members stay unset, so RunCase has to find the tooth numbers itself. The texts go in
// as UTF-8 because one row passes Cyrillic.
TCaseInputs ByRules(const char* aw, const char* u, const char* m)
{
    TCaseInputs in;
    in.aw = QString::fromUtf8(aw);
    in.u = QString::fromUtf8(u);
    in.m = QString::fromUtf8(m);
    return in;
}

// Only the shifts vary: m, z1 and z2 are fixed, and aw and u stay unset, which sets this pair
// apart from one by the rules.
TCaseInputs Given(const char* x1, const char* x2)
{
    TCaseInputs in;
    in.m = QStringLiteral("3");
    in.z1 = 12;
    in.z2 = 24;
    in.x1 = QString::fromUtf8(x1);
    in.x2 = QString::fromUtf8(x2);
    return in;
}

// Fills five load fields and leaves the rest unset, which the rating test shows is enough.
// TLoadField values index the load array, hence the cast.
void SetLoad(TCaseInputs& in)
{
    using enum TLoadField;
    const std::pair<TLoadField, const char*> texts[] = { { torque, "100" }, { speed, "1500" }, { width, "30" },
        { material1, "18CrNiMo7-6" }, { material2, "18CrNiMo7-6" } };
    for (const auto& [field, text] : texts)
        in.load[std::size_t(field)] = QString::fromUtf8(text);
}

struct TEnding {
    const char* name;
    TCaseInputs in;
    TCaseStatus status;
    const char* message; // the start of the last message; "" for none
    bool reported; // the report holds what the commands before the end wrote
};

} // namespace

TEST(CasePipeline, EndsDoneRefusedOrFaulted)
{
    TCaseInputs badKsi = ByRules("195", "2", "8");
    badKsi.ksi1 = QStringLiteral("5");
    // The rules give 16 and 32 here. With z1 held at 17 the ratio is 32/17 = 1.88 instead of 2,
    // and the refusal comes only after lines were reported.
    TCaseInputs wrongRatio = ByRules("195", "2", "8");
    wrongRatio.z1 = 17;
    TCaseInputs half = Given("0.6", "0.36");
    // Taking only x2 away leaves x1 set, so the case still counts as a pair given by its data and
    // is refused as incomplete.
    half.x2.reset();
    const TEnding endings[] = {
        { "rules", ByRules("195", "2", "8"), TCaseStatus::Done, "", true },
        { "given", Given("0.6", "0.36"), TCaseStatus::Done, "", true },
        { "not a number", ByRules("195", "два", "8"), TCaseStatus::Refused, "Ошибочная запись числа \"два\"", false },
        { "no tooth numbers", ByRules("195", "3.2", "8"), TCaseStatus::Refused, "Не удается подобрать z1 и z2", false },
        { "ratio not kept", wrongRatio, TCaseStatus::Refused, "Не выполняется заданное u", true },
        { "given without x2", half, TCaseStatus::Refused, "a pair given by its data needs m, z1, z2, x1 and x2", false },
        { "given root above tip", Given("5", "5"), TCaseStatus::Refused, "", false },
        { "invalid operation", badKsi, TCaseStatus::Fault, "Invalid floating point operation", true },
        { "division by zero", ByRules("100", "0", "2"), TCaseStatus::Fault, "Floating point division by zero", true },
    };
    for (const TEnding& e : endings) {
        SCOPED_TRACE(e.name);
        const TCaseResult r = RunCase(e.in, TCaseSettings {});
        EXPECT_EQ(r.status, e.status);
        // This also holds for cases that stop late: a refusal or a fault after the first report
        // lines still hands over no geometry.
        EXPECT_EQ(r.geometry.has_value(), e.status == TCaseStatus::Done) << "a geometry only for a case that was done";
        EXPECT_EQ(r.messages.isEmpty(), e.status == TCaseStatus::Done);
        // An empty expected text skips only the comparison; the check above still demands some
        // message from a refused row.
        if (*e.message) {
            // The emptiness test comes first because last() needs a non-empty list.
            EXPECT_TRUE(!r.messages.isEmpty() && r.messages.last().startsWith(QString::fromUtf8(e.message)))
                << r.messages.join(u'\n').toStdString();
        }
        EXPECT_EQ(!r.report.Lines().isEmpty(), e.reported);
        EXPECT_FALSE(r.checks) << "no checks kept when nothing is rated";
    }
}

TEST(CasePipeline, RatesTheLoadAskedFor)
{
    TCaseSettings strength;
    strength.strength = true;
    // The loop variable is a copy, so SetLoad can change it for both kinds of pair.
    for (TCaseInputs in : { ByRules("195", "2", "8"), Given("0.6", "0.36") }) {
        SetLoad(in);
        const TCaseResult r = RunCase(in, strength);
        // A fatal check, since the geometry is dereferenced further down.
        ASSERT_EQ(r.status, TCaseStatus::Done) << r.messages.join(u'\n').toStdString();
        ASSERT_TRUE(r.checks && r.rating.strength);
        EXPECT_TRUE(r.rating.strength->Evaluated());
        // The pair the mesh window rates from the same record gives the same numbers.
        const TRatedPair rated = RatePair(*r.geometry, r.load);
        ASSERT_TRUE(rated.rating.strength);
        // Compared exactly, without a tolerance: both ways must do the same arithmetic on the same
        // record and load.
        EXPECT_EQ(rated.rating.strength->gear[0].SH, r.rating.strength->gear[0].SH);
        EXPECT_EQ(rated.rating.strength->gear[1].SF, r.rating.strength->gear[1].SF);
        EXPECT_EQ(rated.checks.contactRatio.status, r.checks->contactRatio.status);
    }
    // A load outside its domain refuses the case before any command runs.
    TCaseInputs negative = ByRules("195", "2", "8");
    SetLoad(negative);
    // Torque is the only bad field, so exactly one message is expected.
    negative.load[std::size_t(TLoadField::torque)] = QStringLiteral("-5");
    const TCaseResult refused = RunCase(negative, strength);
    EXPECT_EQ(refused.status, TCaseStatus::Refused);
    EXPECT_FALSE(refused.geometry);
    ASSERT_EQ(refused.messages.size(), 1);
    EXPECT_TRUE(refused.messages[0].startsWith(u"torque \"-5\": вне области")) << refused.messages[0].toStdString();
}
