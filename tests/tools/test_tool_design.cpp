// --design and --save-design: a design saved from options runs as those options, the options
// given override it, a bad file is refused with its message, and a failed write leaves nothing.
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReportTool.h"
#include "ToolTestSupport.h"

namespace {

// An unopened file reads as "<missing>", which differs from an empty file, so a comparison with
// expected bytes fails with a readable value instead of passing on two empty arrays.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE needs a void function and returns only from this one, so the calling test goes on
// after a failure here. The file is closed when f goes out of scope, so its bytes are all there
// for the run that follows.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::string Err(const TToolResult& r) { return r.err.toStdString(); }

// The options of a strength calculation, appended to those of a pair. A test may repeat one of
// them afterwards, as with --torque 800, and the later value counts.
const QStringList Load { "--strength", "--torque", "500", "--speed", "1000", "--width", "60", "--material1",
    "42CrMo4", "--material2", "42CrMo4" };

class ToolDesign : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case works with a folder
    // that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Each test gets a fixture of its own, and so a new folder, removed with its contents at the
    // end; that is why the tests can all use the name d.gearmesh.
    QTemporaryDir dir;
};

// The cases' inputs and settings saved, then run with the output's options: the same bytes,
// messages and exit status as the options themselves.
TEST_F(ToolDesign, RunsAsTheOptionsItWasSavedFrom)
{
    // Each row holds the inputs without any output option. Some values are easily lost on the way
    // through a file: the decimal comma of "200,5" together with its --sep, the tab inside an
    // author's name, a negative shift, a pair of allowances in one argument.
    const QStringList cases[] = {
        { "--aw", "195", "--u", "2", "--m", "8" },
        { "--aw", "195", "--u", "2", "--m", "8", "--z1", "17", "--z2", "33", "--ksi1", "0.2", "--koef", "3" },
        { "--aw", "200,5", "--u", "3,15", "--m", "4", "--sep", ",", "--recalc", "--author", "Иванов\tИ." },
        { "--m", "3", "--z1", "12", "--z2", "30", "--x1", "0.35", "--x2", "-0.1", "--koef", "2" },
        QStringList { "--aw", "195", "--u", "2", "--m", "8", "--grade", "6", "--allowance1", "-0.095,-0.145" }
            + Load,
        QStringList { "--m", "5", "--z1", "20", "--z2", "41", "--x1", "0", "--x2", "0" } + Load,
        // refused by the rules, and an arithmetic fault: the design holds them as well
        { "--aw", "100", "--u", "2", "--m", "8" },
        { "--aw", "195", "--u", "2", "--m", "8", "--ksi1", "5" },
    };
    // Each of the 8 cases runs with these 3 sets, 24 comparisons in all: plain text, text with
    // checks, and JSON with checks.
    const QStringList outputs[] = { {}, { "--checks" }, { "--format", "json", "--checks" } };
    const QString design = Path("d.gearmesh");
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Saving must succeed even for the cases whose run is refused. The assertion stops the
        // test here, since going on would compare against the design left in the same file by the
        // previous case.
        const TToolResult saved = RunReportTool(args + QStringList { "--save-design", design });
        ASSERT_EQ(saved.exitCode, ExitOk) << Err(saved);
        EXPECT_EQ(saved.out, QByteArray()) << "saving runs nothing";
        EXPECT_EQ(saved.err, QByteArray());
        for (const QStringList& output : outputs) {
            // The expectation is a second run and not a stored text, so a refused case passes when
            // status and message agree. No success is demanded here.
            const TToolResult expected = RunReportTool(args + output);
            const TToolResult r = RunReportTool(QStringList { "--design", design } + output);
            EXPECT_EQ(r.exitCode, expected.exitCode);
            EXPECT_EQ(r.out, expected.out);
            EXPECT_EQ(r.err, expected.err);
        }
        // Saved again from the design, the file is the same.
        const QByteArray bytes = ReadAll(design);
        // The same path is read and then replaced, so the design must be loaded before the save
        // begins. Equal bytes afterwards mean that the order and the form of the members do not
        // drift from save to save.
        ASSERT_EQ(RunReportTool({ "--design", design, "--save-design", design }).exitCode, ExitOk);
        EXPECT_EQ(ReadAll(design), bytes);
    }
    // After two saves for each case only the design may remain. The Hidden filter makes a leftover
    // temporary file show even when its name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "d.gearmesh" });
}

