#include "ReportJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Quantities.h"

namespace {

// The double fields of the record in declaration order, with their names.
constexpr TRecordDoubleField DoubleFields[] = {
    { "aw", &TMeshCalc::aw },
    { "u", &TMeshCalc::u },
    { "m", &TMeshCalc::m },
    { "Alfsb", &TMeshCalc::Alfsb },
    { "invAlfsb", &TMeshCalc::invAlfsb },
    { "invAlf", &TMeshCalc::invAlf },
    { "ksiSum", &TMeshCalc::ksiSum },
    { "ksi1", &TMeshCalc::ksi1 },
    { "ksi2", &TMeshCalc::ksi2 },
    { "e1", &TMeshCalc::e1 },
    { "e2", &TMeshCalc::e2 },
    { "t", &TMeshCalc::t },
    { "rd1", &TMeshCalc::rd1 },
    { "rd2", &TMeshCalc::rd2 },
    { "ro1", &TMeshCalc::ro1 },
    { "ro2", &TMeshCalc::ro2 },
    { "rn1", &TMeshCalc::rn1 },
    { "rn2", &TMeshCalc::rn2 },
    { "rv1", &TMeshCalc::rv1 },
    { "rv2", &TMeshCalc::rv2 },
    { "rg1", &TMeshCalc::rg1 },
    { "rg2", &TMeshCalc::rg2 },
    { "sd1", &TMeshCalc::sd1 },
    { "sd2", &TMeshCalc::sd2 },
    { "so1", &TMeshCalc::so1 },
    { "so2", &TMeshCalc::so2 },
    { "sn1", &TMeshCalc::sn1 },
    { "sn2", &TMeshCalc::sn2 },
    { "Alfg1", &TMeshCalc::Alfg1 },
    { "Alfg2", &TMeshCalc::Alfg2 },
    { "invAlfg1", &TMeshCalc::invAlfg1 },
    { "invAlfg2", &TMeshCalc::invAlfg2 },
    { "sg1", &TMeshCalc::sg1 },
    { "sg2", &TMeshCalc::sg2 },
    { "eps", &TMeshCalc::eps },
    { "koef", &TMeshCalc::koef },
};
static_assert(std::size(DoubleFields) == 36, "every double field of TMeshCalc is written");

// A member of the record: a double field, or one of the tooth numbers.
struct TRecordMember {
    TJsonKey name;
    double TMeshCalc::*number = nullptr;
    std::int32_t TMeshCalc::*integer = nullptr;
};

constexpr auto RecordMembers = []() consteval
{
    std::array<TRecordMember, std::size(DoubleFields) + 2> m {};
    for (std::size_t i = 0; i < std::size(DoubleFields); ++i)
        m[i] = { std::string_view(DoubleFields[i].first), DoubleFields[i].second };
    m[std::size(DoubleFields)] = { "z1", nullptr, &TMeshCalc::z1 };
    m[std::size(DoubleFields) + 1] = { "z2", nullptr, &TMeshCalc::z2 };
    return ByName(m);
}
();

// The members named outside the tables below.
constexpr TJsonKey AccuracyKey = "accuracy";
constexpr TJsonKey ChecksKey = "checks";
constexpr TJsonKey RecordKey = "record";
constexpr TJsonKey RowKey = "row";
constexpr TJsonKey StrengthKey = "strength";

// A computed value; null for one that is not (NaN).
void Computed(TJsonWriter& w, double v)
{
    if (std::isnan(v))
        w.Null();
    else
        w.Number(v);
}

// The text of the whole JSON value `write` writes into its writer.
template <class Write> TJsonText Written(Write write)
{
    TJsonText text;
    {
        TJsonWriter w(text.bytes);
        write(w);
    }
    return text;
}

} // namespace

TJsonText::operator QJsonDocument() const { return QJsonDocument::fromJson(bytes); }

TJsonText::operator QJsonObject() const { return QJsonDocument::fromJson(bytes).object(); }

