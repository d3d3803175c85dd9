#include "ReportJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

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
constexpr TJsonKey BacklashKey = "backlash";
constexpr TJsonKey ChecksKey = "checks";
constexpr TJsonKey ContactRatioKey = "contact_ratio";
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

// The members of a check of one gear ("gear" among them) or of the pair, in the order of names.
template <class C, bool PerGear, std::size_t N>
consteval auto CheckMembers(const TCheckMember<C> (&values)[N])
{
    std::array<TCheckMember<C>, N + (PerGear ? 3 : 2)> m {};
    std::ranges::copy(values, m.begin());
    m[N] = { "status", TCheckPart::Status };
    m[N + 1] = { "reason", TCheckPart::Reason };
    if constexpr (PerGear)
        m[N + 2] = { "gear", TCheckPart::Gear };
    return ByName(m);
}

template <class C> constexpr TCheckMember<C> Value(TJsonKey name, double C::*value)
{
    return { name, TCheckPart::Value, value };
}

constexpr auto UndercutMembers = CheckMembers<TUndercutCheck, true>(
    { Value("x", &TUndercutCheck::x), Value("x_min", &TUndercutCheck::xMin) });
constexpr auto TipThicknessMembers = CheckMembers<TTipThicknessCheck, true>(
    { Value("sa", &TTipThicknessCheck::sa), Value("sa_m", &TTipThicknessCheck::saM) });
constexpr auto InterferenceMembers = CheckMembers<TInterferenceCheck, true>(
    { Value("dNf", &TInterferenceCheck::dNf), Value("dFf", &TInterferenceCheck::dFf) });
constexpr auto ClearanceMembers = CheckMembers<TClearanceCheck, true>({ Value("c", &TClearanceCheck::c) });
constexpr auto SpanMembers
    = CheckMembers<TSpanCheck, true>({ { "k", TCheckPart::Count, nullptr, &TSpanCheck::k },
        Value("W", &TSpanCheck::W), Value("dW", &TSpanCheck::dW) });
constexpr auto ContactRatioMembers
    = CheckMembers<TContactRatioCheck, false>({ Value("eps", &TContactRatioCheck::eps) });
constexpr auto BacklashMembers = CheckMembers<TBacklashCheck, false>(
    { Value("jt", &TBacklashCheck::jt), Value("jn", &TBacklashCheck::jn) });

// The member `m` of a check's object, chosen at compile time.
template <const auto& Members, std::size_t I, bool Evaluated, class C>
void WriteCheckMember(TJsonWriter& w, const C& check, int gear)
{
    constexpr const TCheckMember<C>& m = Members[I];
    if constexpr (m.part == TCheckPart::Reason) {
        if constexpr (!Evaluated) {
            w.Key(m.name);
            w.String(std::string_view(check.reason));
        }
        return;
    }
    w.Key(m.name);
    if constexpr (m.part == TCheckPart::Value)
        Evaluated ? w.Number(check.*m.value) : w.Null();
    else if constexpr (m.part == TCheckPart::Count)
        Evaluated ? w.Integer(check.*m.count) : w.Null();
    else if constexpr (m.part == TCheckPart::Gear)
        w.Integer(gear);
    else
        w.String(StatusLiteral(check.status));
}

template <const auto& Members, bool Evaluated, class C>
void WriteCheckObject(TJsonWriter& w, const C& check, int gear)
{
    w.BeginObject();
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (WriteCheckMember<Members, I, Evaluated>(w, check, gear), ...);
    }
    (std::make_index_sequence<Members.size()>());
    w.EndObject();
}

// A check's object, its members one after another as the table gives them; `gear` is 1 or 2 for a
// check of one gear.
template <const auto& Members, class C> void WriteCheck(TJsonWriter& w, const C& check, int gear)
{
    if (check.Evaluated())
        WriteCheckObject<Members, true>(w, check, gear);
    else
        WriteCheckObject<Members, false>(w, check, gear);
}

template <const auto& Members, class C>
void WritePerGear(TJsonWriter& w, const TJsonKey& name, const std::array<C, 2>& checks)
{
    w.Key(name);
    w.BeginArray();
    WriteCheck<Members>(w, checks[0], 1);
    WriteCheck<Members>(w, checks[1], 2);
    w.EndArray();
}

