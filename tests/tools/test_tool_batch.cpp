// gearmesh-report --batch: many cases in one run.
#include <string>
#include <vector>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Batch.h"
#include "DesignChecks.h"
#include "ReportTool.h"
#include "ToolTestSupport.h"

namespace {

// Kept as text so that each spelling goes into the CSV unchanged. Sweep takes its indexes modulo
// 10 here and modulo 7 for the ratios, so a changed length needs a changed modulus.
const char* const Series[] = { "1", "1.25", "1.5", "2", "2.5", "3", "4", "5", "6", "8" };
const char* const Ratios[] = { "1", "1.5", "2", "2.5", "3", "3.15", "4" };

// A sweep of `rows` cases: centre distances over the module series and the ratios, a scale on
// every third row, an author with a comma on every fifth. Some of them refuse or fault.
QByteArray Sweep(int rows)
{
    QByteArray csv = "aw,u,m,koef,author\r\n";
    for (int i = 0; i < rows; ++i) {
        // 70 rows cover each pairing of 7 ratios and 10 modules, then aw grows by 1, returning to
        // 40 after 28,000 rows. For i = 75: aw is 41, u is Ratios[5] = 3.15, m is Series[0] = 1,
        // koef is 2.5 as 75 divides by 3, and the author is the quoted one as 75 divides by 5.
        const int aw = 40 + (i / 70) % 400;
        csv += QByteArray::number(aw) + ',' + Ratios[i % 7] + ',' + Series[(i / 7) % 10] + ','
            + (i % 3 == 0 ? "2.5" : "") + ',' + (i % 5 == 0 ? "\"Петров, П.\"" : "Автор") + "\r\n";
    }
    return csv;
}

class Batch : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Returns the path for the command line; the file is closed, and so flushed, on return. A
    // second call with the same name overwrites the first file, so a test that needs two at once
    // must name one. The open is checked with EXPECT because gtest's ASSERT cannot be used in a
    // function that returns a value.
    std::string Write(const QByteArray& bytes, const char* name = "cases.csv") const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path.toStdString();
    }
    QTemporaryDir dir;
};

// The blocks of the text format by row: "# row N" and the lines up to the empty line.
std::vector<QByteArray> TextBlocks(const QByteArray& out)
{
    std::vector<QByteArray> blocks;
    qsizetype at = 0;
    while (at < out.size()) {
        // Looks for the empty line together with the next "# row ", so an empty line inside a
        // block does not split it. In "# row 1\na\n\n# row 2" the match is at 9, next becomes 10,
        // the block is the first 10 bytes with its own line end, and the next block starts at 11.
        // The last block runs to the end of the output.
        qsizetype next = out.indexOf("\n\n# row ", at);
        next = next < 0 ? out.size() : next + 1;
        blocks.push_back(out.mid(at, next - at));
        at = next + 1;
    }
    return blocks;
}

// Drops the "# row N" text but keeps its line end, so the same case can be compared under
// different row numbers.
QByteArray AfterFirstLine(const QByteArray& block) { return block.mid(block.indexOf('\n')); }

// One row's options on the command line: the same case as a single run.
QStringList RowArgs(const QStringList& names, const QStringList& values)
{
    QStringList args;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // An empty optional field means the option was not given. These four are passed even when
        // empty: an empty number must be refused with its message, and an empty author differs
        // from the default one. Both lists must have the same length.
        if (!values[i].isEmpty() || names[i] == u"aw" || names[i] == u"u" || names[i] == u"m"
            || names[i] == u"author")
            args += { "--" + names[i], values[i] };
    }
    return args;
}

