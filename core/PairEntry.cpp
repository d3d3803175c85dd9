#include "PairEntry.h"

#include <array>
#include <charconv>
#include <cmath>

#include "Format.h"
#include "Workflow.h"

namespace {

// The shortest round-trip form of a double has at most 24 characters.
constexpr std::size_t ShortestChars = 32;
constexpr int ShiftPrecision = 15;

// The last message the workflow showed, or a plain word when it showed none.
QString LastNotice(const TRecordingView& view)
{
    return view.notices.empty() ? QStringLiteral("команда не выполнена") : view.notices.back().text;
}

} // namespace

QString ShortestText(double value, QChar sep)
{
    std::array<char, ShortestChars> buffer {};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // Never fails: the buffer holds every double's shortest form.
    QString text = QString::fromLatin1(buffer.data(), ec == std::errc {} ? end - buffer.data() : 0);
    text.replace(u'.', sep);
    return text;
}

QString ShiftText(double x, QChar sep)
{
    // A shift that rounds to zero is written without the sign of its last bits.
    const QString text = FormatFixed(x, ShiftPrecision, ShiftDecimals, sep);
    return text.startsWith(u'-') && text.count(u'0') == text.size() - 2 ? text.mid(1) : text;
}

TPairEntry PairEntry(const TGivenPair& pair, double aw, QChar sep)
{
    TPairEntry e;
    e.aw = ShortestText(aw, sep);
    // u as the double nearest to z2/z1, the ratio CalcGivenPair stores.
    e.u = ShortestText(static_cast<double>(pair.z2) / static_cast<double>(pair.z1), sep);
    e.m = ShortestText(pair.m, sep);
    e.ksi1 = ShiftText(pair.x1, sep);
    e.z1 = pair.z1;
    e.z2 = pair.z2;
    return e;
}

TEntryOutcome TryEntry(const TPairEntry& entry, const TGivenPair& pair, double aw, const QString& name, QChar sep)
{
    const auto refuse = [](QString why) { return TEntryOutcome { std::move(why), std::nullopt }; };
    TRecordedWorkflow run;
    TWorkflow& flow = run.flow;
    flow.SetDecimalSeparator(sep);
    flow.Edit(TField::author, name);
    flow.Edit(TField::centreDistance, entry.aw);
    flow.Edit(TField::ratio, entry.u);
    flow.Edit(TField::module, entry.m);
    const auto answerOf = [&](const char* command) {
        return QStringLiteral("«%1» отвечает: %2").arg(QString::fromUtf8(command), LastNotice(run.view));
    };
    if (flow.Calculate() != TOutcome::Done)
        return refuse(answerOf("Расчет"));
    if (flow.SetToothNumbers(entry.z1, entry.z2) != TOutcome::Done)
        return refuse(QStringLiteral("z1 = %1, z2 = %2: ").arg(entry.z1).arg(entry.z2) + LastNotice(run.view));
    if (flow.ChangeKsi1(entry.ksi1) != TOutcome::Done || flow.Recalculate() != TOutcome::Done)
        return refuse(answerOf("Перерасчет"));
    // Each command that showed a message has stopped above; a geometry is left.
    const std::optional<TMeshCalc>& g = flow.Geometry();
    if (!g)
        return refuse(answerOf("Перерасчет"));
    if (g->m != pair.m || g->z1 != pair.z1 || g->z2 != pair.z2 || g->aw != aw)
        return refuse(QStringLiteral("расчет дает другую пару"));
    if (ShiftText(g->ksi1, sep) != entry.ksi1)
        return refuse(QStringLiteral("ksi1 = %1 вместо %2").arg(ShiftText(g->ksi1, sep), entry.ksi1));
    const QString ksi2 = ShiftText(g->ksi2, sep), x2 = ShiftText(pair.x2, sep);
    if (ksi2 == x2)
        return {};
    const QString differs = QStringLiteral("ksi2 = %1 вместо %2").arg(ksi2, x2);
    if (!(std::fabs(g->ksi2 - pair.x2) <= KsiSumRounding + std::fabs(g->ksi1 - pair.x1)))
        return refuse(differs);
    return { std::nullopt, differs + QStringLiteral(": сумма смещений ksiSum округляется до 4 знаков") };
}
