// gearmesh-report's JSON as it leaves the tool: each object is the bytes QJsonDocument writes for
// what it reads back, the search's table keeps the order of its columns, and a hostile author
// reaches the output escaped (read by QJsonDocument and by Python's json module).
#include <string>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReportTool.h"
#include "Search.h"
#include "ToolTestSupport.h"

namespace {

// Runs the tool, cuts its output into lines and compares each line with bytes rebuilt from that
// same line. Single cases, batch rows and the hostile author go through ExpectQtBytes. The search
// goes through SearchInColumnOrder instead, because a parsed QJsonObject holds its members sorted
// by name and so loses the order under test. As the expected bytes come from the line itself,
// these comparisons judge form, order and escaping, not whether the numbers are right.
const QStringList Load { "--torque", "100", "--speed", "1500", "--width", "30", "--material1", "18CrNiMo7-6",
    "--material2", "42CrMo4" };
const QStringList Given { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36" };

QList<QByteArray> Lines(const QByteArray& out)
{
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped to leave two lines. Empty
    // output still splits into one empty piece, so last() has something to read and the result is
    // an empty list.
    QList<QByteArray> lines = out.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the output ends with a line end";
    // Goes on after a failed expectation above, so an unfinished last line is dropped and the
    // caller's count comes out short.
    lines.removeLast();
    return lines;
}

// The line read back and written again by QJsonDocument in its compact form gives its bytes.
void ExpectQtBytes(const QByteArray& line)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // An ASSERT here leaves only this helper: the caller goes on with its next line.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    ASSERT_TRUE(doc.isObject());
    // Equal bytes mean no spaces, the members sorted by name, and numbers and escapes spelled as
    // Qt spells them.
    EXPECT_EQ(line.toStdString(), doc.toJson(QJsonDocument::Compact).toStdString());
}

// What QJsonDocument writes for one value.
QByteArray QtText(const QJsonValue& v)
{
    // A document's root is an array or an object, so a single value is wrapped in an array and the
    // two brackets are cut off: [2.5] gives 2.5.
    const QByteArray array = QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The name is written without escaping, so it must hold no quote, backslash or control character.
QByteArray Member(const char* name, const QJsonValue& v)
{
    return '"' + QByteArray(name) + "\":" + QtText(v);
}

// The search's object with its members in the order of the table's columns, each value as
// QJsonDocument writes it.
QByteArray SearchInColumnOrder(const QJsonObject& o, bool load)
{
    QByteArray out = '{' + Member("tried", o["tried"]) + ',' + Member("kept", o["kept"]) + ','
        + Member("rows", o["rows"]) + ',' + Member("pruned", o["pruned"]) + ",\"rejected\":{";
    // An index of 0 adds no comma, so the separators stand only between members.
    for (int i = 0; i < SearchCheckCount; ++i)
        out += (i ? "," : "")
            + Member(SearchCheckName[i], o["rejected"][QLatin1StringView(SearchCheckName[i])]);
    out += "},\"variants\":[";
    const QJsonArray variants = o["variants"].toArray();
    for (qsizetype i = 0; i < variants.size(); ++i) {
        const QJsonObject v = variants[i].toObject();
        out += (i ? ",{" : "{");
        // Each of these members takes a comma after it, since "checks" follows in every variant.
        for (const char* name : { "m", "z1", "z2", "x1", "x2", "aw", "u", "du_percent" })
            out += Member(name, v[QLatin1StringView(name)]) + ',';
        out += "\"checks\":{";
        // Takes its names from the front of the table the rejected counts use, so the design
        // checks must come first there and in the same order.
        for (int c = 0; c < DesignCheckCount; ++c)
            out += (c ? "," : "")
                + Member(SearchCheckName[c], v["checks"][QLatin1StringView(SearchCheckName[c])]);
        out += "}," + Member("eps", v["eps"]) + ',';
        if (load)
            out += Member("SH", v["SH"]) + ',' + Member("SF", v["SF"]) + ',' + Member("safety", v["safety"]) + ',';
        out += Member("sliding", v["sliding"]) + ',' + Member("pareto", v["pareto"]) + '}';
    }
    out += ']';
    if (load)
        out += ',' + Member("best_safety", o["best_safety"]);
    // The list of misses is fixed as empty: a search that reports any would not match, so the
    // searches compared here must have none.
    return out + ",\"misses\":[]}";
}

} // namespace

TEST(ToolJson, EveryObjectIsWhatQJsonDocumentWritesForIt)
{
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        { "default pair", { "--aw", "195", "--u", "2", "--m", "8", "--koef", "5" } },
        { "refused", { "--aw", "195", "--u", "2", "--m", "8", "--z1", "17" } },
        { "not a number", { "--aw", "195", "--u", "abc", "--m", "8" } },
        { "fault", { "--aw", "195", "--u", "2", "--m", "8", "--ksi1", "5" } },
        { "strength and tolerances",
            Given + Load + QStringList { "--strength", "--allowance1", "-0.095,-0.145" } },
        { "strength refused",
            { "--m", "2", "--z1", "10", "--z2", "20", "--x1", "0", "--x2", "0", "--strength", "--torque",
                "20", "--speed", "1000", "--width", "20", "--material1", "C45", "--material2", "C45" } },
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(name);
        const TToolResult r = RunReportTool(args + QStringList { "--format", "json" });
        const QList<QByteArray> lines = Lines(r.out);
        // Refused and faulted cases must print their one object too, not only those that succeed.
        ASSERT_EQ(lines.size(), 1) << r.out.toStdString() << r.err.toStdString();
        ExpectQtBytes(lines[0]);
    }
}

