#include "ReportJson.h"

#include <cmath>
#include <utility>

#include <QJsonArray>
#include <QJsonValue>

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

QJsonValue Number(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return v;
}

// A value of a check: null when the check was not evaluated.
QJsonValue Value(const TCheck& check, double v) { return check.Evaluated() ? Number(v) : QJsonValue(); }

} // namespace

QString CheckStatusName(TCheckStatus s)
{
    switch (s) {
    case TCheckStatus::Ok:
        return QStringLiteral("ok");
    case TCheckStatus::Warning:
        return QStringLiteral("warning");
    case TCheckStatus::Error:
        break;
    }
    return QStringLiteral("error");
}

std::span<const TRecordDoubleField> RecordDoubleFields() { return DoubleFields; }

namespace {

// `values` with the status, the reason when there is one and, for a check of one gear, the gear.
QJsonObject CheckObject(const TCheck& check, QJsonObject values, int gear = 0)
{
    if (gear)
        values.insert(QStringLiteral("gear"), gear);
    values.insert(QStringLiteral("status"), CheckStatusName(check.status));
    if (!check.Evaluated())
        values.insert(QStringLiteral("reason"), QString::fromStdString(check.reason));
    return values;
}

template <class T, class Values> QJsonArray PerGear(const std::array<T, 2>& checks, Values values)
{
    QJsonArray a;
    for (int i = 0; i < 2; ++i)
        a.append(CheckObject(checks[i], values(checks[i]), i + 1));
    return a;
}

QJsonArray Strings(const QStringList& lines)
{
    QJsonArray a;
    for (const QString& line : lines)
        a.append(line);
    return a;
}

} // namespace

QJsonObject RecordJson(const TMeshCalc& c)
{
    QJsonObject o;
    for (const auto& [name, field] : DoubleFields)
        o.insert(QLatin1StringView(name), Number(c.*field));
    o.insert(QStringLiteral("z1"), c.z1);
    o.insert(QStringLiteral("z2"), c.z2);
    return o;
}

QJsonObject ChecksJson(const TDesignChecks& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("undercut"), PerGear(r.undercut, [](const TUndercutCheck& c) {
        return QJsonObject { { "x", Value(c, c.x) }, { "x_min", Value(c, c.xMin) } };
    }));
    o.insert(QStringLiteral("tip_thickness"), PerGear(r.tipThickness, [](const TTipThicknessCheck& c) {
        return QJsonObject { { "sa", Value(c, c.sa) }, { "sa_m", Value(c, c.saM) } };
    }));
    o.insert(QStringLiteral("interference"), PerGear(r.interference, [](const TInterferenceCheck& c) {
        return QJsonObject { { "dNf", Value(c, c.dNf) }, { "dFf", Value(c, c.dFf) } };
    }));
    o.insert(QStringLiteral("clearance"), PerGear(r.clearance, [](const TClearanceCheck& c) {
        return QJsonObject { { "c", Value(c, c.c) } };
    }));
    o.insert(QStringLiteral("span"), PerGear(r.span, [](const TSpanCheck& c) {
        const QJsonValue k = c.Evaluated() ? QJsonValue(c.k) : QJsonValue();
        return QJsonObject { { "k", k }, { "W", Value(c, c.W) }, { "dW", Value(c, c.dW) } };
    }));
    const TContactRatioCheck& eps = r.contactRatio;
    o.insert(QStringLiteral("contact_ratio"), CheckObject(eps, { { "eps", Value(eps, eps.eps) } }));
    const TBacklashCheck& b = r.backlash;
    o.insert(
        QStringLiteral("backlash"), CheckObject(b, { { "jt", Value(b, b.jt) }, { "jn", Value(b, b.jn) } }));
    return o;
}

namespace {

// A computed value; null for one that is not (NaN).
QJsonValue Computed(double v) { return std::isnan(v) ? QJsonValue() : Number(v); }

template <class G> QJsonArray Pair(const std::array<G, 2>& gears, double G::*field)
{
    return QJsonArray { Computed(gears[0].*field), Computed(gears[1].*field) };
}

} // namespace

