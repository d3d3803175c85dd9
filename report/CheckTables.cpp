#include "CheckTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QVarLengthArray>

#include "Format.h"
#include "Quantities.h"

namespace {

constexpr int Precision = 15;
constexpr int LengthDecimals = QuantityDecimals::Length;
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
    QString General(long double v) const { return GeneralNumber(v, sep_); }
    // With `decimals` of the fixed format, or in the general one (QuantityDecimals::General).
    QString Number(long double v, int decimals) const
    {
        return decimals == QuantityDecimals::General ? General(v) : Fixed(v, decimals);
    }

private:
    QChar sep_;
};

} // namespace

QString GeneralNumber(long double v, QChar sep)
{
    return std::isfinite(v) ? FormatGeneral(v, CoefPrecision, ExpDigits, sep) : NoValue;
}

namespace {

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

// A cell's text in UTF-8 with its width in characters (UTF-16 units, as a QString counts them).
struct TUtf8Cell {
    std::string_view utf8;
    qsizetype width = 0;
};

qsizetype CellWidth(const QString& text) { return text.size(); }
qsizetype CellWidth(const TUtf8Cell& cell) { return cell.width; }
qsizetype CellBytes(const QString& text) { return text.size(); }
qsizetype CellBytes(const TUtf8Cell& cell) { return qsizetype(cell.utf8.size()); }
bool CellEmpty(const QString& text) { return text.isEmpty(); }
bool CellEmpty(const TUtf8Cell& cell) { return cell.utf8.empty(); }

// The lines of `count` rows of `columns` cells (`cell(r, c)` each), each column padded to its
// widest cell, with a leading blank as the report's lines have; trailing blanks dropped. `line`
// takes each line in pieces: Begin (with room for `room` units, the leading blank written),
// Blanks, Append (a cell) and End.
template <class Cell, class Line> void AlignCells(qsizetype count, qsizetype columns, Cell cell, Line& line)
{
    QVarLengthArray<qsizetype, 8> width(columns, 0);
    qsizetype mostBytes = 0; // of a row's cells
    for (qsizetype r = 0; r < count; ++r) {
        qsizetype bytes = 0;
        for (qsizetype c = 0; c < columns; ++c) {
            const auto& text = cell(r, c);
            width[c] = std::max(width[c], CellWidth(text));
            bytes += CellBytes(text);
        }
        mostBytes = std::max(mostBytes, bytes);
    }
    // The leading blank, the gaps and the padding, and the cells.
    qsizetype room = 1 + mostBytes;
    for (const qsizetype w : width)
        room += w + Gap.size();
    for (qsizetype r = 0; r < count; ++r) {
        // Blanks after the last cell with text are dropped, so it is not padded.
        qsizetype last = columns - 1;
        while (last >= 0 && CellEmpty(cell(r, last)))
            --last;
        line.Begin(room);
        for (qsizetype c = 0; c <= last; ++c) {
            const auto& text = cell(r, c);
            if (c)
                line.Blanks(Gap.size());
            line.Append(text);
            if (c < last)
                line.Blanks(width[c] - CellWidth(text));
        }
        line.End();
    }
}

// Lines of QString cells as QStrings.
class TStringLines {
public:
    void Begin(qsizetype room)
    {
        line_ = QString();
        line_.reserve(room);
        line_ += u' ';
    }
    void Blanks(qsizetype n) { line_.resize(line_.size() + n, u' '); }
    void Append(const QString& text) { line_ += text; }
    // A cell's own trailing blanks go too, as every trailing blank of the line.
    void End()
    {
        qsizetype n = line_.size();
        while (n > 0 && line_.at(n - 1) == u' ')
            --n;
        line_.truncate(n);
        lines_.append(std::move(line_));
    }
    QStringList Take() { return std::move(lines_); }

private:
    QString line_;
    QStringList lines_;
};

constexpr qsizetype BlankRun = 32;
constexpr std::array<char, BlankRun> RunOfBlanks = [] {
    std::array<char, BlankRun> b {};
    b.fill(' ');
    return b;
}();

// Lines of UTF-8 cells written into a report's room.
class TReportLines {
public:
    explicit TReportLines(TReportText& out)
        : out_(out)
    {
    }
    void Begin(qsizetype room)
    {
        start_ = at_ = out_.PlaceFor(room + BlankRun);
        *at_++ = ' ';
    }
    // A short run in one store of BlankRun blanks: the room has that many more.
    void Blanks(qsizetype n)
    {
        if (n <= BlankRun)
            std::memcpy(at_, RunOfBlanks.data(), BlankRun);
        else
            std::memset(at_, ' ', std::size_t(n));
        at_ += n;
    }
    void Append(const TUtf8Cell& cell)
    {
        std::memcpy(at_, cell.utf8.data(), cell.utf8.size());
        at_ += cell.utf8.size();
    }
    // As TStringLines's.
    void End()
    {
        while (at_ > start_ && at_[-1] == ' ')
            --at_;
        out_.EndAt(at_);
        out_.EndLine();
    }

private:
    TReportText& out_;
    char* start_ = nullptr;
    char* at_ = nullptr;
};

// The lines of QString cells.
template <class Cell> QStringList AlignedCells(qsizetype count, qsizetype columns, Cell cell)
{
    TStringLines lines;
    AlignCells(count, columns, cell, lines);
    return lines.Take();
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

QString Utf8Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// A quantity's words and unit, as the text table writes them (in Latin letters) or the window
// (the symbols as engineers write them).
template <class R> QString LabelText(const TQuantity<R>& q, bool window)
{
    const std::string_view words = window && !q.window.empty() ? q.window : q.label;
    const std::string_view unit = window && !q.windowUnit.empty() ? q.windowUnit : q.unit;
    return unit.empty() ? Utf8Text(words) : Utf8Text(words) + QStringLiteral(", ") + Utf8Text(unit);
}

// The rows of AccuracyQuantities with a value of each gear: the span limits where the allowances
// are known, then the flank tolerances.
QList<TGearDataRow> AccuracyRows(const TAccuracyResult& a, const TCells& n)
{
    QList<TGearDataRow> rows;
    for (const TQuantity<TAccuracyResult>& q : AccuracyQuantities) {
        if (q.label.empty() || q.kind != TQuantityKind::Number)
            continue;
        const double v1 = q.value(a, 0), v2 = q.value(a, 1);
        if (q.whenKnown && !std::isfinite(v1) && !std::isfinite(v2))
            continue;
        rows.append({ LabelText(q, false), n.Number(v1, q.decimals), n.Number(v2, q.decimals) });
    }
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
        rows.append({ LabelText(QuantityOfKind(AccuracyQuantities, TQuantityKind::Grade), false),
            QString::number(a->grade), {}, true });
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

using TStrengthQuantity = TQuantity<TStrengthResult>;

// Between a material's name and its treatment.
constexpr std::string_view MaterialSeparator = ", ";

// The label of a row of StrengthQuantities, made once.
const QString& StrengthLabel(const TStrengthQuantity& q, bool window)
{
    constexpr std::size_t Count = std::size(StrengthQuantities);
    static const std::array<std::array<QString, 2>, Count> labels = [] {
        std::array<std::array<QString, 2>, Count> l;
        for (std::size_t i = 0; i < Count; ++i)
            l[i] = { LabelText(StrengthQuantities[i], false), LabelText(StrengthQuantities[i], true) };
        return l;
    }();
    return labels[std::size_t(&q - StrengthQuantities)][window];
}

QString MaterialText(const TGearMaterial& m, bool window = false);
QString HardnessText(const TGearMaterial& m, QChar sep);
QString FaceLoadText(const TStrengthResult& s, QChar sep);
QString FlankLineText(const TStrengthResult& s, QChar sep);

// The rows of the strength table, StrengthQuantities' rows with a label in their order, told to
// a sink: TRowList (the rows as texts, for the window) or TCellRows (the text table's cells).
template <class Sink> void ComposeStrengthRows(Sink& sink, const TStrengthResult& s, double shMin, double sfMin)
{
    if (!s.Evaluated()) {
        sink.Refused(
            QuantityOfKind(StrengthQuantities, TQuantityKind::Reason), QString::fromStdString(s.reason));
        return;
    }
    const auto& g = s.gear;
    // A safety factor against its minimum; outside the method's range a warning.
    const bool within = WithinMethodRange(s);
    for (const TStrengthQuantity& q : StrengthQuantities) {
        if (q.label.empty())
            continue;
        switch (q.kind) {
        case TQuantityKind::Number: {
            const double v1 = q.value(s, 0), v2 = q.value(s, 1);
            q.perGear ? sink.Numbers(q, v1, v2) : sink.Common(q, v1);
            if (q.minimum == TSafetyMinimum::None)
                break;
            const double minimum = q.minimum == TSafetyMinimum::SH ? shMin : sfMin;
            const bool ok = v1 >= minimum && v2 >= minimum;
            sink.Against(!within ? TCheckStatus::Warning
                    : ok         ? TCheckStatus::Ok
                                 : TCheckStatus::Error,
                q, minimum);
            break;
        }
        case TQuantityKind::Material:
            sink.Materials(q, g[0].material, g[1].material);
            break;
        case TQuantityKind::Hardness:
            sink.Texts(q, HardnessText(g[0].material, sink.Sep()), HardnessText(g[1].material, sink.Sep()));
            break;
        case TQuantityKind::FaceLoad:
            sink.Note(q, FaceLoadText(s, sink.Sep()));
            break;
        case TQuantityKind::FlankLine:
            sink.Note(q, FlankLineText(s, sink.Sep()));
            break;
        case TQuantityKind::Status:
            sink.Verdict(q, g[0].status, g[1].status, std::max(g[0].status, g[1].status));
            break;
        case TQuantityKind::Notes: {
            const std::span<const TStrengthNote> notes = StrengthNotes();
            for (std::size_t i = 0; i < notes.size(); ++i)
                if (s.notes >> i & 1u)
                    sink.Note(q, notes[i]);
            break;
        }
        default: // the reason: a refused table's only row; the quality: in the material's
            break;
        }
    }
}

// The rows as the window or the text table shows them.
class TRowList {
public:
    TRowList(QChar sep, bool window)
        : n_(sep)
        , sep_(sep)
        , window_(window)
    {
        rows_.reserve(qsizetype(std::size(StrengthQuantities)));
    }
    void Refused(const TStrengthQuantity& q, const QString& reason)
    {
        rows_.append({ Label(q), NoValue, NoValue, false,
            StatusWord(TCheckStatus::Error) + QStringLiteral(": ") + reason, TCheckStatus::Error });
    }
    void Materials(const TStrengthQuantity& q, const TGearMaterial& gear1, const TGearMaterial& gear2)
    {
        rows_.append({ Label(q), MaterialText(gear1, window_), MaterialText(gear2, window_), false, {}, {} });
    }
    void Numbers(const TStrengthQuantity& q, double gear1, double gear2)
    {
        rows_.append({ Label(q), n_.Fixed(gear1, q.decimals), n_.Fixed(gear2, q.decimals), false, {}, {} });
    }
    void Texts(const TStrengthQuantity& q, const QString& gear1, const QString& gear2)
    {
        rows_.append({ Label(q), gear1, gear2, false, {}, {} });
    }
    // A text of the pair in the last column, without a status.
    void Note(const TStrengthQuantity& q, const QString& text)
    {
        rows_.append({ Label(q), {}, {}, false, text, {} });
    }
    QChar Sep() const { return sep_; }
    void Common(const TStrengthQuantity& q, double v)
    {
        rows_.append({ Label(q), n_.Fixed(v, q.decimals), {}, true, {}, {} });
    }
    // The assessment of the row before: "норма (SHmin = 1)", in the window "норма (SH min = 1)".
    void Against(TCheckStatus status, const TStrengthQuantity& q, double minimum)
    {
        TStrengthRow& row = rows_.last();
        row.status = status;
        row.assessment = StatusWord(status) + QStringLiteral(" (") + Utf8Text(q.key)
            + (window_ ? QStringLiteral(" min = ") : QStringLiteral("min = ")) + n_.General(minimum) + u')';
    }
    void Verdict(const TStrengthQuantity& q, TCheckStatus gear1, TCheckStatus gear2, TCheckStatus overall)
    {
        rows_.append({ Label(q), StatusWord(gear1), StatusWord(gear2), false, StatusWord(overall), overall, q.kind });
    }
    void Note(const TStrengthQuantity& q, const TStrengthNote& note)
    {
        rows_.append({ Label(q), {}, {}, true, QString::fromUtf8(note.text), TCheckStatus::Warning });
    }
    QList<TStrengthRow> Take() { return std::move(rows_); }

private:
    const QString& Label(const TStrengthQuantity& q) const { return StrengthLabel(q, window_); }

    TCells n_;
    QChar sep_;
    bool window_; // the window's spelling of the symbols and the treatments
    QList<TStrengthRow> rows_;
};

// UTF-16 units of UTF-8 bytes, as QString::fromUtf8 makes them of valid UTF-8.
qsizetype Utf16Units(std::string_view utf8)
{
    qsizetype width = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        width += (byte & 0xC0) != 0x80; // a character's first byte
        width += byte >= 0xF0; // four bytes: two UTF-16 units
    }
    return width;
}

// A text's UTF-8 with its width in characters, made once.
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

const TCellText& StrengthLabelCell(const TStrengthQuantity& q)
{
    constexpr std::size_t Count = std::size(StrengthQuantities);
    static const std::array<TCellText, Count> labels = [] {
        std::array<TCellText, Count> l;
        for (std::size_t i = 0; i < Count; ++i)
            l[i] = CellText(StrengthLabel(StrengthQuantities[i], false));
        return l;
    }();
    return labels[std::size_t(&q - StrengthQuantities)];
}

constexpr qsizetype StrengthColumns = 4; // quantity, gear 1, gear 2, assessment

// A cell of TCellRows: its bytes in the rows' buffer from `from`, or a text made once (`kept`).
struct TCellSpan {
    const char* kept = nullptr;
    qsizetype from = 0, size = 0, width = 0;
};
constexpr std::array<TCellSpan, StrengthColumns> EmptyRow {};

// The rows as the text table's cells, in UTF-8, after the headings: the cells' bytes one after
// another in one buffer, each cell its place in it and its width, for AlignCells.
class TCellRows {
public:
    explicit TCellRows(QChar sep)
        : sep_(sep)
        , asciiSep_(sep.unicode() < 0x80)
    {
        static const std::array<TCellText, StrengthColumns> headings = [] {
            const QStringList h = StrengthTableHeadings();
            return std::array<TCellText, StrengthColumns> { CellText(h[0]), CellText(h[1]), CellText(h[2]),
                CellText(h[3]) };
        }();
        bytes_.resize(bytes_.capacity());
        rows_.append(EmptyRow);
        for (qsizetype c = 0; c < StrengthColumns; ++c)
            Put(c, headings[std::size_t(c)]);
    }
    void Refused(const TStrengthQuantity& q, const QString& reason)
    {
        Row(q);
        Put(1, QString(NoValue));
        Put(2, QString(NoValue));
        Put(3, StatusWord(TCheckStatus::Error) + QStringLiteral(": ") + reason);
    }
    void Materials(const TStrengthQuantity& q, const TGearMaterial& gear1, const TGearMaterial& gear2)
    {
        Row(q);
        Material(1, gear1);
        Material(2, gear2);
    }
    void Numbers(const TStrengthQuantity& q, double gear1, double gear2)
    {
        Row(q);
        Number(1, gear1, q.decimals);
        Number(2, gear2, q.decimals);
    }
    void Texts(const TStrengthQuantity& q, const QString& gear1, const QString& gear2)
    {
        Row(q);
        Put(1, gear1);
        Put(2, gear2);
    }
    void Note(const TStrengthQuantity& q, const QString& text)
    {
        Row(q);
        Put(3, text);
    }
    QChar Sep() const { return sep_; }
    void Common(const TStrengthQuantity& q, double v)
    {
        Row(q);
        Number(1, v, q.decimals);
    }
    // As TRowList's, in the last row's last cell.
    void Against(TCheckStatus status, const TStrengthQuantity& q, double minimum)
    {
        const TCellText& word = StatusCell(status);
        char* const from = PlaceFor(word.utf8.size() + qsizetype(q.key.size()) + MaxNumberBytes + 16);
        char* at = Copy(from, { word.utf8.constData(), std::size_t(word.utf8.size()) });
        at = Copy(at, " (");
        at = Copy(at, q.key);
        at = Copy(at, "min = ");
        at = std::isfinite(minimum) ? WriteGeneralUtf8(at, minimum, CoefPrecision, ExpDigits, sep_)
                                    : PutUtf8(at, NoValue);
        at = Copy(at, ")");
        Done(3, from, at);
    }
    void Verdict(const TStrengthQuantity& q, TCheckStatus gear1, TCheckStatus gear2, TCheckStatus overall)
    {
        Row(q);
        Put(1, StatusCell(gear1));
        Put(2, StatusCell(gear2));
        Put(3, StatusCell(overall));
    }
    void Note(const TStrengthQuantity& q, const TStrengthNote& note)
    {
        Row(q);
        Put(3, std::string_view(note.text));
    }

    qsizetype Count() const { return qsizetype(rows_.size()); }
    TUtf8Cell Cell(qsizetype r, qsizetype c) const
    {
        const TSpan& s = rows_[r][std::size_t(c)];
        return { { s.kept ? s.kept : bytes_.constData() + s.from, std::size_t(s.size) }, s.width };
    }

private:
    using TSpan = TCellSpan;

    static char* Copy(char* at, std::string_view utf8)
    {
        std::memcpy(at, utf8.data(), utf8.size());
        return at + utf8.size();
    }
    // Room for `bytes` more at the end of what the cells hold.
    char* PlaceFor(qsizetype bytes)
    {
        if (bytes_.size() < used_ + bytes)
            bytes_.resize(std::max(2 * bytes_.size(), used_ + bytes + 2048));
        return bytes_.data() + used_;
    }
    // The cell `column` of the last row holds what was written from `from` to `end`.
    void Done(qsizetype column, const char* from, const char* end, qsizetype width = -1)
    {
        const qsizetype size = end - from;
        if (width < 0)
            width = asciiSep_ ? size : Utf16Units({ from, std::size_t(size) });
        rows_.back()[std::size_t(column)] = { nullptr, used_, size, width };
        used_ += size;
    }
    void Put(qsizetype column, const TCellText& text)
    {
        rows_.back()[std::size_t(column)] = { text.utf8.constData(), 0, text.utf8.size(), text.width };
    }
    void Put(qsizetype column, const QString& text)
    {
        char* const from = PlaceFor(3 * text.size());
        Done(column, from, PutUtf8(from, text), text.size());
    }
    void Put(qsizetype column, std::string_view utf8)
    {
        char* const from = PlaceFor(qsizetype(utf8.size()));
        Done(column, from, Copy(from, utf8), Utf16Units(utf8));
    }
    void Row(const TStrengthQuantity& q)
    {
        rows_.append(EmptyRow);
        Put(0, StrengthLabelCell(q));
    }
    // As MaterialText spells it in the text table: the name the material table's (UTF-8), the
    // treatment's and the quality's words ASCII.
    void Material(qsizetype column, const TGearMaterial& m)
    {
        const std::string_view treatment = TreatmentWord(m.treatment);
        char* const from
            = PlaceFor(qsizetype(m.name.size() + 2 * MaterialSeparator.size() + treatment.size() + 8));
        char* at = from;
        if (!m.name.empty())
            at = Copy(Copy(at, m.name), MaterialSeparator);
        at = Copy(at, treatment);
        if (m.quality)
            at = Copy(Copy(at, MaterialSeparator), QualityWord(*m.quality));
        Done(column, from, at, Utf16Units({ from, std::size_t(at - from) }));
    }
    void Number(qsizetype column, double v, int decimals)
    {
        if (!std::isfinite(v))
            return Put(column, QString(NoValue));
        char* const from = PlaceFor(MaxNumberBytes);
        Done(column, from, WriteFixedUtf8(from, v, Precision, decimals, sep_));
    }

    const QChar sep_;
    const bool asciiSep_; // one byte a character in a number
    QVarLengthArray<char, 4096> bytes_; // the cells' text
    qsizetype used_ = 0;
    QVarLengthArray<std::array<TSpan, StrengthColumns>, 64> rows_;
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

// The text table's cells aligned under its title.
void AppendStrengthTable(TReportText& out, const TStrengthResult& s, double shMin, double sfMin, QChar sep)
{
    static const QByteArray title = Title(StrengthTableTitle).toUtf8();
    TCellRows rows(sep);
    ComposeStrengthRows(rows, s, shMin, sfMin);
    TAppendGuard guard(out);
    out.AppendUtf8Line(title);
    TReportLines lines(out);
    AlignCells(
        rows.Count(), StrengthColumns, [&](qsizetype r, qsizetype c) { return rows.Cell(r, c); }, lines);
    guard.Done();
}
