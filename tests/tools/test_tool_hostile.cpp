// gearmesh-report given what a hostile or careless user gives it: text that would inject into a
// file, fields and thread counts that would exhaust memory, outputs that would lose each other,
// bytes that are not UTF-8, readers that go away, numbers outside their domains. Each case: its exit code, its message, and
// every target as it was.
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "ReportFile.h"
#include "ReportTool.h"
#include "ToolTestSupport.h"

namespace {

// Typed as rlim_t so that products such as 1024 * MiB are computed in the type of the limits and
// do not overflow an int.
constexpr rlim_t MiB = rlim_t(1) << 20;
// A pair that runs with status 0 by itself. The cases append their options to it, so a refusal
// comes from what was appended.
const std::vector<std::string> Defaults { "--aw", "195", "--u", "2", "--m", "8" };
// Contents that no run would write. The files are compared with it byte for byte, so truncation,
// replacement or a changed line end all show.
const QByteArray Old = "old contents\r\n";

// AddressSanitizer reserves terabytes of shadow memory: an address-space limit is not for it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceLimits = false;
#else
// A constant and not a macro, so the limited code is compiled in both builds. Without the limits
// two tests are skipped and the others run unlimited.
constexpr bool AddressSpaceLimits = true;
#endif

class Hostile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    // A file holding Old, as a target that must survive.
    std::string Existing(const char* name) const
    {
        // EXPECT and not ASSERT, because an ASSERT can stand only in a function that returns void,
        // and this one returns the path.
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Old);
        return Path(name);
    }
    // The file is closed on return, so a run started with the returned path sees all the bytes.
    // That allows the call to stand directly in a list of arguments.
    std::string Write(const char* name, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    }
    // Every file of the folder (temporary ones included) with its contents.
    std::map<QString, QByteArray> Files() const
    {
        // The map is ordered by name, so two snapshots compare equal whatever order the folder
        // lists them in. A link appears under its own name with the contents of its target.
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(dir.filePath(name));
            // An unreadable file still gets an entry, so it cannot vanish from a comparison
            // unnoticed.
            files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
        return files;
    }
    QTemporaryDir dir;
};

// Joins two lists of options with b last. The order matters: an option given twice takes its last
// value, so b overrides a.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- Runs that write nothing ----

struct TRefusal {
    // It becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> args; // "@X" is the path of file X in the test's folder
    // ExitUsage also selects the stricter comparison in the test: the message must then stand at
    // the start of standard error.
    int exitCode;
    const char* err; // the start of standard error after "gearmesh-report: ", or a part of it
};

// A DXF file is a sequence of line pairs, a group code and its value. Written unchecked, this
// author would end its own text and add a LINE entity on the layer INJECTED from (0, 0) to (100,
// 100). The first line end is the second character, which is the position in the message.
const char* const Injection = "X\n  0\nLINE\n  8\nINJECTED\n 10\n0\n 20\n0\n 11\n100\n 21\n100";