namespace {

// The statuses' names, in the order of TCheckStatus: for the CSV and the search as C strings, and
// as the JSON's strings.
constexpr std::array<std::string_view, 3> StatusNames = { "ok", "warning", "error" };
constexpr std::array<TJsonLiteral, 3> StatusLiterals
    = { TJsonLiteral(StatusNames[0]), TJsonLiteral(StatusNames[1]), TJsonLiteral(StatusNames[2]) };

std::size_t StatusIndex(TCheckStatus s)
{
    const auto i = static_cast<std::size_t>(s);
    return i < StatusNames.size() ? i : static_cast<std::size_t>(TCheckStatus::Error);
}

} // namespace

const char* CheckStatusName(TCheckStatus s) { return StatusNames[StatusIndex(s)].data(); }

std::span<const TRecordDoubleField> RecordDoubleFields() { return DoubleFields; }

namespace {

// The status as a string of the JSON.
const TJsonLiteral& StatusLiteral(TCheckStatus s) { return StatusLiterals[StatusIndex(s)]; }

} // namespace

void WriteRecordJson(TJsonWriter& w, const TMeshCalc& c)
{
    w.BeginObject();
    for (const TRecordMember& m : RecordMembers) {
        w.Key(m.name);
        if (m.number)
            w.Number(c.*m.number);
        else
            w.Integer(c.*m.integer);
    }
    w.EndObject();
}

TJsonText RecordJson(const TMeshCalc& c)
{
    return Written([&](TJsonWriter& w) { WriteRecordJson(w, c); });
}

namespace {

// A member of a check's object: one of its values (null while the check is not evaluated), or one
// of the members every check has.
enum class TCheckPart { Value, Count, Gear, Status, Reason };
template <class C> struct TCheckMember {
    TJsonKey name;
    TCheckPart part = TCheckPart::Value;
    double C::*value = nullptr;
    std::int32_t C::*count = nullptr;
};

// The members of a check, "gear" among them (written for a check of one gear), in the order of names.
template <class C, std::size_t N> consteval auto CheckMembers(const TCheckMember<C> (&values)[N])
{
    std::array<TCheckMember<C>, N + 3> m {};
    std::ranges::copy(values, m.begin());
    m[N] = { "status", TCheckPart::Status };
    m[N + 1] = { "reason", TCheckPart::Reason };
    m[N + 2] = { "gear", TCheckPart::Gear };
    return ByName(m);
}

template <class C> constexpr TCheckMember<C> Value(TJsonKey name, double C::*value)
{
    return { name, TCheckPart::Value, value };
}

constexpr auto UndercutMembers
    = CheckMembers<TUndercutCheck>({ Value("x", &TUndercutCheck::x), Value("x_min", &TUndercutCheck::xMin) });
constexpr auto TipThicknessMembers = CheckMembers<TTipThicknessCheck>(
    { Value("sa", &TTipThicknessCheck::sa), Value("sa_m", &TTipThicknessCheck::saM) });
constexpr auto InterferenceMembers = CheckMembers<TInterferenceCheck>(
    { Value("dNf", &TInterferenceCheck::dNf), Value("dFf", &TInterferenceCheck::dFf) });
constexpr auto ClearanceMembers = CheckMembers<TClearanceCheck>({ Value("c", &TClearanceCheck::c) });
constexpr auto SpanMembers = CheckMembers<TSpanCheck>({ { "k", TCheckPart::Count, nullptr, &TSpanCheck::k },
    Value("W", &TSpanCheck::W), Value("dW", &TSpanCheck::dW) });
constexpr auto ContactRatioMembers
    = CheckMembers<TContactRatioCheck>({ Value("eps", &TContactRatioCheck::eps) });
constexpr auto BacklashMembers
    = CheckMembers<TBacklashCheck>({ Value("jt", &TBacklashCheck::jt), Value("jn", &TBacklashCheck::jn) });

// A check's object; `gear` is 1 or 2 for a check of one gear, 0 for the pair's.
template <class C, std::size_t N>
void WriteCheck(TJsonWriter& w, const std::array<TCheckMember<C>, N>& members, const C& check, int gear)
{
    const bool evaluated = check.Evaluated();
    w.BeginObject();
    for (const TCheckMember<C>& m : members) {
        if ((m.part == TCheckPart::Reason && evaluated) || (m.part == TCheckPart::Gear && gear == 0))
            continue;
        w.Key(m.name);
        switch (m.part) {
        case TCheckPart::Value:
            evaluated ? w.Number(check.*m.value) : w.Null();
            break;
        case TCheckPart::Count:
            evaluated ? w.Integer(check.*m.count) : w.Null();
            break;
        case TCheckPart::Gear:
            w.Integer(gear);
            break;
        case TCheckPart::Status:
            w.String(StatusLiteral(check.status));
            break;
        case TCheckPart::Reason:
            w.String(std::string_view(check.reason));
            break;
        }
    }
    w.EndObject();
}

// The check of a table's entry, of gear index g (0 for the pair's).
void WriteEntryCheck(TJsonWriter& w, const TCheckEntry& e, const TDesignChecks& r, std::size_t g)
{
    const int gear = e.perGear ? int(g) + 1 : 0;
    switch (e.kind) {
    case TCheckKind::Undercut:
        return WriteCheck(w, UndercutMembers, r.undercut[g], gear);
    case TCheckKind::TipThickness:
        return WriteCheck(w, TipThicknessMembers, r.tipThickness[g], gear);
    case TCheckKind::ContactRatio:
        return WriteCheck(w, ContactRatioMembers, r.contactRatio, gear);
    case TCheckKind::Interference:
        return WriteCheck(w, InterferenceMembers, r.interference[g], gear);
    case TCheckKind::Clearance:
        return WriteCheck(w, ClearanceMembers, r.clearance[g], gear);
    case TCheckKind::Backlash:
        return WriteCheck(w, BacklashMembers, r.backlash, gear);
    case TCheckKind::Span:
        return WriteCheck(w, SpanMembers, r.span[g], gear);
    }
}

// The checks of the table in the order of their names.
struct TChecksMember {
    TJsonKey name;
    const TCheckEntry* entry = nullptr;
};
constexpr auto ChecksMembers = []() consteval
{
    std::array<TChecksMember, std::size(DesignCheckTable)> m {};
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = { TJsonKey(DesignCheckTable[i].key), &DesignCheckTable[i] };
    return ByName(m);
}
();

} // namespace