TEST_F(Batch, HundredThousandCasesSameBytesForAnyNumberOfThreads)
{
    constexpr int Rows = 100'000;
    const std::string csv = Write(Sweep(Rows));
    const TToolResult one = RunExecutable({ "--batch", csv, "--format", "csv", "--jobs", "1" });
    const TToolResult eight = RunExecutable({ "--batch", csv, "--format", "csv", "--jobs", "8" });
    EXPECT_EQ(one.exitCode, eight.exitCode);
    EXPECT_NE(one.exitCode, ExitUsage) << one.err.toStdString();
    // Counting line feeds counts rows because no author in the sweep contains one.
    EXPECT_EQ(one.out.count('\n'), Rows + 1) << "a header and one line a case";
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two outputs of 100,000
    // rows, as EXPECT_EQ would.
    EXPECT_TRUE(one.out == eight.out) << "the bytes differ between 1 and 8 threads";
    EXPECT_EQ(one.err, eight.err);
    // Without --jobs the batch runs on the machine's hardware threads, with the same bytes.
    const TToolResult machine = RunExecutable({ "--batch", csv, "--format", "csv" });
    EXPECT_TRUE(one.out == machine.out) << "the bytes differ between 1 thread and the default";
    EXPECT_EQ(one.err, machine.err);
    EXPECT_TRUE(one.out.endsWith("\n"));
    // Item 0 is the header, so the item at index Rows is the last case, and the empty item after
    // the final line end comes behind it.
    const QList<QByteArray> lines = one.out.split('\n');
    EXPECT_TRUE(lines[Rows].startsWith(QByteArray::number(Rows) + ","));
}

TEST_F(Batch, TextAndJsonRowsAreTheSingleCases)
{
    constexpr int Rows = 1500;
    const QByteArray input = Sweep(Rows);
    const std::string csv = Write(input);
    const TToolResult text = RunExecutable({ "--batch", csv, "--jobs", "1", "--checks" });
    EXPECT_TRUE(text.out == RunExecutable({ "--batch", csv, "--jobs", "8", "--checks" }).out);
    const TToolResult json = RunExecutable({ "--batch", csv, "--format", "json", "--jobs", "3" });
    EXPECT_TRUE(json.out == RunExecutable({ "--batch", csv, "--format", "json" }).out);

    const std::vector<QByteArray> blocks = TextBlocks(text.out);
    ASSERT_EQ(blocks.size(), std::size_t(Rows));
    const QList<QByteArray> jsonLines = json.out.split('\n');
    // JSON output has no header line: 1500 objects, plus the empty item after the last line end.
    ASSERT_EQ(jsonLines.size(), Rows + 1);
    const QList<QByteArray> inputLines = input.split('\n');
    const QStringList names = QString::fromUtf8(inputLines[0]).trimmed().split(u',');
    int refused = 0;
    // A step of 37 shares no factor with 3, 5 or 7, so the 41 sampled rows pass through all the
    // ratios and fall on rows with and without a scale and with either author.
    for (int row = 1; row <= Rows; row += 37) {
        SCOPED_TRACE(row);
        QString line = QString::fromUtf8(inputLines[row]).trimmed();
        // The comma inside the quoted author would break the plain split, so a control character
        // takes its place and is turned back afterwards. The quotes go too, because the command
        // line takes the bare name.
        line.replace(QStringLiteral("\"Петров, П.\""), QStringLiteral("Петров\x01 П."));
        QStringList values = line.split(u',');
        values.replaceInStrings(QStringLiteral("\x01"), QStringLiteral(","));
        const QStringList args = RowArgs(names, values);
        const TToolResult single = RunReportTool(args + QStringList { "--checks" });
        // A block is the single run's output under a row line, with each line of its standard
        // error added as a message. A failing case thus keeps whatever it printed before it
        // stopped.
        QByteArray expected = "# row " + QByteArray::number(row) + '\n' + single.out;
        for (const QByteArray& m : single.err.split('\n')) {
            if (!m.isEmpty())
                expected += "# message: " + m + '\n';
        }
        EXPECT_EQ(blocks[row - 1].toStdString(), expected.toStdString());
        refused += single.exitCode != ExitOk;

        // Compared as parsed objects, so the order of keys and the spacing do not matter. The row
        // number is the batch's own addition and has to be inserted first.
        QJsonObject one
            = QJsonDocument::fromJson(RunReportTool(args + QStringList { "--format", "json" }).out).object();
        one.insert("row", row);
        // A failed row has no record: the single case's would be another pair's numbers, or zeros.
        if (single.exitCode != ExitOk)
            one.insert("record", QJsonValue::Null);
        EXPECT_EQ(QJsonDocument::fromJson(jsonLines[row - 1]).object(), one);
    }
    // Without a failing case in the sample, the message lines and the null records above would go
    // untested.
    EXPECT_GT(refused, 0) << "the sample holds failing cases too";
}

