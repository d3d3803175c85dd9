// gearmesh-report --search: the command line, the table of the kept variants and its agreement
// with the single-case tool.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "ReportTool.h"
#include "Search.h"
#include "SearchRun.h"
#include "ToolOptions.h"
#include "ToolTestSupport.h"

namespace {

// One module, one centre distance, z1 12 … 30, x1 step 0.05.
const QStringList SmallSpace { "--search", "--all-shifts", "--m", "2", "--aw", "60", "--u", "2.2", "--z1-range", "12,30", "--x-step",
    "0.05" };
// A load that some pairs of the small space carry and others do not.
const QStringList Load { "--strength", "--torque", "5", "--speed", "1500", "--width", "20", "--material1",
    "18CrNiMo7-6", "--material2", "42CrMo4" };
// Far beyond what module 2 carries.
const QStringList Overload { "--strength", "--torque", "500", "--speed", "1500", "--width", "20", "--material1",
    "18CrNiMo7-6", "--material2", "42CrMo4" };

std::string Err(const TToolResult& r) { return r.err.toStdString(); }

// EXPECT_EQ serves here because gtest's ASSERT macros return without a value and so do not compile
// in a function that returns one. After a parse error the document is null and object() gives an
// empty object: the test goes on, already failed, and later lookups give zeros and empty strings.
QJsonObject Json(const TToolResult& r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

// The text a fed-back number is given as: the shortest that reads back to the same double.
QString Shortest(double v)
{
    // The shortest round-trip text of a double takes at most 24 characters, as in
    // -2.2250738585072014e-308, so 32 leave room. to_chars writes no terminating zero, which is
    // why the string below is built from the length end - buf.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return QString::fromLatin1(buf, end - buf);
}

double Number(const QByteArray& text)
{
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text.toStdString();
    return v;
}

// A check's status in the single-case JSON: "undercut_1" is checks.undercut[0].status.
QString SingleCaseStatus(const QJsonObject& checks, const QString& name)
{
    // The suffix picks the gear and is cut off to find the array, so the search's flat names meet
    // the nested single-case JSON. A name without a suffix is an object with its own status. A key
    // that is absent ends as an empty string, which equals no real status, so a renamed check
    // shows up as a mismatch.
    if (name.endsWith(u"_1") || name.endsWith(u"_2")) {
        const int gear = name.back() == u'1' ? 0 : 1;
        return checks[name.chopped(2)].toArray()[gear].toObject()["status"].toString();
    }
    return checks[name].toObject()["status"].toString();
}

// Splitting "a\nb\n" gives "a", "b" and an empty piece, and that last piece is dropped so that
// size() is the number of lines. Empty output gives an empty list, so callers check the exit code
// or the size before they index it.
QList<QByteArray> Lines(const QByteArray& out)
{
    QList<QByteArray> lines = out.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the output ends with a line end";
    lines.removeLast();
    return lines;
}

} // namespace

// Each case is a whole command line with one thing wrong. Two kinds of failure are told apart by
// the exit code: options that do not belong together or are absent, and an option whose value
// cannot be used.
TEST(SearchTool, WrongCommandLinesAndValues)
{
    struct TCase {
        QStringList args;
        // Only the start of the text is compared, so a message may go on with details such as the
        // allowed limits.
        const char* message; // what standard error starts with after "gearmesh-report: "
    };
    // The cases append to a valid search, so the added option is the sole cause of the error.
    // Where SmallSpace has the option already, as with --z1-range and --x-step, the appended value
    // is the one that must be judged: "30,12" is refused although "12,30" stands before it.
    const QStringList s = SmallSpace;
    const TCase cases[] = {
        { s + QStringList { "--batch", "rows.csv" }, "--search writes its table to standard output, without --batch" },
        { s + QStringList { "--output", "report.txt" }, "--search writes its table to standard output, without --output" },
        { s + QStringList { "--drawing", "pair.svg" }, "--search writes its table to standard output, without --drawing" },
        { s + QStringList { "--z1", "20" }, "--z1 does not go with --search, which chooses the tooth numbers" },
        { s + QStringList { "--x1", "0.1" }, "--x1 does not go with --search" },
        { s + QStringList { "--recalc" }, "--recalc does not go with --search" },
        { s + QStringList { "--sep", "," }, "--sep does not go with --search" },
        { s + QStringList { "--author", "A" }, "--author does not go with --search" },
        { { "--search", "--m", "2", "--aw", "60" }, "--search needs --u" },
        { { "--search", "--u", "2", "--aw", "60" }, "--search needs --m, or --m-series or --m-range" },
        { s + QStringList { "--m-range", "1,3" }, "--m does not go with --m-range" },
        { s + QStringList { "--m-series", "1" }, "--m does not go with --m-series" },
        { s + QStringList { "--aw-range", "50,70,1" }, "--aw does not go with --aw-range" },
        { { "--search", "--u", "2", "--m", "2", "--aw-range", "70,50,1" }, "--aw-range takes A,B,STEP" },
        { { "--search", "--u", "2", "--m", "2", "--aw-range", "50,70,0" }, "--aw-range takes A,B,STEP" },
        { { "--search", "--u", "2", "--m", "2", "--aw-range", "50,70,-1" }, "--aw-range takes A,B,STEP" },
        { { "--search", "--u", "2", "--m", "2", "--aw-range", "50,70" }, "--aw-range takes A,B,STEP" },
        { { "--search", "--u", "2", "--aw", "60", "--m-range", "3,1" }, "--m-range takes MIN,MAX" },
        { { "--search", "--u", "2", "--aw", "60", "--m-series", "3" }, "--m-series takes 1" },
        { s + QStringList { "--z1-range", "30,12" }, "--z1-range takes A,B" },
        { s + QStringList { "--z1-range", "0,12" }, "--z1-range takes A,B" },
        { s + QStringList { "--z1-range", "12,100001" }, "--z1-range takes A,B" },
        { s + QStringList { "--x-step", "0" }, "--x-step takes a step" },
        { s + QStringList { "--x-step", "-0.01" }, "--x-step takes a step" },
        { s + QStringList { "--x-step", "nan" }, "--x-step takes a step" },
        { s + QStringList { "--top", "0" }, "--top takes a number of variants from 1 to 10000" },
        { s + QStringList { "--top", "10001" }, "--top takes a number of variants from 1 to 10000" },
        { s + QStringList { "--jobs", "65" }, "--jobs takes a number of threads from 1 to 64" },
        { s + QStringList { "--sort", "best" }, "--sort takes safety, contact, size, sliding or ratio" },
        { s + QStringList { "--sort", "safety" }, "--sort safety needs the load" },
        { s + QStringList { "--torque", "5" }, "--torque goes with --strength" },
        { s + QStringList { "--width", "20" }, "--width goes with --strength" },
        { s + QStringList { "--u-tolerance", "100" }, "--u-tolerance takes a percentage" },
        { s + QStringList { "--u-tolerance", "-1" }, "--u-tolerance takes a percentage" },
        // The options of the search without it.
        { { "--aw", "60", "--u", "2", "--m", "2", "--top", "5" }, "--top goes with --search" },
        { { "--batch", "rows.csv", "--m-range", "1,3" }, "--m-range goes with --search" },
    };
    for (const TCase& c : cases) {
        const TToolResult r = RunReportTool(c.args);
        const std::string args = c.args.join(' ').toStdString();
        // An option's value that is wrong ("--x takes …") is refused input; the others are usage errors.
        const bool value = std::string_view(c.message).find(" takes ") != std::string_view::npos;
        // The wording of the message decides the expected code, so a new case needs no code of its
        // own, but its message must hold " takes " exactly when a value is refused. "--top takes a
        // number …" expects ExitRefused, "--top goes with --search" expects ExitUsage.
        EXPECT_EQ(r.exitCode, value ? ExitRefused : ExitUsage) << args;
        EXPECT_TRUE(r.err.startsWith("gearmesh-report: " + QByteArray(c.message))) << args << "\n" << Err(r);
        // Both kinds of failure close with the same hint at --help on a line of its own.
        EXPECT_TRUE(r.err.endsWith("\ngearmesh-report --help: все параметры\n")) << args;
        // Standard output stays empty on failure, so a script that redirects the table gets no
        // half-written one.
        EXPECT_EQ(r.out, QByteArray()) << args;
    }
}

// A space the command line gives that is no number, outside its domain or too large is refused
// input: status 1, the reason, no usage text, nothing searched.
TEST(SearchTool, RefusedSpacesSayWhy)
{
    // These command lines are well formed, and it is the space they describe that is refused. The
    // range 1,1e6 with step 1e-4, for example, would hold about 1e10 centre distances, above the
    // bound of 10⁹ that its message names.
    struct TCase {
        QStringList args;
        const char* message; // what standard error holds after "gearmesh-report: "
    };
    const TCase cases[] = {
        { { "--search", "--u", "2", "--aw", "60", "--m-range", "41,44" }, "--m-range 41,44 holds no module of the first row" },
        { { "--search", "--m", "2,5", "--aw", "60", "--u", "2" }, "--m takes the module in mm, a number, not \"2,5\"" },
        { { "--search", "--m", "2", "--aw", "-60", "--u", "2" },
            "подбор: межосевое расстояние aw -60 вне области допустимых значений: от 0.01 до 10000000 мм" },
        { { "--search", "--u", "2", "--m", "2", "--aw-range", "1,1e6,1e-4" },
            "подбор: в диапазоне aw слишком много значений (больше 10⁹)" },
        { { "--search", "--m", "2", "--aw", "60", "--u", "0" }, "подбор: передаточное число u 0 вне области допустимых значений: от 0.00001 до 100000" },
        { SmallSpace + QStringList { "--strength", "--torque", "x" }, "torque \"x\": не число" },
        // Both rows, every module, the centre distance free: hours of work.
        { { "--search", "--m-series", "2", "--u", "3.15" }, "on 8 threads, more than the 60 s a search may take" },
        { { "--search", "--m", "2.5", "--u", "3.15", "--x-step", "0.001" }, "on 8 threads, more than the 60 s a search may take" },
    };
    for (const TCase& c : cases) {
        const TToolResult r = RunReportTool(c.args);
        const std::string args = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, ExitRefused) << args;
        EXPECT_TRUE(r.err.startsWith("gearmesh-report: ")) << args;
        // The text is looked for anywhere in the error, because the messages about time begin with
        // counts and seconds that the cases leave open.
        EXPECT_TRUE(r.err.contains(QByteArray(c.message))) << args << "\n" << Err(r);
        EXPECT_FALSE(r.err.contains("usage:")) << args;
        EXPECT_EQ(r.out, QByteArray()) << args;
    }
}