void WriteChecksJson(TJsonWriter& w, const TDesignChecks& r)
{
    w.BeginObject();
    for (const TChecksMember& m : ChecksMembers) {
        w.Key(m.name);
        if (!m.entry->perGear) {
            WriteEntryCheck(w, *m.entry, r, 0);
            continue;
        }
        w.BeginArray();
        WriteEntryCheck(w, *m.entry, r, 0);
        WriteEntryCheck(w, *m.entry, r, 1);
        w.EndArray();
    }
    w.EndObject();
}

TJsonText ChecksJson(const TDesignChecks& r)
{
    return Written([&](TJsonWriter& w) { WriteChecksJson(w, r); });
}

namespace {

// A member of the strength's or the tolerances' object: a row of its table (Quantities.h), or one
// gear's value of a row whose gears the JSON names apart (ZB, ZD).
template <class Q> struct TQuantityMember {
    TJsonKey name;
    const Q* quantity = nullptr;
    int gear = -1; // 0 or 1: that gear's value alone
};

// The members of the rows of `Table` that the JSON writes, in the order of their names.
template <const auto& Table> consteval auto JsonMembers()
{
    using Q = std::remove_cvref_t<decltype(Table[0])>;
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const Q& q : Table)
            n += !q.gearKeys[0].empty() ? 2 : !q.key.empty();
        return n;
    }();
    std::array<TQuantityMember<Q>, count> m {};
    std::size_t n = 0;
    for (const Q& q : Table) {
        if (!q.gearKeys[0].empty()) {
            m[n++] = { q.gearKeys[0], &q, 0 };
            m[n++] = { q.gearKeys[1], &q, 1 };
        } else if (!q.key.empty()) {
            m[n++] = { q.key, &q };
        }
    }
    return ByName(m);
}

