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

// The nominal geometry has no backlash: the working backlash comes from the allowances.
TCheckRow BacklashRow(const TBacklashCheck& r, const TCells& n)
{
    return Row(QStringLiteral("Номинальный боковой зазор jt (по нормали jn), мм"), r,
        QStringLiteral("%1 (%2)").arg(n.Fixed(r.jt, BacklashDecimals), n.Fixed(r.jn, BacklashDecimals)),
        QStringLiteral("0; рабочий дают допуски толщины зуба"));
}

// jn,min of the allowances against the minimum jbn,min.
TCheckRow WorkingBacklashRow(const TBacklashCheck& r, const TAccuracyResult& a, const TCells& n)
{
    TCheckRow row = Row(QStringLiteral("Боковой зазор по нормали jn с допусками, мм"), r,
        QStringLiteral("от %1 до %2").arg(n.Fixed(a.jnmin, BacklashDecimals), n.Fixed(a.jnmax, BacklashDecimals)),
        QStringLiteral("jn,min не менее jbn,min = ") + n.Fixed(a.jbnmin, BacklashDecimals));
    if (row.reason.isEmpty())
        row.status = a.jnmin >= a.jbnmin ? TCheckStatus::Ok
            : a.jnmin >= 0.0             ? TCheckStatus::Warning
                                         : TCheckStatus::Error;
    return row;
}

bool BacklashRangeKnown(const TAccuracyResult* a)
{
    return a && a->Evaluated() && std::isfinite(a->jnmin) && std::isfinite(a->jnmax);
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
// Lines of the cells of `rows` (`count` rows of `columns` cells, `cell(r, c)` each), each column
// padded to its widest cell, with a leading blank as the report's lines have; trailing blanks
// dropped.
template <class Cell> QStringList AlignedCells(qsizetype count, qsizetype columns, Cell cell)
{
    QList<qsizetype> width(columns, 0);
    for (qsizetype r = 0; r < count; ++r) {
        for (qsizetype c = 0; c < columns; ++c)
            width[c] = std::max(width[c], cell(r, c).size());
    }
    qsizetype longest = 1;
    for (const qsizetype w : width)
        longest += w + Gap.size();
    QStringList lines;
    lines.reserve(count);
    for (qsizetype r = 0; r < count; ++r) {
        // Blanks after the last cell with text are dropped, so it is not padded.
        qsizetype last = columns - 1;
        while (last >= 0 && cell(r, last).isEmpty())
            --last;
        QString line;
        line.reserve(longest);
        line += u' ';
        for (qsizetype c = 0; c <= last; ++c) {
            const QString& text = cell(r, c);
            if (c)
                line += Gap;
            line += text;
            if (c < last)
                line.resize(line.size() + (width[c] - text.size()), u' ');
        }
        // A cell's own trailing blanks go too, as every trailing blank of the line.
        qsizetype n = line.size();
        const QChar* text = line.constData();
        while (n > 0 && text[n - 1] == u' ')
            --n;
        line.truncate(n);
        lines.append(std::move(line));
    }
    return lines;
}

// Rows of cells; a row shorter than the others has empty cells at its end.
QStringList Aligned(const QList<QStringList>& cells)
{
    qsizetype columns = 0;
    for (const QStringList& row : cells)
        columns = std::max(columns, row.size());
    static const QString empty;
    return AlignedCells(cells.size(), columns,
        [&](qsizetype r, qsizetype c) -> const QString& { return c < cells[r].size() ? cells[r][c] : empty; });
}

QString Title(const QString& title) { return Rule + title + Rule; }

// A count with its Russian noun: 1 ошибка, 2 ошибки, 5 ошибок; 11–14 take the plural of many.
QString Counted(qsizetype n, const char* one, const char* few, const char* many)
{
    const qsizetype last = n % 10, lastTwo = n % 100;
    const char* noun = lastTwo >= 11 && lastTwo <= 14 ? many : last == 1 ? one : last >= 2 && last <= 4 ? few : many;
    return QString::number(n) + u' ' + QString::fromUtf8(noun);
}

// The span limits where the allowances are known, then the flank tolerances, µm.
QList<TGearDataRow> AccuracyRows(const TAccuracyResult& a, const TCells& n)
{
    const auto& g = a.gear;
    QList<TGearDataRow> rows;
    if (std::isfinite(g[0].Wupper) || std::isfinite(g[1].Wupper)) {
        rows.append({ QStringLiteral("Наибольшая длина общей нормали W, мм"), n.Length(g[0].Wupper),
            n.Length(g[1].Wupper) });
        rows.append({ QStringLiteral("Наименьшая длина общей нормали W, мм"), n.Length(g[0].Wlower),
            n.Length(g[1].Wlower) });
    }
    const auto tolerance = [&](const char* quantity, double TGearTolerances::*field) {
        rows.append({ QString::fromUtf8(quantity), n.General(g[0].*field), n.General(g[1].*field) });
    };
    tolerance("Допуск единичного шага fpT, мкм", &TGearTolerances::fpT);
    tolerance("Допуск накопленной погрешности шага FpT, мкм", &TGearTolerances::FpT);
    tolerance("Допуск наклона профиля fHalphaT, мкм", &TGearTolerances::fHalphaT);
    tolerance("Допуск формы профиля ffalphaT, мкм", &TGearTolerances::ffalphaT);
    tolerance("Допуск полной погрешности профиля FalphaT, мкм", &TGearTolerances::FalphaT);
    tolerance("Допуск наклона линии зуба fHbetaT, мкм", &TGearTolerances::fHbetaT);
    tolerance("Допуск формы линии зуба ffbetaT, мкм", &TGearTolerances::ffbetaT);
    tolerance("Допуск полной погрешности линии зуба FbetaT, мкм", &TGearTolerances::FbetaT);
    tolerance("Допуск радиального биения FrT, мкм", &TGearTolerances::FrT);
    return rows;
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

QList<TCheckRow> CheckRows(const TDesignChecks& r, QChar sep, const TAccuracyResult* accuracy)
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
        BacklashRangeKnown(accuracy) ? WorkingBacklashRow(r.backlash, *accuracy, n) : BacklashRow(r.backlash, n),
        SpanRow(r.span[0], 1, n),
        SpanRow(r.span[1], 2, n),
    };
}