struct TBadRow {
    const char* row; // aw,u,m,z1,z2,ksi1
    const char* message;
    int exitCode; // of the file with this row among good ones
};

// A CSV field as a spreadsheet writes it.
QByteArray Quoted(const QByteArray& field)
{
    // A field with a comma or quote is wrapped in quotes and its inner quotes are doubled, so a
    // message ending in "два" in quotes ends in three quote characters. Other fields stay bare.
    if (!field.contains(',') && !field.contains('"'))
        return field;
    return '"' + QByteArray(field).replace("\"", "\"\"") + '"';
}

// Batch already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BatchBadRows : public Batch, public testing::WithParamInterface<TBadRow> { };

// A row that fails has its message in its row; the rows around it are as without it.
TEST_P(BatchBadRows, MessageInItsRowTheOthersUnaffected)
{
    const TBadRow& c = GetParam();
    const QByteArray header = "aw,u,m,z1,z2,ksi1\n";
    const QByteArray good1 = "195,2,8,,,\n", good2 = "56.4999,2,3,12,24,0.6\n";
    // The bad row is the third of four, with good rows on both sides, so damage to earlier or
    // later rows would show.
    const std::string path = Write(header + good1 + good1 + c.row + '\n' + good2);
    const TToolResult r = RunExecutable({ "--batch", path, "--format", "csv", "--jobs", "2" });
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // A row's failure is told in the results and in the exit status, not on standard error.
    EXPECT_EQ(r.err, QByteArray());
    const QList<QByteArray> lines = r.out.split('\n');
    // Six items: the header, four rows and the empty one after the last line end.
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_TRUE(lines[3].startsWith("3,")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(",,,,,,,,,,,," + Quoted(c.message))) << "no check statuses, the message\n"
                                                                       << lines[3].toStdString();

    // The clean file has its own name because the file with the bad row is read again below for
    // the text format.
    const TToolResult clean
        = RunExecutable({ "--batch", Write(header + good1 + good1 + good2, "clean.csv"), "--format", "csv" });
    EXPECT_EQ(clean.exitCode, ExitOk);
    const QList<QByteArray> cleanLines = clean.out.split('\n');
    EXPECT_EQ(lines[0], cleanLines[0]);
    EXPECT_EQ(lines[1], cleanLines[1]);
    EXPECT_EQ(lines[2], cleanLines[2]);
    // Row numbers have one digit here, so skipping one character leaves the rest of the row
    // comparable.
    EXPECT_EQ(lines[4].mid(1), cleanLines[3].mid(1)) << "row 4 is row 3 of the clean file";
    // The comma after the last status is followed by nothing: a good row has an empty message.
    EXPECT_TRUE(lines[4].endsWith(",ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,")) << "the published pair";

    // The same rows in the text format: the message closes the row's block.
    const TToolResult text = RunExecutable({ "--batch", path });
    EXPECT_EQ(text.exitCode, c.exitCode);
    const std::vector<QByteArray> blocks = TextBlocks(text.out);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_TRUE(blocks[2].endsWith("# message: " + QByteArray(c.message) + "\n")) << blocks[2].toStdString();
    const std::vector<QByteArray> cleanBlocks
        = TextBlocks(RunExecutable({ "--batch", Write(header + good1 + good1 + good2, "clean.csv") }).out);
    ASSERT_EQ(cleanBlocks.size(), 3u);
    // The last good case is row 4 in one run and row 3 in the other, so the row line is left out
    // of the comparison.
    EXPECT_EQ(AfterFirstLine(blocks[3]), AfterFirstLine(cleanBlocks[2]));
}

