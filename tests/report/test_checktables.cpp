#include <cmath>
#include <limits>
#include <ostream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "../engine/CalculatedPair.h"
#include "CheckTables.h"
#include "ReportFile.h"
#include "ReportJson.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

QStringList Utf8Lines(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l += QString::fromUtf8(s);
    return l;
}

// The values are those of the engine's checks, which agree with an independent
// evaluation of the formulas (see the engine's tests).
const QStringList PublishedChecks = Utf8Lines({
    "------------------Проверка зацепления------------------",
    " Величина                                            Значение                Предел                    "
    "             Оценка",
    " Коэффициент смещения x1 (подрезание)                0.6                     не менее 0.2981           "
    "             норма",
    " Коэффициент смещения x2 (подрезание)                0.36                    не менее -0.4038          "
    "             норма",
    " Толщина зуба на вершине sa1, мм                     1.264 (0.421·m)         не менее 1.200 (0.4·m)    "
    "             норма",
    " Толщина зуба на вершине sa2, мм                     2.213 (0.738·m)         не менее 1.200 (0.4·m)    "
    "             норма",
    " Коэффициент торцового перекрытия eps                1.202                   не менее 1.2              "
    "             норма",
    " Начало активного профиля dNf1, мм (интерференция)   34.794                  не менее dFf1 = 34.241    "
    "             норма",
    " Начало активного профиля dNf2, мм (интерференция)   70.627                  не менее dFf2 = 68.972    "
    "             норма",
    " Радиальный зазор у вершины c1, мм                   0.750                   не менее 0.750 (0.25·m)   "
    "             норма",
    " Радиальный зазор у вершины c2, мм                   0.750                   не менее 0.750 (0.25·m)   "
    "             норма",
    " Номинальный боковой зазор jt (по нормали jn), мм    0.00003 (0.00003)       0; рабочий дают допуски толщины"
    " зуба   норма",
    " Длина общей нормали W1 по k1 = 3 зубьям, мм         23.876 (dW1 = 41.406)   dW1 от 34.241 до 44.840   "
    "             норма",
    " Длина общей нормали W2 по k2 = 4 зубьям, мм         32.745 (dW2 = 75.165)   dW2 от 68.972 до 79.400   "
    "             норма",
});

const QStringList PublishedGears = Utf8Lines({
    "------------------Параметры зубчатых колес------------------",
    " Параметр                               Колесо 1   Колесо 2",
    " Модуль m, мм                           3          3",
    " Число зубьев z                         12         24",
    " Угол профиля исходного контура         20°        20°",
    " Коэффициент смещения x                 0.6        0.36",
    " Делительный диаметр d, мм              36.000     72.000",
    " Диаметр вершин da, мм                  44.840     79.400",
    " Диаметр впадин df, мм                  32.100     66.660",
    " Основной диаметр db, мм                33.829     67.658",
    " Число зубьев в длине общей нормали k   3          4",
    " Длина общей нормали W, мм              23.876     32.745",
    " Межосевое расстояние aw, мм            56.4999",
});

} // namespace

TEST(CheckTables, PublishedPair)
{
    const QStringList lines = CheckTables(Calculated(Published));
    EXPECT_EQ(lines, PublishedChecks + PublishedGears);
}

TEST(CheckTables, DefaultPairGearData)
{
    const TMeshCalc c = Calculated(Default);
    const QList<TGearDataRow> rows = GearDataRows(c, DesignChecks(c));
    ASSERT_EQ(rows.size(), 11);
    const auto values = [&rows](int i) { return QStringList { rows[i].gear1, rows[i].gear2 }; };
    EXPECT_EQ(values(0), QStringList({ "8", "8" }));
    EXPECT_EQ(values(1), QStringList({ "16", "32" }));
    EXPECT_EQ(values(3), QStringList({ "0.198", "0.198" }));
    EXPECT_EQ(values(4), QStringList({ "128.000", "256.000" }));
    EXPECT_EQ(values(5), QStringList({ "146.832", "274.832" })); // 2·73.416, 2·137.416
    EXPECT_EQ(values(6), QStringList({ "111.168", "239.168" })); // 2·55.584, 2·119.584
    EXPECT_EQ(values(7), QStringList({ "120.281", "240.561" }));
    EXPECT_EQ(values(8), QStringList({ "3", "4" }));
    EXPECT_TRUE(rows[10].common);
    EXPECT_EQ(rows[10].gear1, QStringLiteral("195"));
    for (const TCheckRow& row : CheckRows(DesignChecks(c)))
        EXPECT_EQ(row.status, TCheckStatus::Ok) << row.quantity.toStdString();
}

