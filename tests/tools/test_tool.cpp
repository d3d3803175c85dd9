/*
 * Checks the gear report tool by its printed text, messages, exit status and saved files. The
 * expected header, report block and scaled block are joined as each option set needs, so a change
 * of wording or rounding in the report shows in many tests at once. The earlier tests pass
 * arguments to RunReportTool and inspect the result it returns; the ReportToolExecutable tests
 * start the built program, where process limits, pipes and real standard streams matter. Line
 * positions are shared knowledge: 4 header lines, then 11 report lines, then an optional scaled
 * block or recalculation.
 */
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReportTool.h"
#include "ToolTestSupport.h"

namespace {

// The 11 lines for aw=195, m=8, u=2. Other tests index into them after the 4 header lines, so
// adding or removing a line here shifts the positions 4 to 26 used below.
const char* const DefaultReport = R"( z1=16   z2=32
 Alfsb=22.296   Alfg1=34.998   Alfg2=28.919
 invAlfsb=0.02091   invAlfg1=0.089325   invAlfg2=0.047731
 ksiSum=0.396   ksi1=0.198   ksi2=0.198
 t=25.133
 rd1=64.00   rd2=128.00   sd1=13.72   sd2=13.72
 ro1=60.14   ro2=120.28   so1=14.68   so2=16.48
 rn1=65.00   rn2=130.00   sn1=13.15   sn2=12.37
 rv1=55.58   rv2=119.58
 rg1=73.42   rg2=137.42   sg1=4.81   sg2=5.71
 eps=1.46
)";

const char* const DefaultHeader = R"(Автор расчета   Автор
------------------исходные данные-------------------
 aw=195   m=8   u=2
------------------результаты расчета----------------
)";

const char* const DefaultScaled = R"(------------------результаты с учетом масштаба-------------------
   koef=5.00   aw=975.00
 
 t=125.66
 rd1=320.00   rd2=640.00   sd1=68.60   sd2=68.60
 ro1=300.70   ro2=601.40   so1=73.42   so2=82.39
 rn1=325.00   rn2=650.00   sn1=65.77   sn2=61.86
 rv1=277.92   rv2=597.92
 rg1=367.08   rg2=687.08   sg1=24.1   sg2=28.5
 rn1tan=133.27   rn2tan=266.53
)";

// Complete and valid by itself, so a test that appends options to it sees the effect of those
// options alone.
const QStringList Defaults { "--aw", "195", "--u", "2", "--m", "8" };

TToolResult RunTool(const QStringList& args) { return RunReportTool(args); }

// The text ends with a line end, so the split leaves one empty item behind it, which is dropped.
// Empty output also splits into one empty item and thus gives zero lines, as the failure cases
// with linesBefore 0 need. A second trailing line end would still be counted.
QStringList OutLines(const TToolResult& r)
{
    QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::string Err(const TToolResult& r) { return r.err.toStdString(); }

TEST(ReportTool, DefaultReportWithScaledBlock)
{
    const TToolResult r = RunTool(Defaults + QStringList { "--koef", "5" });
    EXPECT_EQ(r.exitCode, ExitOk);
    EXPECT_EQ(r.out.toStdString(), std::string(DefaultHeader) + DefaultReport + DefaultScaled);
    EXPECT_EQ(r.err, QByteArray());
}

TEST(ReportTool, AuthorAndInputTextsAsTyped)
{
    const TToolResult r
        = RunTool({ "--author", "Иванов И. И.", "--aw", " 195.0", "--u", "+2", "--m", "8e0" });
    EXPECT_EQ(r.exitCode, ExitOk);
    const QStringList lines = OutLines(r);
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QStringLiteral("Автор расчета   Иванов И. И."));
    EXPECT_EQ(lines[2], QStringLiteral(" aw= 195.0   m=8e0   u=+2"));
    EXPECT_EQ(lines.mid(4).join(u'\n') + u'\n', QString::fromUtf8(DefaultReport));

    // An empty author is a given value and does not fall back to the default "Автор"; the label
    // keeps its three trailing spaces.
    EXPECT_EQ(
        OutLines(RunTool(Defaults + QStringList { "--author", "" }))[0], QStringLiteral("Автор расчета   "));
}

