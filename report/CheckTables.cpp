#include "CheckTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Each row's value and limit, of the check of gear i (1 or 2; 0 for the pair) under its quantity.
// An undercut tooth (below x_min) is judged by the start of its active profile.
TCheckRow UndercutRow(const QString& quantity, const TUndercutCheck& r, const TCells& n)
{
    QString limit = QStringLiteral("не менее ") + n.Fixed(r.xMin, ShiftLimitDecimals);
    if (r.Evaluated() && r.status != TCheckStatus::Ok)
        limit += r.status == TCheckStatus::Warning ? QStringLiteral("; подрезание не затрагивает активный профиль")
                                                   : QStringLiteral("; подрезание затрагивает активный профиль");
    return Row(quantity, r, n.General(r.x), limit);
}

TCheckRow TipRow(const QString& quantity, const TTipThicknessCheck& r, const TCells& n)
{
    return Row(quantity, r, QStringLiteral("%1 (%2·m)").arg(n.Length(r.sa), n.Fixed(r.saM, LengthDecimals)),
        QStringLiteral("не менее %1 (%2·m)").arg(n.Length(r.okFrom), n.General(TipThicknessOk)));
}

TCheckRow ContactRow(const QString& quantity, const TContactRatioCheck& r, const TCells& n)
{
    QString limit = QStringLiteral("не менее ") + n.General(ContactRatioOk);
    if (!r.Judged()) {
        const QString gears = r.interference[0] && r.interference[1] ? QStringLiteral("колес 1 и 2")
            : r.interference[0]                                      ? QStringLiteral("колеса 1")
                                                                     : QStringLiteral("колеса 2");
        limit = QStringLiteral("не оценивается: интерференция %1").arg(gears);
    }
    return Row(quantity, r, n.Fixed(r.eps, 3), limit);
}

TCheckRow InterferenceRow(const QString& quantity, const TInterferenceCheck& r, int i, const TCells& n)
{
    QString value = n.Length(r.dNf);
    // The mating tip reaches past the tangent point of the line of action.
    if (r.Evaluated() && !(r.rhoN > 0.0))
        value += QStringLiteral(" (ниже основной окружности)");
    return Row(quantity, r, value, QStringLiteral("не менее %1 = %2").arg(Gear("dFf", i), n.Length(r.dFf)));
}

TCheckRow ClearanceRow(const QString& quantity, const TClearanceCheck& r, const TCells& n)
{
    return Row(quantity, r, n.Length(r.c),
        QStringLiteral("не менее %1 (%2·m)").arg(n.Length(r.okFrom), n.General(ClearanceOk)));
}

// The nominal geometry has no backlash: the working backlash comes from the allowances.
TCheckRow BacklashRow(const QString& quantity, const TBacklashCheck& r, const TCells& n)
{
    return Row(quantity, r,
        QStringLiteral("%1 (%2)").arg(n.Fixed(r.jt, BacklashDecimals), n.Fixed(r.jn, BacklashDecimals)),
        QStringLiteral("0; рабочий дают допуски толщины зуба"));
}