// The header names 6 columns: "195,2,8" has 3 fields, and the one with four commas after the 8 has
// 7; a wrong count fails that row alone. With the other rows good, the bad row decides the status
// of the run, 1 for a refusal and 2 for a fault.
INSTANTIATE_TEST_SUITE_P(Rows, BatchBadRows,
    testing::Values(TBadRow { "195,два,8,,,", "Ошибочная запись числа \"два\"", ExitRefused },
        TBadRow { ",2,8,,,", "Ошибочная запись числа \"\"", ExitRefused },
        TBadRow { "195,3.2,8,,,", "Не удается подобрать z1 и z2", ExitRefused },
        TBadRow { "195,2,8,17,,", "Не выполняется заданное u", ExitRefused },
        TBadRow { "195,2,8,1.5,,", "z1 takes a whole number, not \"1.5\"", ExitRefused },
        TBadRow { "195,2,8", "3 fields where the header names 6", ExitRefused },
        TBadRow { "195,2,8,,,,", "7 fields where the header names 6", ExitRefused },
        TBadRow { "195,2,8,,,5", "Invalid floating point operation", ExitFault },
        TBadRow { "100,0,2,,,", "Floating point division by zero", ExitFault }));

// The statuses' columns of the CSV are the checks' table, in its order.
TEST_F(Batch, CsvStatusColumnsAreTheChecksTable)
{
    const TToolResult r = RunExecutable({ "--batch", Write("aw,u,m\n195,2,8\n"), "--format", "csv" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    const QByteArray header = r.out.left(r.out.indexOf('\n'));
    QByteArray statuses;
    // Built from the table itself, so a check added there is expected here without an edit, and a
    // column missing or out of order fails.
    for (const TCheckSlot& s : CheckSlots)
        statuses += QByteArray(",") + s.name.data();
    EXPECT_TRUE(header.endsWith(",z1,z2" + statuses + ",message")) << header.toStdString();
}

TEST_F(Batch, QuotedFieldsCrLfAndByteOrderMark)
{
    // An author with a comma and a quote; one with a line end, which no report may hold; CR LF
    // line ends; a BOM before the header.
    const QByteArray csv = "\xEF\xBB\xBF m , aw,u,author\r\n"
                           "8,195,2,\"Жук, \"\"Ж\"\" Ж.\"\r\n"
                           "\r\n"
                           "8,195,2,\"\"\r\n"
                           "8,195,2,\"Жук\r\nЖ.\"\r\n";
    // The header names are padded with blanks and stand in another order than usual, so columns
    // must be found by trimmed name, and the byte order mark must not become part of the first
    // name.
    const TToolResult r = RunExecutable({ "--batch", Write(csv) });
    EXPECT_EQ(r.exitCode, ExitRefused) << r.err.toStdString();
    const std::vector<QByteArray> blocks = TextBlocks(r.out);
    ASSERT_EQ(blocks.size(), 3u) << "the empty line is no case";
    EXPECT_TRUE(blocks[0].startsWith("# row 1\nАвтор расчета   Жук, \"Ж\" Ж.\n")) << blocks[0].toStdString();
    EXPECT_TRUE(blocks[1].startsWith("# row 2\nАвтор расчета   \n")) << blocks[1].toStdString();
    const QByteArray single = RunReportTool({ "--aw", "195", "--u", "2", "--m", "8" }).out;
    // The author lines differ, empty here and the default in the single run, so the comparison
    // starts at the first line of dashes.
    EXPECT_EQ(blocks[1].mid(blocks[1].indexOf("\n-")), single.mid(single.indexOf("\n-")));
    // "Жук" is three characters, so the carriage return is the fourth, and it is named before the
    // line feed that follows. The empty line took no number, which makes this case row 3.
    EXPECT_EQ(blocks[2], "# row 3\n# message: author: Ф.И.О. автора содержит управляющий символ U+000D (позиция 4): "
                         "допускается только табуляция\n");

    // The author comes back quoted in the CSV output.
    const TToolResult out = RunExecutable({ "--batch", Write(csv), "--format", "csv" });
    // The typed fields come first, in the order of the file's columns, and the calculated record
    // follows with aw again as its first value.
    EXPECT_TRUE(out.out.contains("\n1,8,195,2,\"Жук, \"\"Ж\"\" Ж.\",195,")) << out.out.toStdString();
    EXPECT_TRUE(out.out.startsWith("row,input_m,input_aw,input_u,input_author,aw,u,m,Alfsb,"));

    // A quote that is never closed takes the rest of the file, and says so.
    const TToolResult open
        = RunExecutable({ "--batch", Write("aw,u,m,author\n195,2,8,\"Иванов\n195,2,8,x\n", "open.csv") });
    EXPECT_EQ(open.exitCode, ExitRefused);
    EXPECT_TRUE(
        open.out.endsWith("# row 1\n# message: a quoted field is not closed before the end of the input\n"))
        << open.out.toStdString();
}

TEST_F(Batch, StandardInputAndTheSeparator)
{
    // The comma still separates CSV fields when it is also the decimal separator, so numbers that
    // contain it have to be quoted. The second row's 2.5 uses a point and is refused, which sets
    // the exit status.
    const TToolResult r = RunExecutable({ "--batch", "-", "--sep", ",", "--format", "json" }, {},
        "aw,u,m,koef\n\"195,0\",2,8,\"5,00\"\n195,2.5,8,\n");
    EXPECT_EQ(r.exitCode, ExitRefused);
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first["row"].toInt(), 1);
    EXPECT_TRUE(first.contains("checks"));
    EXPECT_EQ(first["record"]["koef"].toDouble(), 5.0);
    // The expected object is a single run of the same case with the row number added, so all
    // members are compared, not just the few picked out above.
    EXPECT_EQ(first, [] {
        QJsonObject o
            = QJsonDocument::fromJson(RunReportTool({ "--sep", ",", "--aw", "195,0", "--u", "2", "--m", "8",
                                                        "--koef", "5,00", "--format", "json" })
                                          .out)
                  .object();
        o.insert("row", 1);
        return o;
    }());
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second["messages"][0].toString(), QStringLiteral("Ошибочная запись числа \"2.5\""));
}