TEST(ReportTool, CommaSeparatorReadsAndWritesCommas)
{
    const TToolResult r
        = RunTool({ "--sep", ",", "--aw", "195,0", "--u", "2", "--m", "8", "--koef", "5,00" });
    EXPECT_EQ(r.exitCode, ExitOk);
    // The header is left out because its input line echoes "195,0" as typed. In the rest every
    // point is a decimal separator, so a plain replacement gives the expected text.
    QString expected = QString::fromUtf8(std::string(DefaultReport) + DefaultScaled);
    expected.replace(u'.', u',');
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Автор расчета   Автор\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("\n aw=195,0   m=8   u=2\n")));
    EXPECT_TRUE(out.endsWith(expected)) << r.out.toStdString();

    // Under a comma separator the point is no alternative spelling: "2.5" is refused, while 195
    // and 8 hold no separator and pass.
    const TToolResult point = RunTool({ "--sep", ",", "--aw", "195", "--u", "2.5", "--m", "8" });
    EXPECT_EQ(point.exitCode, ExitRefused);
    EXPECT_EQ(Err(point), "Ошибочная запись числа \"2.5\"\n");
}

TEST(ReportTool, NegativeValuesAndRecalculationWithShownValues)
{
    // ksi2 = -1.17309 is shown with five digits as -1.173100, and the recalculation uses that
    const TToolResult r = RunTool({ "--aw", "100", "--u", "2.5", "--m", "2", "--recalc" });
    EXPECT_EQ(r.exitCode, ExitOk);
    const QStringList lines = OutLines(r);
    // 27 lines are 4 of header, 11 of the first block, 1 marker and 11 of the recalculated block.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines.mid(5, 4),
        (QStringList { " Alfsb=9.3631   Alfg1=16.131   Alfg2=16.567",
            " invAlfsb=0.0014704   invAlfg1=0.0076825   invAlfg2=0.0083374",
            " ksiSum=-1.938   ksi1=-0.7647   ksi2=-1.173", " t=6.2832" }));
    EXPECT_EQ(lines[15], QStringLiteral("------------------ПЕРЕРАСЧЕТ----------------"));
    // The last digit of invAlfg1 moves from 0.0076825 to 0.0076826, which shows that the second
    // block starts from the rounded shifts. The ksi line itself, compared next, must not move.
    EXPECT_EQ(lines[18], QStringLiteral(" invAlfsb=0.0014704   invAlfg1=0.0076826   invAlfg2=0.0083374"));
    EXPECT_EQ(lines[19], lines[7]);

    EXPECT_EQ(OutLines(RunTool({ "--aw", "53", "--u", "2", "--m", "2" }))[5],
        QStringLiteral(" Alfsb=16.78   Alfg1=31.356   Alfg2=24.301"));
}

TEST(ReportTool, RecalculationAfterStepsAndTypedKsi1)
{
    // unchanged values shown exactly: the same block again
    TToolResult r = RunTool(Defaults + QStringList { "--recalc" });
    EXPECT_EQ(r.exitCode, ExitOk);
    EXPECT_EQ(r.out.toStdString(),
        std::string(DefaultHeader) + DefaultReport + "------------------ПЕРЕРАСЧЕТ----------------\n"
            + DefaultReport);

    // 17 : 34 keeps u = 2 exactly
    r = RunTool(Defaults + QStringList { "--z1", "17", "--z2", "34" });
    EXPECT_EQ(r.exitCode, ExitOk);
    QStringList lines = OutLines(r);
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[16], QStringLiteral(" z1=17   z2=34"));
    EXPECT_EQ(lines[4], QStringLiteral(" z1=16   z2=32"));

    // the typed ksi1 and the ksi2 that goes with it, rounded to 4 decimals
    for (const auto& [sep, text] : { std::pair { ".", "0.25" }, { ",", "0,25" } }) {
        r = RunTool(Defaults + QStringList { "--sep", sep, "--ksi1", text });
        EXPECT_EQ(r.exitCode, ExitOk);
        lines = OutLines(r);
        ASSERT_EQ(lines.size(), 27);
        // The sum stays 0.396, so ksi2 is 0.396 - 0.25 = 0.146. The expected text is written with
        // commas, and the replacement turns them into the separator under test.
        EXPECT_EQ(lines[19], QStringLiteral(" ksiSum=0,396   ksi1=0,25   ksi2=0,146").replace(u',', sep[0]));
    }
}