QList<TGearDataRow> GearDataRows(const TMeshCalc& c, const TDesignChecks& r, QChar sep, const TAccuracyResult* a)
{
    const TCells n(sep);
    const auto diameter = [&n](double radius) { return n.Length(2.0L * radius); };
    const auto spanCount = [](const TSpanCheck& s) { return s.Evaluated() ? QString::number(s.k) : NoValue; };
    const QString angle = QStringLiteral("20°");
    const bool accuracy = a && a->Evaluated();
    QList<TGearDataRow> rows {
        { QStringLiteral("Модуль m, мм"), n.General(c.m), n.General(c.m) },
        { QStringLiteral("Число зубьев z"), QString::number(c.z1), QString::number(c.z2) },
        { QStringLiteral("Угол профиля исходного контура"), angle, angle },
        { QStringLiteral("Коэффициент смещения x"), n.General(c.ksi1), n.General(c.ksi2) },
    };
    if (accuracy)
        rows.append({ QStringLiteral("Класс точности по ISO 1328-1:2013"), QString::number(a->grade), {}, true });
    rows += QList<TGearDataRow> {
        { QStringLiteral("Делительный диаметр d, мм"), diameter(c.rd1), diameter(c.rd2) },
        { QStringLiteral("Диаметр вершин da, мм"), diameter(c.rg1), diameter(c.rg2) },
        { QStringLiteral("Диаметр впадин df, мм"), diameter(c.rv1), diameter(c.rv2) },
        { QStringLiteral("Основной диаметр db, мм"), diameter(c.ro1), diameter(c.ro2) },
        { QStringLiteral("Число зубьев в длине общей нормали k"), spanCount(r.span[0]), spanCount(r.span[1]) },
        { QStringLiteral("Длина общей нормали W, мм"), n.Length(r.span[0].W), n.Length(r.span[1].W) },
    };
    if (accuracy)
        rows += AccuracyRows(*a, n);
    rows.append({ QStringLiteral("Межосевое расстояние aw, мм"), n.General(c.aw), {}, true });
    if (BacklashRangeKnown(a))
        rows.append({ QStringLiteral("Боковой зазор по нормали jn, мм"),
            QStringLiteral("от %1 до %2").arg(n.Fixed(a->jnmin, BacklashDecimals), n.Fixed(a->jnmax, BacklashDecimals)),
            {}, true });
    return rows;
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
    return CheckTables(calc, DesignChecks(calc), sep, nullptr);
}