TEST(CheckTables, StatusWordsOfBrokenPairs)
{
    const TMeshCalc undercut = Calculated(Undercut10);
    const QList<TCheckRow> rows = CheckRows(DesignChecks(undercut));
    EXPECT_EQ(rows[0].value, QStringLiteral("0"));
    EXPECT_EQ(rows[0].limit, QStringLiteral("не менее 0.4151; подрезание затрагивает активный профиль"));
    EXPECT_EQ(rows[0].status, TCheckStatus::Error);
    EXPECT_EQ(rows[1].status, TCheckStatus::Ok);
    // The wheel's tip reaches past the pinion's base circle.
    EXPECT_TRUE(rows[5].value.endsWith(QStringLiteral(" (ниже основной окружности)"))) << rows[5].value;
    EXPECT_EQ(rows[5].status, TCheckStatus::Error);
    // The contact ratio of that path is not judged.
    EXPECT_EQ(rows[4].limit, QStringLiteral("не оценивается: интерференция колеса 1"));
    EXPECT_EQ(rows[4].status, TCheckStatus::Warning);

    const QStringList lines = CheckTableLines(rows);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("   ошибка"))) << lines[2];
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("   норма"))) << lines[3];

    const TMeshCalc thin = Calculated({ 56.4999, 2, 3, std::pair { 12, 24 }, 0.7 });
    const QStringList thinLines = CheckTableLines(CheckRows(DesignChecks(thin)));
    EXPECT_TRUE(thinLines[4].startsWith(QStringLiteral(" Толщина зуба на вершине sa1, мм")));
    EXPECT_TRUE(thinLines[4].endsWith(QStringLiteral("   предупреждение"))) << thinLines[4];
    EXPECT_TRUE(thinLines[6].contains(QStringLiteral(" 1.188 "))) << thinLines[6];
    EXPECT_TRUE(thinLines[6].endsWith(QStringLiteral("   предупреждение"))) << thinLines[6];
}

TEST(CheckTables, CheckThatCannotBeEvaluatedShowsItsReason)
{
    TMeshCalc c = Calculated(Published);
    c.z1 = 0;
    const QList<TCheckRow> rows = CheckRows(DesignChecks(c));
    EXPECT_EQ(rows[0].value, NoValue);
    EXPECT_EQ(rows[0].limit, NoValue);
    EXPECT_EQ(rows[0].reason, QStringLiteral("число зубьев z1 не больше нуля"));
    EXPECT_TRUE(rows[1].reason.isEmpty());
    const QStringList lines = CheckTableLines(rows);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("   ошибка: число зубьев z1 не больше нуля"))) << lines[2];
    EXPECT_TRUE(lines[12].endsWith(QStringLiteral("   ошибка: число зубьев z1 не больше нуля"))) << lines[12];
    // The span count is unknown, the rest of the gear's data is shown.
    const QList<TGearDataRow> data = GearDataRows(c, DesignChecks(c));
    EXPECT_EQ(data[8].gear1, NoValue);
    EXPECT_EQ(data[9].gear1, NoValue);
    EXPECT_EQ(data[8].gear2, QStringLiteral("4"));
    EXPECT_EQ(data[1].gear1, QStringLiteral("0"));
}

TEST(CheckTables, EmptyAndNonFiniteRecordsGiveDashes)
{
    const TMeshCalc zero {};
    QStringList lines;
    ASSERT_NO_THROW(lines = CheckTables(zero));
    for (const TCheckRow& row : CheckRows(DesignChecks(zero))) {
        EXPECT_EQ(row.status, TCheckStatus::Error);
        EXPECT_FALSE(row.reason.isEmpty());
    }
    TMeshCalc c = Calculated(Published);
    c.rg1 = std::numeric_limits<double>::quiet_NaN();
    c.rv2 = std::numeric_limits<double>::infinity();
    const QList<TGearDataRow> data = GearDataRows(c, DesignChecks(c));
    EXPECT_EQ(data[5].gear1, NoValue);
    EXPECT_EQ(data[6].gear2, NoValue);
    EXPECT_FALSE(CheckTables(c).join(u'\n').contains(QStringLiteral("nan"), Qt::CaseInsensitive));
}