// One failing command line with all that can be observed of it. The message is given without its
// line end, which the test adds.
struct TFailureCase {
    QStringList args;
    int exitCode;
    const char* err;
    qsizetype linesBefore; // report lines written before the failure
};

class ReportToolFailure : public testing::TestWithParam<TFailureCase> { };

TEST_P(ReportToolFailure, StopsWithItsMessage)
{
    const TFailureCase& c = GetParam();
    const TToolResult r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(Err(r), std::string(c.err) + "\n");
    const QStringList lines = OutLines(r);
    EXPECT_EQ(lines.size(), c.linesBefore);
    // With 15 lines or more the header and the first block are complete, and a later failure must
    // not have altered them. Shorter output is checked by its line count alone.
    if (c.linesBefore >= 15) {
        EXPECT_EQ(lines.mid(4, 11).join(u'\n') + u'\n', QString::fromUtf8(DefaultReport));
    }
}

// Refusals exit with 1. Bad input to the first calculation leaves no output, not even the header;
// a bad --z1, --ksi1 or --koef is met after the 15 lines of the default report. In the second case
// both aw and u are bad and the message is about aw, so the order of reading matters. 1e500 is
// well formed but exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(Refusals, ReportToolFailure,
    testing::Values(
        TFailureCase { { "--aw", "195", "--u", "abc", "--m", "8" }, 1, "Ошибочная запись числа \"abc\"", 0 },
        TFailureCase { { "--aw", "", "--u", "abc", "--m", "8" }, 1, "Ошибочная запись числа \"\"", 0 },
        TFailureCase {
            { "--aw", "195", "--u", "2", "--m", "1e500" }, 1, "Ошибочная запись числа \"1e500\"", 0 },
        TFailureCase { { "--aw", "195", "--u", "3.2", "--m", "8" }, 1, "Не удается подобрать z1 и z2", 0 },
        TFailureCase {
            { "--aw", "10", "--u", "2", "--m", "8" }, 1, "При выбранных параметрах расчет невозможен!", 0 },
        TFailureCase {
            { "--aw", "51", "--u", "2", "--m", "2" }, 1, "Не предусмотренное программой условие: e1=e2!", 0 },
        TFailureCase { { "--aw", "52", "--u", "2", "--m", "2" }, 1,
            "Не предусмотренное программой условие: z1=17, ksiSum>0!", 0 },
        TFailureCase { Defaults + QStringList { "--z1", "17" }, 1, "Не выполняется заданное u", 15 },
        TFailureCase { Defaults + QStringList { "--z1", "60", "--z2", "120" }, 1,
            "При выбранных параметрах расчет невозможен!", 15 },
        TFailureCase {
            Defaults + QStringList { "--ksi1", "0,25" }, 1, "Ошибочная запись числа \"0,25\"", 15 },
        TFailureCase {
            Defaults + QStringList { "--koef", "five" }, 1, "Ошибочная запись числа \"five\"", 15 }));

