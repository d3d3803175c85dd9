#include "CheckTables.h"

#include <algorithm>
#include <cmath>

#include "Format.h"

namespace {

constexpr int Precision = 15;
constexpr int LengthDecimals = 3; // micrometres
constexpr int BacklashDecimals = 5;
constexpr int ShiftLimitDecimals = 4;
constexpr int CoefPrecision = 6; // general format of coefficients and typed inputs
constexpr int ExpDigits = 2;
const QString Gap = QStringLiteral("   ");
const QString Rule = QStringLiteral("------------------");

// A number in a cell; a value that is not finite has none.
class TCells {
public:
    explicit TCells(QChar sep)
        : sep_(sep)
    {
    }
    QString Length(long double v) const { return Fixed(v, LengthDecimals); }
    QString Fixed(long double v, int decimals) const
    {
        return std::isfinite(v) ? FormatFixed(v, Precision, decimals, sep_) : NoValue;
    }
    QString General(long double v) const
    {
        return std::isfinite(v) ? FormatGeneral(v, CoefPrecision, ExpDigits, sep_) : NoValue;
    }

private:
    QChar sep_;
};

QString Gear(const char* name, int index) { return QLatin1StringView(name) + QString::number(index); }

// A row of an evaluated check, or of one that could not be evaluated.
TCheckRow Row(const QString& quantity, const TCheck& check, const QString& value, const QString& limit)
{
    if (!check.Evaluated())
        return { quantity, NoValue, NoValue, TCheckStatus::Error, QString::fromStdString(check.reason) };
    return { quantity, value, limit, check.status, {} };
}

TCheckRow UndercutRow(const TUndercutCheck& r, int i, const TCells& n)
{
    return Row(QStringLiteral("Коэффициент смещения %1 (подрезание)").arg(Gear("x", i)), r, n.General(r.x),
        QStringLiteral("не менее ") + n.Fixed(r.xMin, ShiftLimitDecimals));
}

TCheckRow TipRow(const TTipThicknessCheck& r, int i, const TCells& n)
{
    return Row(QStringLiteral("Толщина зуба на вершине %1, мм").arg(Gear("sa", i)), r,
        QStringLiteral("%1 (%2·m)").arg(n.Length(r.sa), n.Fixed(r.saM, LengthDecimals)),
        QStringLiteral("не менее %1 (%2·m)").arg(n.Length(r.okFrom), n.General(TipThicknessOk)));
}

TCheckRow ContactRow(const TContactRatioCheck& r, const TCells& n)
{
    QString limit = QStringLiteral("не менее ") + n.General(ContactRatioOk);
    if (!r.Judged()) {
        const QString gears = r.interference[0] && r.interference[1] ? QStringLiteral("колес 1 и 2")
            : r.interference[0]                                      ? QStringLiteral("колеса 1")
                                                                     : QStringLiteral("колеса 2");
        limit = QStringLiteral("не оценивается: интерференция %1").arg(gears);
    }
    return Row(QStringLiteral("Коэффициент торцового перекрытия eps"), r, n.Fixed(r.eps, 3), limit);
}

TCheckRow InterferenceRow(const TInterferenceCheck& r, int i, const TCells& n)
{
    QString value = n.Length(r.dNf);
    // The mating tip reaches past the tangent point of the line of action.
    if (r.Evaluated() && !(r.rhoN > 0.0))
        value += QStringLiteral(" (ниже основной окружности)");
    return Row(QStringLiteral("Начало активного профиля %1, мм (интерференция)").arg(Gear("dNf", i)), r,
        value, QStringLiteral("не менее %1 = %2").arg(Gear("dFf", i), n.Length(r.dFf)));
}

TCheckRow ClearanceRow(const TClearanceCheck& r, int i, const TCells& n)
{
    return Row(QStringLiteral("Радиальный зазор у вершины %1, мм").arg(Gear("c", i)), r, n.Length(r.c),
        QStringLiteral("не менее %1 (%2·m)").arg(n.Length(r.okFrom), n.General(ClearanceOk)));
}

TCheckRow BacklashRow(const TBacklashCheck& r, const TCells& n)
{
    return Row(QStringLiteral("Боковой зазор jt (по нормали jn), мм"), r,
        QStringLiteral("%1 (%2)").arg(n.Fixed(r.jt, BacklashDecimals), n.Fixed(r.jn, BacklashDecimals)),
        QStringLiteral("по модулю не более %1 (%2·m)")
            .arg(n.Fixed(r.tolerance, BacklashDecimals), n.General(BacklashTolerance)));
}

TCheckRow SpanRow(const TSpanCheck& r, int i, const TCells& n)
{
    return Row(QStringLiteral("Длина общей нормали %1 по %2 = %3 зубьям, мм")
                   .arg(Gear("W", i), Gear("k", i))
                   .arg(r.k),
        r, QStringLiteral("%1 (%2 = %3)").arg(n.Length(r.W), Gear("dW", i), n.Length(r.dW)),
        QStringLiteral("%1 от %2 до %3").arg(Gear("dW", i), n.Length(r.dFf), n.Length(r.da)));
}

// Lines of `cells`, each column padded to its widest cell, with a leading blank
// as the report's lines have; trailing blanks dropped.
QStringList Aligned(const QList<QStringList>& cells)
{
    QList<qsizetype> width;
    for (const QStringList& row : cells) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (width.size() <= c)
                width.append(0);
            width[c] = std::max(width[c], row[c].size());
        }
    }
    QStringList lines;
    for (const QStringList& row : cells) {
        QString line = QStringLiteral(" ");
        for (qsizetype c = 0; c < row.size(); ++c)
            line += (c ? Gap : QString()) + row[c].leftJustified(width[c]);
        while (line.endsWith(u' '))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

QString Title(const QString& title) { return Rule + title + Rule; }

// A count with its Russian noun: 1 ошибка, 2 ошибки, 5 ошибок; 11–14 take the plural of many.
QString Counted(qsizetype n, const char* one, const char* few, const char* many)
{
    const qsizetype last = n % 10, lastTwo = n % 100;
    const char* noun = lastTwo >= 11 && lastTwo <= 14 ? many : last == 1 ? one : last >= 2 && last <= 4 ? few : many;
    return QString::number(n) + u' ' + QString::fromUtf8(noun);
}

} // namespace