TEST(CheckTables, ColumnsLineUp)
{
    for (const TPair& p : { Published, Default, Undercut10 }) {
        const QStringList lines = CheckTables(Calculated(p));
        const QStringList checks = lines.mid(1, 13);
        const qsizetype status = checks[0].indexOf(QStringLiteral("Оценка"));
        const qsizetype limit = checks[0].indexOf(QStringLiteral("Предел"));
        for (const QString& line : checks.mid(1)) {
            EXPECT_EQ(line.mid(status - 3, 3), QStringLiteral("   ")) << line.toStdString();
            EXPECT_NE(line[status], u' ') << line.toStdString();
            EXPECT_NE(line[limit], u' ') << line.toStdString();
        }
    }
}

TEST(CheckTables, CommaSeparator)
{
    const TMeshCalc c = Calculated(Published);
    const QStringList lines = CheckTables(c, u',');
    EXPECT_EQ(lines[PublishedChecks.size() + 5],
        QStringLiteral(" Коэффициент смещения x                 0,6        0,36"));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("1,264 (0,421·m)   "))) << lines[4];
    EXPECT_TRUE(lines[4].contains(QStringLiteral("не менее 1,200 (0,4·m)"))) << lines[4];
    // Every number uses the separator given.
    static const QRegularExpression pointNumber(QStringLiteral("[0-9]\\.[0-9]"));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(pointNumber)) << line.toStdString();
}

// The profile angle is the pair's tooth system's, written as any number of the table.
TEST(CheckTables, ProfileAngleIsTheToothSystems)
{
    const TToothSystem old(14.5L, 1.0L, 1.25L, 0.38L, 0.25L);
    TPairDescription pair;
    pair.toothSystem = &old;
    const TMeshCalc c = Calculated(Default);
    const QList<TGearDataRow> rows = GearDataRows(c, DesignChecks(c), u',', nullptr, pair);
    EXPECT_EQ(rows[2].quantity, QStringLiteral("Угол профиля исходного контура"));
    EXPECT_EQ(QStringList({ rows[2].gear1, rows[2].gear2 }), QStringList({ "14,5°", "14,5°" }));
}

TEST(CheckTables, LinesCanGoIntoTheReportFile)
{
    TMeshCalc broken = Calculated(Published);
    broken.z2 = -1;
    for (const TMeshCalc& c : { Calculated(Published), Calculated(Undercut10), broken, TMeshCalc {} })
        EXPECT_NO_THROW(EncodeReport(CheckTables(c).join(u'\n')));
}

TEST(CheckTables, VerdictCountsTheWorstFindings)
{
    const auto rows = [](int errors, int warnings) {
        QList<TCheckRow> r;
        for (int i = 0; i < errors; ++i)
            r.append({ QStringLiteral("q%1").arg(i), QStringLiteral("1"), QStringLiteral("не менее 2"), TCheckStatus::Error, {} });
        for (int i = 0; i < warnings; ++i)
            r.append({ QStringLiteral("w%1").arg(i), QStringLiteral("1"), QStringLiteral("2"), TCheckStatus::Warning, {} });
        r.append({ QStringLiteral("ok"), QStringLiteral("1"), QStringLiteral("1"), TCheckStatus::Ok, {} });
        return r;
    };
    const struct {
        int errors, warnings;
        const char* text;
    } cases[] = { { 0, 0, "Проверки: норма" }, { 1, 3, "Проверки: 1 ошибка" }, { 2, 0, "Проверки: 2 ошибки" },
        { 5, 0, "Проверки: 5 ошибок" }, { 11, 0, "Проверки: 11 ошибок" }, { 0, 1, "Проверки: 1 предупреждение" },
        { 0, 4, "Проверки: 4 предупреждения" }, { 0, 12, "Проверки: 12 предупреждений" } };
    for (const auto& c : cases) {
        const TCheckVerdict v = CheckVerdict(rows(c.errors, c.warnings));
        EXPECT_EQ(v.text, QString::fromUtf8(c.text));
        EXPECT_EQ(v.problems.size(), c.errors + c.warnings);
        EXPECT_EQ(v.worst, c.errors ? TCheckStatus::Error : c.warnings ? TCheckStatus::Warning : TCheckStatus::Ok);
    }
    // A check that could not be evaluated gives its reason.
    const TCheckVerdict broken
        = CheckVerdict({ { QStringLiteral("eps"), NoValue, NoValue, TCheckStatus::Error, QStringLiteral("rg2 NaN") } });
    EXPECT_EQ(broken.problems, QStringList { QStringLiteral("eps: rg2 NaN") });
}