// Faults exit with 2 and differ in how far the output got: nothing, the 4 header lines, or 16
// lines, which are the 15 of the report and the recalculation marker. For the last, ksi1=5 leaves
// ksi2 = 0.396 - 5 = -4.604.
INSTANTIATE_TEST_SUITE_P(Faults, ReportToolFailure,
    testing::Values(
        // z1 = z2 = 0 passes the distribution; z2/z1 is then 0/0
        TFailureCase { { "--aw", "5", "--u", "2", "--m", "8" }, 2, "Invalid floating point operation", 0 },
        // rd2 = 0 divides inside the geometry, after the header
        TFailureCase { { "--aw", "100", "--u", "0", "--m", "2" }, 2, "Floating point division by zero", 4 },
        // a tip circle inside its base circle, after the marker
        TFailureCase { Defaults + QStringList { "--ksi1", "5" }, 2, "Invalid floating point operation", 16 }));

TEST(ReportTool, WrongCommandLines)
{
    // A wrong command line is a usage error (64); a value that is not a number, outside its range or
    // not among its choices is refused input (1).
    struct TWrong {
        QStringList args;
        // Rows that name no status expect a refusal; the usage errors have to say so.
        int exitCode = ExitRefused;
    };
    // Tooth numbers are read more strictly than aw: a leading blank is refused here, though "
    // 195.0" passes as a centre distance. 2147483648 is one more than a 32-bit int holds. The NUL
    // author is built from a QChar because a C string literal would end at it.
    const TWrong wrong[] = {
        { {}, ExitUsage },
        { { "--aw", "195", "--u", "2" }, ExitUsage },
        { { "--u", "2", "--m", "8" }, ExitUsage },
        { Defaults + QStringList { "--bogus" }, ExitUsage },
        { Defaults + QStringList { "195" }, ExitUsage },
        { Defaults + QStringList { "--koef" }, ExitUsage },
        { Defaults + QStringList { "--z1", "1.5" } },
        { Defaults + QStringList { "--z2", " 17" } },
        { Defaults + QStringList { "--z1", "2147483648" } },
        { Defaults + QStringList { "--sep", "" } },
        { Defaults + QStringList { "--sep", ",," } },
        // Only the two separators: a digit, a sign, an exponent or a blank would read as a number.
        { Defaults + QStringList { "--sep", "1" } },
        { Defaults + QStringList { "--sep", "e" } },
        { Defaults + QStringList { "--sep", "-" } },
        { Defaults + QStringList { "--sep", " " } },
        { Defaults + QStringList { "--sep", "\"" } },
        { Defaults + QStringList { "--sep", "\n" } },
        // No pair has fewer than one tooth.
        { Defaults + QStringList { "--z1", "0" } },
        { Defaults + QStringList { "--z1", "-16", "--z2", "-32" } },
        { Defaults + QStringList { "--z1", "-2147483648", "--z2", "+5" } },
        // An author that would add lines to the report or entities to a DXF.
        { Defaults + QStringList { "--author", "x\ny" } },
        { Defaults + QStringList { "--author", "a\rb" } },
        { Defaults + QStringList { "--author", QString(QChar(0)) } },
        { Defaults + QStringList { "--author", "a\x01b" } },
        { Defaults + QStringList { "--encoding", "utf-8" }, ExitUsage },
    };
    for (const auto& [args, exitCode] : wrong) {
        const TToolResult r = RunTool(args);
        EXPECT_EQ(r.exitCode, exitCode) << args.join(' ').toStdString();
        // These messages carry the program's name and a pointer to --help, unlike the bare
        // messages of a failed calculation. Nothing may reach standard output, since all of this
        // is settled before the report starts.
        EXPECT_TRUE(r.err.startsWith("gearmesh-report: ")) << Err(r);
        // The message and one line, never the whole usage.
        EXPECT_TRUE(r.err.endsWith("\ngearmesh-report --help: все параметры\n")) << Err(r);
        EXPECT_FALSE(r.err.contains("usage: ")) << Err(r);
        EXPECT_EQ(r.out, QByteArray());
    }
    // The position counts from 1: the line feed in "x\ny" is the second character.
    EXPECT_TRUE(RunTool(Defaults + QStringList { "--author", "x\ny" })
                    .err.startsWith("gearmesh-report: --author: Ф.И.О. автора содержит управляющий символ U+000A "
                                    "(позиция 2): допускается только табуляция\n"));
    EXPECT_TRUE(RunTool(Defaults + QStringList { "--z1", "-16" })
                    .err.startsWith("gearmesh-report: --z1 takes a number of teeth from 1 to 100000, not \"-16\"\n"));
    EXPECT_EQ(RunTool(Defaults + QStringList { "--author", "a\tb" }).exitCode, ExitOk) << "a tab is text";
    EXPECT_EQ(RunTool(Defaults + QStringList { "--sep", "," }).exitCode, ExitOk);

    // Asked-for help is a success and goes to standard output; the usage text is kept out of the
    // error messages above.
    const TToolResult help = RunTool({ "--help" });
    EXPECT_EQ(help.exitCode, ExitOk);
    EXPECT_TRUE(help.out.startsWith("usage: gearmesh-report")) << help.out.toStdString();
}