TEST_F(ToolDesign, OptionsGivenOverrideTheDesign)
{
    const QString design = Path("d.gearmesh");
    // A pair given by aw, u and m with its tooth numbers, plus two settings, so that an override
    // can replace one value while the others must still come from the design.
    const QStringList base { "--aw", "195", "--u", "2", "--m", "8", "--z1", "17", "--z2", "34", "--koef", "5",
        "--author", "Петров" };
    ASSERT_EQ(RunReportTool(base + Load + QStringList { "--save-design", design }).exitCode, ExitOk);
    struct TOverride {
        QStringList given; // after --design
        QStringList same; // the options that give the same run
    };
    // The first three rows put the overriding options after the full set, where the last value of
    // a repeated option wins: a design behaves like options given earlier. The fourth cannot be
    // built that way, because --aw beside --x1 is a conflict, so it lists the resulting pair.
    const TOverride overrides[] = {
        { { "--aw", "200" }, base + Load + QStringList { "--aw", "200" } },
        { { "--author", "Сидоров", "--torque", "800" },
            base + Load + QStringList { "--author", "Сидоров", "--torque", "800" } },
        { { "--sep", ",", "--koef", "2,5" }, base + Load + QStringList { "--sep", ",", "--koef", "2,5" } },
        // a pair given by its data in place of the design's rules; its tooth numbers kept
        { { "--x1", "0.2", "--x2", "0" },
            QStringList { "--m", "8", "--z1", "17", "--z2", "34", "--x1", "0.2", "--x2", "0", "--koef", "5",
                "--author", "Петров" }
                + Load },
    };
    for (const auto& [given, same] : overrides) {
        SCOPED_TRACE(given.join(' ').toStdString());
        // The expected run must itself succeed; otherwise two refusals with empty output would
        // count as agreement.
        const TToolResult expected = RunReportTool(same + QStringList { "--checks" });
        ASSERT_EQ(expected.exitCode, ExitOk) << Err(expected);
        const TToolResult r = RunReportTool(QStringList { "--design", design, "--checks" } + given);
        EXPECT_EQ(r.exitCode, ExitOk) << Err(r);
        EXPECT_EQ(r.out, expected.out);
    }
    // And back: the rules' inputs in place of a design's given pair.
    ASSERT_EQ(RunReportTool({ "--m", "8", "--z1", "17", "--z2", "34", "--x1", "0", "--x2", "0",
                                "--save-design", design })
                  .exitCode,
        ExitOk);
    // The given aw and u displace the design's x1 and x2, while m = 8 and the teeth 17 and 34
    // stay, so the right-hand run names these five values and no shift.
    EXPECT_EQ(RunReportTool({ "--design", design, "--aw", "195", "--u", "2" }).out,
        RunReportTool({ "--aw", "195", "--u", "2", "--m", "8", "--z1", "17", "--z2", "34" }).out);
    // The options checked as ever: a conflict of the command line's own is a usage error.
    const TToolResult conflict
        = RunReportTool({ "--design", design, "--aw", "195", "--u", "2", "--x1", "0" });
    // Here both ways of giving a pair stand on the command line itself, so the design cannot
    // settle which one is meant, and the status is that of a usage error, not of a refused value.
    EXPECT_EQ(conflict.exitCode, ExitUsage) << Err(conflict);
}