// jn,min of the allowances against the minimum jbn,min.
TCheckRow WorkingBacklashRow(
    const QString& quantity, const TBacklashCheck& r, const TAccuracyResult& a, const TCells& n)
{
    TCheckRow row = Row(quantity, r,
        QStringLiteral("от %1 до %2")
            .arg(n.Fixed(a.jnmin, BacklashDecimals), n.Fixed(a.jnmax, BacklashDecimals)),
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

TCheckRow SpanRow(const QString& quantity, const TSpanCheck& r, int i, const TCells& n)
{
    return Row(quantity.arg(r.k), r,
        QStringLiteral("%1 (%2 = %3)").arg(n.Length(r.W), Gear("dW", i), n.Length(r.dW)),
        QStringLiteral("%1 от %2 до %3").arg(Gear("dW", i), n.Length(r.dFf), n.Length(r.da)));
}

// The quantities of the rows of the table's checks, the gear's number put in, made once: the row's
// and the row's by the allowances. Raw data for the rows, so that the threads of a batch share no
// count of references.
struct TSlotWords {
    std::u16string row, byAllowances;
};
const std::array<TSlotWords, CheckSlotCount>& SlotWords()
{
    static const std::array<TSlotWords, CheckSlotCount> words = [] {
        std::array<TSlotWords, CheckSlotCount> w;
        for (std::size_t i = 0; i < CheckSlotCount; ++i) {
            const TCheckSlot& s = CheckSlots[i];
            const auto filled = [&s](const char* text) {
                if (!text)
                    return std::u16string();
                const QString words = QString::fromUtf8(text);
                return (s.entry->perGear ? words.arg(s.gear + 1) : words).toStdU16String();
            };
            w[i] = { filled(s.entry->row), filled(s.entry->rowByAllowances) };
        }
        return w;
    }();
    return words;
}

QString Words(const std::u16string& text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// The row of the check CheckSlots[slot].
TCheckRow SlotRow(std::size_t slot, const TDesignChecks& r, const TCells& n, const TAccuracyResult* accuracy)
{
    const TCheckSlot& s = CheckSlots[slot];
    const TCheckEntry& e = *s.entry;
    const std::size_t g = s.gear;
    const int i = int(g) + 1;
    const QString quantity = Words(SlotWords()[slot].row);
    switch (e.kind) {
    case TCheckKind::Undercut:
        return UndercutRow(quantity, r.undercut[g], n);
    case TCheckKind::TipThickness:
        return TipRow(quantity, r.tipThickness[g], n);
    case TCheckKind::ContactRatio:
        return ContactRow(quantity, r.contactRatio, n);
    case TCheckKind::Interference:
        return InterferenceRow(quantity, r.interference[g], i, n);
    case TCheckKind::Clearance:
        return ClearanceRow(quantity, r.clearance[g], n);
    case TCheckKind::Backlash:
        return BacklashRangeKnown(accuracy)
            ? WorkingBacklashRow(Words(SlotWords()[slot].byAllowances), r.backlash, *accuracy, n)
            : BacklashRow(quantity, r.backlash, n);
    case TCheckKind::Span:
        return SpanRow(quantity, r.span[g], i, n);
    }
    return Row(quantity, s.Of(r), NoValue, NoValue);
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
    QList<TCheckRow> rows;
    rows.reserve(qsizetype(CheckSlotCount));
    for (std::size_t slot = 0; slot < CheckSlotCount; ++slot)
        rows.append(SlotRow(slot, r, n, accuracy));
    return rows;
}

QList<TGearDataRow> GearDataRows(const TMeshCalc& c, const TDesignChecks& r, QChar sep,
    const TAccuracyResult* a, const TPairDescription& pair)
{
    const TCells n(sep);
    const auto diameter = [&n](double radius) { return n.Length(2.0L * radius); };
    const auto spanCount = [](const TSpanCheck& s) { return s.Evaluated() ? QString::number(s.k) : NoValue; };
    const QString angle = n.General(pair.Teeth().alphaDegrees) + u'°';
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
constexpr int MicronDecimals = 1; // the tolerances of ISO 1328, µm
constexpr int StressDecimals = 1; // MPa
constexpr int SafetyDecimals = 3;
constexpr int AngleDecimals = 2; // degrees
constexpr int StrengthRowCount = 49; // without the notes
constexpr int StrengthColumns = 4; // quantity, gear 1, gear 2, assessment

// UTF-16 units of UTF-8 bytes, as QString::fromUtf8 makes them of valid UTF-8.
constexpr qsizetype Utf16Units(std::string_view utf8)
{
    qsizetype width = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        width += (byte & 0xC0) != 0x80; // a character's first byte
        width += byte >= 0xF0; // four bytes: two UTF-16 units
    }
    return width;
}

// A quantity's words as UTF-8 with their width in characters (UTF-16 units, as a QString counts
// them), both made when the program is compiled.
// The window spells a symbol as engineers write it (σH, KHβ, √МПа); the text table, whose lines go
// into Windows-1251 report files that hold no Greek letters, in Latin letters (sigmaH, KHbeta).
struct TLabel {
    std::string_view utf8;
    qsizetype width;
    std::string_view window; // UTF-8
};
// The most bytes of a quantity's words: a line's room counts on it.
constexpr std::size_t MaxLabelBytes = 128;
consteval TLabel Label(std::string_view utf8, std::string_view window = {})
{
    if (utf8.size() > MaxLabelBytes)
        throw "a quantity's words longer than MaxLabelBytes"; // not a constant: does not compile
    return { utf8, Utf16Units(utf8), window.empty() ? utf8 : window };
}

// Between a material's name and its treatment.
constexpr std::string_view MaterialSeparator = ", ";
constexpr qsizetype MaxQualityBytes = 2; // "ML", "MQ", "ME"
QString MaterialText(const TGearMaterial& m, bool window = false);
qsizetype MaterialWidth(const TGearMaterial& m);
QString HardnessText(const TGearMaterial& m, QChar sep);
QString FaceLoadText(const TStrengthResult& s, QChar sep);
QString FlankLineText(const TStrengthResult& s, QChar sep);

constexpr TLabel RefusedQuantity = Label("Расчет на прочность");
constexpr TLabel NoteQuantity = Label("Примечание");
constexpr TLabel NominalContactStress = Label("Номинальное контактное напряжение sigmaH0, МПа",
        "Номинальное контактное напряжение σH0, МПа");
// The widest quantity of an evaluated table: the text table is laid out for it (a wider one makes
// it go again, see AppendStrengthTable).
constexpr qsizetype QuantityWidth = NominalContactStress.width;

// The rows of the strength table, in order, told to a sink of one of the two kinds below: the
// rows as texts for the window, or the cells as UTF-8 for the tool. One list of rows for both.
template <class Sink> void ComposeStrengthRows(Sink& sink, const TStrengthResult& s, double shMin, double sfMin)
{
    if (!s.Evaluated()) {
        sink.Refused(RefusedQuantity, QString::fromStdString(s.reason));
        return;
    }
    using G = TStrengthGear;
    const auto& g = s.gear;
    const auto perGear = [&](TLabel quantity, double G::*field, int decimals) {
        sink.Numbers(quantity, g[0].*field, g[1].*field, decimals);
    };
    sink.Materials(Label("Материал"), g[0].material, g[1].material);
    sink.Texts(Label("Твердость"), HardnessText(g[0].material, sink.Sep()), HardnessText(g[1].material, sink.Sep()));
    sink.Numbers(Label("Предел контактной выносливости sigmaHlim, МПа",
        "Предел контактной выносливости σHlim, МПа"), g[0].material.sigmaHlim,
        g[1].material.sigmaHlim, StressDecimals);
    sink.Numbers(Label("Предел выносливости при изгибе sigmaFlim, МПа",
        "Предел выносливости при изгибе σFlim, МПа"), g[0].material.sigmaFlim,
        g[1].material.sigmaFlim, StressDecimals);
    sink.Common(Label("Окружная сила Ft, Н"), s.Ft, ForceDecimals);
    sink.Common(Label("Окружная скорость v, м/с"), s.v, SpeedDecimals);
    sink.Common(Label("Коэффициент применения KA"), s.KA, FactorDecimals);
    sink.Common(Label("Отношение частот резонанса N"), s.resonanceN, FactorDecimals);
    sink.Common(Label("Жесткость пары зубьев c', Н/(мм·мкм)", "Жесткость пары зубьев c′, Н/(мм·мкм)"), s.cprime, FactorDecimals);
    sink.Common(Label("Жесткость зацепления cgammaalpha, Н/(мм·мкм)", "Жесткость зацепления cγα, Н/(мм·мкм)"), s.cgammaAlpha, FactorDecimals);
    sink.Common(Label("Динамический коэффициент KV"), s.KV, FactorDecimals);
    sink.Common(Label("Коэффициент KHbeta",
        "Коэффициент KHβ"), s.KHbeta, FactorDecimals);
    sink.Note(Label("Допущение KHbeta", "Допущение KHβ"), FaceLoadText(s, sink.Sep()));
    sink.Note(Label("Линия зуба в KHbeta", "Линия зуба в KHβ"), FlankLineText(s, sink.Sep()));
    sink.Common(Label("Погрешность наклона fma, мкм"), s.fma, MicronDecimals);
    sink.Common(Label("Коэффициент KFbeta",
        "Коэффициент KFβ"), s.KFbeta, FactorDecimals);
    sink.Common(Label("Коэффициент KHalpha",
        "Коэффициент KHα"), s.KHalpha, FactorDecimals);
    sink.Common(Label("Коэффициент KFalpha",
        "Коэффициент KFα"), s.KFalpha, FactorDecimals);
    sink.Common(Label("Коэффициент зоны ZH"), s.ZH, FactorDecimals);
    sink.Common(Label("Коэффициент упругости ZE, МПа^0.5",
        "Коэффициент упругости ZE, √МПа"), s.ZE, FactorDecimals);
    sink.Common(Label("Коэффициент перекрытия Zeps",
        "Коэффициент перекрытия Zε"), s.Zeps, FactorDecimals);
    sink.Numbers(Label("Коэффициенты однопарного зацепления ZB, ZD"), s.ZB, s.ZD, FactorDecimals);
    sink.Common(Label("Коэффициент смазки ZL"), s.ZL, FactorDecimals);
    sink.Common(Label("Коэффициент скорости ZV"), s.ZV, FactorDecimals);
    sink.Common(Label("Коэффициент шероховатости ZR"), s.ZR, FactorDecimals);
    perGear(Label("Коэффициент упрочнения ZW"), &G::ZW, FactorDecimals);
    sink.Common(NominalContactStress, s.sigmaH0, StressDecimals);
    perGear(Label("Контактное напряжение sigmaH, МПа",
        "Контактное напряжение σH, МПа"), &G::sigmaH, StressDecimals);
    perGear(Label("Коэффициент долговечности ZNT"), &G::ZNT, FactorDecimals);
    perGear(Label("Допускаемое контактное напряжение sigmaHG, МПа",
        "Допускаемое контактное напряжение σHG, МПа"), &G::sigmaHG, StressDecimals);
    perGear(Label("Запас контактной прочности SH"), &G::SH, SafetyDecimals);
    // The last row's safety factors against their minimum; outside the method's range a warning.
    const bool within = WithinMethodRange(s);
    const auto against = [&](double G::*field, double minimum, TLabel name) {
        const bool ok = g[0].*field >= minimum && g[1].*field >= minimum;
        sink.Against(!within ? TCheckStatus::Warning : ok ? TCheckStatus::Ok : TCheckStatus::Error, name, minimum);
    };
    against(&G::SH, shMin, Label("SHmin", "SH min"));
    perGear(Label("Коэффициент формы зуба YF"), &G::YF, FactorDecimals);
    perGear(Label("Коэффициент концентрации напряжений YS"), &G::YS, FactorDecimals);
    perGear(Label("Толщина зуба в опасном сечении sFn, мм"), &G::sFn, LengthDecimals);
    perGear(Label("Плечо изгиба hFe, мм"), &G::hFe, LengthDecimals);
    perGear(Label("Радиус переходной кривой rhoF, мм",
        "Радиус переходной кривой ρF, мм"), &G::rhoF, LengthDecimals);
    perGear(Label("Угол нагружения alphaFen, град",
        "Угол нагружения αFen, град"), &G::alphaFen, AngleDecimals);
    perGear(Label("Номинальное напряжение изгиба sigmaF0, МПа",
        "Номинальное напряжение изгиба σF0, МПа"), &G::sigmaF0, StressDecimals);
    perGear(Label("Напряжение изгиба sigmaF, МПа",
        "Напряжение изгиба σF, МПа"), &G::sigmaF, StressDecimals);
    perGear(Label("Коэффициент долговечности YNT"), &G::YNT, FactorDecimals);
    perGear(Label("Коэффициент чувствительности YdeltarelT",
        "Коэффициент чувствительности YδrelT"), &G::YdeltarelT, FactorDecimals);
    perGear(Label("Коэффициент шероховатости YRrelT"), &G::YRrelT, FactorDecimals);
    perGear(Label("Коэффициент размеров YX"), &G::YX, FactorDecimals);
    perGear(Label("Допускаемое напряжение изгиба sigmaFG, МПа",
        "Допускаемое напряжение изгиба σFG, МПа"), &G::sigmaFG, StressDecimals);
    perGear(Label("Запас прочности при изгибе SF"), &G::SF, SafetyDecimals);
    against(&G::SF, sfMin, Label("SFmin", "SF min"));
    sink.Verdict(Label("Прочность"), g[0].status, g[1].status, std::max(g[0].status, g[1].status));
    const std::span<const TStrengthNote> notes = StrengthNotes();
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (s.notes >> i & 1u)
            sink.Note(NoteQuantity, notes[i]);
}

QString Text(TLabel label, bool window)
{
    const std::string_view text = window ? label.window : label.utf8;
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The rows as the window shows them.
class TRowList {
public:
    TRowList(QChar sep, bool window)
        : n_(sep)
        , sep_(sep)
        , window_(window)
    {
        rows_.reserve(StrengthRowCount);
    }
    void Refused(TLabel quantity, const QString& reason)
    {
        rows_.append({ Text(quantity, window_), NoValue, NoValue, false,
            StatusWord(TCheckStatus::Error) + QStringLiteral(": ") + reason, TCheckStatus::Error });
    }
    void Materials(TLabel quantity, const TGearMaterial& gear1, const TGearMaterial& gear2)
    {
        rows_.append({ Text(quantity, window_), MaterialText(gear1, window_), MaterialText(gear2, window_), false, {}, {} });
    }
    void Numbers(TLabel quantity, double gear1, double gear2, int decimals)
    {
        rows_.append({ Text(quantity, window_), n_.Fixed(gear1, decimals), n_.Fixed(gear2, decimals), false, {}, {} });
    }
    void Texts(TLabel quantity, const QString& gear1, const QString& gear2)
    {
        rows_.append({ Text(quantity, window_), gear1, gear2, false, {}, {} });
    }
    // A text of the pair in the last column, without a status.
    void Note(TLabel quantity, const QString& text) { rows_.append({ Text(quantity, window_), {}, {}, false, text, {} }); }
    QChar Sep() const { return sep_; }
    void Common(TLabel quantity, double v, int decimals)
    {
        rows_.append({ Text(quantity, window_), n_.Fixed(v, decimals), {}, true, {}, {} });
    }
    void Against(TCheckStatus status, TLabel name, double minimum)
    {
        TStrengthRow& row = rows_.last();
        row.status = status;
        row.assessment = StatusWord(status) + QStringLiteral(" (") + Text(name, window_) + QStringLiteral(" = ")
            + n_.General(minimum) + u')';
    }
    void Verdict(TLabel quantity, TCheckStatus gear1, TCheckStatus gear2, TCheckStatus overall)
    {
        rows_.append({ Text(quantity, window_), StatusWord(gear1), StatusWord(gear2), false, StatusWord(overall), overall });
    }
    void Note(TLabel quantity, const TStrengthNote& note)
    {
        rows_.append({ Text(quantity, window_), {}, {}, true, QString::fromUtf8(note.text), TCheckStatus::Warning });
    }
    QList<TStrengthRow> Take() { return std::move(rows_); }

private:
    TCells n_;
    QChar sep_;
    bool window_; // the window's spelling of the symbols and the treatments
    QList<TStrengthRow> rows_;
};

// Blanks to copy from: a run of padding is copied in pieces of this size.
constexpr qsizetype BlankRun = 32;
constexpr std::array<char, BlankRun> Blanks = [] {
    std::array<char, BlankRun> b {};
    b.fill(' ');
    return b;
}();

// `n` blanks at `at`; up to BlankRun bytes after them are overwritten too. A cell's blanks are
// fewer than BlankRun but after a wide column: one store, then the rest.
char* PutBlanks(char* at, qsizetype n)
{
    std::memcpy(at, Blanks.data(), BlankRun);
    for (qsizetype done = BlankRun; done < n; done += BlankRun)
        std::memcpy(at + done, Blanks.data(), BlankRun);
    return at + n;
}

// A text's UTF-8 with its width in characters (UTF-16 units).
struct TCellText {
    QByteArray utf8;
    qsizetype width;
};
TCellText CellText(const QString& text) { return { text.toUtf8(), text.size() }; }

const TCellText& StatusCell(TCheckStatus status)
{
    static const std::array<TCellText, 3> words = { CellText(StatusWord(TCheckStatus::Ok)),
        CellText(StatusWord(TCheckStatus::Warning)), CellText(StatusWord(TCheckStatus::Error)) };
    return words[std::size_t(status)];
}

// The widths of the first three columns in characters; the last column is never padded.
using TColumnWidths = std::array<qsizetype, StrengthColumns - 1>;

// The widths of the two gears' materials, as MaterialText makes them, measured once a table.
using TMaterialWidths = std::array<qsizetype, 2>;

// The bytes asked for at a time for a table's lines, at least: room for most tables at once.
constexpr qsizetype LineRoom = 512;
// The room of an assessment beyond its number: a status word, " (", a minimum's name, " = ", ")".
constexpr qsizetype AssessmentRoom = 64;

// The rows as the text table's lines, written straight into the report with the columns at the
// widths given; the widths the cells need are measured on the way. The lines are right when the
// two are the same: AppendStrengthTable writes the table again at the measured widths otherwise.
// A cell is written where its column starts, the blanks before it written with it, so no line
// has blanks after its last cell. The lines go to a cursor in the report's room, which is given
// back to the report by Finish; room is asked for only when a cell might not fit in what is left.
// Invariant: a row's line stays open (without its '\n') until the next row starts, so that an
// assessment can follow its row's cells; at_ <= limit_, and lineStart_ <= at_ in the same room.
class TTextLines {
public:
    TTextLines(TReportText& out, QChar sep, const TColumnWidths& widths, const TMaterialWidths& materials)
        : out_(out)
        , sep_(sep)
        , asciiSep_(sep.unicode() < 0x80)
        , materials_(materials)
    {
        // Column c starts after the leading blank and every column before it with its gap.
        start_[0] = 1;
        for (std::size_t c = 1; c < start_.size(); ++c)
            start_[c] = start_[c - 1] + widths[c - 1] + Gap.size();
        static const std::array<TCellText, StrengthColumns> headings = [] {
            const QStringList h = StrengthTableHeadings();
            return std::array<TCellText, StrengthColumns> { CellText(h[0]), CellText(h[1]), CellText(h[2]),
                CellText(h[3]) };
        }();
        // A line of cells: its blanks (each cell's padding stored in runs), its words, two gears'
        // numbers and an assessment; a material and a text of any length ask for their own room.
        lineRoom_ = start_[3] + BlankRun + qsizetype(MaxLabelBytes) + 2 * (MaxNumberBytes + BlankRun)
            + AssessmentRoom + MaxNumberBytes;
        Refill(StrengthRowCount * std::max(lineRoom_, LineRoom));
        NewLine();
        for (int c = 0; c < StrengthColumns; ++c)
            Cell(c, headings[std::size_t(c)]);
    }
    TTextLines(const TTextLines&) = delete;
    TTextLines& operator=(const TTextLines&) = delete;

    void Refused(TLabel quantity, const QString& reason)
    {
        Quantity(quantity);
        Cell(1, QString(NoValue));
        Cell(2, QString(NoValue));
        Cell(3, StatusWord(TCheckStatus::Error) + QStringLiteral(": ") + reason);
    }
    void Materials(TLabel quantity, const TGearMaterial& gear1, const TGearMaterial& gear2)
    {
        Quantity(quantity);
        Material(1, gear1, materials_[0]);
        Material(2, gear2, materials_[1]);
    }
    void Numbers(TLabel quantity, double gear1, double gear2, int decimals)
    {
        Quantity(quantity);
        Number(1, gear1, decimals);
        Number(2, gear2, decimals);
    }
    void Common(TLabel quantity, double v, int decimals)
    {
        Quantity(quantity);
        Number(1, v, decimals);
    }
    void Texts(TLabel quantity, const QString& gear1, const QString& gear2)
    {
        Quantity(quantity);
        Cell(1, gear1);
        Cell(2, gear2);
    }
    void Note(TLabel quantity, const QString& text)
    {
        Quantity(quantity);
        Cell(3, text);
    }
    QChar Sep() const { return sep_; }
    // The assessment of the row before, as TRowList writes it.
    void Against(TCheckStatus status, TLabel name, double minimum)
    {
        const TCellText& word = StatusCell(status);
        // Its words beyond the line's share of an assessment ask for room of their own.
        const qsizetype bytes = word.utf8.size() + qsizetype(name.utf8.size()) + MaxNumberBytes + 8;
        char* const from = CellAt(3, bytes, bytes > AssessmentRoom + MaxNumberBytes);
        char* at = Put(from, word.utf8);
        at = Put(at, std::string_view(" ("));
        at = Put(at, name.utf8);
        at = Put(at, std::string_view(" = "));
        at = std::isfinite(minimum) ? WriteGeneralUtf8(at, minimum, CoefPrecision, ExpDigits, sep_)
                                    : PutUtf8(at, NoValue);
        at = Put(at, std::string_view(")"));
        Written(3, at, Utf16Units({ from, std::size_t(at - from) }));
    }
    void Verdict(TLabel quantity, TCheckStatus gear1, TCheckStatus gear2, TCheckStatus overall)
    {
        Quantity(quantity);
        Cell(1, StatusCell(gear1));
        Cell(2, StatusCell(gear2));
        Cell(3, StatusCell(overall));
    }
    void Note(TLabel quantity, const TStrengthNote& note)
    {
        Quantity(quantity);
        Cell(3, QString::fromUtf8(note.text));
    }
    // The last line ended and the lines given to the report; the widths the cells need.
    const TColumnWidths& Finish()
    {
        EndLine();
        out_.GrownLines(at_, lines_);
        return measured_;
    }

private:
    static char* Put(char* at, std::string_view utf8)
    {
        std::memcpy(at, utf8.data(), utf8.size());
        return at + utf8.size();
    }
    static char* Put(char* at, const QByteArray& utf8)
    {
        return Put(at, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    }

    // Room for `bytes` more at the cursor: what was written is given to the report, and the room
    // asked for after it (the report may move it).
    [[gnu::noinline]] void Refill(qsizetype bytes)
    {
        const qsizetype line = at_ - lineStart_;
        const qsizetype room = std::max(bytes, LineRoom);
        if (at_)
            out_.Grown(at_);
        at_ = out_.Room(room);
        limit_ = at_ + room;
        lineStart_ = at_ - line;
    }
    void Ensure(qsizetype bytes)
    {
        if (limit_ - at_ < bytes)
            Refill(bytes);
    }

    // The previous row's line ended, a new one begun with its leading blank, with the room of a
    // line of cells.
    void NewLine()
    {
        if (open_)
            EndLine();
        Ensure(lineRoom_);
        lineStart_ = at_;
        *at_++ = ' ';
        chars_ = 1;
        open_ = true;
    }
    // A cell's own trailing blanks go too, as every trailing blank of the line.
    void EndLine()
    {
        while (at_ > lineStart_ && at_[-1] == ' ')
            --at_;
        Ensure(1); // after a cell of its own room
        *at_++ = '\n';
        ++lines_;
        open_ = false;
    }
    // Where a cell of up to `bytes` goes in `column` (0..3) of the open line, after the blanks up
    // to the column's start; a cell within the line's room (a number, a status, a quantity's
    // words or an assessment) asks for none.
    char* CellAt(int column, qsizetype bytes, bool ownRoom = false)
    {
        // A cell wider than its column leaves no blank: the lines are written again then.
        const qsizetype blanks = std::max<qsizetype>(start_[std::size_t(column)] - chars_, 0);
        if (ownRoom)
            Ensure(blanks + bytes + BlankRun);
        return PutBlanks(at_, blanks);
    }
    void Written(int column, char* end, qsizetype width)
    {
        chars_ = start_[std::size_t(column)] + width;
        if (column < int(measured_.size()))
            measured_[std::size_t(column)] = std::max(measured_[std::size_t(column)], width);
        at_ = end;
    }
    void Cell(int column, const TCellText& text)
    {
        Written(column, Put(CellAt(column, text.utf8.size()), text.utf8), text.width);
    }
    void Cell(int column, const QString& text)
    {
        Written(column, PutUtf8(CellAt(column, text.size() * 3, true), text), text.size());
    }
    void Quantity(TLabel quantity)
    {
        NewLine();
        Written(0, Put(CellAt(0, qsizetype(quantity.utf8.size())), quantity.utf8), quantity.width);
    }
    // A gear's material as MaterialText spells it, written as UTF-8 without a QString: the name is
    // the material table's (UTF-8), the treatment's word ASCII.
    void Material(int column, const TGearMaterial& m, qsizetype width)
    {
        const std::string_view treatment = TreatmentWord(m.treatment);
        char* at = CellAt(column,
            qsizetype(m.name.size() + 2 * MaterialSeparator.size() + treatment.size() + MaxQualityBytes), true);
        if (!m.name.empty())
            at = Put(Put(at, m.name), MaterialSeparator);
        at = Put(at, treatment);
        if (m.quality)
            at = Put(Put(at, MaterialSeparator), std::string_view(QualityWord(*m.quality)));
        Written(column, at, width);
    }
    void Number(int column, double v, int decimals)
    {
        if (!std::isfinite(v))
            return Cell(column, QString(NoValue));
        char* const from = CellAt(column, MaxNumberBytes);
        char* const end = WriteFixedUtf8(from, v, Precision, decimals, sep_);
        Written(column, end, asciiSep_ ? end - from : Utf16Units({ from, std::size_t(end - from) }));
    }

    TReportText& out_;
    const QChar sep_;
    const bool asciiSep_; // one byte a character in a number
    const TMaterialWidths materials_;
    std::array<qsizetype, StrengthColumns> start_ {}; // of each column, in characters
    TColumnWidths measured_ {};
    qsizetype chars_ = 0; // of the open line
    char* at_ = nullptr; // where the next byte goes
    char* limit_ = nullptr; // the end of the room asked for
    char* lineStart_ = nullptr; // where the open line starts
    qsizetype lineRoom_ = 0; // of a line of cells
    qsizetype lines_ = 0; // ended, not yet counted by the report
    bool open_ = false;
};

// "name, treatment" and ", grade" when the material has one; the treatment in the window's
// words or the command line's.
QString MaterialText(const TGearMaterial& m, bool window)
{
    QString text = window ? TreatmentName(m.treatment) : QString::fromLatin1(TreatmentWord(m.treatment));
    if (!m.name.empty())
        text = QString::fromStdString(m.name) + QString::fromLatin1(MaterialSeparator) + text;
    if (m.quality)
        text += QString::fromLatin1(MaterialSeparator) + QString::fromLatin1(QualityWord(*m.quality));
    return text;
}

// The width of a material's text, as MaterialText makes it.
qsizetype MaterialWidth(const TGearMaterial& m)
{
    qsizetype width = qsizetype(std::strlen(TreatmentWord(m.treatment)));
    if (!m.name.empty())
        width += Utf16Units(m.name) + qsizetype(MaterialSeparator.size());
    if (m.quality)
        width += qsizetype(MaterialSeparator.size() + std::strlen(QualityWord(*m.quality)));
    return width;
}

// The hardness the strength took: "300 HV", "сердцевина 30 HRC" of a case-hardened gear's line.
QString HardnessText(const TGearMaterial& m, QChar sep)
{
    if (!m.hardness)
        return NoValue;
    const QString value = TCells(sep).General(*m.hardness) + u' ' + QLatin1StringView(HardnessUnitWord(m.unit));
    const bool core = m.treatment == TTreatment::CaseHardened && m.quality;
    return core ? QStringLiteral("сердцевина ") + value : value;
}

// What KHβ assumed of the pinion's shaft and the flank line, or that it was given.
QString FaceLoadText(const TStrengthResult& s, QChar sep)
{
    if (!std::isfinite(s.Kprime))
        return QStringLiteral("KHbeta задан");
    const TCells n(sep);
    const TFaceLoadChoice& f = s.face;
    QString text = QStringLiteral("схема ") + QLatin1StringView(ArrangementWord(f.arrangement)) + QStringLiteral(", ")
        + ShaftName(f.stiff) + QStringLiteral(" вал");
    if (f.offset > 0.0)
        text += QStringLiteral(", s = ") + n.General(f.offset) + QStringLiteral(" мм, l = ") + n.General(*f.span)
            + QStringLiteral(" мм, dsh = ") + n.General(*f.shaftDiameter) + QStringLiteral(" мм, K' = ")
            + n.General(s.Kprime);
    else
        text += QStringLiteral(", s = 0");
    return text;
}

// The flank line's modification KHβ took.
QString FlankLineText(const TStrengthResult& s, QChar sep)
{
    if (!std::isfinite(s.Kprime))
        return QStringLiteral("KHbeta задан");
    const TCells n(sep);
    const TFlankCorrection c = s.face.correction;
    QString text = FlankCorrectionName(c);
    if (c != TFlankCorrection::None)
        text += QStringLiteral(" (B1 = ") + n.General(s.B1) + QStringLiteral(", B2 = ") + n.General(s.B2) + u')';
    return text;
}

// The widths of the gears' materials in a table (none in a refused one).
TMaterialWidths MaterialWidths(const TStrengthResult& s)
{
    if (!s.Evaluated())
        return {};
    return { MaterialWidth(s.gear[0].material), MaterialWidth(s.gear[1].material) };
}

// The column widths of a table from its texts alone: the widest quantity, and the headings, the
// materials and the statuses of each gear.
TColumnWidths ExpectedWidths(const TStrengthResult& s, const TMaterialWidths& materials)
{
    constexpr qsizetype HeadingWidth = 8; // "Величина", "Колесо 1", "Колесо 2"
    if (!s.Evaluated())
        return { std::max(HeadingWidth, RefusedQuantity.width), HeadingWidth, HeadingWidth };
    TColumnWidths w { QuantityWidth, HeadingWidth, HeadingWidth };
    for (std::size_t g = 0; g < 2; ++g)
        w[g + 1] = std::max({ w[g + 1], materials[g], StatusCell(s.gear[g].status).width,
            HardnessText(s.gear[g].material, u'.').size() });
    return w;
}

} // namespace

QStringList StrengthTableHeadings()
{
    return { QStringLiteral("Величина"), QStringLiteral("Колесо 1"), QStringLiteral("Колесо 2"),
        QStringLiteral("Оценка") };
}

QString TreatmentName(TTreatment t)
{
    switch (t) {
    case TTreatment::CaseHardened:
        return QStringLiteral("цементация");
    case TTreatment::ThroughHardened:
        return QStringLiteral("улучшение");
    case TTreatment::Nitrided:
        return QStringLiteral("азотирование");
    case TTreatment::Normalized:
        break;
    }
    return QStringLiteral("нормализация");
}

QString ShaftName(bool stiff) { return stiff ? QStringLiteral("жесткий") : QStringLiteral("мягкий"); }

QString FlankCorrectionName(TFlankCorrection correction)
{
    static constexpr const char* Names[FlankCorrectionCount] = { "без модификации", "коррекция наклона",
        "коррекция наклона и бочкообразность", "бочкообразность", "фланкирование концов" };
    return QString::fromUtf8(Names[int(correction)]);
}

std::optional<TTreatment> TreatmentOfName(const QString& name)
{
    for (std::size_t i = 0; i < TreatmentCount; ++i)
        if (name == TreatmentName(TTreatment(i)))
            return TTreatment(i);
    return ParseTreatment(name.toStdString());
}

QList<TStrengthRow> StrengthRows(const TStrengthResult& s, double shMin, double sfMin, QChar sep, bool window)
{
    TRowList rows(sep, window);
    ComposeStrengthRows(rows, s, shMin, sfMin);
    return rows.Take();
}

void AppendStrengthTable(TReportText& out, const TStrengthResult& s, double shMin, double sfMin, QChar sep)
{
    static const QByteArray title = Title(StrengthTableTitle).toUtf8();
    TAppendGuard guard(out);
    const TReportText::TMark mark = out.Mark();
    const TMaterialWidths materials = MaterialWidths(s);
    const auto write = [&](const TColumnWidths& widths) {
        out.AppendUtf8Line(title);
        TTextLines lines(out, sep, widths, materials);
        ComposeStrengthRows(lines, s, shMin, sfMin);
        return lines.Finish();
    };
    // The widths are known before the numbers but for a number wider than the texts of its
    // column; then the lines go again at the widths measured, which do not depend on the layout.
    const TColumnWidths first = ExpectedWidths(s, materials);
    const TColumnWidths measured = write(first);
    if (measured != first) {
        out.Rewind(mark);
        write(measured);
    }
    guard.Done();
}