class ReportToolOutput : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test writes to an invalid
    // directory. Each test gets its own directory, removed with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(ReportToolOutput, WritesTheReportFile)
{
    const QString path = dir.filePath("report");
    const TToolResult printed = RunTool(Defaults + QStringList { "--koef", "5" });
    const TToolResult saved = RunTool(Defaults + QStringList { "--koef", "5", "--output", path });
    EXPECT_EQ(saved.exitCode, ExitOk);
    EXPECT_EQ(saved.out, QByteArray());
    EXPECT_EQ(saved.err, QByteArray());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first line is spelled as Windows-1251 bytes, so the encoding is checked without relying
    // on Qt's converter for the expected side.
    EXPECT_TRUE(
        bytes.startsWith("\xC0\xE2\xF2\xEE\xF0 \xF0\xE0\xF1\xF7\xE5\xF2\xE0   \xC0\xE2\xF2\xEE\xF0\r\n"));
    EXPECT_TRUE(bytes.endsWith(" rn1tan=133.27   rn2tan=266.53\r\n"));
    // 25 lines are 4 of header, 11 of report and 10 of scaled block. The equal count of plain line
    // feeds proves that none stands without its carriage return.
    EXPECT_EQ(bytes.count("\r\n"), 25);
    EXPECT_EQ(bytes.count('\n'), 25);
    QStringDecoder cp1251("windows-1251");
    EXPECT_EQ(QString(cp1251(bytes)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QString::fromUtf8(printed.out));
}

TEST_F(ReportToolOutput, FailureLeavesTheFileAlone)
{
    const QString path = dir.filePath("report.txt");
    {
        // The inner scope closes the file, which flushes the text to disk before the tool runs.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\r\n");
    }
    // The marker text keeps a deleted file apart from an emptied one, so a failure tells which
    // happened.
    const auto contents = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };

    // Without --output this case prints 16 lines before its fault. With it, neither the screen nor
    // the file may receive that partial report.
    TToolResult r = RunTool(Defaults + QStringList { "--ksi1", "5", "--output", path });
    EXPECT_EQ(r.exitCode, ExitFault);
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_EQ(contents(), QByteArray("earlier\r\n"));

    // The emoji has no code in Windows-1251, so the report cannot be encoded; the message names
    // the character and the line that holds it.
    r = RunTool(Defaults + QStringList { "--author", "Жук 🐞", "--output", path });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_TRUE(r.err.contains("(U+1F41E) в строке 1")) << Err(r);
    EXPECT_EQ(contents(), QByteArray("earlier\r\n"));

    r = RunTool(Defaults + QStringList { "--output", dir.path() });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_TRUE(r.err.startsWith(("Не удается сохранить файл \"" + dir.path() + "\": ").toUtf8())) << Err(r);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed after the three failures.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "report.txt" });
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the file of the default report holds: Windows-1251 with CR LF.
QByteArray DefaultFile()
{
    // Built from the UTF-8 constants by converting line ends first and encoding last, while the
    // text is still a QString.
    QString text = QString::fromUtf8(std::string(DefaultHeader) + DefaultReport + DefaultScaled);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QStringEncoder cp1251("windows-1251");
    return cp1251(text);
}

