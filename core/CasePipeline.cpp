#include "CasePipeline.h"

#include <QRegularExpression>

#include "DesignChecks.h"
#include "GivenPair.h"
#include "InPlace.h"
#include "InputDomains.h"
#include "TextToFloat.h"
#include "Workflow.h"

namespace {

bool Done(TOutcome outcome) { return outcome == TOutcome::Done; }

// The calculation of a pair given by its data, in place of "Расчет"; then only "Перерасчет"
// when asked for and "Выбор".
bool RunGiven(const TCaseInputs& in, const TCaseSettings& s, TWorkflow& flow)
{
    if (!Done(flow.CalculateGiven(*in.m, *in.z1, *in.z2, *in.x1, *in.x2)))
        return false;
    if (s.recalc && !Done(flow.Recalculate()))
        return false;
    if (in.koef) {
        flow.Edit(TField::drawingScale, *in.koef);
        return Done(flow.ChooseCoef());
    }
    return true;
}

// False when a command stopped with a message or a fault.
bool RunCommands(const TCaseInputs& in, const TCaseSettings& s, TWorkflow& flow)
{
    flow.SetDecimalSeparator(s.sep);
    flow.Edit(TField::author, in.author);
    if (in.Given())
        return RunGiven(in, s, flow);
    // "Ввод" and "Расчет"
    flow.Edit(TField::centreDistance, *in.aw);
    flow.Edit(TField::ratio, *in.u);
    flow.Edit(TField::module, *in.m);
    if (!Done(flow.Calculate()))
        return false;
    // The tooth numbers as the steps would leave them, and the shift for the new pair.
    const TMeshCalc& calc = flow.Record();
    if ((in.z1 || in.z2) && !Done(flow.SetToothNumbers(in.z1.value_or(calc.z1), in.z2.value_or(calc.z2))))
        return false;
    // Typing ksi1 shows the ksi2 that goes with it.
    if (in.ksi1 && !Done(flow.ChangeKsi1(*in.ksi1)))
        return false;
    if ((in.z1 || in.z2 || in.ksi1 || s.recalc) && !Done(flow.Recalculate()))
        return false;
    // "Выбор" with the coefficient given as the text of edKoef.
    if (in.koef) {
        flow.Edit(TField::drawingScale, *in.koef);
        return Done(flow.ChooseCoef());
    }
    return true;
}

// A refusal or a text that is not a number, or an arithmetic fault.
TCaseStatus StatusOf(TNoticeKind kind)
{
    return kind == TNoticeKind::Message || kind == TNoticeKind::BadNumberFault ? TCaseStatus::Refused
                                                                               : TCaseStatus::Fault;
}

// What a pair given by its data lacks, or has too many of; nothing for a whole one. The command
// line and a batch header refuse these before; a batch row may still leave a field empty.
std::optional<QString> GivenPairFault(const TCaseInputs& in)
{
    if (in.aw || in.u)
        return QStringLiteral("a pair given by x1 and x2 takes no aw and no u");
    if (!in.m || !in.z1 || !in.z2 || !in.x1 || !in.x2)
        return QStringLiteral("a pair given by its data needs m, z1, z2, x1 and x2");
    return std::nullopt;
}

// Why the geometry of a pair given by its data cannot be made, before anything is written; nothing
// when it can, or when a text is no number (the workflow says so in its own words).
std::optional<QString> GivenGeometryFault(const TCaseInputs& in, QChar sep)
{
    const std::optional<double> m = TextToFloat(*in.m, sep), x1 = TextToFloat(*in.x1, sep),
                                x2 = TextToFloat(*in.x2, sep);
    if (!m || !x1 || !x2)
        return std::nullopt;
    const TGivenPair pair { *m, *in.z1, *in.z2, *x1, *x2 };
    if (const auto wrong = CheckGivenPair(pair))
        return QString::fromStdString(*wrong);
    if (const auto wrong = CheckGivenGeometry(pair))
        return QStringLiteral("пара не существует: ") + QString::fromStdString(*wrong);
    return std::nullopt;
}

// A case that did not run, with its reason; `r` is a fresh result.
void NotRun(TCaseResult& r, const QString& reason)
{
    r.messages.append(reason);
    r.status = TCaseStatus::Refused;
}

// The first of the pair's module, tooth numbers and centre distance outside its domain.
std::optional<QString> OutsideDomains(const TMeshCalc& c)
{
    const auto outside = [](const char* what, double v, const TInputDomain& d) -> std::optional<QString> {
        if (d.Holds(v))
            return std::nullopt;
        return QString::fromStdString(OutsideDomain(what, MessageNumber(v), d));
    };
    if (auto e = outside("модуль m", c.m, ModuleDomain))
        return e;
    if (auto e = outside("число зубьев z1", c.z1, TeethDomain))
        return e;
    if (auto e = outside("число зубьев z2", c.z2, TeethDomain))
        return e;
    return outside("межосевое расстояние aw", c.aw, CentreDistanceDomain);
}

// The load inputs the strength read, as "torque 100, speed 1000" for a fault's message.
QString LoadGiven(const TLoadTexts& texts)
{
    QStringList given;
    for (int f = 0; f < LoadFieldCount; ++f) {
        const std::optional<QString>& t = texts[std::size_t(f)];
        if (t && !t->isEmpty())
            given += QLatin1StringView(LoadFieldNames[f]) + u' ' + *t;
    }
    return given.join(QStringLiteral(", "));
}

} // namespace

