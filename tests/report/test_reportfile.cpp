#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ReportFile.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::string ErrorOf(const QString& path, const QString& text)
{
    try {
        WriteReportFile(path, text);
    } catch (const TReportFileError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(ReportBytes, Windows1251WithCrLfAndNothingElse)
{
    // the memo of start-up holds one empty line
    EXPECT_EQ(EncodeReport(QStringLiteral("\n")), QByteArray("\r\n"));
    EXPECT_EQ(EncodeReport(QString()), QByteArray());
    EXPECT_EQ(EncodeReport(QStringLiteral("\nАвтор расчета   Ая\n z1=16\n")),
        QByteArray("\r\n\xC0\xE2\xF2\xEE\xF0 \xF0\xE0\xF1\xF7\xE5\xF2\xE0   \xC0\xFF\r\n z1=16\r\n"));
    // typed text without a last line break stays so; the code page's own signs are kept
    EXPECT_EQ(EncodeReport(QStringLiteral("ПЕРЕРАСЧЕТ №1 «ё» €")),
        QByteArray("\xCF\xC5\xD0\xC5\xD0\xC0\xD1\xD7\xC5\xD2 \xB9"
                   "1 \xAB\xB8\xBB \x88"));
    EXPECT_EQ(EncodeReport(QStringLiteral("a\n\nb")), QByteArray("a\r\n\r\nb"));
}

TEST(ReportBytes, RefusesCharactersOutsideTheCodePage)
{
    struct {
        QString text;
        const char* expected;
    } cases[] = {
        { QStringLiteral("Автор расчета   李\n"), "\"李\" (U+674E) в строке 1" },
        { QStringLiteral("\nАвтор\n aw=195 😀 ok\n"), "\"😀\" (U+1F600) в строке 3" },
        { QStringLiteral("ok\nok\nok\nGrüße ą\n"), "\"ü\" (U+00FC) в строке 4" },
        { QStringLiteral("x\n") + QChar(0xD800) + QStringLiteral("y"), "U+D800 в строке 2" },
        { QStringLiteral("x\n\n") + QChar(0xD83D), "U+D83D в строке 3" },
        { QStringLiteral("x") + QChar(0xDE00) + QStringLiteral("\n"), "U+DE00 в строке 1" },
    };
    for (const auto& c : cases) {
        try {
            EncodeReport(c.text);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const TReportFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Windows-1251"), std::string::npos) << e.what();
        }
    }
}

class ReportFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(ReportFile, WritesExactlyTheNameGiven)
{
    const QString path = Path("report");
    WriteReportFile(path, QStringLiteral("\nАвтор\n"));
    EXPECT_EQ(ReadAll(path), QByteArray("\r\n\xC0\xE2\xF2\xEE\xF0\r\n"));
    EXPECT_EQ(Entries(), QStringList { "report" });
}

TEST_F(ReportFile, ReplacesAnExistingFileAndKeepsItsPermissions)
{
    const QString path = Path("old.txt");
    WriteRaw(path, QByteArray(5000, 'x'));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    WriteReportFile(path, QStringLiteral("new\n"));
    EXPECT_EQ(ReadAll(path), QByteArray("new\r\n"));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), QStringList { "old.txt" });
}

TEST_F(ReportFile, FailuresNameTheFileAndTheReason)
{
    WriteRaw(Path("plain"), "keep");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    struct {
        QString path;
        const char* reason;
    } cases[] = {
        { Path("folder"), "directory" },
        { Path("plain/report.txt"), "Not a directory" },
        { Path("missing/report.txt"), "No such file or directory" },
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.path, QStringLiteral("text\n"));
        EXPECT_NE(error.find("Не удается сохранить файл \"" + c.path.toStdString() + "\""), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(ReadAll(Path("plain")), QByteArray("keep"));
    EXPECT_TRUE(QDir(Path("folder")).isEmpty());
    EXPECT_EQ(Entries(), (QStringList { "folder", "plain" }));
}

TEST_F(ReportFile, RelativePathIsNamedInFull)
{
    const std::string error = ErrorOf(QStringLiteral("no-such-folder-here/r.txt"), QStringLiteral("x"));
    const std::string full = QDir::current().filePath("no-such-folder-here/r.txt").toStdString();
    EXPECT_NE(error.find("\"" + full + "\""), std::string::npos) << error;
}

TEST_F(ReportFile, RefusedCharacterLeavesTheOldFile)
{
    const QString path = Path("report.txt");
    WriteRaw(path, "earlier report\r\n");
    const std::string error = ErrorOf(path, QStringLiteral("Автор\nЖук 🐞\n"));
    EXPECT_NE(error.find("(U+1F41E) в строке 2"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
    EXPECT_EQ(Entries(), QStringList { "report.txt" });
}

// A write that fails half-way (here: the file size limit) leaves the earlier report whole.
TEST_F(ReportFile, FailedWriteLeavesTheOldFile)
{
    const QString path = Path("report.txt");
    WriteRaw(path, "earlier report\r\n");

    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = ErrorOf(path, QString(100000, u'Ж'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error.find("Не удается сохранить файл \"" + path.toStdString() + "\": "), std::string::npos)
        << error;
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
    EXPECT_EQ(Entries(), QStringList { "report.txt" });
}

TEST_F(ReportFile, ReadOnlyFolderLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const QString path = Path("report.txt");
    WriteRaw(path, "earlier report\r\n");
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    const std::string error = ErrorOf(path, QStringLiteral("new\n"));
    ::chmod(folder.constData(), 0755);
    EXPECT_NE(error.find("Не удается сохранить файл \"" + path.toStdString() + "\": "), std::string::npos)
        << error;
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
}

TEST_F(ReportFile, ReadOnlyFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const QString path = Path("report.txt");
    WriteRaw(path, "earlier report\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const std::string error = ErrorOf(path, QStringLiteral("new\n"));
    EXPECT_NE(error.find("Не удается сохранить файл \"" + path.toStdString() + "\": "), std::string::npos)
        << error;
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
}

} // namespace
