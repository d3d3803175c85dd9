#include "PairEntry.h"

#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>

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

// Records compare by their bytes: every field is a double or an int32 and no
// padding lies between them (36 doubles and the two tooth numbers).
static_assert(std::is_trivially_copyable_v<TMeshCalc>);
static_assert(sizeof(TMeshCalc) == 36 * sizeof(double) + 2 * sizeof(std::int32_t),
    "a field was added or a gap opened: check SamePairAs");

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

TGivenTexts GivenTexts(const TGivenPair& pair, QChar sep)
{
    return { ShortestText(pair.m, sep), QString::number(pair.z1), QString::number(pair.z2),
        ShortestText(pair.x1, sep), ShortestText(pair.x2, sep) };
}

bool SamePairAs(TMeshCalc a, const TMeshCalc& b)
{
    a.koef = b.koef;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::optional<QString> TryEntry(const TPairEntry& entry, const TGivenPair& pair, double aw, const QString& name, QChar sep)
{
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
        return answerOf("Расчет");
    if (flow.SetToothNumbers(entry.z1, entry.z2) != TOutcome::Done)
        return QStringLiteral("z1 = %1, z2 = %2: ").arg(entry.z1).arg(entry.z2) + LastNotice(run.view);
    if (flow.ChangeKsi1(entry.ksi1) != TOutcome::Done || flow.Recalculate() != TOutcome::Done)
        return answerOf("Перерасчет");
    // Each command that showed a message has stopped above; a geometry is left.
    const std::optional<TMeshCalc>& g = flow.Geometry();
    if (!g)
        return answerOf("Перерасчет");
    TMeshCalc given {};
    TSilentView quiet;
    if (const std::optional<std::string> wrong = CalcGivenPair(given, pair, quiet))
        return QString::fromStdString(*wrong);
    if (g->aw != aw || !SamePairAs(given, *g))
        return QStringLiteral("расчет дает другую пару");
    return std::nullopt;
}