// Each bad file is refused with status 1 and the message naming the file and its problem; no
// report is written.
TEST_F(ToolDesign, RefusesABadFile)
{
    // The member is kept as text without the outer braces, so a case can replace it or append
    // another member after it.
    const QString rules = QStringLiteral(R"("rules": {"aw": "195", "u": "2", "m": "8"})");
    const auto design = [&](const QString& members) {
        return (R"({"format": "gearmesh-design", "version": 1, )" + members + u'}').toUtf8();
    };
    // A valid design from which other cases are made by cutting or padding. It is also written out
    // below, where only the combination of options may be at fault.
    const QByteArray good = design(rules);
    // The message is only the beginning of what follows the file's name, so the JSON parser's own
    // words after "не JSON: " are left open.
    struct TBad {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // The large file is the good design followed by 10485760 spaces, still valid JSON, so only its
    // size can refuse it. In the author case \r is a JSON escape that becomes U+000D on parsing;
    // positions count from one, hence 2 for the character after "a".
    const TBad bad[] = {
        { "corrupt.gearmesh", "{\"format\" \"gearmesh-design\"}", "не JSON: " },
        { "truncated.gearmesh", good.left(good.size() / 2), "не JSON: " },
        { "newer.gearmesh", R"({"format": "gearmesh-design", "version": 7})",
            "версия 7 записана более новой программой; эта читает версии до 1" },
        { "type.gearmesh", design(R"("rules": {"aw": 195, "u": "2", "m": "8"})"),
            "rules.aw должен быть текстом, а не число" },
        { "missing.gearmesh", design(R"("rules": {"aw": "195", "m": "8"})"), "нет rules.u" },
        { "large.gearmesh", good + QByteArray(10 << 20, ' '), "больше 1048576 байт" },
        { "author.gearmesh", design(rules + R"(, "author": "a\rb")"),
            "author: Ф.И.О. автора содержит управляющий символ U+000D (позиция 2): допускается только "
            "табуляция" },
        { "other.gearmesh", R"({"format": "something-else"})",
            "это не проект gearmesh: format \"something-else\", а не \"gearmesh-design\"" },
    };
    const QString report = Path("report.txt");
    for (const auto& [name, bytes, message] : bad) {
        SCOPED_TRACE(name);
        const QString path = Path(name);
        WriteAll(path, bytes);
        const TToolResult r = RunReportTool({ "--design", path, "--output", report });
        EXPECT_EQ(r.exitCode, ExitRefused);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_TRUE(r.err.startsWith(("gearmesh-report: Файл проекта \"" + path + "\": " + message).toUtf8()))
            << Err(r);
        // A single line end shows that a bad file gets its message alone, without the line
        // pointing to --help that the wrong command lines below receive.
        EXPECT_EQ(r.err.count('\n'), 1) << Err(r);
        EXPECT_FALSE(QFile::exists(report));
        // A design saved over a bad one is refused before anything is written.
        EXPECT_EQ(RunReportTool({ "--design", path, "--save-design", path }).exitCode, ExitRefused);
        EXPECT_EQ(ReadAll(path), bytes);
    }
    const TToolResult none = RunReportTool({ "--design", Path("none.gearmesh") });
    EXPECT_EQ(none.exitCode, ExitRefused);
    EXPECT_EQ(Err(none),
        "gearmesh-report: Файл проекта \"" + Path("none.gearmesh").toStdString()
            + "\": No such file or directory\n");

    // Where the options do not go with a design, the command line is wrong.
    WriteAll(Path("good.gearmesh"), good);
    const QString path = Path("good.gearmesh");
    // In turn: a save together with a report, a design with a batch, a design with a search, a
    // save of a pair lacking u and m, and an option without its file. The design named here is
    // valid, so the status comes from the options.
    const QStringList wrong[] = {
        { "--design", path, "--save-design", Path("x.gearmesh"), "--output", report },
        { "--design", path, "--batch", path },
        { "--search", "--u", "2", "--m", "3", "--design", path },
        { "--save-design", Path("x.gearmesh"), "--aw", "195" },
        { "--design" },
    };
    for (const QStringList& args : wrong) {
        const TToolResult r = RunReportTool(args);
        EXPECT_EQ(r.exitCode, ExitUsage) << args.join(' ').toStdString() << Err(r);
        EXPECT_TRUE(r.err.endsWith("\ngearmesh-report --help: все параметры\n")) << Err(r);
    }
    // Two of the command lines above name this file as their target; neither may have created it.
    EXPECT_FALSE(QFile::exists(Path("x.gearmesh")));
}

TEST_F(ToolDesign, KeepsUnknownMembersOnASave)
{
    const QString path = Path("d.gearmesh");
    // The members to be kept sit at three places: an object at the top level, a member inside
    // rules and one inside load. Keeping only the top level would lose the last two.
    WriteAll(path, R"({"format": "gearmesh-design", "version": 1, "title": {"designation": "АБВГ.123"},
        "rules": {"aw": "195", "u": "2", "m": "8", "beta": "0"}, "load": {"oil": "ISO VG 220"}})");
    // Changing m makes the save rewrite the rules object, so the test cannot pass by the file
    // being copied through untouched.
    ASSERT_EQ(RunReportTool({ "--design", path, "--m", "6", "--save-design", path }).exitCode, ExitOk);
    const QJsonObject o = QJsonDocument::fromJson(ReadAll(path)).object();
    EXPECT_EQ(o.value(u"title").toObject().value(u"designation").toString(), QStringLiteral("АБВГ.123"));
    EXPECT_EQ(o.value(u"rules").toObject().value(u"beta").toString(), QStringLiteral("0"));
    EXPECT_EQ(o.value(u"rules").toObject().value(u"m").toString(), QStringLiteral("6"));
    EXPECT_EQ(o.value(u"load").toObject().value(u"oil").toString(), QStringLiteral("ISO VG 220"));
}