TCheckVerdict CheckVerdict(const QList<TCheckRow>& rows)
{
    TCheckVerdict v;
    qsizetype errors = 0, warnings = 0;
    for (const TCheckRow& row : rows) {
        if (row.status == TCheckStatus::Ok)
            continue;
        (row.status == TCheckStatus::Error ? errors : warnings) += 1;
        v.worst = std::max(v.worst, row.status);
        v.problems.append(row.reason.isEmpty()
                ? QStringLiteral("%1: %2 (%3) — %4").arg(row.quantity, row.value, row.limit, StatusWord(row.status))
                : QStringLiteral("%1: %2").arg(row.quantity, row.reason));
    }
    const QString found = errors ? Counted(errors, "ошибка", "ошибки", "ошибок")
        : warnings               ? Counted(warnings, "предупреждение", "предупреждения", "предупреждений")
                                 : StatusWord(TCheckStatus::Ok);
    v.text = QStringLiteral("Проверки: ") + found;
    return v;
}

QStringList CheckTableHeadings()
{
    return { QStringLiteral("Величина"), QStringLiteral("Значение"), QStringLiteral("Предел"),
        QStringLiteral("Оценка") };
}

QStringList GearTableHeadings()
{
    return { QStringLiteral("Параметр"), QStringLiteral("Колесо 1"), QStringLiteral("Колесо 2") };
}

QString StatusWord(TCheckStatus status)
{
    switch (status) {
    case TCheckStatus::Ok:
        return QStringLiteral("норма");
    case TCheckStatus::Warning:
        return QStringLiteral("предупреждение");
    case TCheckStatus::Error:
        break;
    }
    return QStringLiteral("ошибка");
}

QList<TCheckRow> CheckRows(const TDesignChecks& r, QChar sep)
{
    const TCells n(sep);
    return {
        UndercutRow(r.undercut[0], 1, n),
        UndercutRow(r.undercut[1], 2, n),
        TipRow(r.tipThickness[0], 1, n),
        TipRow(r.tipThickness[1], 2, n),
        ContactRow(r.contactRatio, n),
        InterferenceRow(r.interference[0], 1, n),
        InterferenceRow(r.interference[1], 2, n),
        ClearanceRow(r.clearance[0], 1, n),
        ClearanceRow(r.clearance[1], 2, n),
        BacklashRow(r.backlash, n),
        SpanRow(r.span[0], 1, n),
        SpanRow(r.span[1], 2, n),
    };
}

QList<TGearDataRow> GearDataRows(const TMeshCalc& c, const TDesignChecks& r, QChar sep)
{
    const TCells n(sep);
    const auto diameter = [&n](double radius) { return n.Length(2.0L * radius); };
    const auto spanCount = [](const TSpanCheck& s) { return s.Evaluated() ? QString::number(s.k) : NoValue; };
    const QString angle = QStringLiteral("20°");
    return {
        { QStringLiteral("Модуль m, мм"), n.General(c.m), n.General(c.m) },
        { QStringLiteral("Число зубьев z"), QString::number(c.z1), QString::number(c.z2) },
        { QStringLiteral("Угол профиля исходного контура"), angle, angle },
        { QStringLiteral("Коэффициент смещения x"), n.General(c.ksi1), n.General(c.ksi2) },
        { QStringLiteral("Делительный диаметр d, мм"), diameter(c.rd1), diameter(c.rd2) },
        { QStringLiteral("Диаметр вершин da, мм"), diameter(c.rg1), diameter(c.rg2) },
        { QStringLiteral("Диаметр впадин df, мм"), diameter(c.rv1), diameter(c.rv2) },
        { QStringLiteral("Основной диаметр db, мм"), diameter(c.ro1), diameter(c.ro2) },
        { QStringLiteral("Число зубьев в длине общей нормали k"), spanCount(r.span[0]),
            spanCount(r.span[1]) },
        { QStringLiteral("Длина общей нормали W, мм"), n.Length(r.span[0].W), n.Length(r.span[1].W) },
        { QStringLiteral("Межосевое расстояние aw, мм"), n.General(c.aw), {}, true },
    };
}

QStringList CheckTableLines(const QList<TCheckRow>& rows)
{
    QList<QStringList> cells { CheckTableHeadings() };
    for (const TCheckRow& row : rows) {
        QString status = StatusWord(row.status);
        if (!row.reason.isEmpty())
            status += QStringLiteral(": ") + row.reason;
        cells.append({ row.quantity, row.value, row.limit, status });
    }
    return QStringList { Title(CheckTableTitle) } + Aligned(cells);
}

QStringList GearTableLines(const QList<TGearDataRow>& rows)
{
    QList<QStringList> cells { GearTableHeadings() };
    for (const TGearDataRow& row : rows)
        cells.append(row.common ? QStringList { row.quantity, row.gear1 }
                                : QStringList { row.quantity, row.gear1, row.gear2 });
    return QStringList { Title(GearTableTitle) } + Aligned(cells);
}

QStringList CheckTables(const TMeshCalc& calc, QChar sep)
{
    const TDesignChecks checks = DesignChecks(calc);
    return CheckTableLines(CheckRows(checks, sep)) + GearTableLines(GearDataRows(calc, checks, sep));
}