// Every sampled kept variant, fed back as the single-case tool's pair given by its data with the
// same load, has the same statuses, centre distance, contact ratio and safety factors.
TEST(SearchTool, SampledRowsAreTheSingleCaseToolsResults)
{
    // --top 10000 is the largest value the option takes. It lets the table hold all kept variants,
    // which the comparison of "kept" with the array's size below confirms, so the sample is drawn
    // from the whole result.
    const TToolResult r
        = RunReportTool(SmallSpace + Load + QStringList { "--allow-warnings", "--top", "10000", "--format", "json" });
    ASSERT_EQ(r.exitCode, ExitOk) << Err(r);
    const QJsonObject search = Json(r);
    const QJsonArray variants = search["variants"].toArray();
    // This must be an assertion that stops the test: the loop below steps by size / 9, and with
    // fewer than nine variants the step would be 0 and the loop would never end.
    ASSERT_GT(variants.size(), 20);
    EXPECT_EQ(search["kept"].toInteger(), variants.size());
    bool warned = false;
    // About ten rows spread evenly over the ranking are compared, since each costs a run of the
    // tool. With 100 variants the step is 11 and the rows are 0, 11, … 99; with 21 it is 2, which
    // gives eleven rows.
    for (qsizetype i = 0; i < variants.size(); i += variants.size() / 9) {
        const QJsonObject v = variants[i].toObject();
        // The pair is given without a centre distance, which has to follow from the shifts. The
        // module and the shifts go through Shortest so that the tool reads the very doubles the
        // search used. A rounded text would move aw and the safety factors and break the exact
        // comparisons below.
        const QStringList given { "--m", Shortest(v["m"].toDouble()), "--z1", QString::number(v["z1"].toInt()),
            "--z2", QString::number(v["z2"].toInt()), "--x1", Shortest(v["x1"].toDouble()), "--x2",
            Shortest(v["x2"].toDouble()) };
        const TToolResult single = RunReportTool(given + Load + QStringList { "--format", "json" });
        const std::string row = given.join(' ').toStdString();
        ASSERT_EQ(single.exitCode, ExitOk) << row << Err(single);
        const QJsonObject one = Json(single);
        const QJsonObject checks = v["checks"].toObject();
        // A variant lists the geometry checks alone. The strength results are compared by their
        // numbers further down, so the loop stops at DesignCheckCount and not at the end of
        // SearchCheckName.
        ASSERT_EQ(checks.size(), DesignCheckCount);
        for (int k = 0; k < DesignCheckCount; ++k) {
            const QString name = QString::fromLatin1(SearchCheckName[k]);
            EXPECT_EQ(checks[name].toString(), SingleCaseStatus(one["checks"].toObject(), name)) << row << " " << SearchCheckName[k];
            // --allow-warnings lets warnings through, but a variant with an error in a check must
            // still not be kept.
            EXPECT_NE(checks[name].toString(), u"error");
            // Remembers whether a sampled row had a warning; a sample in which each status is "ok"
            // would prove little about their agreement.
            warned = warned || checks[name].toString() == u"warning";
        }
        const QJsonObject record = one["record"].toObject();
        // Equality without a tolerance is intended: both ways must compute the same doubles from
        // the same inputs, so even a reordered sum in one of them would show here.
        EXPECT_EQ(v["aw"].toDouble(), record["aw"].toDouble()) << row;
        EXPECT_EQ(v["eps"].toDouble(), record["eps"].toDouble()) << row;
        const QJsonObject strength = one["strength"].toObject();
        EXPECT_EQ(v["SH"].toArray(), strength["SH"].toArray()) << row;
        EXPECT_EQ(v["SF"].toArray(), strength["SF"].toArray()) << row;
        // A kept variant carries the load on both gears, so the single-case tool must rate both
        // "ok", even where the geometry checks hold warnings.
        EXPECT_EQ(strength["status"].toArray(), (QJsonArray { "ok", "ok" })) << row;
    }
    EXPECT_TRUE(warned) << "the sample holds warnings, so statuses are compared that differ";
}