TEST_F(Batch, WrongHeadersAndFiles)
{
    const struct {
        QByteArray csv;
        const char* reason;
    } headers[] = {
        { "aw,u,koef\n195,2,5\n", "the header has no column \"m\"" },
        { "u,m\n", "the header has no column \"aw\"" },
        { "aw,u,m,x3\n", "unknown column \"x3\" in the header" },
        { "aw,u,m,x1\n", "the header names \"aw\" and \"x1\": a pair given by its data has its own centre "
                         "distance, ratio and shifts" },
        { "m,z1,z2,x1\n", "the header has no column \"x2\"" },
        { "aw,u,m,torque\n", "column \"torque\" goes with --strength" },
        { "aw,u,m,aw\n", "column \"aw\" named twice in the header" },
        { "", "no header" },
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.reason);
        const std::string path = Write(h.csv);
        const TToolResult r = RunExecutable({ "--batch", path, "--format", "csv" });
        // A wrong header is a usage error found before any case runs: not even a CSV header is
        // written, and the message names the file.
        EXPECT_EQ(r.exitCode, ExitUsage);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_EQ(r.err.toStdString(), "gearmesh-report: " + path + ": " + h.reason + "\n");
    }
    // A header alone: no case, nothing failed.
    TToolResult r = RunExecutable({ "--batch", Write("aw,u,m\n"), "--format", "csv" });
    EXPECT_EQ(r.exitCode, ExitOk);
    EXPECT_EQ(r.out.count('\n'), 1);

    const std::string missing = dir.filePath("missing.csv").toStdString();
    // A file that cannot be opened is refused input, unlike a wrong header, and the message
    // carries the system's reason.
    r = RunExecutable({ "--batch", missing });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_EQ(
        r.err.toStdString(), "gearmesh-report: cannot open \"" + missing + "\": No such file or directory\n");

    // An output that cannot take the results stops the run with its reason.
    r = RunExecutable({ "--batch", Write(Sweep(2000)) }, {}, {}, "/dev/full");
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_TRUE(r.err.endsWith("gearmesh-report: cannot write the standard output\n")) << r.err.toStdString();
}