// A batch's rows: "row" among the members in the order of names, before "strength" and after the
// others; a failed row's record null.
TEST(ToolJson, BatchRowsAreWhatQJsonDocumentWritesForThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray rows[] = { "195,2,8,5", "195,2,8,x", "30,2,2,5", "195,abc,8,5" };
    // Begins with a comma because it is appended to a row: four fields and these five fill the
    // nine columns of the longer header.
    const QByteArray load = ",100,1500,30,C45,42CrMo4";
    for (const bool strength : { false, true }) {
        SCOPED_TRACE(strength ? "with the strength" : "without");
        QByteArray text = strength ? "aw,u,m,koef,torque,speed,width,material1,material2\n" : "aw,u,m,koef\n";
        for (const QByteArray& row : rows)
            text += row + (strength ? load : QByteArray()) + '\n';
        const QString csv = dir.filePath(strength ? "load.csv" : "cases.csv");
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing flushes the text to the file before the tool reads it.
        f.close();
        QStringList args { "--batch", csv, "--format", "json" };
        if (strength)
            args << "--strength";
        const TToolResult r = RunReportTool(args);
        const QList<QByteArray> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 4) << r.err.toStdString();
        for (const QByteArray& line : lines)
            ExpectQtBytes(line);
        const QJsonObject failed = QJsonDocument::fromJson(lines[3]).object();
        // Rows count from 1 without the header, so the fourth line of output is row 4, the one
        // whose u is "abc".
        EXPECT_EQ(failed["row"].toInt(), 4);
        // A missing member would read as undefined, for which isNull() is false: the null has to
        // be written out.
        EXPECT_TRUE(failed["record"].isNull());
        EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object().contains("strength"), strength);
    }
}

TEST(ToolJson, SearchKeepsTheOrderOfItsColumns)
{
    const QStringList space { "--search", "--m", "2", "--aw", "60", "--u", "2.2", "--z1-range", "12,30",
        "--x-step", "0.05", "--format", "json" };
    for (const bool load : { false, true }) {
        SCOPED_TRACE(load ? "with a load" : "without");
        const QStringList light { "--strength", "--torque", "5", "--speed", "1500", "--width", "20",
            "--material1", "18CrNiMo7-6", "--material2", "42CrMo4" };
        const TToolResult r = RunReportTool(load ? space + light : space);
        const QList<QByteArray> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(lines[0]).object();
        // With no variants the comparison below would pass without testing the order of a
        // variant's members.
        ASSERT_FALSE(o["variants"].toArray().isEmpty()) << r.err.toStdString();
        EXPECT_EQ(lines[0].toStdString(), SearchInColumnOrder(o, load).toStdString());
    }
}

// An author with quotes, backslashes, a tab, the line separators, four-byte UTF-8 and Cyrillic:
// the tool refuses other control characters, and these reach the report's lines escaped.
TEST(ToolJson, HostileAuthorReadsBack)
{
    // The ending holds a backslash and u0041 as plain characters: they must come back as those six
    // characters and not as the letter A.
    const QString author = QStringLiteral("q\"uo\\te\\\\d\tta\u2028b\u2029")
        + QString::fromUcs4(U"\U0001F600") + QStringLiteral("Иванов \"\\u0041\"");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string csv = dir.filePath("cases.csv").toStdString();
    QFile f(QString::fromStdString(csv));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString quoted = author;
    // Inside a quoted CSV field a quote is doubled: a"b is written as "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    f.write(("aw,u,m,author\n195,2,8,\"" + quoted + "\"\n195,2,8,\"" + quoted + "\"\n").toUtf8());
    f.close();

    // The same author arrives once as an argument and once from a CSV file, there in two rows
    // shared between two jobs.
    const std::vector<std::string> runs[] = {
        { "--aw", "195", "--u", "2", "--m", "8", "--author", author.toStdString(), "--format", "json" },
        { "--batch", csv, "--format", "json", "--jobs", "2" },
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0]);
        const TToolResult r = RunExecutable(args);
        ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
        for (const QByteArray& line : Lines(r.out)) {
            ExpectQtBytes(line);
            const QString first = QJsonDocument::fromJson(line).object()["report"].toArray()[0].toString();
            EXPECT_TRUE(first.endsWith(author)) << first.toStdString();
        }

        QProcess python;
        // The batch prints two objects, which json.tool takes as input only when told that each
        // line is a document of its own.
        python.start(QStringLiteral(GEARMESH_PYTHON3), { "-m", "json.tool", "--json-lines" });
        ASSERT_TRUE(python.waitForStarted());
        python.write(r.out);
        // Gives json.tool the end of its input; without it the process would go on reading until
        // the wait below runs out.
        python.closeWriteChannel();
        ASSERT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // json.tool writes ASCII by default, so U+1F600 comes out as a surrogate pair: less
        // 0x10000 it is 0xF600, whose upper bits 0x3D give d83d and lower ten bits 0x200 give
        // de00. Finding the pair shows that Python decoded the character whole.
        EXPECT_TRUE(python.readAllStandardOutput().contains("\\ud83d\\ude00"))
            << "json.tool escapes it again";
    }
}
