#include "LoadInputs.h"

#include <QStringList>

#include "InputDomains.h"
#include "TextToFloat.h"

namespace {

using enum TLoadField;

// The domain of each numeric field; nullptr for a word, and for the roughness, whose range the
// strength's own check gives.
constexpr const TInputDomain* Domains[LoadFieldCount] = {
    &TorqueDomain, // torque
    &PowerDomain, // power
    &SpeedDomain, // speed
    &WidthDomain, // width
    &FactorDomain, // ka
    &LifeDomain, // life
    nullptr, // material1
    nullptr, // material2
    &StressDomain, // sigmaHlim1
    &StressDomain, // sigmaHlim2
    &StressDomain, // sigmaFlim1
    &StressDomain, // sigmaFlim2
    nullptr, // treatment1
    nullptr, // treatment2
    nullptr, // rzFlank
    nullptr, // rzRoot
    &ViscosityDomain, // oilNu40
    &SafetyDomain, // shMin
    &SafetyDomain, // sfMin
    &AllowanceDomain, // allowance1
    &AllowanceDomain, // allowance2
    &AwAllowanceDomain, // awAllowance
    &GradeDomain, // grade
    &FactorDomain, // kv
    &FactorDomain, // khb
    &FactorDomain, // kfb
    &FactorDomain, // kha
};

// What the texts of the fields read as; Invariant: a reader sets its target only on success.
class TReader {
public:
    TReader(const TLoadTexts& texts, QChar sep, const TLoadNames& names)
        : texts_(texts)
        , sep_(sep)
        , names_(names)
    {
    }

    // The field's text when given (an empty text is as if not given).
    const QString* Text(TLoadField f) const
    {
        const std::optional<QString>& t = texts_[std::size_t(f)];
        return t && !t->isEmpty() ? &*t : nullptr;
    }
    bool Given(TLoadField f) const { return Text(f) != nullptr; }

    bool Number(TLoadField f, double& target)
    {
        std::optional<double> v;
        if (!Number(f, v))
            return false;
        if (v)
            target = *v;
        return true;
    }
    bool Number(TLoadField f, std::optional<double>& target)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        const std::optional<double> v = TextToFloat(*text, sep_);
        if (!v)
            return Fail(f, QStringLiteral("не число"));
        if (!InDomain(f, *v))
            return false;
        target = *v;
        return true;
    }
    bool Whole(TLoadField f, int& target)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        bool ok = false;
        const int v = text->trimmed().toInt(&ok);
        if (!ok)
            return Fail(f, QStringLiteral("не целое число"));
        if (!InDomain(f, v))
            return false;
        target = v;
        return true;
    }
    bool Word(TLoadField f, std::optional<std::string>& target)
    {
        if (const QString* text = Text(f))
            target = text->trimmed().toStdString();
        return true;
    }
    bool Treatment(TLoadField f, std::optional<TTreatment>& target)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        const auto t = ParseTreatment(text->trimmed().toStdString());
        if (!t)
            return Fail(f, QStringLiteral("обработка должна быть case, through, nitrided или normalized"));
        target = t;
        return true;
    }
    // "UP,LOW" or "UP;LOW"; a comma only when it is not the decimal separator.
    bool Allowances(TLoadField f, std::optional<TAllowances>& target)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        QStringList parts = text->split(u';');
        if (parts.size() == 1 && sep_ != u',')
            parts = text->split(u',');
        const std::optional<double> up = parts.size() == 2 ? TextToFloat(parts[0], sep_) : std::nullopt;
        const std::optional<double> low = parts.size() == 2 ? TextToFloat(parts[1], sep_) : std::nullopt;
        if (!up || !low)
            return Fail(f, sep_ == u',' ? QStringLiteral("нужны два числа: верхнее;нижнее, мм")
                                        : QStringLiteral("нужны два числа: верхнее,нижнее, мм"));
        if (!InDomain(f, *up) || !InDomain(f, *low))
            return false;
        if (*up < *low)
            return Fail(f, QStringLiteral("верхнее отклонение меньше нижнего"));
        target = TAllowances { *up, *low };
        return true;
    }
    // "±Δ" or "Δ".
    bool PlusMinus(TLoadField f, double& target)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        QString t = text->trimmed();
        if (t.startsWith(u'±'))
            t.remove(0, 1);
        const std::optional<double> v = TextToFloat(t, sep_);
        if (!v)
            return Fail(f, QStringLiteral("не число"));
        if (!InDomain(f, *v))
            return false;
        target = *v;
        return true;
    }
    // An input that is asked for and not given.
    bool Needed(TLoadField f, const char* what)
    {
        if (Given(f))
            return true;
        reason_ = QStringLiteral("не задано: %1 (%2)").arg(names_[std::size_t(f)], QString::fromUtf8(what));
        return false;
    }

    // "300", "300HV" or "300 HV": a number and the unit, if any.
    bool Hardness(TLoadField f, std::optional<THardness>& target)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        QString t = text->trimmed();
        qsizetype unitAt = t.size();
        while (unitAt > 0 && t[unitAt - 1].isLetter())
            --unitAt;
        const QString unitText = t.mid(unitAt);
        const std::optional<THardnessUnit> unit
            = unitText.isEmpty() ? std::nullopt : ParseHardnessUnit(unitText.toStdString());
        const std::optional<double> v = TextToFloat(t.left(unitAt).trimmed(), sep_);
        if (!v || (!unitText.isEmpty() && !unit))
            return Fail(f, QStringLiteral("нужно число и, может быть, единица HB, HV или HRC"));
        target = THardness { *v, unit };
        return true;
    }
    // A word of `parse`'s list into `target`; `words` names them in the message.
    template <class T, class Parse> bool Choice(TLoadField f, T& target, Parse parse, const char* words)
    {
        const QString* text = Text(f);
        if (!text)
            return true;
        const auto v = parse(text->trimmed().toStdString());
        if (!v)
            return Fail(f, QStringLiteral("нужно одно из: ") + QString::fromUtf8(words));
        target = *v;
        return true;
    }

    const std::optional<QString>& Reason() const { return reason_; }
    const QString& Name(TLoadField f) const { return names_[std::size_t(f)]; }