// A value that is out of range or cannot be written gives ExitRefused; options that contradict
// each other give ExitUsage. The literal "a\x01" "b" is split because a hexadecimal escape takes
// every digit that follows, and "\x01b" would be the single character U+001B.
const TRefusal Refusals[] = {
    { "AuthorWithALineEndIntoADxf", { "--author", "x\ny", "--drawing", "@n.dxf" }, ExitRefused,
        "--author: Ф.И.О. автора содержит управляющий символ U+000A (позиция 2)" },
    { "AuthorInjectingDxfEntities", { "--author", Injection, "--drawing", "@n.dxf" }, ExitRefused,
        "--author: Ф.И.О. автора содержит управляющий символ U+000A (позиция 2)" },
    { "AuthorWithACarriageReturnIntoTheReport", { "--author", "a\rb", "--output", "@rep.txt" }, ExitRefused,
        "--author: Ф.И.О. автора содержит управляющий символ U+000D (позиция 2)" },
    { "AuthorWithSohIntoAnSvg", { "--author", "a\x01" "b", "--drawing", "@s.svg" }, ExitRefused,
        "--author: Ф.И.О. автора содержит управляющий символ U+0001 (позиция 2)" },
    { "AuthorWithAFormFeed", { "--author", "a\fb", "--drawing", "@s.svg" }, ExitRefused,
        "--author: Ф.И.О. автора содержит управляющий символ U+000C (позиция 2)" },
    { "ReportAndDrawingOneFile", { "--output", "@s.svg", "--drawing", "@s.svg" }, ExitUsage,
        "--output and --drawing name the same file" },
    { "ReportAndDrawingOneFileByTwoNames", { "--output", "@rep.txt", "--drawing", "@./rep.txt" }, ExitUsage,
        "--output and --drawing name the same file" },
    { "ReportAndDrawingOneFileThroughALink", { "--output", "@rep.txt", "--drawing", "@link.svg" }, ExitUsage,
        "--output and --drawing name the same file" },
    { "DrawingInAMissingFolder", { "--output", "@rep.txt", "--drawing", "/nonexistent/x.svg" }, ExitRefused,
        "Не удается сохранить файл \"/nonexistent/x.svg\": No such file or directory" },
    { "ReportInAMissingFolder", { "--output", "/nonexistent/r.txt", "--drawing", "@ok.svg" }, ExitRefused,
        "Не удается сохранить файл \"/nonexistent/r.txt\": No such file or directory" },
    { "DrawingRefusedAtItsScale", { "--koef", "1e7", "--output", "@rep.txt", "--drawing", "@ok.svg" },
        ExitRefused, "Чертеж при koef = 1e+07 слишком подробен" },
    { "DrawingOfAPointedTooth", { "--ksi1", "1.5", "--output", "@rep.txt", "--drawing", "@ok.svg" },
        ExitRefused, "Зуб колеса 1 заострен" },
    { "NegativeToothNumbers", { "--z1", "-16", "--z2", "-32", "--output", "@rep.txt" }, ExitRefused,
        "--z1 takes a number of teeth from 1 to 100000, not \"-16\"" },
    { "DigitAsSeparator", { "--sep", "1", "--output", "@rep.txt" }, ExitRefused,
        "--sep takes \".\" or \",\", not \"1\"" },
    { "TooManyJobs", { "--batch", "@cases.csv", "--jobs", "65" }, ExitRefused,
        "--jobs takes a number of threads from 1 to 64, not \"65\"" },
    { "UnknownEncoding", { "--batch", "@cases.csv", "--encoding", "koi8-r" }, ExitRefused,
        "--encoding takes utf-8 or windows-1251, not \"koi8-r\"" },
    { "BatchOfAFolder", { "--batch", "@" }, ExitRefused, "Is a directory" },
};

// WithParamInterface and not TestWithParam: Hostile already derives from testing::Test, and a
// second Test base would make its members ambiguous.
class HostileRefusal : public Hostile, public testing::WithParamInterface<TRefusal> { };

TEST_P(HostileRefusal, WritesNothingAndSaysWhy)
{
    const TRefusal& c = GetParam();
    // Two of the targets exist beforehand and must keep their contents. The others, n.dxf and
    // s.svg, do not exist, so creating them would add a name to the snapshot.
    Existing("rep.txt");
    Existing("ok.svg");
    // A valid batch of one row, so the cases with wrong --jobs or --encoding are refused for that
    // option and not for their input.
    Write("cases.csv", "aw,u,m\n195,2,8\n");
    ASSERT_TRUE(QFile::link(dir.filePath("rep.txt"), dir.filePath("link.svg")));
    // Taken after all the files and the link are made, so any later difference was caused by the
    // run.
    const std::map<QString, QByteArray> before = Files();
    std::vector<std::string> args;
    // "@rep.txt" becomes the folder's path, a slash and "rep.txt"; "@./rep.txt" reaches the same
    // file by another spelling, and "@" alone is the folder itself. No argument may be empty,
    // since its first character is looked at.
    for (const std::string& a : c.args)
        args.push_back(a.front() == '@' ? dir.path().toStdString() + '/' + a.substr(1) : a);
    // A batch takes its pairs from the rows, so the default pair is put only before the single
    // runs, where the case's own options come later and win.
    if (args.front() != "--batch")
        args = Defaults + args;
    const TToolResult r = RunExecutable(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // A search within the text, because the table may give only a middle part, such as "Is a
    // directory".
    EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    if (c.exitCode == ExitUsage) {
        EXPECT_TRUE(r.err.startsWith(QByteArray("gearmesh-report: ") + c.err)) << r.err.toStdString();
    }
    EXPECT_EQ(Files(), before) << "every target as it was, no temporary file left";
    // The heading shows that a report was written, and a carriage return that it has the form
    // meant for a file. Only the two together are excluded.
    EXPECT_FALSE(r.out.contains("Автор расчета") && r.out.contains('\r')) << "no report file on standard output";
}

// The generated tests carry the names of the table's rows instead of numbers, so a failure points
// to its row.
INSTANTIATE_TEST_SUITE_P(Cases, HostileRefusal, testing::ValuesIn(Refusals),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.name); });

// ---- Outputs ----