QJsonObject StrengthJson(const TStrengthResult& s)
{
    using R = TStrengthResult;
    using G = TStrengthGear;
    constexpr std::pair<const char*, double R::*> scalars[] = {
        { "Ft", &R::Ft },
        { "v", &R::v },
        { "KA", &R::KA },
        { "KV", &R::KV },
        { "KHbeta", &R::KHbeta },
        { "KFbeta", &R::KFbeta },
        { "KHalpha", &R::KHalpha },
        { "KFalpha", &R::KFalpha },
        { "ZH", &R::ZH },
        { "ZE", &R::ZE },
        { "Zeps", &R::Zeps },
        { "ZB", &R::ZB },
        { "ZD", &R::ZD },
        { "ZL", &R::ZL },
        { "ZV", &R::ZV },
        { "ZR", &R::ZR },
        { "sigmaH0", &R::sigmaH0 },
    };
    constexpr std::pair<const char*, double G::*> perGear[] = {
        { "sigmaH", &G::sigmaH },
        { "ZNT", &G::ZNT },
        { "sigmaHG", &G::sigmaHG },
        { "SH", &G::SH },
        { "xE", &G::xE },
        { "YF", &G::YF },
        { "YS", &G::YS },
        { "sFn", &G::sFn },
        { "hFe", &G::hFe },
        { "rhoF", &G::rhoF },
        { "alphaFen", &G::alphaFen },
        { "den", &G::den },
        { "sigmaF0", &G::sigmaF0 },
        { "sigmaF", &G::sigmaF },
        { "YNT", &G::YNT },
        { "YdeltarelT", &G::YdeltarelT },
        { "YRrelT", &G::YRrelT },
        { "YX", &G::YX },
        { "sigmaFG", &G::sigmaFG },
        { "SF", &G::SF },
    };
    QJsonObject o;
    for (const auto& [name, field] : scalars)
        o.insert(QLatin1StringView(name), Computed(s.*field));
    for (const auto& [name, field] : perGear)
        o.insert(QLatin1StringView(name), Pair(s.gear, field));
    o.insert(QStringLiteral("status"),
        QJsonArray { CheckStatusName(s.gear[0].status), CheckStatusName(s.gear[1].status) });
    if (!s.Evaluated())
        o.insert(QStringLiteral("reason"), QString::fromStdString(s.reason));
    return o;
}

QJsonObject AccuracyJson(const TAccuracyResult& a)
{
    using G = TAccuracyGear;
    constexpr std::pair<const char*, double G::*> perGear[] = {
        { "fpT", &G::fpT },
        { "FpT", &G::FpT },
        { "fHalphaT", &G::fHalphaT },
        { "ffalphaT", &G::ffalphaT },
        { "FalphaT", &G::FalphaT },
        { "fHbetaT", &G::fHbetaT },
        { "ffbetaT", &G::ffbetaT },
        { "FbetaT", &G::FbetaT },
        { "FrT", &G::FrT },
        { "W", &G::W },
        { "Wupper", &G::Wupper },
        { "Wlower", &G::Wlower },
    };
    QJsonObject o;
    o.insert(QStringLiteral("grade"), a.Evaluated() ? QJsonValue(a.grade) : QJsonValue());
    for (const auto& [name, field] : perGear)
        o.insert(QLatin1StringView(name), Pair(a.gear, field));
    // k is 0 where the span check could not be evaluated.
    const auto k = [&](int i) { return a.gear[i].k > 0 ? QJsonValue(a.gear[i].k) : QJsonValue(); };
    o.insert(QStringLiteral("k"), QJsonArray { k(0), k(1) });
    o.insert(QStringLiteral("jbnmin"), Computed(a.jbnmin));
    o.insert(QStringLiteral("jnmin"), Computed(a.jnmin));
    o.insert(QStringLiteral("jnmax"), Computed(a.jnmax));
    if (!a.Evaluated())
        o.insert(QStringLiteral("reason"), QString::fromStdString(a.reason));
    return o;
}

QJsonDocument ReportJson(const TMeshCalc& calc, const QStringList& report, const QStringList& messages,
    const TDesignChecks* checks, const QJsonObject& extra)
{
    QJsonObject o = extra;
    o.insert(QStringLiteral("record"), RecordJson(calc));
    o.insert(QStringLiteral("report"), Strings(report));
    o.insert(QStringLiteral("messages"), Strings(messages));
    if (checks)
        o.insert(QStringLiteral("checks"), ChecksJson(*checks));
    return QJsonDocument(o);
}