QStringList CheckTables(const TMeshCalc& calc, const TDesignChecks& checks, QChar sep, const TAccuracyResult* accuracy)
{
    return CheckTableLines(CheckRows(checks, sep, accuracy)) + GearTableLines(GearDataRows(calc, checks, sep, accuracy));
}

// ---- Strength ----

namespace {

constexpr int ForceDecimals = 1; // N
constexpr int SpeedDecimals = 3; // m/s
constexpr int FactorDecimals = 4;
constexpr int StressDecimals = 1; // MPa
constexpr int SafetyDecimals = 3;
constexpr int AngleDecimals = 2; // degrees
constexpr int StrengthRowCount = 41;

// Rows of one value for the pair or one for each gear, the assessment set afterwards.
class TStrengthRows {
public:
    TStrengthRows(const TStrengthResult& s, QChar sep)
        : s_(s)
        , n_(sep)
    {
        rows_.reserve(StrengthRowCount);
    }
    void Common(const QString& quantity, double v, int decimals)
    {
        rows_.append({ quantity, n_.Fixed(v, decimals), {}, true, {}, {} });
    }
    void PerGear(const QString& quantity, double TStrengthGear::*field, int decimals)
    {
        rows_.append({ quantity, n_.Fixed(s_.gear[0].*field, decimals), n_.Fixed(s_.gear[1].*field, decimals),
            false, {}, {} });
    }
    void Texts(const QString& quantity, const QString& gear1, const QString& gear2)
    {
        rows_.append({ quantity, gear1, gear2, false, {}, {} });
    }
    // The last row's safety factors against their minimum.
    void Against(double TStrengthGear::*field, double minimum, const char* name)
    {
        const bool ok = s_.gear[0].*field >= minimum && s_.gear[1].*field >= minimum;
        TStrengthRow& row = rows_.last();
        row.status = ok ? TCheckStatus::Ok : TCheckStatus::Error;
        row.assessment = QStringLiteral("%1 (%2 = %3)")
                             .arg(StatusWord(*row.status), QString::fromUtf8(name), n_.General(minimum));
    }
    QList<TStrengthRow> Take() { return std::move(rows_); }

private:
    const TStrengthResult& s_;
    TCells n_;
    QList<TStrengthRow> rows_;
};

QString MaterialText(const TGearMaterial& m)
{
    const QString treatment = QString::fromLatin1(TreatmentWord(m.treatment));
    return m.name.empty() ? treatment : QString::fromStdString(m.name) + QStringLiteral(", ") + treatment;
}

} // namespace

QStringList StrengthTableHeadings()
{
    return { QStringLiteral("Величина"), QStringLiteral("Колесо 1"), QStringLiteral("Колесо 2"),
        QStringLiteral("Оценка") };
}