TEST_F(Hostile, ReportAndDrawingAreWrittenTogether)
{
    const std::string rep = Existing("rep.txt");
    const std::string svg = Existing("mesh.svg");
    // Both targets already exist, so success means that the old contents of each were replaced,
    // with the second drawing sheet as the only new name.
    const TToolResult r = RunExecutable(Defaults + std::vector<std::string> { "--output", rep, "--drawing", svg });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    const std::map<QString, QByteArray> files = Files();
    // The tables do not fit beside the mesh at 5:1 on A1: their sheet is mesh-2.svg.
    ASSERT_EQ(files.size(), 3u) << "no temporary file left";
    // The report file is not plain UTF-8 text with bare line ends, so the expected beginning goes
    // through the same encoder before the comparison.
    EXPECT_TRUE(files.at("rep.txt").startsWith(EncodeReport(QStringLiteral("Автор расчета   Автор\n"))));
    EXPECT_TRUE(files.at("mesh.svg").contains("<svg"));
    EXPECT_TRUE(files.at("mesh-2.svg").contains("Проверка зацепления"));
}

TEST_F(Hostile, OutputDashIsStandardOutput)
{
    const QString cwd = QDir::currentPath();
    // Remembered because the working folder is not the test's own: a file named "-" that was
    // already there must not fail the test.
    const bool dashBefore = QFileInfo::exists(cwd + "/-");
    const TToolResult r = RunExecutable(Defaults + std::vector<std::string> { "--output", "-" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    // The same pair without --output prints readable UTF-8 text. Encoding that text gives the
    // bytes expected from "--output -", which ties the two forms together.
    const TToolResult text = RunExecutable(Defaults);
    EXPECT_EQ(r.out, EncodeReport(QString::fromUtf8(text.out))) << "the report file's bytes";
    EXPECT_TRUE(r.out.contains("\r\n"));
    EXPECT_EQ(QFileInfo::exists(cwd + "/-"), dashBefore) << "no file named -";
}

TEST_F(Hostile, AReaderThatGoesAwayIsAWriteError)
{
    // By default SIGPIPE ends a process that writes to a pipe without a reader, and an ignored
    // signal stays ignored across exec. Restoring the defaults makes sure that the tool itself
    // deals with the signal.
    TRunOptions closed;
    closed.defaultSignals = true;
    closed.closedStdout = true;
    const std::string cases = Write("cases.csv", "aw,u,m\n" + QByteArray("195,2,8\n").repeated(2000));
    // One run prints a single report, the other 2000 rows; both must notice the failed write and
    // report it.
    for (const auto& args : { Defaults, std::vector<std::string> { "--batch", cases } }) {
        const TToolResult r = RunExecutable(args, closed);
        EXPECT_EQ(r.exitCode, ExitRefused) << "not killed by SIGPIPE";
        EXPECT_TRUE(r.err.contains("gearmesh-report: cannot write the standard output\n")) << r.err.toStdString();
    }
}

TEST_F(Hostile, AFileSizeLimitIsAWriteErrorThatLeavesNoTemporaryFile)
{
    const std::string rep = Existing("rep.txt");
    TRunOptions limited;
    limited.defaultSignals = true; // SIGXFSZ would end the tool between writing and removing
    // In bytes, less than the report needs. Past the limit the system sends SIGXFSZ, and where
    // that signal does not end the process the write fails with "File too large", the text
    // expected below.
    limited.fileSizeLimit = 100;
    const TToolResult r = RunExecutable(Defaults + std::vector<std::string> { "--output", rep }, limited);
    EXPECT_EQ(r.exitCode, ExitRefused) << "not killed by SIGXFSZ";
    EXPECT_TRUE(r.err.contains("File too large")) << r.err.toStdString();
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(Files(), (std::map<QString, QByteArray> { { "rep.txt", Old } }));
}

// ---- Batch input ----

TEST_F(Hostile, BytesThatAreNotUtf8AreRefusedOrReadAsWindows1251)
{
    // "Иванов" as Excel saves it in a Russian locale.
    const QByteArray csv = "aw,u,m,author\n195,2,8,\xC8\xE2\xE0\xED\xEE\xE2\n195,2,8,ok\n";
    const std::string cases = Write("cases.csv", csv);
    for (const char* format : { "text", "csv", "json" }) {
        SCOPED_TRACE(format);
        const TToolResult r = RunExecutable({ "--batch", cases, "--format", format });
        // One failed row is enough for this status; the second row is plain ASCII and readable in
        // either encoding.
        EXPECT_EQ(r.exitCode, ExitRefused);
        // Offsets count from zero over the whole input: the header with its line end takes 14
        // bytes and "195,2,8," another 8, so the first byte of the name is at 22.
        EXPECT_TRUE(r.out.contains("the byte at offset 22 of the input is not UTF-8")) << r.out.toStdString();
        // Decoding replaces malformed bytes by U+FFFD, so the text encodes back to the same bytes
        // only if it was valid UTF-8 to begin with.
        EXPECT_TRUE(QString::fromUtf8(r.out).toUtf8() == r.out) << "the output is UTF-8";
        const TToolResult cp = RunExecutable({ "--batch", cases, "--format", format, "--encoding", "windows-1251" });
        EXPECT_EQ(cp.exitCode, ExitOk) << cp.out.toStdString();
        EXPECT_TRUE(cp.out.contains("Иванов")) << cp.out.toStdString();
    }
}

TEST_F(Hostile, ControlBytesNeverReachTheOutput)
{
    // Built with an explicit length, since a literal holding only a zero byte would be taken as an
    // empty string.
    const QByteArray nul(1, '\0');
    // The first row has the zero byte in a number, the second in the author, and the third has ESC
    // in a quoted author, beginning the sequence by which a terminal clears its screen.
    const QByteArray csv = "aw,u,m,author\n195" + nul + ",2,8,a\n195,2,8,a" + nul + "b\n195,2,8,\"a\x1b[2Jb\"\n";
    const std::string cases = Write("cases.csv", csv);
    for (const char* format : { "text", "csv", "json" }) {
        SCOPED_TRACE(format);
        const TToolResult r = RunExecutable({ "--batch", cases, "--format", format });
        EXPECT_EQ(r.exitCode, ExitRefused);
        EXPECT_FALSE(r.out.contains(nul));
        EXPECT_FALSE(r.out.contains('\x1b'));
        // A control character is named by its code and never copied. In a number the message names
        // the column; in an author it gives the position, 2 in both rows.
        EXPECT_TRUE(r.out.contains("aw holds the control character U+0000")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("управляющий символ U+0000 (позиция 2)"));
        EXPECT_TRUE(r.out.contains("управляющий символ U+001B (позиция 2)"));
    }
}

TEST_F(Hostile, HeadersAndFilesThatAreNoBatch)
{
    // A trailing comma names no column: the rows' last fields are ignored.
    TToolResult r = RunExecutable({ "--batch", Write("trailing.csv", "aw,u,m,\n195,2,8,\n") });
    EXPECT_EQ(r.exitCode, ExitOk) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("# row 1\nАвтор расчета   Автор\n"));
    // An input without even a header is no batch at all, so the status is that of a usage error
    // and not of a refused row.
    r = RunExecutable({ "--batch", "/dev/null" });
    EXPECT_EQ(r.exitCode, ExitUsage);
    EXPECT_EQ(r.err, "gearmesh-report: /dev/null: no header\n");
}

// A row longer than the limit is that row's message: the rest of it is read past, never held.
TEST_F(Hostile, LongFieldsAreRefusedWithinBoundedMemory)
{
    // Even, so the alternating rows below come to exactly 150 that are too long and 150 good ones.
    constexpr int Rows = 300;
    const QByteArray field(int(MiB), 'x');
    TRunOptions limited;
    if (AddressSpaceLimits)
        limited.addressSpace = 256 * MiB; // less than the input: it cannot be held whole
    QByteArray csv = "aw,u,m,author\n";
    // A long row takes 8 bytes before the field, 1 MiB of field and a line end, less than MiB +
    // 10, so the array never has to grow and be copied while it is filled.
    csv.reserve(qsizetype(Rows * (MiB + 10)));
    for (int i = 0; i < Rows; ++i)
        csv += (i % 2 ? "195,2,8,ok\n" : "195,2,8," + field + '\n');
    limited.input = csv;
    csv.clear();
    // Eight threads work within the one limit, so what each of them holds has to stay small as
    // well.
    const TToolResult r = RunExecutable({ "--batch", "-", "--jobs", "8", "--format", "csv" }, limited);
    EXPECT_EQ(r.exitCode, ExitRefused) << r.err.toStdString();
    // Each long row gives exactly one message. Together with the next count this shows that
    // reading resumes at the right place: no good row is swallowed and no piece of a long one is
    // taken for a row.
    EXPECT_EQ(r.out.count("the row holds more than 65536 bytes or 256 fields"), Rows / 2);
    EXPECT_EQ(r.out.count(",195,2,8,ok,"), Rows / 2);

    // One field of the size of the limit itself, on standard input.
    limited.input = "aw,u,m\n195,2," + QByteArray(int(300 * MiB), '7') + '\n';
    // The field of 300 MiB exceeds the 256 MiB address space where that limit is set, so it cannot
    // be collected before it is refused.
    const TToolResult one = RunExecutable({ "--batch", "-" }, limited);
    EXPECT_EQ(one.exitCode, ExitRefused);
    EXPECT_EQ(one.out, "# row 1\n# message: the row holds more than 65536 bytes or 256 fields\n");
}

TEST_F(Hostile, ManyJobsWithinAnAddressSpaceLimit)
{
    if (!AddressSpaceLimits)
        GTEST_SKIP() << "under AddressSanitizer";
    QByteArray csv = "aw,u,m\n";
    // aw runs from 100 to 399 and m alternates between 2.5 and 2, so 300 different rows come ten
    // times over. Neighbouring rows differ, which makes a change of order visible.
    for (int i = 0; i < 3000; ++i)
        csv += QByteArray::number(100 + i % 300) + ",2," + (i % 2 ? "2" : "2.5") + '\n';
    const std::string cases = Write("cases.csv", csv);
    // The reference run has neither a limit nor --jobs. It may hold failed rows, so its status is
    // compared later and not required to be 0.
    const TToolResult one = RunExecutable({ "--batch", cases, "--format", "csv" });
    TRunOptions limited;
    // Shared by 64 threads this is 16 MiB for each, stack and data together, before anything else
    // the process needs.
    limited.addressSpace = 1024 * MiB;
    const TToolResult many = RunExecutable({ "--batch", cases, "--format", "csv", "--jobs", "64" }, limited);
    EXPECT_EQ(many.exitCode, one.exitCode) << many.err.toStdString();
    // The rows must come out in the order of the input, whichever thread finished first.
    EXPECT_EQ(many.out, one.out);
}

// Threads that the system refuses are reported, and the rows run on those that started.
TEST_F(Hostile, ThreadsTheSystemRefusesAreReported)
{
    if (!AddressSpaceLimits)
        GTEST_SKIP() << "under AddressSanitizer";
    QByteArray csv = "aw,u,m\n";
    for (int i = 0; i < 2000; ++i)
        csv += QByteArray::number(100 + i % 300) + ",2,2\n";
    const std::string cases = Write("cases.csv", csv);
    const TToolResult one = RunExecutable({ "--batch", cases, "--format", "csv" });
    // Each thread's stack is the stack limit: the first fits in the address space, the next not.
    TRunOptions limited;
    // One stack of 512 MiB leaves at most 388 of the 900 MiB, too little for a second one. With
    // smaller stacks more threads would start and the count expected below would be wrong.
    limited.stack = 512 * MiB;
    limited.addressSpace = 900 * MiB;
    const TToolResult few = RunExecutable({ "--batch", cases, "--format", "csv", "--jobs", "8" }, limited);
    // Fewer threads may cost time but not results: status and output are those of the unrestricted
    // run, and the shortage shows only on standard error.
    EXPECT_EQ(few.exitCode, one.exitCode);
    EXPECT_EQ(few.out, one.out);
    // Only the number that started is fixed by the limits; the number after "of" is left open.
    EXPECT_TRUE(few.err.startsWith("gearmesh-report: started 1 of ")) << few.err.toStdString();
}

// ---- Numbers outside their domains ----

const std::vector<std::string> Given { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36" };
// A case puts these after the pair and then repeats one option with its extreme value: after
// --torque 100 comes --torque 1e308, and the last one counts.
const std::vector<std::string> Load { "--strength", "--torque", "100", "--speed", "1000", "--width", "30",
    "--material1", "C45", "--material2", "C45" };
// It begins with a line end because the table's command-line messages are written without one; the
// other messages in the table carry their own.
const char* const HelpLine = "\ngearmesh-report --help: все параметры\n";

// As `ulimit -v 4000000` and a CPU-time limit against a hang.
TRunOptions Limited()
{
    TRunOptions o;
    // ulimit -v counts in KiB while the limit is in bytes, hence the factor 1024: 4096000000
    // bytes, more than a 32-bit integer holds.
    if (AddressSpaceLimits)
        o.addressSpace = 4000000 * rlim_t(1024);
    // CPU time and not elapsed time, so a busy machine does not end a run that is merely waiting.
    o.cpuSeconds = 60;
    return o;
}

// A row holds the complete command line, as the test puts no default pair before it, and the
// complete standard error, so an additional warning would fail the case.
struct THostileNumber {
    const char* name;
    std::vector<std::string> args; // after the pair's options when `given`
    int exitCode;
    const char* err; // all of standard error
};

// The root radius is m(z/2 + x - 1.25). With m = 3, z = 12 and x = 5 it is 3 * 9.75 = 29.25 mm,
// above the tip; with z = 1 and x = 0 it is 3 * -0.75 = -2.25 mm. The torque 1e8 is the upper end
// of its domain and still allowed, so beside the width 1e-300 only the width is named.
const THostileNumber HostileNumbers[] = {
    // Tooth numbers: every sum stays exact.
    { "ToothNumberOfAGivenPair", Given + std::vector<std::string> { "--z2", "2147483647", "--checks" }, ExitRefused,
        "gearmesh-report: --z2 takes a number of teeth from 1 to 100000, not \"2147483647\"" },
    { "ToothNumberOfARulesCase", { "--aw", "195", "--u", "2", "--m", "8", "--z1", "100001", "--z2", "200002" },
        ExitRefused, "gearmesh-report: --z1 takes a number of teeth from 1 to 100000, not \"100001\"" },
    // The load: refused before any arithmetic, named with its value and its domain.
    { "TorqueThatOverflows", Given + Load + std::vector<std::string> { "--torque", "1e308" }, ExitRefused,
        "torque \"1e308\": вне области допустимых значений: от 0.001 до 100000000 Н·м\n" },
    { "SigmaHlimThatOverflows", Given + Load + std::vector<std::string> { "--sigma-hlim1", "1e308" }, ExitRefused,
        "sigma-hlim1 \"1e308\": вне области допустимых значений: от 1 до 10000 МПа\n" },
    { "KaThatOverflows", Given + Load + std::vector<std::string> { "--ka", "1e308" }, ExitRefused,
        "ka \"1e308\": вне области допустимых значений: от 1 до 100\n" },
    { "LifeThatOverflows", Given + Load + std::vector<std::string> { "--life", "1e308" }, ExitRefused,
        "life \"1e308\": вне области допустимых значений: от 0.01 до 10000000 ч\n" },
    { "WidthThatOverflows", Given + Load + std::vector<std::string> { "--width", "1e308" }, ExitRefused,
        "width \"1e308\": вне области допустимых значений: от 0.01 до 100000 мм\n" },
    { "WidthThatOverflowsTheStress", Given + Load + std::vector<std::string> { "--torque", "1e8", "--width", "1e-300" },
        ExitRefused, "width \"1e-300\": вне области допустимых значений: от 0.01 до 100000 мм\n" },
    { "TorqueNotANumber", Given + Load + std::vector<std::string> { "--torque", "nan" }, ExitRefused,
        "torque \"nan\": не число\n" },
    { "SpeedZero", Given + Load + std::vector<std::string> { "--speed", "0" }, ExitRefused,
        "speed \"0\": вне области допустимых значений: от 0.01 до 1000000 мин⁻¹\n" },
    { "UnknownMaterial", Given + Load + std::vector<std::string> { "--material1", "бронза" }, ExitRefused,
        "неизвестный материал шестерни: бронза\n" },
    { "GradeBeyondTheClasses", Given + Load + std::vector<std::string> { "--grade", "12" }, ExitRefused,
        "grade \"12\": вне области допустимых значений: от 1 до 11\n" },
    { "UpperAllowanceBelowTheLower", Given + std::vector<std::string> { "--width", "30", "--allowance1", "-0.2,-0.1" },
        ExitRefused, "allowance1 \"-0.2,-0.1\": верхнее отклонение меньше нижнего\n" },
    { "AllowancesThatOverflowTheSpan", Given + std::vector<std::string> { "--width", "30", "--allowance1", "1e308,-1e308" },
        ExitRefused, "allowance1 \"1e308,-1e308\": вне области допустимых значений: от -100 до 100 мм\n" },
    { "GradeWithoutWidth", Given + std::vector<std::string> { "--grade", "7" }, ExitRefused,
        "не задано: width (допуски ISO 1328-1 зависят от ширины венца)\n" },
    // A pair given by its data that cannot exist.
    { "RootAboveTip", { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "5", "--x2", "5", "--checks" }, ExitRefused,
        "пара не существует: окружность впадин колеса 1 не ниже окружности вершин: радиус впадин 29.25 мм, "
        "радиус вершин 23.9418 мм\n" },
    { "RootCircleThroughTheCentre", { "--m", "3", "--z1", "1", "--z2", "24", "--x1", "0", "--x2", "0" }, ExitRefused,
        "пара не существует: окружность впадин колеса 1 стянута в точку: радиус впадин -2.25 мм не больше нуля\n" },
    { "ShiftBeyondItsDomain", { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "1e6", "--x2", "0" }, ExitRefused,
        "смещение x1 1e+06 вне области допустимых значений: от -1000 до 1000\n" },
    { "WorkingAngleAtRightAngles", { "--m", "3", "--z1", "1", "--z2", "1", "--x1", "1000", "--x2", "1000" },
        ExitRefused, "сумма смещений x1 + x2 так велика, что угол зацепления αw доходит до 90°\n" },
    { "SubnormalModule", { "--m", "1e-320", "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36" }, ExitRefused,
        "модуль m 1e-320 вне области допустимых значений: от 0.01 до 1000 мм\n" },
    // The strength of a pair the window calculates beyond the domains.
    { "StrengthOfAHugeRulesPair", std::vector<std::string> { "--aw", "1e229", "--u", "2", "--m", "1e226" } + Load,
        ExitRefused,
        "расчет на прочность и допуски не выполнены: модуль m 1e+226 вне области допустимых значений: от 0.01 до "
        "1000 мм\n" },
};

// No folder is needed: none of the cases names a file, and everything compared comes from the two
// output streams and the status.
class HostileNumber : public testing::TestWithParam<THostileNumber> { };

// Text and JSON alike: the status, the message; the JSON holds the message and no record.
TEST_P(HostileNumber, RefusedWithItsNameValueAndDomain)
{
    const THostileNumber& c = GetParam();
    const TToolResult text = RunExecutable(c.args, Limited());
    EXPECT_EQ(text.exitCode, c.exitCode) << text.err.toStdString();
    // The command line's own words: refused before any case, with the line pointing to --help.
    if (c.exitCode == ExitUsage || QByteArray(c.err).startsWith("gearmesh-report: --")) {
        // These values are refused while the options are read, so there is no calculation whose
        // result JSON could hold, and the second run is left out.
        EXPECT_EQ(text.err, QByteArray(c.err) + HelpLine);
        EXPECT_EQ(text.out, QByteArray());
        return;
    }
    EXPECT_EQ(text.err, QByteArray(c.err));
    const TToolResult json = RunExecutable(c.args + std::vector<std::string> { "--format", "json" }, Limited());
    EXPECT_EQ(json.exitCode, c.exitCode);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    // The reason for the refusal comes last, after whatever messages precede it. In JSON it has no
    // line end, so one is added to match the text of standard error.
    EXPECT_EQ(o["messages"].toArray().last().toString().toUtf8() + '\n', QByteArray(c.err));
    // A huge pair of the window's rules keeps its report and record: only the strength is refused.
    if (QByteArray(c.name) != "StrengthOfAHugeRulesPair") {
        // The member has to be there with the value null: a missing member would be undefined, for
        // which isNull() is false.
        EXPECT_TRUE(o["record"].isNull()) << json.out.left(300).toStdString();
        EXPECT_EQ(text.out, QByteArray()) << "nothing computed, nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileNumber, testing::ValuesIn(HostileNumbers),
    [](const testing::TestParamInfo<THostileNumber>& info) { return std::string(info.param.name); });

// The window's rules keep their report for a pair stepped to one tooth, as the window shows it; the
// pair cannot exist, and the tool says why with status 1 and no checks of it.
TEST(HostileRules, StepsToOneToothKeepTheReportAndAreRefused)
{
    const TToolResult r
        = RunExecutable({ "--aw", "195", "--u", "2", "--m", "8", "--z1", "1", "--z2", "2", "--checks" }, Limited());
    EXPECT_EQ(r.exitCode, ExitRefused) << r.err.toStdString();
    // The refusal does not suppress the report: its text is on standard output while the reason
    // goes to standard error.
    EXPECT_TRUE(r.out.contains("\n eps=-2.98\n")) << r.out.toStdString();
    EXPECT_EQ(r.err, QByteArray("пара не существует: окружность впадин колеса 1 не ниже окружности вершин: радиус "
                                "впадин 253.408 мм, радиус вершин -64.408 мм\n"));
    // This heading introduces the checks. It must be absent although --checks was given, because
    // the pair has a root radius above its tip radius.
    EXPECT_FALSE(r.out.contains(QStringLiteral("Проверка зацепления").toUtf8()));
}

// A batch row takes the single case's domains, and each failed row has its message and no record.
TEST_F(Hostile, BatchRowsOutsideTheDomains)
{
    // The rows fail in turn by a tooth number, by a pair that cannot exist and by a torque. The
    // last is good, with one material written in two ways, and shows that failures before it do no
    // harm.
    const std::string cases = Write("cases.csv",
        "m,z1,z2,x1,x2,torque,speed,width,material1,material2\n"
        "3,12,2147483647,0.6,0.36,100,1000,30,C45,C45\n"
        "3,12,24,5,5,100,1000,30,C45,C45\n"
        "3,12,24,0.6,0.36,1e308,1000,30,C45,C45\n"
        "3,12,24,0.6,0.36,100,1000,30,Сталь 45,СТАЛЬ 45\n");
    const TToolResult r = RunExecutable({ "--batch", cases, "--strength", "--format", "json" }, Limited());
    EXPECT_EQ(r.exitCode, ExitRefused) << r.err.toStdString();
    // Each row is one JSON object on a line of its own. Trimming first removes the final line end,
    // which would otherwise give an empty fifth element.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    // In a batch the value is named by its column, "z2", and not by the option "--z2". The null
    // pointer marks the row that must succeed.
    const char* const messages[] = { "z2 takes a number of teeth from 1 to 100000, not \"2147483647\"",
        "пара не существует: окружность впадин колеса 1 не ниже окружности вершин",
        "torque \"1e308\": вне области допустимых значений: от 0.001 до 100000000 Н·м", nullptr };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        // Rows count from one and without the header, so the line with index 0 belongs to row 1.
        EXPECT_EQ(o["row"].toInt(), i + 1);
        if (messages[i]) {
            EXPECT_TRUE(o["record"].isNull());
            EXPECT_TRUE(o["messages"].toArray().last().toString().startsWith(QString::fromUtf8(messages[i])))
                << lines[i].left(300).toStdString();
        } else {
            // Material names in any case of their letters.
            EXPECT_TRUE(o["record"].isObject());
            // --strength stands on the command line and not in the file, yet it applies to the row
            // and gives it a strength object.
            EXPECT_TRUE(o["strength"].isObject()) << lines[i].left(300).toStdString();
        }
    }
}

// Usage: the whole text after --help only, one line after any mistake.
TEST(HostileUsage, TheWholeUsageOnlyForHelp)
{
    const TToolResult unknown = RunExecutable({ "--aw", "195", "--bogus" });
    EXPECT_EQ(unknown.exitCode, ExitUsage);
    // Comparing the whole of standard error shows that only the one pointing line follows the
    // message, not the text of --help.
    EXPECT_EQ(unknown.err, QByteArray("gearmesh-report: unknown option \"--bogus\"") + HelpLine);
    const TToolResult wrong = RunExecutable({ "--aw", "195", "--u", "2", "--m", "8", "--sep", ";" });
    EXPECT_EQ(wrong.exitCode, ExitRefused) << "a value not among its choices";
    // A known option with a wrong value differs in status from an unknown option but ends with the
    // same line.
    EXPECT_EQ(wrong.err, QByteArray("gearmesh-report: --sep takes \".\" or \",\", not \";\"") + HelpLine);
    // The tables of this test depend on this rule wherever they repeat an option to override an
    // earlier one.
    EXPECT_TRUE(RunExecutable({ "--help" }).out.contains("An option given twice takes its last value."));
}

// The progress line goes to a terminal only when the output does not go to the same one.
TEST(HostileTerminal, ProgressNeverRunsIntoTheOutput)
{
    int master[2], slave[2], pipeFds[2];
    // The null pointers leave out the device's name, its settings and its window size. Each call
    // gives a connected pair, and the slave end is what a program sees as its terminal.
    ASSERT_EQ(::openpty(&master[0], &slave[0], nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::openpty(&master[1], &slave[1], nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The first argument is the descriptor of the output, the second that of the progress line.
    EXPECT_TRUE(ProgressFits(pipeFds[1], slave[0])) << "output to a pipe, progress on the terminal";
    EXPECT_TRUE(ProgressFits(slave[1], slave[0])) << "two terminals";
    EXPECT_FALSE(ProgressFits(slave[0], slave[0])) << "one terminal for both";
    // A second opening of the same device has another descriptor number, so comparing the numbers
    // would take it for a different terminal. O_NOCTTY keeps it from becoming the controlling
    // terminal of the test.
    const int again = ::open(::ttyname(slave[0]), O_RDWR | O_NOCTTY);
    ASSERT_GE(again, 0);
    EXPECT_FALSE(ProgressFits(again, slave[0])) << "the same terminal opened twice";
    // With the roles exchanged the answer changes: a progress line written into a pipe would only
    // mix with what is recorded there.
    EXPECT_FALSE(ProgressFits(slave[0], pipeFds[1])) << "no terminal for the progress";
    for (const int fd : { master[0], master[1], slave[0], slave[1], pipeFds[0], pipeFds[1], again })
        ::close(fd);
}

} // namespace
