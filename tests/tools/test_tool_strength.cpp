// gearmesh-report: a pair given by its data, the load capacity, the tolerances.
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QVariantList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Accuracy.h"
#include "DesignChecks.h"
#include "GivenPair.h"
#include "Quantities.h"
#include "ReportBlocks.h"
#include "ReportJson.h"
#include "ReportTool.h"
#include "Strength.h"
#include "ToolTestSupport.h"
#include "../engine/TestInputs.h"

namespace {

// CalcGivenPair reports to a view. This one drops whatever it is told, so the tests use only the
// return value and the record.
struct TNullView : TMeshView {
    void ShowMessage(const std::string&) override { }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc&) override { }
};

// The published pair by its data.
const QStringList GivenArgs { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36" };
// The same numbers as GivenArgs in the engine's form. The two must change together, because the
// tool's JSON is compared with the engine's without a tolerance.
const TGivenPair Given { 3.0, 12, 24, 0.6, 0.36 };

// A load that the published pair carries with the pinion's SH below 1.
const QStringList LoadArgs { "--torque", "100", "--speed", "1500", "--width", "30", "--material1", "18CrNiMo7-6",
    "--material2", "42CrMo4", "--allowance1", "-0.095,-0.145", "--allowance2", "-0.1,-0.16", "--aw-allowance",
    "0.02" };

// The engine's counterpart of LoadArgs: TestLoad gives the load and the materials, and the tooth
// thickness allowances are set here. A change of LoadArgs has to be repeated here, or the
// comparisons of the strength JSON fail.
TLoadInputs Load()
{
    TLoadInputs in = TestLoad();
    in.gear[0].allowances = TAllowances { -0.095, -0.145 };
    in.gear[1].allowances = TAllowances { -0.1, -0.16 };
    return in;
}

// The inputs of the tolerances that LoadArgs implies. The grade is left at its default, which the
// JSON is expected to show as 7, since LoadArgs names none.
TAccuracyInputs Accuracy()
{
    TAccuracyInputs a;
    a.width = 30.0;
    a.allowances = { TAllowances { -0.095, -0.145 }, TAllowances { -0.1, -0.16 } };
    a.awAllowance = 0.02;
    return a;
}

TMeshCalc GivenRecord()
{
    TMeshCalc c;
    TNullView view;
    // A false return means the pair was calculated. The checks need this record filled, so
    // DesignChecks and CalcStrength come after this call in the tests.
    EXPECT_FALSE(CalcGivenPair(c, Given, view));
    // The scale is no part of TGivenPair and is set by hand. The runs compared with this record
    // give no --koef, so 5 is the value expected of them.
    c.koef = 5.0;
    return c;
}

// Also requires a successful exit, so callers use it only where a result is due. Output that is
// not JSON gives an empty object, and the comparison that follows fails.
QJsonObject Json(const TToolResult& r)
{
    EXPECT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

// Index 0 is the pinion, 1 the wheel. A name that is absent reads as 0.0, so a renamed member
// fails its comparison instead of stopping the program.
double At(const QJsonObject& o, const char* name, int i) { return o[QLatin1StringView(name)].toArray()[i].toDouble(); }

// Drops the piece after the last line end, which is empty for complete output. Decoding as UTF-8
// comes first, because the expected blocks are QStrings with Cyrillic text.
QStringList Lines(const QByteArray& out)
{
    QStringList lines = QString::fromUtf8(out).split(u'\n');
    lines.removeLast();
    return lines;
}

} // namespace

// The record of the given pair is the engine's; the report's blocks are the window's, its
// header showing the centre distance and the ratio that follow from the shifts.
TEST(GivenPairTool, RecordAndReportAreTheEngines)
{
    const TMeshCalc expected = GivenRecord();
    const QJsonObject json = Json(RunReportTool(GivenArgs + QStringList { "--format", "json" }));
    EXPECT_EQ(json["record"].toObject(), RecordJson(expected));
    // jt is a number only when the backlash was worked out, so this shows that the checks ran and
    // did not just leave an empty entry.
    EXPECT_TRUE(json["checks"]["backlash"]["jt"].isDouble()) << "the checks run on the given pair";

    // The same pair typed with decimal commas, and --sep asks for commas in the output too. It
    // must give the record of the run with points, formatted differently.
    const TToolResult text = RunReportTool(
        { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0,6", "--x2", "0,36", "--sep", "," });
    ASSERT_EQ(text.exitCode, ExitOk) << text.err.toStdString();
    // The header shows aw and u although neither is given. The ratio is 24/12 = 2. The unshifted
    // distance is 3·(12 + 24)/2 = 54 mm, and the shifts raise it to 56.49987, a little less than
    // 54 + 3·(0.6 + 0.36) = 56.88.
    const QStringList header
        = HeaderBlock(QStringLiteral("Автор"), QStringLiteral("56,4998697203052"), QStringLiteral("3"), QStringLiteral("2"));
    EXPECT_EQ(Lines(text.out), header + ResultsBlock(expected, u','));
    // The x, d and W of the data table.
    const QString tables = QString::fromUtf8(RunReportTool(GivenArgs + QStringList { "--checks" }).out).simplified();
    // The table was simplified before the search, so column padding and line breaks count as
    // single blanks and the label is followed directly by its two values.
    EXPECT_TRUE(tables.contains(QStringLiteral("Коэффициент смещения x 0.6 0.36")));
    EXPECT_TRUE(tables.contains(QStringLiteral("Межосевое расстояние aw, мм 56.4999")));
}

TEST(GivenPairTool, ScaleRecalcAndDrawing)
{
    const TToolResult r = RunReportTool(GivenArgs + QStringList { "--recalc", "--koef", "4" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    EXPECT_EQ(lines.count(RecalcMarker()), 1);
    // The line is found by its distance from the end, so a line added after it in the recalculated
    // block moves this index. Its aw is the scaled one: 4·56.49987 = 225.9995, printed as 226.00.
    EXPECT_EQ(lines[lines.size() - 9].simplified(), QStringLiteral("koef=4.00 aw=226.00"));

    // The sheet's data table takes the class and the tolerances (the SVG breaks its texts at the blanks).
    QTemporaryDir dir;
    const std::string svg = dir.filePath(QStringLiteral("pair.svg")).toStdString();
    const TToolResult drawn = RunExecutable({ "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36",
        "--grade", "6", "--width", "30", "--drawing", svg });
    ASSERT_EQ(drawn.exitCode, ExitOk) << drawn.err.toStdString();
    QFile f(QString::fromStdString(svg));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(sheet.contains(QStringLiteral("1328-1:2013")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("Допуск радиального биения")));
}

// Every input that makes no sense: its message naming it, exit 1 (64 for the command line), no report.
TEST(StrengthTool, InputErrorsNameTheInput)
{
    // A complete and valid command line. Each case appends one input, and where the option is
    // there already the later value is the one judged: "--torque 0" is refused although LoadArgs
    // gives 100. --power is no repetition but a second way to give the load, hence its own
    // message.
    const QStringList strength = GivenArgs + QStringList { "--strength" } + LoadArgs;
    const struct {
        QStringList args;
        const char* message;
        // Most cases are refused values, so that is the default and only the command line errors
        // name their code.
        int exitCode = ExitRefused;
    } cases[] = {
        { strength + QStringList { "--torque", "0" }, "torque \"0\": вне области допустимых значений: от 0.001 до 100000000 Н·м" },
        { strength + QStringList { "--torque", "-5" }, "torque \"-5\": вне области" },
        { strength + QStringList { "--speed", "0" }, "speed \"0\": вне области допустимых значений: от 0.01 до 1000000 мин⁻¹" },
        { strength + QStringList { "--width", "-1" }, "width \"-1\": вне области" },
        { strength + QStringList { "--life", "0" }, "life \"0\": вне области" },
        { strength + QStringList { "--grade", "12" }, "grade \"12\": вне области допустимых значений: от 1 до 11" },
        { strength + QStringList { "--grade", "0" }, "grade \"0\": вне области" },
        { strength + QStringList { "--power", "5" }, "нагрузка задана дважды: torque и power вместе" },
        { strength + QStringList { "--material2", "бронза" }, "неизвестный материал колеса" },
        { strength + QStringList { "--treatment1", "hard" }, "treatment1 \"hard\": обработка должна быть" },
        { strength + QStringList { "--torque", "сто" }, "torque \"сто\": не число" },
        { strength + QStringList { "--grade", "7.5" }, "grade \"7.5\": не целое число" },
        { strength + QStringList { "--allowance1", "-0.1" }, "allowance1 \"-0.1\": нужны два числа" },
        { strength + QStringList { "--allowance2", "-0.2,-0.1" }, "allowance2 \"-0.2,-0.1\": верхнее отклонение меньше нижнего" },
        { strength + QStringList { "--aw-allowance", "-0.1" }, "aw-allowance \"-0.1\": вне области допустимых значений: от 0 до 100 мм" },
        { strength + QStringList { "--kv", "0.5" }, "kv \"0.5\": вне области допустимых значений: от 1 до 100" },
        { GivenArgs + QStringList { "--strength", "--speed", "100", "--width", "20" }, "не задана нагрузка: torque или power" },
        { GivenArgs + QStringList { "--grade", "7" }, "не задано: width (допуски ISO 1328-1 зависят от ширины венца)" },
        { GivenArgs + QStringList { "--aw", "56" }, "--aw does not go with --x1", ExitUsage },
        { GivenArgs + QStringList { "--u", "2" }, "--u does not go with --x1", ExitUsage },
        { QStringList { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0.6" }, "--x2 is required", ExitUsage },
        { QStringList { "--m", "3", "--z1", "12", "--z2", "24", "--x2", "0.6" }, "--x1 is required", ExitUsage },
        { QStringList { "--m", "3", "--z1", "12", "--x1", "0.6", "--x2", "0.6" }, "--z2 is required", ExitUsage },
        { GivenArgs + QStringList { "--torque", "100" }, "--torque goes with --strength", ExitUsage },
        // The designer's choices of the grade, the hardness and what KHβ assumes.
        { strength + QStringList { "--quality1", "MX" }, "quality1 \"MX\": нужно одно из: ML, MQ, ME" },
        { strength + QStringList { "--hardness2", "hard" }, "hardness2 \"hard\": нужно число" },
        { strength + QStringList { "--arrangement", "f" }, "arrangement \"f\": нужно одно из: a, b, c, d, e" },
        { strength + QStringList { "--flank-correction", "lead" }, "flank-correction \"lead\": нужно одно из" },
        { strength + QStringList { "--pinion-offset", "10", "--shaft-diameter", "40" }, MsgBearingSpan },
        { strength + QStringList { "--pinion-offset", "35", "--bearing-span", "100", "--shaft-diameter", "40" },
            MsgOffsetRatio },
        { strength + QStringList { "--material2", "40Х", "--quality2", "ML" }, MsgQualityRow },
        { GivenArgs + QStringList { "--quality2", "ME" }, "--quality2 goes with --strength", ExitUsage },
        { GivenArgs + QStringList { "--arrangement", "b" }, "--arrangement goes with --strength", ExitUsage },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const TToolResult r = RunReportTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, QByteArray());
        // The two kinds of error differ in form: a command line error starts with the program's
        // name, a refused input directly with its message. The comparison is by prefix, so a case
        // may stop before the limits.
        const QByteArray prefix = c.exitCode == ExitUsage ? "gearmesh-report: " : "";
        EXPECT_TRUE(r.err.startsWith(prefix + QByteArray(c.message))) << r.err.left(200).toStdString();
    }
}

// The table after the report, which stays as it was; the JSON's members are the engine's values.
TEST(StrengthTool, TableAndJsonAreTheEngines)
{
    // The same pair without and with the load. Only the part before the title of the checks is
    // compared, since the allowances in LoadArgs change the backlash row that follows it.
    const TToolResult plain = RunReportTool(GivenArgs + QStringList { "--checks" });
    const TToolResult with = RunReportTool(GivenArgs + QStringList { "--checks", "--strength" } + LoadArgs);
    ASSERT_EQ(with.exitCode, ExitOk) << with.err.toStdString();
    ASSERT_TRUE(with.out.startsWith(plain.out.left(plain.out.indexOf("Проверка зацепления"))));
    const QStringList lines = Lines(with.out);
    // The title must be found, and not as the first line, so 0 fails as well as -1.
    const qsizetype title = lines.indexOf(QStringLiteral("------------------Прочность (ISO 6336, метод B)------------------"));
    ASSERT_GT(title, 0);
    EXPECT_EQ(lines[title + 1].simplified(), QStringLiteral("Величина Колесо 1 Колесо 2 Оценка"));
    // The report closes with the verdict for each gear and for the pair. It is an error here
    // because of the load, as the geometry passes its checks.
    EXPECT_EQ(lines.last().simplified(), QStringLiteral("Прочность ошибка ошибка ошибка"));

    const TMeshCalc calc = GivenRecord();
    const TDesignChecks checks = DesignChecks(calc);
    const TStrengthResult s = CalcStrength(calc, checks, Load());
    // Without this the comparison below could succeed on two results that were both not
    // calculated.
    ASSERT_TRUE(s.Evaluated());
    const QJsonObject json = Json(RunReportTool(GivenArgs + QStringList { "--strength", "--format", "json" } + LoadArgs));
    const QJsonObject js = json["strength"].toObject();
    // Both sides go through StrengthJson's layout, so this proves that the tool passes its options
    // on correctly, not that the strength formulas are right.
    EXPECT_EQ(js, StrengthJson(s));
    // The values of the pair and of the gears, the status, the notes, what KHβ assumed, the grades
    // and the hardness.
    EXPECT_EQ(js.keys().size(), 53);
    EXPECT_EQ(js["status"].toArray().toVariantList(), (QVariantList { "error", "error" }));
    // The error is a rated one: the factors exist and one is below 1. A pair that cannot be rated
    // at all also gives "error", but with null factors, as PairWithFailedChecks shows.
    EXPECT_LT(s.gear[1].SH, 1.0);

    // The span limits and the backlash range from the allowances, by their definitions.
    const QJsonObject ja = json["accuracy"].toObject();
    EXPECT_EQ(ja, AccuracyJson(CalcAccuracy(calc, checks, Accuracy())));
    const double cosAlpha = std::cos(20.0 * M_PI / 180.0);
    // The allowances are of the tooth thickness and shift the span by their part along the normal:
    // -0.095·cos 20° = -0.08927 mm for the pinion's upper limit. Index 0 takes the pinion's upper
    // allowance, index 1 the wheel's lower one.
    EXPECT_NEAR(At(ja, "Wupper", 0), checks.span[0].W - 0.095 * cosAlpha, 1e-12);
    EXPECT_NEAR(At(ja, "Wlower", 1), checks.span[1].W - 0.16 * cosAlpha, 1e-12);
    // What the allowance of the centre distance adds to or takes from the normal backlash,
    // 2·Δa·sin αw. Alfsb goes into std::sin as it is, so it is in radians.
    const double centre = 2 * 0.02 * std::sin(calc.Alfsb);
    // The least backlash comes from the thickest teeth and the closest axes: the upper allowances
    // 0.095 + 0.1 = 0.195 with the centre term taken off. The greatest comes from the lower ones,
    // 0.145 + 0.16 = 0.305, with it added.
    EXPECT_NEAR(ja["jnmin"].toDouble(), checks.backlash.jn + 0.195 * cosAlpha - centre, 1e-12);
    EXPECT_NEAR(ja["jnmax"].toDouble(), checks.backlash.jn + 0.305 * cosAlpha + centre, 1e-12);
    // With aw = 56.49987 and m = 3 this is 2/3·(0.06 + 0.02825 + 0.09) = 0.11883 mm, the limit
    // that the backlash row prints.
    EXPECT_NEAR(ja["jbnmin"].toDouble(), 2.0 / 3.0 * (0.06 + 0.0005 * calc.aw + 0.03 * 3), 1e-12);
    EXPECT_EQ(ja["grade"].toInt(), 7);
}

// A pair whose checks report an error gives the strength "ошибка" with the reason and no fault.
TEST(StrengthTool, PairWithFailedChecks)
{
    // z 10/20 with x 0: an undercut pinion.
    const QStringList undercut { "--m", "2", "--z1", "10", "--z2", "20", "--x1", "0", "--x2", "0", "--strength",
        "--torque", "20", "--speed", "1000", "--width", "20", "--material1", "C45", "--material2", "C45" };
    const TToolResult text = RunReportTool(undercut);
    // The inputs are valid, so the run succeeds: a pair that fails a check is a result to report,
    // not a refused input.
    EXPECT_EQ(text.exitCode, ExitOk);
    const QStringList lines = Lines(text.out);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("ошибка: расчет на прочность невозможен: проверка зацепления "
                                                     "«подрезание зуба шестерни» дает ошибку")))
        << lines.last().toStdString();
    const QJsonObject s = Json(RunReportTool(undercut + QStringList { "--format", "json" }))["strength"].toObject();
    EXPECT_EQ(s["status"].toArray().toVariantList(), (QVariantList { "error", "error" }));
    // A factor that was not calculated is null. A 0 would read as a real and very poor safety
    // factor.
    EXPECT_TRUE(s["SH"].toArray()[0].isNull());
    EXPECT_TRUE(s["reason"].toString().contains(QStringLiteral("подрезание")));
}

// Without allowances the backlash row keeps its status and says where the working backlash comes
// from; with them it compares jn,min with jbn,min.
TEST(StrengthTool, BacklashRowWithAndWithoutAllowances)
{
    // The word is searched without its first letter because the two forms of the row begin with
    // "Боковой" and "Номинальный боковой", which differ in its case. If no row matches, the empty
    // string fails each comparison below.
    const auto row = [](const QStringList& args) -> std::string {
        for (const QString& line : Lines(RunReportTool(args).out))
            if (line.contains(QStringLiteral("оковой зазор")))
                return line.simplified().toStdString();
        return {};
    };
    EXPECT_EQ(row(GivenArgs + QStringList { "--checks" }),
        "Номинальный боковой зазор jt (по нормали jn), мм 0.00000 (0.00000) 0; рабочий дают допуски толщины зуба "
        "норма");
    // The list ends with the option --allowance1, so each use below has to begin with its value.
    const QStringList allowances = GivenArgs + QStringList { "--checks", "--width", "30", "--allowance1" };
    // The nominal backlash is 0 and no --aw-allowance is given, so the limits are the thickness
    // parts alone: 0.195·cos 20° = 0.18324 and 0.305·cos 20° = 0.28661. The lower one is above
    // 0.11883, so the row passes.
    EXPECT_EQ(row(allowances + QStringList { "-0.095,-0.145", "--allowance2", "-0.1,-0.16" }),
        "Боковой зазор по нормали jn с допусками, мм от 0.18324 до 0.28661 jn,min не менее jbn,min = 0.11883 "
        "норма");
    // 0 ≤ jn,min < jbn,min: a warning; jn,min < 0: the flanks may jam.
    EXPECT_TRUE(row(allowances + QStringList { "-0.03,-0.1", "--allowance2", "-0.03,-0.1" }).ends_with("предупреждение"));
    EXPECT_TRUE(row(allowances + QStringList { "0.03,-0.1", "--allowance2", "0.03,-0.1" }).ends_with("ошибка"));
}

// gtest makes a new fixture for each test, so each has its own directory, which QTemporaryDir
// removes when the fixture is destroyed.
class StrengthBatch : public testing::Test {
protected:
    // The name is the same on each call and opening for writing empties the file, so a test that
    // writes twice must finish its run on the first table before it writes the second. The QFile
    // is closed as it leaves the scope, so the bytes are on disk before the tool is started.
    std::string Write(const QByteArray& bytes) const
    {
        const QString path = dir.filePath(QStringLiteral("cases.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path.toStdString();
    }
    QTemporaryDir dir;
};

// Pairs given by their data with loads over a sweep; some rows wrong on purpose.
QByteArray LoadSweep(int rows)
{
    // The values depend on i alone and use different periods, so the rows mix geometries, loads,
    // materials and grades and are the same in each run. Row numbers in the output are i + 1.
    QByteArray csv = "m,z1,z2,x1,x2,torque,speed,width,material1,material2,grade,allowance1,allowance2\n";
    const char* materials[] = { "18CrNiMo7-6", "42CrMo4", "C45", "\"сталь 45\"", "40Х" };
    for (int i = 0; i < rows; ++i) {
        const int z1 = 12 + i % 30;
        // The torque is -1 where i % 97 is 5, so rows 6, 103, 200 and so on are refused, 21 of
        // them in a table of 2000. The allowances are quoted because each pair holds a comma.
        // QByteArray::number writes six significant digits, which turns 1/10.0 - 0.2 into a plain
        // -0.1.
        csv += QByteArray::number(1 + i % 8) + ',' + QByteArray::number(z1) + ',' + QByteArray::number(z1 * (1 + i % 4))
            + ',' + QByteArray::number((i % 11) / 10.0) + ',' + QByteArray::number((i % 7) / 10.0 - 0.2) + ','
            + (i % 97 == 5 ? "-1" : QByteArray::number(10 + i % 500)) + ',' + QByteArray::number(100 + i % 3000)
            + ',' + QByteArray::number(10 + i % 60) + ',' + materials[i % 5] + ',' + materials[(i / 5) % 5] + ','
            + QByteArray::number(4 + i % 8) + ",\"-0.05,-0.1\",\"-0.06,-0.12\"\n";
    }
    return csv;
}

// Row 2 of LoadSweep as options.
QStringList SingleArgs()
{
    // These follow from LoadSweep with i = 1: m = 1 + 1, z1 = 12 + 1, z2 = 13·2, x1 = 0.1, x2 =
    // 0.1 - 0.2, torque 10 + 1, speed 100 + 1, width 10 + 1, materials 1 and 0, grade 4 + 1. A
    // change of those formulas has to be carried over here.
    return { "--m", "2", "--z1", "13", "--z2", "26", "--x1", "0.1", "--x2", "-0.1", "--torque", "11", "--speed",
        "101", "--width", "11", "--material1", "42CrMo4", "--material2", "18CrNiMo7-6", "--grade", "5",
        "--allowance1", "-0.05,-0.1", "--allowance2", "-0.06,-0.12", "--strength" };
}

// The CSV's strength columns are the rows of StrengthQuantities with a place, in its order.
TEST_F(StrengthBatch, CsvColumnsAreTheQuantitiesTables)
{
    QByteArray want;
    for (const TQuantityColumn& c : StrengthCsvColumns)
        want += ',' + QByteArray::fromStdString(CsvColumnName(c));
    const TToolResult r = RunExecutable({ "--batch", Write(LoadSweep(3)), "--format", "csv", "--strength" });
    const QByteArray header = r.out.left(r.out.indexOf('\n'));
    // The strength columns stand between the geometry and the message, which stays last, so a
    // table that gains a quantity shifts only what follows it.
    EXPECT_TRUE(header.endsWith(",span_2" + want + ",message")) << header.toStdString();
}

TEST_F(StrengthBatch, CsvColumnsSameBytesForAnyNumberOfThreads)
{
    // The table is long enough to be divided among several workers, which must hand back the rows
    // in the order of the file.
    const std::string csv = Write(LoadSweep(2000));
    const TToolResult one = RunExecutable({ "--batch", csv, "--format", "csv", "--strength", "--jobs", "1" });
    const TToolResult eight = RunExecutable({ "--batch", csv, "--format", "csv", "--strength", "--jobs", "8" });
    // One refused row is enough for the exit status of the whole batch, although the other rows
    // are still calculated and written.
    EXPECT_EQ(one.exitCode, ExitRefused); // the rows with a negative torque
    EXPECT_EQ(one.exitCode, eight.exitCode);
    EXPECT_EQ(one.out, eight.out);
    const QList<QByteArray> rows = one.out.split('\n');
    // The header is element 0, so rows[n] is row n of the table without an offset.
    EXPECT_TRUE(rows[0].endsWith(",span_1,span_2,SH_1,SH_2,SF_1,SF_2,sigmaH_1,sigmaH_2,sigmaF_1,sigmaF_2,KV,"
                                 "strength_1,strength_2,message"));
    // Row 6 has the negative torque: its message, no values.
    EXPECT_TRUE(rows[6].startsWith("6,")) << rows[6].toStdString();
    // The message contains quotation marks, so the CSV puts it in quotes and doubles those inside.
    // The empty fields before it show that a refused row keeps its columns and that no value is
    // made up for it.
    EXPECT_TRUE(rows[6].endsWith(",,\"torque \"\"-1\"\": вне области допустимых значений: от 0.001 до "
                                 "100000000 Н·м\"")) << rows[6].toStdString();
    EXPECT_FALSE(rows[6].contains(",ok,")) << rows[6].toStdString();
    EXPECT_TRUE(rows[2].contains(",ok,")) << rows[2].toStdString();

    // The text rows equal the single cases.
    const TToolResult text = RunExecutable({ "--batch", csv, "--strength", "--jobs", "8" });
    const TToolResult single = RunReportTool(SingleArgs());
    const qsizetype at = text.out.indexOf("# row 2\n");
    ASSERT_GE(at, 0);
    // The marker "# row 2\n" has 8 characters, and the comparison runs over exactly as many bytes
    // as the single case printed. Whatever separates the rows after that is not looked at.
    EXPECT_EQ(text.out.mid(at + 8, single.out.size()), single.out);

    // JSON rows: the single case's object with its row number.
    const TToolResult json = RunExecutable({ "--batch", csv, "--format", "json", "--strength", "--jobs", "8" });
    const QList<QByteArray> objects = json.out.split('\n');
    // The JSON has one object on each line, so element 1 is row 2. take() reads the row number and
    // removes it, and what remains must be the single case's object.
    QJsonObject second = QJsonDocument::fromJson(objects[1]).object();
    EXPECT_EQ(second.take("row").toInt(), 2);
    EXPECT_EQ(second, QJsonDocument::fromJson(RunReportTool(SingleArgs() + QStringList { "--format", "json" }).out).object());
}

// The rows of a batch's output: the text's blocks from "# row N", or the CSV's lines after the header.
std::vector<QByteArray> Rows(const QByteArray& out, const char* format)
{
    std::vector<QByteArray> rows;
    if (std::string_view(format) == "csv") {
        const QList<QByteArray> lines = out.split('\n');
        // Starts after the header and stops before the empty piece that follows the last line end.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i)
            rows.push_back(lines[i]);
        return rows;
    }
    for (qsizetype at = out.indexOf("# row "); at >= 0;) {
        // The next marker is searched with the line end before it, so a block ends ahead of that
        // line end and the next one starts at its "#". A length of -1 takes the rest, so the last
        // block alone keeps its final line end. Rows of the same index are compared, so this does
        // no harm.
        const qsizetype next = out.indexOf("\n# row ", at);
        rows.push_back(out.mid(at, next < 0 ? -1 : next - at));
        at = next < 0 ? -1 : next + 1;
    }
    return rows;
}

// Pairs given by their data, row i with the load `pick(i)` names: 'A' or 'B'.
QByteArray TwoLoads(int rows, const std::function<char(int)>& pick)
{
    // The first load ends with a comma, which leaves rz-root empty for its default, and the second
    // gives 3.2. Switching between them therefore also shows whether an optional value of the row
    // before is carried over.
    const QByteArray loads[2] = { "200,1450,30,18CrNiMo7-6,42CrMo4,", "80,900,25,C45,40Х,3.2" };
    QByteArray csv = "m,z1,z2,x1,x2,torque,speed,width,material1,material2,rz-root\n";
    for (int i = 0; i < rows; ++i) {
        const int z1 = 14 + i % 20;
        // The geometry depends on i and not on the load, so row i of a mixed table equals row i of
        // the table with its load alone.
        csv += QByteArray::number(2 + i % 3) + ',' + QByteArray::number(z1) + ',' + QByteArray::number(z1 * 2) + ','
            + QByteArray::number((i % 5) / 10.0) + ",0," + loads[pick(i) == 'B'] + '\n';
    }
    return csv;
}

// A worker plans a load once for the rows that repeat it: rows that alternate between two loads,
// or change after a run of one, give the bytes of each load alone, row for row.
TEST_F(StrengthBatch, RowsChangingTheirLoadGiveTheBytesOfEachLoadAlone)
{
    constexpr int RowCount = 600; // more than two chunks
    // The alternating table changes the load at each row, so a kept plan never fits the next one.
    // The runs AAAABBB first reuse a plan and then have to replace it.
    const std::pair<const char*, std::function<char(int)>> patterns[] = {
        { "alternating", [](int i) { return i % 2 ? 'B' : 'A'; } },
        { "runs", [](int i) { return i % 7 < 4 ? 'A' : 'B'; } },
    };
    for (const char* format : { "text", "csv" }) {
        const auto run = [&](const QByteArray& csv) {
            const std::string path = Write(csv);
            return RunExecutable({ "--batch", path, "--format", format, "--strength", "--jobs", "2" }).out;
        };
        // The elements of a braced list are evaluated from left to right and each run ends before
        // the next Write, which matters because both tables use the same file.
        const QByteArray alone[2] = { run(TwoLoads(RowCount, [](int) { return 'A'; })),
            run(TwoLoads(RowCount, [](int) { return 'B'; })) };
        const std::vector<QByteArray> rowsAlone[2] = { Rows(alone[0], format), Rows(alone[1], format) };
        ASSERT_EQ(rowsAlone[0].size(), std::size_t(RowCount));
        for (const auto& [name, pick] : patterns) {
            SCOPED_TRACE(std::string(format) + ", " + name);
            const std::vector<QByteArray> mixed = Rows(run(TwoLoads(RowCount, pick)), format);
            ASSERT_EQ(mixed.size(), std::size_t(RowCount));
            // An assertion stops at the first differing row; a stale plan would otherwise print
            // hundreds of long differences.
            for (int i = 0; i < RowCount; ++i)
                ASSERT_EQ(mixed[std::size_t(i)], rowsAlone[pick(i) == 'B'][std::size_t(i)]) << "row " << i + 1;
        }
    }
}

// The strength table goes into the report file (Windows-1251) as it is.
TEST(StrengthTool, ReportFileHoldsTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    const QStringList args = GivenArgs + QStringList { "--strength", "--checks", "--grade", "6" } + LoadArgs;
    ASSERT_EQ(RunReportTool(args + QStringList { "--output", path }).exitCode, ExitOk);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QStringDecoder cp1251("windows-1251");
    const QString text = cp1251.decode(bytes);
    // The console output is the reference: decoded from UTF-8 and given the file's line ends, it
    // must equal the file decoded from Windows-1251. The file was opened without the text flag, so
    // its "\r\n" pairs are still there to compare.
    EXPECT_EQ(text, QString::fromUtf8(RunReportTool(args).out).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// Each note of the strength, brought about by the inputs a user types, is a line of the text table
// ("Примечание" and its text) and a {code, text} of the JSON's strength.notes, from the one table.
TEST(StrengthTool, EachNoteInTheTextTableAndTheJson)
{
    struct TCase {
        const char* code;
        QStringList args;
    };
    const QStringList defaultPair { "--m", "8", "--z1", "16", "--z2", "32", "--x1", "0.198", "--x2", "0.198" };
    const QStringList steel { "--material1", "18CrNiMo7-6", "--material2", "18CrNiMo7-6" };
    const QStringList base = GivenArgs + QStringList { "--speed", "1500", "--material1", "42CrMo4", "--material2", "C45" };
    // Each case pushes one input to where its note applies. The first turns a pinion of 8·16 = 128
    // mm at 10000 min⁻¹, about 67 m/s at its reference circle. The width ratio case puts 100 mm of
    // face on a pinion of 3·12 = 36 mm.
    const TCase cases[] = {
        { "main-resonance", defaultPair + steel + QStringList { "--power", "400", "--speed", "10000", "--width", "80" } },
        { "light-load", base + QStringList { "--torque", "20", "--width", "30" } },
        { "load-below-range", base + QStringList { "--torque", "0.01", "--width", "30" } },
        { "width-ratio", base + QStringList { "--torque", "100", "--width", "100" } },
        { "roughness", base + QStringList { "--torque", "100", "--width", "30", "--rz-flank", "0.5" } },
        { "iso1328-range", base + QStringList { "--torque", "100", "--width", "2" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The expected text is taken from the engine's table by its code, so rewording a note
        // needs no change here, while a code that is gone from the table stops the test before the
        // pointer is used.
        const TStrengthNote* note = nullptr;
        for (const TStrengthNote& n : StrengthNotes())
            if (std::string_view(n.code) == c.code)
                note = &n;
        ASSERT_NE(note, nullptr);
        const QString text = QString::fromUtf8(note->text);

        const TToolResult table = RunReportTool(c.args + QStringList { "--strength" });
        ASSERT_EQ(table.exitCode, ExitOk) << table.err.toStdString();
        const QStringList lines = Lines(table.out);
        bool found = false;
        for (const QString& line : lines)
            found = found || line.simplified() == QStringLiteral("Примечание ") + text;
        EXPECT_TRUE(found) << table.out.toStdString();
        // Two of the notes leave the rating as it is. The others mean that the result is not to be
        // relied on, so both gears get "warning" and the word for a pass may not appear in the
        // table.
        const bool rated = std::string_view(c.code) == "main-resonance" || std::string_view(c.code) == "light-load";
        if (!rated) {
            EXPECT_FALSE(table.out.contains(QStringLiteral("норма").toUtf8()));
        }

        const QJsonObject js
            = Json(RunReportTool(c.args + QStringList { "--strength", "--format", "json" }))["strength"].toObject();
        // The note has to be among the others with exactly these two members. Further notes that
        // the same inputs bring about are allowed.
        EXPECT_TRUE(js["notes"].toArray().contains(QJsonObject { { "code", c.code }, { "text", text } }))
            << QJsonDocument(js["notes"].toArray()).toJson().toStdString();
        if (!rated) {
            EXPECT_EQ(js["status"].toArray().toVariantList(), (QVariantList { "warning", "warning" }));
        }
    }
}

// The designer's choices as options: the JSON is the engine's for the same choices, --help names
// each option (InputErrorsNameTheInput refuses wrong ones), and each is a batch column.
TEST_F(StrengthBatch, DesignersChoicesAsOptionsAndColumns)
{
    const QStringList choices { "--quality2", "ME", "--hardness2", "250HV", "--arrangement", "c", "--shaft", "soft",
        "--pinion-offset", "20", "--bearing-span", "100", "--shaft-diameter", "40", "--flank-correction", "helix" };
    TLoadInputs in = Load();
    in.gear[1].quality = TQuality::ME;
    in.gear[1].hardness = THardness { 250, THardnessUnit::HV };
    // The order is that of the options: the arrangement c, the shaft not stiff, which is --shaft
    // soft, the offset 20, the span 100, the diameter 40 and the helix correction. A different
    // order of the struct's fields would change the meaning without an error for the three
    // lengths.
    in.face = { TPinionArrangement::C, false, 20, 100, 40, TFlankCorrection::Helix };
    const TMeshCalc calc = GivenRecord();
    const TStrengthResult s = CalcStrength(calc, DesignChecks(calc), in);
    ASSERT_TRUE(s.Evaluated()) << s.reason;
    const QJsonObject json
        = Json(RunReportTool(GivenArgs + QStringList { "--strength", "--format", "json" } + LoadArgs + choices));
    EXPECT_EQ(json["strength"].toObject(), StrengthJson(s));
    EXPECT_EQ(json["strength"]["faceLoad"]["arrangement"].toString(), QStringLiteral("c"));
    // Only --quality2 is given, so the pinion shows the default MQ beside the chosen ME.
    EXPECT_EQ(json["strength"]["quality"].toArray().toVariantList(), (QVariantList { "MQ", "ME" }));

    const QByteArray help = RunReportTool({ "--help" }).out;
    for (const char* option : { "--quality1 Q", "--quality2 Q", "--hardness1 H[UNIT]", "--hardness2 H[UNIT]",
             "--arrangement a-e", "--shaft S", "--pinion-offset MM", "--bearing-span MM", "--shaft-diameter MM",
             "--flank-correction C" })
        EXPECT_TRUE(help.contains(option)) << option;

    // Batch columns: each row as the single case with the same options.
    const std::string csv = Write("m,z1,z2,x1,x2,torque,speed,width,material1,material2,quality2,hardness2,"
                                  "arrangement,shaft,pinion-offset,bearing-span,shaft-diameter,flank-correction\n"
                                  "3,12,24,0.6,0.36,100,1500,30,18CrNiMo7-6,42CrMo4,ME,250HV,c,soft,20,100,40,helix\n"
                                  "3,12,24,0.6,0.36,100,1500,30,18CrNiMo7-6,C45,ML,150,e,stiff,10,100,30,none\n");
    const TToolResult batch = RunExecutable({ "--batch", csv, "--strength" });
    ASSERT_EQ(batch.exitCode, ExitOk) << batch.err.toStdString();
    // In the order of the CSV's lines, because the index gives the row marker to look for. The
    // second row takes the other values of the choices, among them a hardness without a unit, so a
    // choice left over from the first row would show.
    const QStringList rows[] = {
        GivenArgs + QStringList { "--torque", "100", "--speed", "1500", "--width", "30", "--material1", "18CrNiMo7-6",
            "--material2", "42CrMo4", "--strength" } + choices,
        GivenArgs + QStringList { "--torque", "100", "--speed", "1500", "--width", "30", "--material1", "18CrNiMo7-6",
            "--material2", "C45", "--strength", "--quality2", "ML", "--hardness2", "150", "--arrangement", "e",
            "--shaft", "stiff", "--pinion-offset", "10", "--bearing-span", "100", "--shaft-diameter", "30",
            "--flank-correction", "none" },
    };
    for (int i = 0; i < 2; ++i) {
        const TToolResult single = RunReportTool(rows[i]);
        ASSERT_EQ(single.exitCode, ExitOk) << single.err.toStdString();
        const QByteArray marker = "# row " + QByteArray::number(i + 1) + '\n';
        const qsizetype at = batch.out.indexOf(marker);
        ASSERT_GE(at, 0) << i;
        // Compared over the length of the single case, which starts directly after the marker
        // line.
        EXPECT_EQ(batch.out.mid(at + marker.size(), single.out.size()), single.out) << i;
    }
}