namespace {

// The strength table's lines as the window's rows give them, aligned here as a QString table is:
// each column padded to its widest cell in characters, a leading blank, no blank after the last
// cell with text and no trailing blank.
QByteArray StrengthTableFromRows(const QList<TStrengthRow>& rows)
{
    QList<QStringList> cells { StrengthTableHeadings() };
    for (const TStrengthRow& row : rows)
        cells.append({ row.quantity, row.gear1, row.common ? QString() : row.gear2, row.assessment });
    QList<qsizetype> width(4, 0);
    for (const QStringList& r : cells)
        for (qsizetype c = 0; c < 4; ++c)
            width[c] = std::max(width[c], r[c].size());
    QByteArray out = (QStringLiteral("------------------") + StrengthTableTitle + QStringLiteral("------------------"))
                         .toUtf8()
        + '\n';
    for (const QStringList& r : cells) {
        qsizetype last = 3;
        while (last >= 0 && r[last].isEmpty())
            --last;
        QString line = QStringLiteral(" ");
        for (qsizetype c = 0; c <= last; ++c)
            line += (c ? QStringLiteral("   ") : QString()) + (c < last ? r[c].leftJustified(width[c]) : r[c]);
        while (line.endsWith(u' '))
            line.chop(1);
        out += line.toUtf8() + '\n';
    }
    return out;
}

} // namespace

// The tool's UTF-8 table is the window's rows aligned, byte for byte: materials with Latin and
// Cyrillic names and none, minimums that pass and fail, a decimal comma, a refused strength.
TEST(StrengthTable, Utf8LinesAreTheRowsAligned)
{
    struct TCase {
        TPair pair;
        const char* material1;
        const char* material2;
        double torque, width, sfMin;
    };
    const TCase cases[] = {
        { { 195, 2, 8, {}, {} }, "18CrNiMo7-6", "42CrMo4", 400, 60, 1.4 },
        { { 56.4999, 2, 3, std::pair { 12, 24 }, 0.6 }, "40Х", "C45", 150, 30, 1.4 },
        { { 120, 3, 2, {}, {} }, nullptr, "42CrMo4", 2000, 20, 2.5 }, // the safety factors fall short
        { { 120, 3, 2, {}, {} }, "18CrNiMo7-6", "42CrMo4", 100, 0, 1.4 }, // no face width: refused
    };
    for (const TCase& c : cases) {
        const TMeshCalc calc = Calculated(c.pair);
        TLoadInputs in;
        in.torque = c.torque;
        in.speed = 1500;
        in.width = c.width;
        in.sfMin = c.sfMin;
        if (c.material1)
            in.gear[0].material = c.material1;
        else
            in.gear[0] = { {}, 1500.0, 430.0, TTreatment::CaseHardened, {} };
        in.gear[1].material = c.material2;
        const TStrengthResult s = CalcStrength(calc, DesignChecks(calc), in);
        EXPECT_EQ(s.Evaluated(), c.width > 0);
        for (const QChar sep : { QChar(u'.'), QChar(u',') }) {
            TReportText text;
            text.AppendUtf8Line("before");
            AppendStrengthTable(text, s, in.shMin, in.sfMin, sep);
            const QByteArray want = "before\n" + StrengthTableFromRows(StrengthRows(s, in.shMin, in.sfMin, sep));
            EXPECT_EQ(QByteArray(text.Utf8().data(), text.Utf8().size()), want);
            EXPECT_EQ(text.LineCount(), want.count('\n'));
        }
    }
}

// A refusal's reason of any length takes the room it needs in the middle of its line, after a
// report that has used most of its own: the same bytes as the window's rows, the report before it
// kept.
TEST(StrengthTable, ALongReasonTakesItsRoomMidLine)
{
    for (const std::size_t length : { std::size_t(1), std::size_t(5000), std::size_t(100000) }) {
        TStrengthResult s;
        s.refusal = TStrengthRefusal::Checks;
        for (std::size_t i = 0; s.reason.size() < length; ++i)
            s.reason += i % 3 ? "x" : "ж "; // trailing blanks now and then, two-byte letters
        TReportText text;
        QByteArray before;
        for (int i = 0; i < 300; ++i) {
            const QByteArray line = "line " + QByteArray::number(i);
            text.AppendUtf8Line(line);
            before += line + '\n';
        }
        AppendStrengthTable(text, s, 1.0, 1.4, u'.');
        EXPECT_EQ(QByteArray(text.Utf8().data(), text.Utf8().size()),
            before + StrengthTableFromRows(StrengthRows(s, 1.0, 1.4, u'.')))
            << length;
        EXPECT_EQ(text.LineCount(), 300 + 3) << length;
    }
}