// The CSV carries the same variants as the JSON, its numbers in the shortest round-trip form.
TEST(SearchTool, CsvRowsAreTheJsonVariants)
{
    // Both formats are run with the same arguments, so line i + 1 of the CSV and element i of the
    // JSON are the same variant. The order is by safety, which the loop recomputes from the row's
    // own columns.
    const QStringList args = SmallSpace + Load + QStringList { "--allow-warnings", "--sort", "safety", "--top", "40" };
    const TToolResult csv = RunReportTool(args + QStringList { "--format", "csv" });
    const TToolResult json = RunReportTool(args + QStringList { "--format", "json" });
    ASSERT_EQ(csv.exitCode, ExitOk) << Err(csv);
    const QList<QByteArray> lines = Lines(csv.out);
    QByteArray header = "m,z1,z2,x1,x2,aw,u,du_percent";
    // The columns of the checks follow SearchCheckName in its order. The centre distance and the
    // strength entries are left out, as they have no status column, so a check added to the table
    // is expected in the header without a change here.
    for (const char* name : SearchCheckName)
        if (QByteArray(name) != "centre_distance" && !QByteArray(name).startsWith("strength"))
            header += QByteArray(",") + name;
    EXPECT_EQ(lines[0], header + ",eps,SH_1,SH_2,SF_1,SF_2,safety,sliding,pareto");
    const QJsonArray variants = Json(json)["variants"].toArray();
    ASSERT_EQ(lines.size(), variants.size() + 1);
    // The space must hold at least 40 kept variants, or --top would not cut the table and this
    // would fail.
    ASSERT_EQ(variants.size(), 40);
    // Infinity lets the first row pass the comparison of the order whatever its safety is.
    double previous = INFINITY;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        const QList<QByteArray> f = lines[i + 1].split(',');
        // Eight columns come before the checks (m to du_percent) and eight after them: eps, SH_1,
        // SH_2, SF_1, SF_2, safety, sliding, pareto. With b = 8 + DesignCheckCount, eps is f[b],
        // the four factors are f[b + 1] to f[b + 4] and safety is f[b + 5].
        ASSERT_EQ(f.size(), 8 + DesignCheckCount + 8);
        const QJsonObject v = variants[i].toObject();
        // The shifts are compared as text, which tests the shortest form itself; the other numbers
        // below are compared by value.
        EXPECT_EQ(QString::fromLatin1(f[3]), Shortest(v["x1"].toDouble()));
        EXPECT_EQ(QString::fromLatin1(f[4]), Shortest(v["x2"].toDouble()));
        EXPECT_EQ(Number(f[5]), v["aw"].toDouble());
        EXPECT_EQ(f[1].toInt(), v["z1"].toInt());
        EXPECT_EQ(f[2].toInt(), v["z2"].toInt());
        EXPECT_EQ(Number(f[6]), v["u"].toDouble());
        EXPECT_EQ(Number(f[7]), v["du_percent"].toDouble());
        const double SH1 = Number(f[8 + DesignCheckCount + 1]);
        EXPECT_EQ(SH1, v["SH"].toArray()[0].toDouble());
        EXPECT_EQ(f.last(), v["pareto"].toBool() ? "1" : "0");
        // Ranked by the smallest of SH/SHmin and SF/SFmin (1 and 1.4 by default), largest first.
        double smallest = INFINITY;
        // The first two of the four factors are SH and are divided by 1, the last two are SF and
        // are divided by 1.4. SH 1.2 and 1.3 with SF 2.1 and 1.54 give 1.2, 1.3, 1.5 and 1.1, so
        // the safety is 1.1.
        for (int k = 1; k <= 4; ++k)
            smallest = std::fmin(smallest, Number(f[8 + DesignCheckCount + k]) / (k <= 2 ? 1.0 : 1.4));
        // The tolerance allows for another rounding of the division. The order is checked with
        // "not greater", because variants of equal safety may follow each other.
        EXPECT_NEAR(Number(f[8 + DesignCheckCount + 5]), smallest, 1e-12);
        EXPECT_LE(smallest, previous);
        previous = smallest;
    }
}