constexpr auto StrengthMembers = JsonMembers<StrengthQuantities>();
constexpr auto AccuracyMembers = JsonMembers<AccuracyQuantities>();

// What KHβ assumed: the arrangement, the shaft, s, l and dsh in mm (null where not given) and the
// flank line's modification; null when the strength was not evaluated.
void WriteFaceLoad(TJsonWriter& w, const TStrengthResult& s)
{
    if (!s.Evaluated()) {
        w.Null();
        return;
    }
    const TFaceLoadChoice& f = s.face;
    const auto optional = [&](TJsonKey key, const std::optional<double>& v) {
        w.Key(key);
        v ? Computed(w, *v) : w.Null();
    };
    w.BeginObject();
    w.Key("arrangement");
    w.String(std::string_view(ArrangementWord(f.arrangement)));
    optional("bearingSpan", f.span);
    w.Key("flankCorrection");
    w.String(std::string_view(FlankCorrectionWord(f.correction)));
    w.Key("pinionOffset");
    Computed(w, f.offset);
    w.Key("shaft");
    w.String(std::string_view(ShaftWord(f.stiff)));
    optional("shaftDiameter", f.shaftDiameter);
    w.EndObject();
}

// A member that is not a number.
void WriteOwn(TJsonWriter& w, TQuantityKind kind, const TStrengthResult& s)
{
    switch (kind) {
    case TQuantityKind::Status:
        w.BeginArray();
        w.String(StatusLiteral(s.gear[0].status));
        w.String(StatusLiteral(s.gear[1].status));
        w.EndArray();
        break;
    case TQuantityKind::Reason:
        w.String(std::string_view(s.reason));
        break;
    case TQuantityKind::Notes: {
        // Each note that applies, as {code, text}, in the order of the table.
        w.BeginArray();
        const std::span<const TStrengthNote> notes = StrengthNotes();
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (!(s.notes >> i & 1u))
                continue;
            w.BeginObject();
            w.Key("code");
            w.String(std::string_view(notes[i].code));
            w.Key("text");
            w.String(std::string_view(notes[i].text));
            w.EndObject();
        }
        w.EndArray();
        break;
    }
    case TQuantityKind::FaceLoad:
        WriteFaceLoad(w, s);
        break;
    case TQuantityKind::Quality:
        w.BeginArray();
        for (const TStrengthGear& g : s.gear)
            g.material.quality ? w.String(std::string_view(QualityWord(*g.material.quality))) : w.Null();
        w.EndArray();
        break;
    case TQuantityKind::Hardness:
        // [value, unit] of each gear, null where not known.
        w.BeginArray();
        for (const TStrengthGear& g : s.gear) {
            if (!g.material.hardness || !s.Evaluated()) {
                w.Null();
                continue;
            }
            w.BeginArray();
            Computed(w, *g.material.hardness);
            w.String(std::string_view(HardnessUnitWord(g.material.unit)));
            w.EndArray();
        }
        w.EndArray();
        break;
    default:
        break;
    }
}

void WriteOwn(TJsonWriter& w, TQuantityKind kind, const TAccuracyResult& a)
{
    switch (kind) {
    case TQuantityKind::Grade:
        a.Evaluated() ? w.Integer(a.grade) : w.Null();
        break;
    case TQuantityKind::Count:
        // k is 0 where the span check could not be evaluated.
        w.BeginArray();
        for (const TAccuracyGear& g : a.gear)
            g.k > 0 ? w.Integer(g.k) : w.Null();
        w.EndArray();
        break;
    case TQuantityKind::Reason:
        w.String(std::string_view(a.reason));
        break;
    default:
        break;
    }
}