constexpr TJsonKey ClearanceKey = "clearance";
constexpr TJsonKey InterferenceKey = "interference";
constexpr TJsonKey SpanKey = "span";
constexpr TJsonKey TipThicknessKey = "tip_thickness";
constexpr TJsonKey UndercutKey = "undercut";

} // namespace

void WriteChecksJson(TJsonWriter& w, const TDesignChecks& r)
{
    // In the order of the names.
    w.BeginObject();
    w.Key(BacklashKey);
    WriteCheck<BacklashMembers>(w, r.backlash, 0);
    WritePerGear<ClearanceMembers>(w, ClearanceKey, r.clearance);
    w.Key(ContactRatioKey);
    WriteCheck<ContactRatioMembers>(w, r.contactRatio, 0);
    WritePerGear<InterferenceMembers>(w, InterferenceKey, r.interference);
    WritePerGear<SpanMembers>(w, SpanKey, r.span);
    WritePerGear<TipThicknessMembers>(w, TipThicknessKey, r.tipThickness);
    WritePerGear<UndercutMembers>(w, UndercutKey, r.undercut);
    w.EndObject();
}

TJsonText ChecksJson(const TDesignChecks& r)
{
    return Written([&](TJsonWriter& w) { WriteChecksJson(w, r); });
}