// And without --jobs, on the machine's hardware threads.
TEST(SearchTool, SameBytesOnOneAndEightThreads)
{
    // Without --z1-range and --x-step the search runs over its default ranges, a larger space than
    // SmallSpace with more work to divide among the threads.
    const QStringList args { "--search", "--all-shifts", "--m", "2", "--aw", "60", "--u", "2.2", "--sort", "safety", "--top", "50" };
    for (const char* format : { "csv", "json", "text" }) {
        const QStringList a = args + Load + QStringList { "--format", format };
        const TToolResult one = RunReportTool(a + QStringList { "--jobs", "1" });
        const TToolResult eight = RunReportTool(a + QStringList { "--jobs", "8" });
        ASSERT_EQ(one.exitCode, ExitOk) << Err(one);
        EXPECT_EQ(eight.exitCode, ExitOk);
        // Equal bytes mean that neither the set of rows nor the order of equally ranked ones may
        // depend on which thread finishes first. Standard error is held to the same rule.
        EXPECT_EQ(one.out, eight.out) << format;
        EXPECT_EQ(one.err, eight.err);
        const TToolResult machine = RunReportTool(a);
        EXPECT_EQ(one.out, machine.out) << format;
        EXPECT_EQ(one.err, machine.err);
        // A variant's object begins with its module, so that text is counted in the JSON;
        // elsewhere the lines are counted, headings included. The format is compared with a
        // std::string because two char pointers would compare by address.
        const qsizetype rows = format == std::string("json") ? one.out.count("{\"m\":") : Lines(one.out).size();
        // Guards against a comparison of outputs that are equal because they hold hardly anything.
        EXPECT_GE(rows, 50) << format;
    }
}