private:
    bool Fail(TLoadField f, const QString& what)
    {
        reason_ = QStringLiteral("%1 \"%2\": %3").arg(names_[std::size_t(f)], *Text(f), what);
        return false;
    }
    bool InDomain(TLoadField f, double v)
    {
        const TInputDomain* d = Domains[std::size_t(f)];
        if (!d || d->Holds(v))
            return true;
        return Fail(f, QStringLiteral("вне области допустимых значений: ") + QString::fromStdString(DomainText(*d)));
    }

    const TLoadTexts& texts_;
    QChar sep_;
    const TLoadNames& names_;
    std::optional<QString> reason_;
};

constexpr TLoadField SigmaHlim[2] = { sigmaHlim1, sigmaHlim2 };
constexpr TLoadField SigmaFlim[2] = { sigmaFlim1, sigmaFlim2 };
constexpr TLoadField Treatment[2] = { treatment1, treatment2 };
constexpr TLoadField Material[2] = { material1, material2 };
constexpr TLoadField Allowance[2] = { allowance1, allowance2 };
constexpr TLoadField Quality[2] = { quality1, quality2 };
constexpr TLoadField Hardness[2] = { hardness1, hardness2 };

// The choices of KHβ and the gears' grades and hardness.
bool ReadChoices(TReader& r, TLoadCase& c)
{
    TLoadInputs& l = c.load;
    for (int i = 0; i < 2; ++i) {
        TGearLoad& g = l.gear[std::size_t(i)];
        if (!(r.Choice(Quality[i], g.quality, ParseQuality, "ML, MQ, ME") && r.Hardness(Hardness[i], g.hardness)))
            return false;
    }
    TFaceLoadChoice& f = l.face;
    return r.Choice(arrangement, f.arrangement, ParseArrangement, "a, b, c, d, e")
        && r.Choice(shaft, f.stiff, ParseShaftStiff, "stiff, soft") && r.Number(pinionOffset, f.offset)
        && r.Number(bearingSpan, f.span) && r.Number(shaftDiameter, f.shaftDiameter)
        && r.Choice(flankCorrection, f.correction, ParseFlankCorrection,
            "none, helix, helix-crowning, crowning, end-relief");
}
constexpr TLoadField AccuracyFields[] = { grade, width, allowance1, allowance2, awAllowance };

