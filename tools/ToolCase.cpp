#include "ToolCase.h"

#include <QJsonObject>
#include <QRegularExpression>

#include "CheckTables.h"
#include "DesignChecks.h"
#include "ReportJson.h"
#include "ReportTool.h"
#include "Workflow.h"

namespace {

bool Done(TOutcome outcome) { return outcome == TOutcome::Done; }

// False when a command stopped with a message or a fault.
bool RunCommands(const TCaseInputs& in, const TCaseSettings& s, TWorkflow& flow)
{
    // "Ввод" and "Расчет"
    flow.SetDecimalSeparator(s.sep);
    flow.Edit(TField::edInputName, in.author);
    flow.Edit(TField::edInputaw, *in.aw);
    flow.Edit(TField::edInputu, *in.u);
    flow.Edit(TField::edInputm, *in.m);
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
        flow.Edit(TField::edKoef, *in.koef);
        return Done(flow.ChooseCoef());
    }
    return true;
}

// A refusal or a text that is not a number, or an arithmetic fault.
int ExitCodeOf(TNoticeKind kind)
{
    return kind == TNoticeKind::Message || kind == TNoticeKind::BadNumberFault ? ExitRefused : ExitFault;
}

} // namespace

TCaseResult RunCase(const TCaseInputs& inputs, const TCaseSettings& settings)
{
    TRecordedWorkflow run;
    const bool done = RunCommands(inputs, settings, run.flow);
    TCaseResult r;
    // Every command that shows a notice stops there, so the last one gives the status.
    for (const TNotice& notice : run.view.notices) {
        r.messages.append(notice.text);
        r.exitCode = ExitCodeOf(notice.kind);
    }
    r.record = run.calc;
    r.report = std::move(run.view.report);
    if (done)
        r.geometry = run.flow.Geometry();
    return r;
}

QStringList CaseLines(const TCaseResult& r, const TCaseSettings& s)
{
    if (!s.checks || !r.geometry)
        return r.report;
    return r.report + CheckTables(*r.geometry, s.sep);
}

QByteArray LinesText(const QStringList& lines)
{
    return lines.isEmpty() ? QByteArray() : (lines.join(u'\n') + u'\n').toUtf8();
}

QByteArray CaseJson(const TCaseResult& r, std::optional<qint64> row)
{
    std::optional<TDesignChecks> checks;
    if (r.geometry)
        checks = DesignChecks(*r.geometry);
    QJsonDocument doc = ReportJson(r.record, r.report, r.messages, checks ? &*checks : nullptr);
    // A failed row of a batch has no record: its numbers would be another pair's, or zeros.
    if (row && !r.geometry) {
        QJsonObject object = doc.object();
        object[QStringLiteral("record")] = QJsonValue(QJsonValue::Null);
        doc.setObject(object);
    }
    QByteArray json = doc.toJson(QJsonDocument::Compact);
    // The members are written in the order of their names and "row" sorts after all others
    // ("checks", "messages", "record", "report"), so it goes last, before the closing brace:
    // the bytes QJsonDocument writes for the object with "row" inserted, without building it.
    if (row)
        json.insert(json.size() - 1, ",\"row\":" + QByteArray::number(*row));
    return json;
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

QString NotWholeNumber(const QString& name, const QString& text)
{
    return QStringLiteral("%1 takes a whole number, not \"%2\"").arg(name, text);
}