// Nothing kept: status 1, and which checks rejected how many, in the output and on standard error.
TEST(SearchTool, ASearchThatKeepsNothingSaysWhatRejected)
{
    const TToolResult json = RunReportTool(SmallSpace + Overload + QStringList { "--format", "json" });
    EXPECT_EQ(json.exitCode, ExitRefused);
    const QJsonObject o = Json(json);
    EXPECT_EQ(o["kept"].toInteger(), 0);
    EXPECT_TRUE(o["variants"].toArray().isEmpty());
    const QJsonObject rejected = o["rejected"].toObject();
    // The JSON has an entry for each check, those that rejected nothing included, whereas the text
    // output below leaves the zeros out.
    ASSERT_EQ(rejected.size(), SearchCheckCount);
    qint64 sum = 0;
    for (const QString& name : rejected.keys())
        sum += rejected[name].toInteger();
    EXPECT_GT(o["tried"].toInteger(), 0);
    // A variant is charged to a single check even if several would fail it. With nothing kept, the
    // counts therefore add up to the number tried; counting a variant twice would make the sum
    // larger.
    EXPECT_EQ(sum, o["tried"].toInteger()) << "every variant tried is rejected by one check";
    const qint64 sh = rejected["strength_SH"].toInteger();
    EXPECT_GT(sh, 0);
    EXPECT_GT(rejected["tip_thickness_1"].toInteger() + rejected["interference_1"].toInteger(), 0);
    EXPECT_TRUE(json.err.startsWith("gearmesh-report: Проверено вариантов: " + QByteArray::number(o["tried"].toInteger())))
        << Err(json);
    EXPECT_TRUE(json.err.contains("SH < SHmin — " + QByteArray::number(sh))) << Err(json);
    EXPECT_TRUE(json.err.contains("Ближайшие варианты")) << Err(json);

    const TToolResult text = RunReportTool(SmallSpace + Overload);
    EXPECT_EQ(text.exitCode, ExitRefused);
    EXPECT_EQ(Lines(text.out).size(), 1) << "the counts, no table";
    // text.out still has its line end, so standard error must hold the counts as a complete line
    // after a colon.
    EXPECT_TRUE(text.err.contains(": " + text.out)) << "the same counts on standard error";
    EXPECT_TRUE(text.out.contains(", подходят: 0")) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains("подрезание 1 ")) << "a check that rejected nothing is not named";
    // The CSV keeps its form with no rows: the counts would break a reader that expects columns,
    // so they go to standard error alone, in the same words as for the text format.
    const TToolResult csv = RunReportTool(SmallSpace + Overload + QStringList { "--format", "csv" });
    EXPECT_EQ(csv.exitCode, ExitRefused);
    EXPECT_EQ(Lines(csv.out).size(), 1) << "the header alone";
    EXPECT_EQ(csv.err, text.err);
}