bool ReadAll(TReader& r, TLoadCase& c)
{
    TLoadInputs& l = c.load;
    TAccuracyInputs& a = c.accuracy;
    if (!(r.Number(torque, l.torque) && r.Number(power, l.power) && r.Number(speed, l.speed)
            && r.Number(width, l.width) && r.Number(ka, l.ka) && r.Number(life, l.life)))
        return false;
    for (int i = 0; i < 2; ++i) {
        TGearLoad& g = l.gear[std::size_t(i)];
        if (!(r.Word(Material[i], g.material) && r.Number(SigmaHlim[i], g.sigmaHlim)
                && r.Number(SigmaFlim[i], g.sigmaFlim) && r.Treatment(Treatment[i], g.treatment)
                && r.Allowances(Allowance[i], g.allowances)))
            return false;
        a.allowances[std::size_t(i)] = g.allowances;
    }
    if (!(r.Number(rzFlank, l.rzFlank) && r.Number(rzRoot, l.rzRoot) && r.Number(oilNu40, l.nu40)
            && r.Number(shMin, l.shMin) && r.Number(sfMin, l.sfMin) && r.PlusMinus(awAllowance, a.awAllowance)
            && r.Whole(grade, l.grade) && r.Number(kv, l.kv) && r.Number(khb, l.khb) && r.Number(kfb, l.kfb)
            && r.Number(kha, l.kha) && ReadChoices(r, c)))
        return false;
    a.grade = l.grade;
    a.width = l.width;
    return true;
}

} // namespace

// Whether one of `fields` holds a text.
template <class Fields> bool AnyGiven(const TLoadTexts& texts, const Fields& fields)
{
    for (const TLoadField f : fields) {
        const std::optional<QString>& t = texts[std::size_t(f)];
        if (t && !t->isEmpty())
            return true;
    }
    return false;
}

bool AccuracyAsked(const TLoadTexts& texts) { return AnyGiven(texts, AccuracyFields); }

bool StrengthAsked(const TLoadTexts& texts)
{
    using enum TLoadField;
    static constexpr TLoadField StrengthFields[] = { torque, power, speed, ka, life, material1, material2,
        sigmaHlim1, sigmaHlim2, sigmaFlim1, sigmaFlim2, treatment1, treatment2, rzFlank, rzRoot, oilNu40, shMin,
        sfMin, kv, khb, kfb, kha, quality1, quality2, hardness1, hardness2, arrangement, shaft, pinionOffset,
        bearingSpan, shaftDiameter, flankCorrection };
    return AnyGiven(texts, StrengthFields);
}

const TLoadNames& LoadOptionNames()
{
    static const TLoadNames names = [] {
        TLoadNames n;
        for (int f = 0; f < LoadFieldCount; ++f)
            n[std::size_t(f)] = QLatin1StringView(LoadFieldNames[f]);
        return n;
    }();
    return names;
}

std::optional<QString> ReadLoad(
    const TLoadTexts& texts, QChar sep, bool strength, TLoadCase& out, const TLoadNames& names)
{
    TLoadCase c;
    c.askStrength = strength;
    c.askAccuracy = strength || AccuracyAsked(texts);
    TReader r(texts, sep, names);
    if (!ReadAll(r, c))
        return r.Reason();
    if (c.askStrength) {
        if (!r.Given(torque) && !r.Given(power))
            return QStringLiteral("не задана нагрузка: %1 или %2").arg(r.Name(torque), r.Name(power));
        if (r.Given(torque) && r.Given(power))
            return QStringLiteral("нагрузка задана дважды: %1 и %2 вместе").arg(r.Name(torque), r.Name(power));
        if (!r.Needed(speed, "нужна для расчета на прочность"))
            return r.Reason();
        for (int i = 0; i < 2; ++i) {
            if (!r.Given(Material[i]) && !(r.Given(SigmaHlim[i]) && r.Given(SigmaFlim[i]) && r.Given(Treatment[i])))
                return QStringLiteral("не задан материал: %1 или %2, %3 и %4")
                    .arg(r.Name(Material[i]), r.Name(SigmaHlim[i]), r.Name(SigmaFlim[i]), r.Name(Treatment[i]));
        }
    }
    if (c.askAccuracy && !r.Needed(width, c.askStrength ? "нужна для расчета на прочность и допусков ISO 1328-1"
                                                        : "допуски ISO 1328-1 зависят от ширины венца"))
        return r.Reason();
    if (c.askStrength) {
        if (const auto wrong = CheckLoadInputs(c.load))
            return QString::fromStdString(*wrong);
    }
    if (c.askAccuracy) {
        if (const auto wrong = CheckAccuracyInputs(c.accuracy))
            return QString::fromStdString(*wrong);
    }
    out = std::move(c);
    return std::nullopt;
}