// A disk that refuses the report, however small: the old file stays, no temporary file is left,
// the reason is told and the exit status is not 0.
TEST(ReportToolExecutable, AFullDiskLeavesTheOldFileAndFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rep.txt");
    // A limit of 0 refuses the first byte; 100 lets a write begin and fail partway, since the
    // report is longer than that.
    for (const rlim_t limit : { rlim_t(0), rlim_t(100) }) {
        SCOPED_TRACE(limit);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old report\r\n");
        }
        const TToolResult r = RunExecutable(
            { "--aw", "195", "--u", "2", "--m", "8", "--koef", "5", "--output", path.toStdString() }, limit);
        EXPECT_EQ(r.exitCode, ExitRefused);
        EXPECT_EQ(Err(r), "Не удается сохранить файл \"" + path.toStdString() + "\": File too large\n");
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_EQ(ReadAll(path), QByteArray("old report\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "rep.txt" });
    }
}

// A pipe named by the user, and the program's own standard output, get the report's bytes and
// stay what they were.
TEST(ReportToolExecutable, WritesPipesAndStandardOutputDirectly)
{
    // The list ends with "--output", so each use must append exactly one value, the path to write.
    const std::vector<std::string> args { "--aw", "195", "--u", "2", "--m", "8", "--koef", "5", "--output" };

    std::vector<std::string> toStdout = args;
    toStdout.push_back("/dev/stdout");
    TToolResult r = RunExecutable(toStdout);
    EXPECT_EQ(r.exitCode, ExitOk) << Err(r);
    // Named as an output file, standard output gets the file form, Windows-1251 with CR LF, and
    // not the UTF-8 with plain line feeds printed without --output.
    EXPECT_EQ(r.out, DefaultFile());

    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opened for reading first and without waiting, the pipe holds the report in its buffer until
    // the program has ended; a program that replaced the pipe leaves it empty, and nothing waits.
    const int fd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::vector<std::string> toFifo = args;
    toFifo.push_back(fifo.toStdString());
    r = RunExecutable(toFifo);
    QByteArray received;
    char buf[4096];
    // Once the program has ended the pipe has no writer, so read returns 0 after the buffered
    // bytes and the loop stops; an error also ends it.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        received.append(buf, n);
    ::close(fd);
    EXPECT_EQ(r.exitCode, ExitOk) << Err(r);
    EXPECT_EQ(received, DefaultFile());
    struct stat st { };
    // lstat looks at the name itself, so a symbolic link put in place of the pipe would not pass
    // as one.
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
}

TEST(ReportToolExecutable, StreamsAndExitCodes)
{
    // The statuses are written as numbers in this test, so changing the value of an Exit constant
    // fails here even where comparisons by name still agree.
    TToolResult r = RunExecutable({ "--aw", "195", "--u", "2", "--m", "8", "--koef", "5" });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.toStdString(), std::string(DefaultHeader) + DefaultReport + DefaultScaled);
    EXPECT_EQ(r.err, QByteArray());

    r = RunExecutable({ "--author", "Петров", "--aw", "195", "--u", "два", "--m", "8" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_EQ(Err(r), "Ошибочная запись числа \"два\"\n");

    r = RunExecutable({ "--aw", "195", "--u", "2", "--m", "8", "--ksi1", "5" });
    EXPECT_EQ(r.exitCode, 2);
    // Lines written before the fault stay on standard output; the message goes to standard error
    // alone.
    EXPECT_EQ(OutLines(r).size(), 16);
    EXPECT_EQ(Err(r), "Invalid floating point operation\n");

    // The unknown option is what gets reported, although --u and --m are missing as well.
    r = RunExecutable({ "--aw", "195", "--what" });
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_EQ(r.err, "gearmesh-report: unknown option \"--what\"\ngearmesh-report --help: все параметры\n") << Err(r);
}

} // namespace