// The example: pairs for aw 100, u 3.15, m 2.5; the text table aligned.
TEST(SearchTool, FindsPairsForACentreDistanceRatioAndModule)
{
    const QStringList args { "--search", "--all-shifts", "--sort", "contact", "--aw", "100", "--u", "3.15", "--m", "2.5" };
    const TToolResult json = RunReportTool(args + QStringList { "--format", "json", "--top", "10000" });
    ASSERT_EQ(json.exitCode, ExitOk) << Err(json);
    const QJsonArray variants = Json(json)["variants"].toArray();
    ASSERT_FALSE(variants.isEmpty());
    for (const QJsonValue& value : variants) {
        const QJsonObject v = value.toObject();
        EXPECT_EQ(v["m"].toDouble(), 2.5);
        // aw follows from the shifts found for the pair, so it meets 100 within a small tolerance
        // and not to the last bit.
        EXPECT_NEAR(v["aw"].toDouble(), 100.0, 1e-6);
        // The ratio of whole tooth numbers can seldom be 3.15 exactly, so it may differ by 2.5 %,
        // that is 0.07875. 60/19 = 3.158 is within it, 62/19 = 3.263 is not.
        EXPECT_LE(std::fabs(v["z2"].toDouble() / v["z1"].toDouble() - 3.15), 0.025 * 3.15);
        for (const QJsonValue& status : v["checks"].toObject())
            EXPECT_EQ(status.toString(), u"ok");
    }
    const TToolResult text = RunReportTool(args);
    ASSERT_EQ(text.exitCode, ExitOk);
    EXPECT_EQ(text.err, QByteArray());
    const QList<QByteArray> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 2 + 20) << "the counts, the headings, the best 20 by default";
    EXPECT_TRUE(lines[0].startsWith("Проверено вариантов: ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1].simplified(), "rank m z1 z2 x1 x2 aw u du% eps sliding pareto");
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The sizes are in bytes, which equal the printed width here because the headings and the
        // cells are ASCII.
        EXPECT_EQ(lines[i].size(), lines[1].size()) << "aligned: " << lines[i].toStdString();
        const QList<QByteArray> cells = lines[i].simplified().split(' ');
        EXPECT_EQ(cells[0].toInt(), i - 1);
        EXPECT_EQ(cells[6], "100.0000") << "aw as the report writes it";
        // The point and what follows it are counted: "0.1234" has six characters with the point at
        // index 1, and 6 - 1 = 5 means four decimals.
        EXPECT_EQ(cells[4].size() - cells[4].indexOf('.'), 5) << "x1 to 4 decimals: " << cells[4].toStdString();
    }
}