template <class R, std::size_t N>
void WriteRating(TJsonWriter& w, const R& r, const std::array<TQuantityMember<TQuantity<R>>, N>& members)
{
    w.BeginObject();
    for (const TQuantityMember<TQuantity<R>>& m : members) {
        const TQuantity<R>& q = *m.quantity;
        if (q.kind == TQuantityKind::Reason && r.Evaluated())
            continue;
        w.Key(m.name);
        if (q.kind != TQuantityKind::Number) {
            WriteOwn(w, q.kind, r);
        } else if (m.gear >= 0) {
            Computed(w, q.value(r, std::size_t(m.gear)));
        } else if (q.perGear) {
            w.BeginArray();
            Computed(w, q.value(r, 0));
            Computed(w, q.value(r, 1));
            w.EndArray();
        } else {
            Computed(w, q.value(r, 0));
        }
    }
    w.EndObject();
}

void WriteLines(TJsonWriter& w, const TJsonKey& name, const QStringList& lines)
{
    w.Key(name);
    w.BeginArray();
    for (const QString& line : lines)
        w.String(line);
    w.EndArray();
}

// The lines of a report text, each without its '\n'.
void WriteLines(TJsonWriter& w, const TJsonKey& name, const TReportText& text)
{
    w.Key(name);
    w.BeginArray();
    const QByteArrayView all = text.Utf8();
    w.LineStrings(std::string_view(all.data(), std::size_t(all.size())));
    w.EndArray();
}

template <class TLines>
void WriteReportJsonOf(TJsonWriter& w, const TMeshCalc& calc, const TLines& report, const QStringList& messages,
    const TDesignChecks* checks, const TReportJsonExtras& extras);

} // namespace

void WriteStrengthJson(TJsonWriter& w, const TStrengthResult& s) { WriteRating(w, s, StrengthMembers); }

TJsonText StrengthJson(const TStrengthResult& s)
{
    return Written([&](TJsonWriter& w) { WriteStrengthJson(w, s); });
}

void WriteAccuracyJson(TJsonWriter& w, const TAccuracyResult& a) { WriteRating(w, a, AccuracyMembers); }

TJsonText AccuracyJson(const TAccuracyResult& a)
{
    return Written([&](TJsonWriter& w) { WriteAccuracyJson(w, a); });
}

void WriteReportJson(TJsonWriter& w, const TMeshCalc& calc, const QStringList& report,
    const QStringList& messages, const TDesignChecks* checks, const TReportJsonExtras& extras)
{
    WriteReportJsonOf(w, calc, report, messages, checks, extras);
}

void WriteReportJson(TJsonWriter& w, const TMeshCalc& calc, const TReportText& report,
    const QStringList& messages, const TDesignChecks* checks, const TReportJsonExtras& extras)
{
    WriteReportJsonOf(w, calc, report, messages, checks, extras);
}

namespace {

template <class TLines>
void WriteReportJsonOf(TJsonWriter& w, const TMeshCalc& calc, const TLines& report, const QStringList& messages,
    const TDesignChecks* checks, const TReportJsonExtras& extras)
{
    // In the order of the names: accuracy, checks, messages, record, report, row, strength.
    w.BeginObject();
    if (extras.accuracy) {
        w.Key(AccuracyKey);
        WriteAccuracyJson(w, *extras.accuracy);
    }
    if (checks) {
        w.Key(ChecksKey);
        WriteChecksJson(w, *checks);
    }
    WriteLines(w, "messages", messages);
    w.Key(RecordKey);
    if (extras.noRecord)
        w.Null();
    else
        WriteRecordJson(w, calc);
    WriteLines(w, "report", report);
    if (extras.row) {
        w.Key(RowKey);
        w.Integer(*extras.row);
    }
    if (extras.strength) {
        w.Key(StrengthKey);
        WriteStrengthJson(w, *extras.strength);
    }
    w.EndObject();
}

} // namespace

TJsonText ReportJson(const TMeshCalc& calc, const QStringList& report, const QStringList& messages,
    const TDesignChecks* checks, const TReportJsonExtras& extras)
{
    return Written([&](TJsonWriter& w) { WriteReportJson(w, calc, report, messages, checks, extras); });
}