// Standard error as a terminal: the progress line, then its line end.
class TTerminalStreams : public TToolStreams {
public:
    bool Out(const QByteArray& bytes) override
    {
        out += bytes;
        return true;
    }
    void Err(const QByteArray& bytes) override { err += bytes; }
    // Stands in for the question whether standard error is a terminal, so a test can choose the
    // answer without having one.
    bool ProgressShown() const override { return terminal; }
    QByteArray out, err;
    bool terminal = true;
};

TEST_F(Batch, ProgressOnlyOnATerminal)
{
    TBatchSettings s;
    s.path = QString::fromStdString(Write(Sweep(600)));
    s.format = TOutputFormat::Csv;
    // With no delay the progress line appears however fast the machine is.
    s.progressAfterSeconds = 0;
    TTerminalStreams terminal;
    RunBatch(s, terminal);
    // Each update starts with a carriage return and so overwrites the one before; the last one,
    // with the full count, ends the line.
    EXPECT_TRUE(terminal.err.startsWith("\rgearmesh-report: ")) << terminal.err.toStdString();
    EXPECT_TRUE(terminal.err.endsWith("\rgearmesh-report: 600 rows done\n")) << terminal.err.toStdString();

    TTerminalStreams pipe;
    pipe.terminal = false;
    RunBatch(s, pipe);
    EXPECT_EQ(pipe.err, QByteArray());
    // Progress goes to the error stream alone, so the results must be the same whether it is shown
    // or not.
    EXPECT_EQ(pipe.out, terminal.out);

    // A run shorter than the second shows nothing.
    s.progressAfterSeconds = 1.0;
    TTerminalStreams quick;
    // Three rows finish well within the second, so the terminal stays silent although progress is
    // allowed.
    s.path = QString::fromStdString(Write(Sweep(3), "quick.csv"));
    RunBatch(s, quick);
    EXPECT_EQ(quick.err, QByteArray());
}

} // namespace

namespace {

// A row that fails carries no record: empty columns in CSV, null in JSON.
TEST_F(Batch, AFailedRowHasNoRecord)
{
    // The same pair twice: z1=17 without a matching z2 breaks the ratio, and an empty z1 leaves
    // the choice to the calculation.
    const std::string cases = Write("aw,u,m,z1\n195,2,8,17\n195,2,8,\n");
    const TToolResult csv = RunExecutable({ "--batch", cases, "--format", "csv" });
    const QList<QByteArray> lines = csv.out.split('\n');
    ASSERT_GE(lines.size(), 3);
    const qsizetype columns = lines[0].count(',');
    // The count of commas in the header is also that of each row. The typed part already holds 4,
    // so the remaining columns - 4 leave each record and status field empty before the message.
    const QByteArray failed = "1,195,2,8,17" + QByteArray(columns - 4, ',') + "Не выполняется заданное u";
    EXPECT_EQ(lines[1], failed);
    // The empty z1 gives the two commas after the 8, then the record starts. Its Alfsb is in
    // radians: 0.389 is the 22.296 degrees of the text report.
    EXPECT_TRUE(lines[2].startsWith("2,195,2,8,,195,2,8,0.389")) << lines[2].toStdString();

    const TToolResult json = RunExecutable({ "--batch", cases, "--format", "json" });
    const QList<QByteArray> objects = json.out.split('\n');
    EXPECT_TRUE(QJsonDocument::fromJson(objects[0]).object()["record"].isNull());
    EXPECT_EQ(QJsonDocument::fromJson(objects[1]).object()["record"].toObject()["z1"].toInt(), 16);
}

} // namespace