// --top bounds the rows; "kept" counts every variant that passed.
TEST(SearchTool, TopBoundsTheRowsNotTheCounts)
{
    const QStringList args = SmallSpace + QStringList { "--sort", "sliding", "--format", "json" };
    const QJsonObject all = Json(RunReportTool(args + QStringList { "--top", "10000" }));
    const QJsonObject best = Json(RunReportTool(args + QStringList { "--top", "3" }));
    ASSERT_GT(all["kept"].toInteger(), 3);
    // Cutting the table happens after the counting, so all three counts must be the same for 3
    // rows and for 10000.
    EXPECT_EQ(best["kept"], all["kept"]);
    EXPECT_EQ(best["tried"], all["tried"]);
    EXPECT_EQ(best["rejected"], all["rejected"]);
    const QJsonArray rows = best["variants"].toArray();
    ASSERT_EQ(rows.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        // Copies, so that the mark can be removed before comparing. It depends on the rows
        // returned: a variant beaten only by one further down is on the front of the first three
        // but not on that of the full list.
        QJsonObject a = rows[i].toObject(), b = all["variants"].toArray()[i].toObject();
        // The Pareto front is marked among the rows returned.
        a.remove("pareto");
        b.remove("pareto");
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(Lines(RunReportTool(SmallSpace + QStringList { "--top", "3", "--format", "csv" }).out).size(), 4);
}

// The estimate that refuses a space errs on the large side of what the search evaluates, by
// less than twice, given centre distances, ranges and free alike.
TEST(SearchTool, TheEstimateIsNotBelowTheWork)
{
    // Takes the same path from options to space as the tool does. Both calls return a value that
    // tests true on failure, hence EXPECT_FALSE.
    const auto space = [](const QStringList& args) {
        TOptions o;
        EXPECT_FALSE(ParseArgs(args, o)) << args.join(' ').toStdString();
        TSearchSpace s;
        EXPECT_FALSE(ReadSearchSpace(o, s)) << args.join(' ').toStdString();
        return s;
    };
    const QStringList spaces[] = {
        { "--search", "--m", "2.5", "--u", "3.15", "--z1-range", "8,16", "--x-step", "0.02" },
        { "--search", "--m", "2.5", "--u", "7", "--z1-range", "30,32", "--x-step", "0.05" },
        { "--search", "--m", "2.5", "--u", "3.15", "--aw", "100" },
        { "--search", "--m-range", "2,3", "--u", "2.2", "--aw-range", "55,75,0.5", "--x-step", "0.05" },
        { "--search", "--m", "1", "--u", "40", "--z1-range", "10,20", "--aw", "300", "--x-step", "0.01" },
        // Warnings allowed: the shifts start below the undercut limits.
        { "--search", "--m", "2.5", "--u", "3.15", "--z1-range", "8,16", "--x-step", "0.02", "--allow-warnings" },
        { "--search", "--m-range", "2,3", "--u", "2.2", "--aw-range", "55,75,0.5", "--x-step", "0.05",
            "--allow-warnings" },
    };
    for (const QStringList& args : spaces) {
        const TSearchSpace s = space(args);
        const TSearchResult r = Search(s, 4);
        ASSERT_FALSE(r.error);
        // With nothing tried the lower bounds would hold for any estimate and prove nothing.
        EXPECT_GT(r.tried, 0u);
        const TSearchEstimate e = SearchEstimate(s);
        ASSERT_TRUE(e.weighed);
        // An estimate below the work would let a space through that runs longer than promised.
        // Together with the bound below, 1000 variants tried allow an estimate from 1000 to 2000.
        EXPECT_GE(e.variants, double(r.tried)) << args.join(' ').toStdString();
        EXPECT_GE(e.scanned, double(r.scanned)) << args.join(' ').toStdString();
        EXPECT_GE(e.pairs, double(r.pairs)) << args.join(' ').toStdString();
        // And not far above it: a space is refused for its size, not for a coarse count.
        EXPECT_LE(e.variants, 2.0 * double(r.tried)) << args.join(' ').toStdString();
    }
}

// Hostile spaces, each run as its own process under a limit of memory and of CPU time: a value
// outside its domain is refused before any arithmetic, a space too large for its time with its
// estimate, and a space whose shifts reach nothing ends at once and says why.
TEST(SearchTool, HostileSpacesEndWithTheirReason)
{
    struct TCase {
        std::vector<std::string> args; // after --search
        int exitCode;
        const char* message; // in standard error; for status 0 the start of standard output
    };
    // The two wide ranges end with the same counts because the default z1 stops at 60. With u near
    // 2 and m 3 the largest pairs, about 60/123, have an unshifted centre distance near 3·183/2 =
    // 274.5 mm, so nothing beyond 1000 is reached. For u = 100000 even z1 = 8 would need z2 near
    // 800000, above the 100000 allowed.
    const TCase cases[] = {
        { { "--u", "2", "--m", "3", "--aw", "1e300" }, ExitRefused,
            "gearmesh-report: подбор: межосевое расстояние aw 1e+300 вне области допустимых значений: от 0.01 до 10000000 мм\n" },
        { { "--u", "2", "--m", "8", "--aw", "1e18" }, ExitRefused, "межосевое расстояние aw 1e+18 вне области" },
        { { "--u", "2", "--m", "8", "--aw", "nan" }, ExitRefused, "--aw takes the centre distance in mm, a number, not \"nan\"" },
        { { "--aw", "100", "--u", "3.15", "--m", "1e-300" }, ExitRefused,
            "подбор: модуль m 1e-300 вне области допустимых значений: от 0.01 до 1000 мм" },
        { { "--aw", "100", "--u", "1e300", "--m", "3" }, ExitRefused, "передаточное число u 1e+300 вне области" },
        { { "--aw-range", "100,1e9,1", "--m", "3", "--u", "2" }, ExitRefused,
            "подбор: конец диапазона aw 1e+09 вне области допустимых значений: от 0.01 до 10000000 мм" },
        { { "--aw-range", "1e-300,100,1", "--m", "3", "--u", "2" }, ExitRefused, "начало диапазона aw 1e-300 вне области" },
        { { "--aw", "100", "--m", "3", "--u", "2", "--x-step", "1e300" }, ExitRefused,
            "подбор: шаг смещения x 1e+300 вне области допустимых значений: от 0.0001 до 1" },
        // Too large for a minute: refused with the estimate, without listing the pairs.
        { { "--z1-range", "1,100000", "--m", "3", "--u", "2", "--aw", "100" }, ExitRefused,
            "the space holds about 1.25e+08 pairs (m, z1, z2), more than the 2e+06 a search weighs" },
        { { "--aw-range", "100,100000,0.001", "--m", "3", "--u", "2" }, ExitRefused,
            "pairs (m, aw, z1, z2) to set up and 7.76e+09 shifts to scan, about " },
        { { "--aw-range", "100,100000,0.001", "--m", "3", "--u", "2" }, ExitRefused,
            " s on 8 threads, more than the 60 s a search may take" },
        // A wide range of centre distances: only the shifts that reach one are scanned.
        { { "--aw-range", "100,1000,1", "--m", "3", "--u", "2", "--jobs", "8" }, ExitOk, "Проверено вариантов: 1296323, подходят: 241439 " },
        { { "--aw-range", "100,10000,1", "--m", "3", "--u", "2", "--jobs", "8" }, ExitOk, "Проверено вариантов: 1296323, подходят: 241439 " },
        // Nothing reached: said so, and why.
        { { "--aw", "30000", "--m", "3", "--u", "2" }, ExitRefused,
            "gearmesh-report: Ни один вариант не проверялся: подбор: ни одна пара не "
            "достигает заданного aw смещениями между пределами подрезания и заострения" },
        { { "--aw", "100", "--m", "0.01", "--u", "2" }, ExitRefused, "не проверялся: подбор: ни одна пара не достигает" },
        { { "--aw", "10", "--m", "3", "--u", "2" }, ExitRefused,
            "не проверялся: подбор: заданное aw не больше суммы радиусов основных окружностей" },
        { { "--u", "100000", "--m", "3", "--aw", "100" }, ExitRefused,
            "gearmesh-report: Ни один вариант не проверялся: подбор: ни одно число зубьев z2 "
            "от 1 до 100000 не дает u = 100000 с допуском 4 % при z1 от 8 до 60.\n" },
    };
    TRunOptions limits;
    // AddressSanitizer reserves terabytes of shadow memory: an address-space limit is not for it.
#if !defined(__SANITIZE_ADDRESS__)
    limits.addressSpace = rlim_t(4000000) * 1024;
#endif
    // The CPU time of a process adds up over its threads, so a run with --jobs 8 can use it up to
    // eight times as fast as the clock.
    limits.cpuSeconds = 120;
    for (const TCase& c : cases) {
        std::vector<std::string> args { "--search" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const std::string& a : args)
            line += a + ' ';
        // A process of its own keeps the limits off the test program, and a crash or a kill by a
        // limit shows as a wrong exit code of this case while the others still run.
        const TToolResult r = RunExecutable(args, limits);
        EXPECT_EQ(r.exitCode, c.exitCode) << line << "\n" << Err(r);
        // Success puts the counts at the start of standard output and leaves standard error empty;
        // a refusal is explained on standard error without the usage text.
        if (c.exitCode == ExitOk) {
            EXPECT_TRUE(r.out.startsWith(c.message)) << line << "\n" << r.out.left(200).toStdString();
            EXPECT_EQ(r.err, QByteArray()) << line;
        } else {
            EXPECT_TRUE(r.err.contains(c.message)) << line << "\n" << Err(r);
            EXPECT_FALSE(r.err.contains("usage:")) << line;
        }
    }
}