// A design that cannot be written: status 1, the reason, the old file as it was and no other file.
TEST_F(ToolDesign, AFailedSaveLeavesNothing)
{
    const QString path = Path("d.gearmesh");
    WriteAll(path, "old design");
    const std::vector<std::string> args { "--aw", "195", "--u", "2", "--m", "8", "--save-design",
        path.toStdString() };
    // With 0 not even the first byte can be written; with 100 a part of the design gets out before
    // the failure. Neither may reach the old file or stay behind as another one.
    for (const rlim_t limit : { rlim_t(0), rlim_t(100) }) {
        SCOPED_TRACE(limit);
        const TToolResult r = RunExecutable(args, limit);
        EXPECT_EQ(r.exitCode, ExitRefused);
        EXPECT_EQ(Err(r), "Не удается сохранить файл \"" + path.toStdString() + "\": File too large\n");
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_EQ(ReadAll(path), QByteArray("old design"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "d.gearmesh" });
    }
    // A folder that cannot hold it: under a file, and (but for root) one without write permission.
    const QString underFile = path + QStringLiteral("/x.gearmesh");
    TToolResult r = RunReportTool({ "--aw", "195", "--u", "2", "--m", "8", "--save-design", underFile });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_EQ(Err(r), "Не удается сохранить файл \"" + underFile.toStdString() + "\": Not a directory\n");
    r = RunReportTool({ "--aw", "195", "--u", "2", "--m", "8", "--save-design", dir.path() });
    EXPECT_EQ(r.exitCode, ExitRefused) << "a folder is no file";
    // Root is not held back by the permission bits, so the save would succeed there and the
    // expectation would be wrong.
    if (::geteuid() != 0) {
        const QString locked = Path("locked");
        ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
        // Mode 0555 leaves reading and searching, so the folder can still be listed below, but no
        // file can be created in it.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        r = RunReportTool({ "--aw", "195", "--u", "2", "--m", "8", "--save-design", locked + "/d.gearmesh" });
        ::chmod(QFile::encodeName(locked).constData(), 0755);
        EXPECT_EQ(r.exitCode, ExitRefused);
        EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_EQ(ReadAll(path), QByteArray("old design"));
}

TEST(ToolDesignHelp, ListsTheOptions)
{
    const QByteArray help = RunReportTool({ "--help" }).out;
    // The line end and two spaces require the option to begin its own line; the text "--design"
    // alone would say less about the layout.
    EXPECT_TRUE(help.contains("\n  --design FILE")) << help.toStdString();
    EXPECT_TRUE(help.contains("\n  --save-design FILE")) << help.toStdString();
    // 1024 KiB are the 1048576 bytes named in the message for the oversized design, so help and
    // refusal state the same limit.
    EXPECT_TRUE(help.contains("at most 1024 KiB")) << help.toStdString();
}

} // namespace