QList<TStrengthRow> StrengthRows(const TStrengthResult& s, double shMin, double sfMin, QChar sep)
{
    if (!s.Evaluated()) {
        return { { QStringLiteral("Расчет на прочность"), NoValue, NoValue, false,
            StatusWord(TCheckStatus::Error) + QStringLiteral(": ") + QString::fromStdString(s.reason),
            TCheckStatus::Error } };
    }
    const TCells n(sep);
    TStrengthRows rows(s, sep);
    using G = TStrengthGear;
    const auto& g = s.gear;
    rows.Texts(QStringLiteral("Материал"), MaterialText(g[0].material), MaterialText(g[1].material));
    rows.Texts(QStringLiteral("Предел контактной выносливости sigmaHlim, МПа"), n.Fixed(g[0].material.sigmaHlim, StressDecimals),
        n.Fixed(g[1].material.sigmaHlim, StressDecimals));
    rows.Texts(QStringLiteral("Предел выносливости при изгибе sigmaFlim, МПа"), n.Fixed(g[0].material.sigmaFlim, StressDecimals),
        n.Fixed(g[1].material.sigmaFlim, StressDecimals));
    rows.Common(QStringLiteral("Окружная сила Ft, Н"), s.Ft, ForceDecimals);
    rows.Common(QStringLiteral("Окружная скорость v, м/с"), s.v, SpeedDecimals);
    rows.Common(QStringLiteral("Коэффициент применения KA"), s.KA, FactorDecimals);
    rows.Common(QStringLiteral("Динамический коэффициент KV"), s.KV, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент KHbeta"), s.KHbeta, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент KFbeta"), s.KFbeta, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент KHalpha"), s.KHalpha, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент KFalpha"), s.KFalpha, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент зоны ZH"), s.ZH, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент упругости ZE, МПа^0.5"), s.ZE, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент перекрытия Zeps"), s.Zeps, FactorDecimals);
    rows.Texts(QStringLiteral("Коэффициенты однопарного зацепления ZB, ZD"), n.Fixed(s.ZB, FactorDecimals),
        n.Fixed(s.ZD, FactorDecimals));
    rows.Common(QStringLiteral("Коэффициент смазки ZL"), s.ZL, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент скорости ZV"), s.ZV, FactorDecimals);
    rows.Common(QStringLiteral("Коэффициент шероховатости ZR"), s.ZR, FactorDecimals);
    rows.Common(QStringLiteral("Номинальное контактное напряжение sigmaH0, МПа"), s.sigmaH0, StressDecimals);
    rows.PerGear(QStringLiteral("Контактное напряжение sigmaH, МПа"), &G::sigmaH, StressDecimals);
    rows.PerGear(QStringLiteral("Коэффициент долговечности ZNT"), &G::ZNT, FactorDecimals);
    rows.PerGear(QStringLiteral("Допускаемое контактное напряжение sigmaHG, МПа"), &G::sigmaHG, StressDecimals);
    rows.PerGear(QStringLiteral("Запас контактной прочности SH"), &G::SH, SafetyDecimals);
    rows.Against(&G::SH, shMin, "SHmin");
    rows.PerGear(QStringLiteral("Коэффициент формы зуба YF"), &G::YF, FactorDecimals);
    rows.PerGear(QStringLiteral("Коэффициент концентрации напряжений YS"), &G::YS, FactorDecimals);
    rows.PerGear(QStringLiteral("Толщина зуба в опасном сечении sFn, мм"), &G::sFn, LengthDecimals);
    rows.PerGear(QStringLiteral("Плечо изгиба hFe, мм"), &G::hFe, LengthDecimals);
    rows.PerGear(QStringLiteral("Радиус переходной кривой rhoF, мм"), &G::rhoF, LengthDecimals);
    rows.PerGear(QStringLiteral("Угол нагружения alphaFen, град"), &G::alphaFen, AngleDecimals);
    rows.PerGear(QStringLiteral("Номинальное напряжение изгиба sigmaF0, МПа"), &G::sigmaF0, StressDecimals);
    rows.PerGear(QStringLiteral("Напряжение изгиба sigmaF, МПа"), &G::sigmaF, StressDecimals);
    rows.PerGear(QStringLiteral("Коэффициент долговечности YNT"), &G::YNT, FactorDecimals);
    rows.PerGear(QStringLiteral("Коэффициент чувствительности YdeltarelT"), &G::YdeltarelT, FactorDecimals);
    rows.PerGear(QStringLiteral("Коэффициент шероховатости YRrelT"), &G::YRrelT, FactorDecimals);
    rows.PerGear(QStringLiteral("Коэффициент размеров YX"), &G::YX, FactorDecimals);
    rows.PerGear(QStringLiteral("Допускаемое напряжение изгиба sigmaFG, МПа"), &G::sigmaFG, StressDecimals);
    rows.PerGear(QStringLiteral("Запас прочности при изгибе SF"), &G::SF, SafetyDecimals);
    rows.Against(&G::SF, sfMin, "SFmin");
    QList<TStrengthRow> list = rows.Take();
    const bool ok = g[0].status == TCheckStatus::Ok && g[1].status == TCheckStatus::Ok;
    const TCheckStatus overall = ok ? TCheckStatus::Ok : TCheckStatus::Error;
    list.append({ QStringLiteral("Прочность"), StatusWord(g[0].status), StatusWord(g[1].status), false,
        StatusWord(overall), overall });
    return list;
}

QStringList StrengthTableLines(const QList<TStrengthRow>& rows)
{
    static const QStringList headings = StrengthTableHeadings();
    static const QString empty;
    // Row 0 is the headings.
    const auto cell = [&](qsizetype r, qsizetype c) -> const QString& {
        if (r == 0)
            return headings[c];
        const TStrengthRow& row = rows[r - 1];
        switch (c) {
        case 0:
            return row.quantity;
        case 1:
            return row.gear1;
        case 2:
            return row.common ? empty : row.gear2;
        }
        return row.assessment;
    };
    QStringList lines = AlignedCells(rows.size() + 1, headings.size(), cell);
    lines.prepend(Title(StrengthTableTitle));
    return lines;
}