TCaseResult RunCase(const TCaseInputs& inputs, const TCaseSettings& settings, TStrengthPlanner* planner)
{
    // One result throughout, returned where the caller keeps it: its checks and strength are
    // large, and every path returns it.
    TCaseResult r;
    TLoadCase load;
    if (const auto wrong = ReadLoad(inputs.load, settings.sep, settings.strength, load)) {
        NotRun(r, *wrong);
        return r;
    }
    if (inputs.Given()) {
        if (const auto wrong = GivenPairFault(inputs)) {
            NotRun(r, *wrong);
            return r;
        }
        if (const auto wrong = GivenGeometryFault(inputs, settings.sep)) {
            NotRun(r, *wrong);
            return r;
        }
    }
    TRecordedTextWorkflow run;
    const bool done = RunCommands(inputs, settings, run.flow);
    // Every command that shows a notice stops there, so the last one gives the status.
    for (const TNotice& notice : run.view.notices) {
        r.messages.append(notice.text);
        r.status = StatusOf(notice.kind);
    }
    r.record = run.calc;
    r.report = std::move(run.view.report);
    if (done)
        r.geometry = run.flow.Geometry();
    r.load = std::move(load);
    if (settings.accuracyUnused)
        r.load.askAccuracy = false;
    // The window's rules take any tooth numbers and shifts; a pair they leave that cannot exist
    // keeps its report, as the window shows it, and is refused with the reason.
    if (r.geometry) {
        if (const auto wrong = GeometryFault(*r.geometry)) {
            r.messages.append(QStringLiteral("пара не существует: ") + QString::fromStdString(*wrong));
            r.status = TCaseStatus::Refused;
            r.geometry.reset();
            return r;
        }
    }
    if (r.geometry && (r.load.askStrength || r.load.askAccuracy)) {
        // A pair the window calculates beyond the domains (its aw, u and m are read as typed) has
        // no load capacity or tolerances that mean anything.
        if (const auto wrong = OutsideDomains(*r.geometry)) {
            r.messages.append(QStringLiteral("расчет на прочность и допуски не выполнены: ") + *wrong);
            r.status = TCaseStatus::Refused;
            return r;
        }
        r.checks.emplace(TResultOf { [&] { return DesignChecks(*r.geometry); } });
        RatePair(r.rating, *r.geometry, *r.checks, r.load, planner);
        // Within the inputs' domains the formulas keep their range; a fault beyond is the case's
        // fault, with the inputs that led to it.
        const TStrengthResult* s = r.rating.strength ? &*r.rating.strength : nullptr;
        if (s && s->refusal == TStrengthRefusal::Arithmetic) {
            r.messages.append(QStringLiteral("расчет на прочность при нагрузке %1: %2")
                    .arg(LoadGiven(inputs.load), QString::fromStdString(s->reason)));
            r.status = TCaseStatus::Fault;
        }
    }
    return r;
}

std::optional<std::int32_t> ParseInt32(const QString& text)
{
    // One pattern per thread: cases of a batch parse on several threads.
    static thread_local const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QString> GivenPairRefusal(const TGivenTexts& texts, const QString& author, QChar sep)
{
    TCaseInputs in;
    in.author = author;
    in.m = texts.m;
    in.x1 = texts.x1;
    in.x2 = texts.x2;
    for (auto [text, z] : { std::pair { &texts.z1, &in.z1 }, std::pair { &texts.z2, &in.z2 } }) {
        *z = ParseInt32(*text);
        if (!*z)
            return BadNumberText(*text);
    }
    TCaseSettings settings;
    settings.sep = sep;
    const TCaseResult r = RunCase(in, settings);
    if (r.status == TCaseStatus::Done)
        return std::nullopt;
    return r.messages.join(u'\n');
}

void RatePair(TPairRating& r, const TMeshCalc& calc, const TDesignChecks& checks, const TLoadCase& c,
    TStrengthPlanner* planner)
{
    if (c.askStrength)
        r.strength.emplace(TResultOf { [&] {
            return planner ? CalcStrength(calc, checks, planner->Plan(c.load))
                           : CalcStrength(calc, checks, c.load);
        } });
    if (c.askAccuracy)
        r.accuracy.emplace(TResultOf { [&] { return CalcAccuracy(calc, checks, c.accuracy); } });
}

TRatedPair RatePair(const TMeshCalc& calc, const TLoadCase& load)
{
    TRatedPair r { DesignChecks(calc), {} };
    RatePair(r.rating, calc, r.checks, load);
    return r;
}