// The text table is laid out from its texts before its numbers are written: a number wider than
// the materials and the headings of its column (unnamed materials under a large torque), a
// material whose name is wider than any number, and a separator of two bytes still give the
// window's rows aligned.
TEST(StrengthTable, ColumnsWidenForTheirWidestCell)
{
    const TMeshCalc calc = Calculated({ 120, 3, 2, {}, {} });
    const TGearLoad unnamed { {}, 1500.0, 430.0, TTreatment::CaseHardened, {} };
    for (const double torque : { 5.0, 2e6, 3e8 }) {
        TLoadInputs in;
        in.torque = torque;
        in.speed = 1500;
        in.width = 20;
        in.gear[0] = unnamed;
        in.gear[1] = unnamed;
        if (torque < 1e7)
            in.gear[1].material = "20ХН3А";
        const TStrengthResult s = CalcStrength(calc, DesignChecks(calc), in);
        ASSERT_TRUE(s.Evaluated());
        for (const QChar sep : { QChar(u'.'), QChar(0x066B) }) {
            TReportText text;
            AppendStrengthTable(text, s, in.shMin, in.sfMin, sep);
            EXPECT_EQ(QByteArray(text.Utf8().data(), text.Utf8().size()),
                StrengthTableFromRows(StrengthRows(s, in.shMin, in.sfMin, sep)))
                << torque;
        }
    }
}

// The checks' table holds every check of TDesignChecks once, in the order of the text table.
TEST(DesignCheckTable, EveryCheckOnceInTheTextTablesOrder)
{
    TDesignChecks r;
    // Seven members: a new one does not compile here until it is listed.
    const auto& [undercut, tip, contact, interference, clearance, backlash, span] = r;
    const std::vector<const TCheck*> members { &undercut[0], &undercut[1], &tip[0], &tip[1], &contact,
        &interference[0], &interference[1], &clearance[0], &clearance[1], &backlash, &span[0], &span[1] };
    std::vector<const TCheck*> checks;
    std::vector<std::string> names;
    for (const TCheckSlot& s : CheckSlots) {
        checks.push_back(&s.Of(r));
        names.emplace_back(s.name.data());
    }
    EXPECT_EQ(checks, members);
    EXPECT_EQ(names,
        (std::vector<std::string> { "undercut_1", "undercut_2", "tip_thickness_1", "tip_thickness_2",
            "contact_ratio", "interference_1", "interference_2", "clearance_1", "clearance_2", "backlash",
            "span_1", "span_2" }));
}

// The rows come in the table's order and the JSON's members in the order of the keys, each of them
// showing its own check: every check here an error whose reason is its name.
TEST(DesignCheckTable, RowsAndJsonShowEachCheckInItsPlace)
{
    TDesignChecks r;
    for (const TCheckSlot& s : CheckSlots)
        const_cast<TCheck&>(s.Of(r)).reason = s.name.data();

    const QList<TCheckRow> rows = CheckRows(r);
    ASSERT_EQ(rows.size(), qsizetype(CheckSlotCount));
    QStringList quantities;
    for (qsizetype i = 0; const TCheckSlot& s : CheckSlots) {
        EXPECT_EQ(rows[i].reason, QString::fromLatin1(s.name.data()));
        quantities += rows[i++].quantity;
    }
    EXPECT_EQ(quantities.removeDuplicates(), 0) << "each row names its gear";
    EXPECT_EQ(CheckVerdict(rows).problems.size(), qsizetype(CheckSlotCount));

    const QByteArray json = ChecksJson(r).bytes;
    std::vector<std::string_view> keys;
    for (const TCheckEntry& e : DesignCheckTable)
        keys.push_back(e.key);
    std::ranges::sort(keys);
    qsizetype at = -1;
    for (const std::string_view key : keys) {
        const qsizetype next = json.indexOf('"' + QByteArray(key.data(), qsizetype(key.size())) + "\":");
        EXPECT_GT(next, at) << key;
        at = next;
    }
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(std::size_t(o.size()), std::size(DesignCheckTable));
    for (const TCheckSlot& s : CheckSlots) {
        const QJsonValue object = o[QLatin1StringView(s.entry->key.data(), qsizetype(s.entry->key.size()))];
        const QJsonValue check = s.entry->perGear ? object[qsizetype(s.gear)] : object;
        EXPECT_EQ(check["reason"].toString(), QString::fromLatin1(s.name.data())) << s.name.data();
        EXPECT_EQ(check["gear"].isUndefined(), !s.entry->perGear) << s.name.data();
    }
}
