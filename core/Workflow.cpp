#include "Workflow.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "Format.h"
#include "GivenPair.h"
#include "Numeric.h"
#include "ReportBlocks.h"
#include "TextToFloat.h"

namespace {

// The step of the drawing scale: the extended number nearest to 0.1.
constexpr long double KoefStep = 0.1L;
// The scale a successful "Расчет" starts with.
constexpr double InitialKoef = 5.0;

// The general format of the centre distance and the ratio of a given pair in the header.
constexpr int GivenPrecision = 15;
constexpr int GivenExpDigits = 2;

// The shift display after the working pressure angle could not be computed.
const QString Zeros = QStringLiteral("0000");
// The preview of ksi2 while the ksi1 field holds no number.
const QString NoKsi2 = QStringLiteral("?????");

// The number formats of the window.
constexpr TFixedFormat RatioFormat { 5, 2 }; // actualRatio
constexpr TFixedFormat EstimateFormat { 4, 2 }; // estimatedZ1
constexpr TFixedFormat ShiftFormat { 5, 6 }; // ksi1, ksi2
constexpr TFixedFormat KsiSumFormat { 5, 4 }; // ksiSum
constexpr TFixedFormat CandidateFormat { 5, 5 }; // shiftCandidate1, shiftCandidate2
constexpr TFixedFormat Ksi2PreviewFormat { 8, 4 }; // ksi2 while ksi1 is typed
constexpr TFixedFormat KoefFormat { 5, 2 }; // drawingScale, scaledCentreDistance

// The drawing scale's field holds a text that does not read back as a number.
class TBadNumber : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// What the calculation operations tell the window, turned into the workflow's texts.
class TWorkflow::TMeshAdapter : public TMeshView {
public:
    explicit TMeshAdapter(TWorkflow& flow)
        : flow_(flow)
    {
    }
    void ShowMessage(const std::string& text) override
    {
        flow_.Notify({ TNoticeKind::Message, QString::fromStdString(text) });
    }
    void ShowShift(const TMeshCalc&) override { flow_.ShowShift(); }
    void ResetShift() override { flow_.ResetShift(); }
    void GeometryReady(const TMeshCalc& calc) override
    {
        flow_.Append([&](TReportText& out) { AppendResultsBlock(out, calc, flow_.sep_); });
        flow_.SetGeometry(calc);
    }

private:
    TWorkflow& flow_;
};

TWorkflow::TWorkflow(TMeshCalc& calc, TWorkflowView& view)
    : calc_(calc)
    , view_(view)
    , switches_(After({}, TTransition::Start))
{
    // The designed texts share static data: made once, each copy is a pointer's.
    static const std::array<QString, FieldCount> designed = [] {
        std::array<QString, FieldCount> texts;
        for (int i = 0; i < FieldCount; ++i)
            texts[std::size_t(i)] = DesignedText(TField(i));
        return texts;
    }();
    for (std::size_t i = 0; i < designed.size(); ++i)
        texts_[i].text = designed[i];
}

template <class F> TOutcome TWorkflow::Run(F&& command)
{
    try {
        return std::forward<F>(command)();
    } catch (const TFloatFault& fault) {
        Notify({ TNoticeKind::ArithmeticFault, QString::fromUtf8(fault.what()) });
    } catch (const TBadNumber& bad) {
        Notify({ TNoticeKind::BadNumberFault, QString::fromUtf8(bad.what()) });
    } catch (const std::exception& e) {
        Notify({ TNoticeKind::OtherFault, QString::fromUtf8(e.what()) });
    } catch (...) {
        Notify({ TNoticeKind::OtherFault, QStringLiteral("Unknown error") });
    }
    return TOutcome::Fault;
}

void TWorkflow::Edit(TField field, const QString& text) { texts_[std::size_t(field)] = { text }; }

void TWorkflow::SetText(TField field, const QString& text)
{
    TFieldText& now = texts_[std::size_t(field)];
    if (!Watched(field)) {
        now = { text };
        return;
    }
    if (now.text == text)
        return;
    now.text = text;
    view_.TextChanged(field, text);
    // The change event is raised at once, before the caller's next step.
    if (field == TField::ksi1)
        Ksi1Changed();
}

void TWorkflow::Type(TField field, const QString& text)
{
    Edit(field, text);
    if (view_.WatchesTexts())
        view_.TextChanged(field, text);
}

void TWorkflow::SetNumber(TField field, long double value, TFixedFormat format)
{
    if (Watched(field))
        return SetText(field, Fixed(value, format));
    texts_[std::size_t(field)] = { {}, TPending::Fixed, format, sep_, value };
}

void TWorkflow::SetCount(TField field, std::int32_t count)
{
    if (Watched(field))
        return SetText(field, QString::number(count));
    texts_[std::size_t(field)] = { {}, TPending::Count, {}, sep_, static_cast<long double>(count) };
}

void TWorkflow::MakeText(TFieldText& t)
{
    t.text = t.pending == TPending::Fixed ? FormatFixed(t.value, t.format.precision, t.format.digits, t.sep)
                                          : QString::number(std::int32_t(t.value));
    t.pending = TPending::None;
}

void TWorkflow::Apply(TTransition transition)
{
    const TSwitches next = After(switches_, transition);
    for (int i = 0; i < SwitchCount; ++i) {
        bool& now = switches_[std::size_t(i)];
        if (now != next[std::size_t(i)]) {
            now = next[std::size_t(i)];
            view_.SwitchChanged(TSwitch(i), now);
        }
    }
}

QString TWorkflow::Fixed(long double value, TFixedFormat format) const
{
    return FormatFixed(value, format.precision, format.digits, sep_);
}

void TWorkflow::ShowRatio()
{
    // z2 / z1 faults for z1 = 0, before the caller goes on.
    SetNumber(TField::actualRatio, ToothRatio(calc_).v, RatioFormat);
}

bool TWorkflow::ReadNumber(TField field, double& target)
{
    if (const std::optional<double> value = TextToFloat(Text(field), sep_)) {
        target = *value;
        return true;
    }
    Notify({ TNoticeKind::Message, BadNumberText(Text(field), longestQuote_) });
    view_.FocusField(field);
    return false;
}

void TWorkflow::SetGeometry(std::optional<TMeshCalc> geometry)
{
    geometry_ = std::move(geometry);
    view_.GeometryChanged(geometry_ ? &*geometry_ : nullptr);
}

// ---- The shift display ----

void TWorkflow::ShowShift()
{
    // ksi1 first: its change writes a provisional ksi2 and disables
    // "Выбор", which the next steps overwrite and enable again.
    SetNumber(TField::ksi1, calc_.ksi1, ShiftFormat);
    SetNumber(TField::ksi2, calc_.ksi2, ShiftFormat);
    Apply(TTransition::ShiftShown);
    SetNumber(TField::ksiSum, calc_.ksiSum, KsiSumFormat);
    SetNumber(TField::shiftCandidate1, calc_.e1, CandidateFormat);
    SetNumber(TField::shiftCandidate2, calc_.e2, CandidateFormat);
}

void TWorkflow::ResetShift()
{
    SetText(TField::actualRatio, QStringLiteral("0"));
    for (TField field :
        { TField::ksi1, TField::ksi2, TField::ksiSum, TField::shiftCandidate1, TField::shiftCandidate2 })
        SetText(field, Zeros);
}

void TWorkflow::Ksi1Changed()
{
    if (const std::optional<double> v = TextToFloat(Text(TField::ksi1), sep_)) {
        const long double ksi2 = (Ext(calc_.ksiSum) - Ext(*v)).v;
        SetNumber(TField::ksi2, ksi2, Ksi2PreviewFormat);
    } else {
        SetText(TField::ksi2, NoKsi2);
    }
    Apply(TTransition::Ksi1Changed);
}

// ---- "Ввод", "Расчет", "Новый" ----

bool TWorkflow::NameFits()
{
    const auto fault = FreeTextFault(Text(TField::author));
    if (!fault)
        return true;
    Notify({ TNoticeKind::Message, *fault });
    view_.FocusField(TField::author);
    return false;
}

TOutcome TWorkflow::Name()
{
    return Run([this] {
        if (Text(TField::author).isEmpty()) {
            Notify({ TNoticeKind::Message, QString::fromUtf8(MsgNoAuthor) });
            view_.FocusField(TField::author);
            return TOutcome::Stopped;
        }
        if (!NameFits())
            return TOutcome::Stopped;
        Apply(TTransition::NameAccepted);
        view_.FocusField(TField::centreDistance);
        return TOutcome::Done;
    });
}

TOutcome TWorkflow::Calculate()
{
    return Run([this] {
        // The name goes into the report's first lines: one with a control character never does.
        if (!NameFits())
            return TOutcome::Stopped;
        // At the first field that is no number the command ends; the fields before keep their values.
        if (!ReadNumber(TField::centreDistance, calc_.aw) || !ReadNumber(TField::ratio, calc_.u)
            || !ReadNumber(TField::module, calc_.m))
            return TOutcome::Stopped;
        TMeshAdapter mesh(*this);
        if (!SelectToothNumbers(calc_, mesh))
            return TOutcome::Stopped;
        SetCount(TField::z1, calc_.z1);
        SetCount(TField::z2, calc_.z2);
        ShowRatio(); // before anything is appended
        SetNumber(TField::estimatedZ1, Z1Estimate(calc_).v, EstimateFormat);
        Apply(TTransition::PairShown);
        Append([this](TReportText& out) {
            AppendHeaderBlock(out, Text(TField::author), Text(TField::centreDistance), Text(TField::module),
                Text(TField::ratio));
        });
        RunGeometry();
        InitScale();
        Apply(TTransition::Calculated);
        return TOutcome::Done;
    });
}

TOutcome TWorkflow::CalculateGiven(
    const QString& m, std::int32_t z1, std::int32_t z2, const QString& x1, const QString& x2)
{
    return Run([&] {
        if (!NameFits())
            return TOutcome::Stopped;
        Type(TField::module, m);
        Type(TField::ksi1, x1);
        Type(TField::ksi2, x2);
        TGivenPair pair;
        pair.z1 = z1;
        pair.z2 = z2;
        if (!ReadNumber(TField::module, pair.m) || !ReadNumber(TField::ksi1, pair.x1)
            || !ReadNumber(TField::ksi2, pair.x2))
            return TOutcome::Stopped;
        if (const auto wrong = CheckGivenPair(pair)) {
            Notify({ TNoticeKind::Message, QString::fromStdString(*wrong) });
            return TOutcome::Stopped;
        }
        // The header goes before the results block, which CalcGeometry appends: the pair's aw
        // and u are known only inside CalcGivenPair, so the header is written from the view's
        // first call, when the record holds them.
        class THeaderFirst : public TMeshView {
        public:
            THeaderFirst(TWorkflow& flow, TMeshAdapter& mesh)
                : flow_(flow)
                , mesh_(mesh)
            {
            }
            void ShowMessage(const std::string& text) override { mesh_.ShowMessage(text); }
            void ShowShift(const TMeshCalc& calc) override { mesh_.ShowShift(calc); }
            void ResetShift() override { mesh_.ResetShift(); }
            void GeometryReady(const TMeshCalc& calc) override
            {
                const auto general = [&](double v) { return FormatGeneral(v, GivenPrecision, GivenExpDigits, flow_.sep_); };
                flow_.Append([&](TReportText& out) {
                    AppendHeaderBlock(out, flow_.Text(TField::author), general(calc.aw),
                        flow_.Text(TField::module), general(calc.u));
                });
                mesh_.GeometryReady(calc);
            }

        private:
            TWorkflow& flow_;
            TMeshAdapter& mesh_;
        };
        TMeshAdapter mesh(*this);
        THeaderFirst view(*this, mesh);
        try {
            CalcGivenPair(calc_, pair, view);
        } catch (...) {
            if (geometry_)
                SetGeometry(std::nullopt);
            throw;
        }
        SetCount(TField::z1, calc_.z1);
        SetCount(TField::z2, calc_.z2);
        ShowRatio();
        // The shift's other fields from the pair: the shifts keep their texts as typed.
        SetNumber(TField::estimatedZ1, Z1Estimate(calc_).v, EstimateFormat);
        SetNumber(TField::ksiSum, calc_.ksiSum, KsiSumFormat);
        SetNumber(TField::shiftCandidate1, calc_.e1, CandidateFormat);
        SetNumber(TField::shiftCandidate2, calc_.e2, CandidateFormat);
        Apply(TTransition::PairShown);
        InitScale();
        Apply(TTransition::Calculated);
        return TOutcome::Done;
    });
}

TOutcome TWorkflow::NewCalc()
{
    return Run([this] {
        view_.ClearReport();
        SetText(TField::author, QString());
        view_.FocusField(TField::author);
        Apply(TTransition::NewCalc);
        if (geometry_)
            SetGeometry(std::nullopt);
        return TOutcome::Done;
    });
}

void TWorkflow::RunGeometry()
{
    TMeshAdapter mesh(*this);
    try {
        CalcGeometry(calc_, mesh);
    } catch (...) {
        if (geometry_)
            SetGeometry(std::nullopt);
        throw;
    }
}

// ---- Tooth-number steps and "Перерасчет" ----

// A step has no bounds: the tooth numbers wrap like 32-bit machine integers.
TOutcome TWorkflow::Z1Up() { return ChangePair(Add32(calc_.z1, 1), calc_.z2, true, false); }
TOutcome TWorkflow::Z1Down() { return ChangePair(Sub32(calc_.z1, 1), calc_.z2, true, false); }
TOutcome TWorkflow::Z2Up() { return ChangePair(calc_.z1, Add32(calc_.z2, 1), false, true); }
TOutcome TWorkflow::Z2Down() { return ChangePair(calc_.z1, Sub32(calc_.z2, 1), false, true); }

TOutcome TWorkflow::SetToothNumbers(std::int32_t z1, std::int32_t z2)
{
    return ChangePair(z1, z2, true, true);
}

TOutcome TWorkflow::ChangePair(std::int32_t z1, std::int32_t z2, bool rewriteZ1, bool rewriteZ2)
{
    return Run([=, this] {
        calc_.z1 = z1;
        calc_.z2 = z2;
        // Faults for z1 = 0: the record keeps the new numbers, the texts their old ones.
        ShowRatio();
        if (rewriteZ1)
            SetCount(TField::z1, z1);
        if (rewriteZ2)
            SetCount(TField::z2, z2);
        TMeshAdapter mesh(*this);
        const bool accepted = CalcKsi(calc_, mesh);
        Apply(accepted ? TTransition::StepAccepted : TTransition::StepRefused);
        return accepted ? TOutcome::Done : TOutcome::Stopped;
    });
}

TOutcome TWorkflow::ChangeKsi1(const QString& text)
{
    return Run([&] {
        texts_[std::size_t(TField::ksi1)] = { text };
        Ksi1Changed();
        return TOutcome::Done;
    });
}

TOutcome TWorkflow::Recalculate()
{
    return Run([this] {
        // Exact: a ratio that only rounds to u in actualRatio does not pass.
        if (ToothRatio(calc_).v != static_cast<long double>(calc_.u)) {
            Notify({ TNoticeKind::Message, QString::fromUtf8(MsgWrongRatio) });
            return TOutcome::Stopped;
        }
        // ksi1 is stored before ksi2 is read.
        if (!ReadNumber(TField::ksi1, calc_.ksi1) || !ReadNumber(TField::ksi2, calc_.ksi2))
            return TOutcome::Stopped;
        Append(AppendRecalcMarker);
        RunGeometry();
        Apply(TTransition::Recalculated);
        return TOutcome::Done;
    });
}

// ---- The drawing scale ----

void TWorkflow::InitScale()
{
    calc_.koef = InitialKoef;
    ShowKoef();
}

void TWorkflow::ShowKoef()
{
    const long double drawnAw = (Ext(calc_.koef) * Ext(calc_.aw)).v;
    SetNumber(TField::scaledCentreDistance, drawnAw, KoefFormat);
    SetNumber(TField::drawingScale, calc_.koef, KoefFormat);
    FollowKoef();
}

void TWorkflow::FollowKoef()
{
    if (geometry_ && geometry_->koef != calc_.koef) {
        TMeshCalc scaled = *geometry_;
        scaled.koef = calc_.koef;
        SetGeometry(scaled);
    }
}

TOutcome TWorkflow::StepKoef(long double delta)
{
    return Run([=, this] {
        calc_.koef = StoreD(Ext(calc_.koef) + Ext(delta));
        ShowKoef();
        return TOutcome::Done;
    });
}

TOutcome TWorkflow::KoefUp() { return StepKoef(KoefStep); }
TOutcome TWorkflow::KoefDown() { return StepKoef(-KoefStep); }

TOutcome TWorkflow::ChooseCoef()
{
    return Run([this] {
        // drawingScale holds only what ShowKoef wrote; it fails to read back only after
        // the decimal separator changed, and that is a fault, not a message.
        const QString& shown = Text(TField::drawingScale);
        const std::optional<double> k = TextToFloat(shown, sep_);
        if (!k)
            throw TBadNumber(BadNumberText(shown, longestQuote_).toStdString());
        calc_.koef = *k;
        Append([this](TReportText& out) { AppendScaledBlock(out, calc_, calc_.koef, sep_); });
        Apply(TTransition::CoefChosen);
        FollowKoef();
        return TOutcome::Done;
    });
}