namespace {

// A member of the strength's or the tolerances' object: a value of the pair, a pair of values of
// the two gears, or one of the members of their own; a value not computed (NaN) is null.
enum class TRatingPart { Scalar, Pair, Count, Grade, Status, Reason, Notes, FaceLoad, Quality, Hardness };
template <class R, class G> struct TRatingMember {
    TJsonKey name;
    TRatingPart part = TRatingPart::Scalar;
    double R::*scalar = nullptr;
    double G::*pair = nullptr;
};

template <class R, class G> constexpr TRatingMember<R, G> Scalar(TJsonKey name, double R::*scalar)
{
    return { name, TRatingPart::Scalar, scalar };
}

template <class R, class G> constexpr TRatingMember<R, G> Pair(TJsonKey name, double G::*pair)
{
    return { name, TRatingPart::Pair, nullptr, pair };
}

using TStrengthMember = TRatingMember<TStrengthResult, TStrengthGear>;
using TAccuracyMember = TRatingMember<TAccuracyResult, TAccuracyGear>;

constexpr auto StrengthMembers = []() consteval
{
    using R = TStrengthResult;
    using G = TStrengthGear;
    const auto S = [](TJsonKey name, double R::*scalar) { return Scalar<R, G>(name, scalar); };
    const auto P = [](TJsonKey name, double G::*pair) { return Pair<R, G>(name, pair); };
    return ByName(std::array {
        S("Ft", &R::Ft),
        S("v", &R::v),
        S("KA", &R::KA),
        S("KV", &R::KV),
        S("KHbeta", &R::KHbeta),
        S("KFbeta", &R::KFbeta),
        S("KHalpha", &R::KHalpha),
        S("KFalpha", &R::KFalpha),
        S("ZH", &R::ZH),
        S("ZE", &R::ZE),
        S("Zeps", &R::Zeps),
        S("ZB", &R::ZB),
        S("ZD", &R::ZD),
        S("ZL", &R::ZL),
        S("ZV", &R::ZV),
        S("ZR", &R::ZR),
        S("sigmaH0", &R::sigmaH0),
        S("N", &R::resonanceN),
        S("cprime", &R::cprime),
        S("cgammaAlpha", &R::cgammaAlpha),
        P("sigmaH", &G::sigmaH),
        P("ZNT", &G::ZNT),
        P("sigmaHG", &G::sigmaHG),
        P("SH", &G::SH),
        P("xE", &G::xE),
        P("YF", &G::YF),
        P("YS", &G::YS),
        P("sFn", &G::sFn),
        P("hFe", &G::hFe),
        P("rhoF", &G::rhoF),
        P("alphaFen", &G::alphaFen),
        P("den", &G::den),
        P("sigmaF0", &G::sigmaF0),
        P("sigmaF", &G::sigmaF),
        P("YNT", &G::YNT),
        P("YdeltarelT", &G::YdeltarelT),
        P("YRrelT", &G::YRrelT),
        P("YX", &G::YX),
        P("sigmaFG", &G::sigmaFG),
        P("SF", &G::SF),
        TStrengthMember { "status", TRatingPart::Status },
        TStrengthMember { "reason", TRatingPart::Reason },
        TStrengthMember { "notes", TRatingPart::Notes },
        S("Kprime", &R::Kprime),
        S("fsh", &R::fsh),
        S("fma", &R::fma),
        S("B1", &R::B1),
        S("B2", &R::B2),
        S("Fbetax", &R::Fbetax),
        S("RzH", &R::RzH),
        P("ZW", &G::ZW),
        TStrengthMember { "faceLoad", TRatingPart::FaceLoad },
        TStrengthMember { "quality", TRatingPart::Quality },
        TStrengthMember { "hardness", TRatingPart::Hardness },
    });
}
();

constexpr auto AccuracyMembers = []() consteval
{
    using R = TAccuracyResult;
    using G = TAccuracyGear;
    const auto S = [](TJsonKey name, double R::*scalar) { return Scalar<R, G>(name, scalar); };
    const auto P = [](TJsonKey name, double G::*pair) { return Pair<R, G>(name, pair); };
    return ByName(std::array {
        TAccuracyMember { "grade", TRatingPart::Grade },
        P("fpT", &G::fpT),
        P("FpT", &G::FpT),
        P("fHalphaT", &G::fHalphaT),
        P("ffalphaT", &G::ffalphaT),
        P("FalphaT", &G::FalphaT),
        P("fHbetaT", &G::fHbetaT),
        P("ffbetaT", &G::ffbetaT),
        P("FbetaT", &G::FbetaT),
        P("FrT", &G::FrT),
        P("W", &G::W),
        P("Wupper", &G::Wupper),
        P("Wlower", &G::Wlower),
        TAccuracyMember { "k", TRatingPart::Count },
        S("jbnmin", &R::jbnmin),
        S("jnmin", &R::jnmin),
        S("jnmax", &R::jnmax),
        TAccuracyMember { "reason", TRatingPart::Reason },
    });
}
();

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

// A member that is neither a value nor a pair of values.
void WriteOwn(TJsonWriter& w, TRatingPart part, const TStrengthResult& s)
{
    switch (part) {
    case TRatingPart::Status:
        w.BeginArray();
        w.String(StatusLiteral(s.gear[0].status));
        w.String(StatusLiteral(s.gear[1].status));
        w.EndArray();
        break;
    case TRatingPart::Reason:
        w.String(std::string_view(s.reason));
        break;
    case TRatingPart::Notes: {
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
    case TRatingPart::FaceLoad:
        WriteFaceLoad(w, s);
        break;
    case TRatingPart::Quality:
        w.BeginArray();
        for (const TStrengthGear& g : s.gear)
            g.material.quality ? w.String(std::string_view(QualityWord(*g.material.quality))) : w.Null();
        w.EndArray();
        break;
    case TRatingPart::Hardness:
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

void WriteOwn(TJsonWriter& w, TRatingPart part, const TAccuracyResult& a)
{
    switch (part) {
    case TRatingPart::Grade:
        a.Evaluated() ? w.Integer(a.grade) : w.Null();
        break;
    case TRatingPart::Count:
        // k is 0 where the span check could not be evaluated.
        w.BeginArray();
        for (const TAccuracyGear& g : a.gear)
            g.k > 0 ? w.Integer(g.k) : w.Null();
        w.EndArray();
        break;
    case TRatingPart::Reason:
        w.String(std::string_view(a.reason));
        break;
    default:
        break;
    }
}

template <class R, class G, std::size_t N>
void WriteRating(TJsonWriter& w, const R& r, const std::array<TRatingMember<R, G>, N>& members)
{
    w.BeginObject();
    for (const TRatingMember<R, G>& m : members) {
        if (m.part == TRatingPart::Reason && r.Evaluated())
            continue;
        w.Key(m.name);
        switch (m.part) {
        case TRatingPart::Scalar:
            Computed(w, r.*m.scalar);
            break;
        case TRatingPart::Pair:
            w.BeginArray();
            Computed(w, r.gear[0].*m.pair);
            Computed(w, r.gear[1].*m.pair);
            w.EndArray();
            break;
        default:
            WriteOwn(w, m.part, r);
            break;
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
