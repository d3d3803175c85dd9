#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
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
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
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

// The file size limit makes a write fail with EFBIG where a full disk fails with ENOSPC; the
// limit and the ignored SIGXFSZ hold only while this lives.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

// A tmpfs of 16 KiB mounted on a folder of its own and filled up; unmounted when this ends.
class TFullDisk {
public:
    TFullDisk()
    {
        if (::geteuid() != 0) {
            why_ = "mounting a tmpfs needs root";
            return;
        }
        const QByteArray at = QFile::encodeName(dir_.path());
        if (!dir_.isValid()
            || ::mount("gearmesh-full", at.constData(), "tmpfs", 0, "size=16k,mode=0755") != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~TFullDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Fills what is left with one file until the disk refuses a byte more.
    void Fill()
    {
        const int fd = ::open(QFile::encodeName(Path("filler")).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(512, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) { }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// A write that fails anywhere leaves the earlier report byte for byte and no temporary file behind,
// however small the text: a few hundred bytes fail only when they are flushed.
TEST_F(ReportFile, FailedWritesLeaveTheOldFile)
{
    struct {
        const char* name;
        rlim_t limit;
        QString text;
        const char* reason;
    } cases[] = {
        { "small report, no room at all", 0, QStringLiteral("\nАвтор расчета   Автор\n"), "File too large" },
        { "one byte too many", 5, QStringLiteral("12345\n"), "File too large" },
        { "large report cut half-way", 100, QString(100000, u'Ж'), "File too large" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("report.txt");
        WriteRaw(path, "earlier report\r\n");
        std::string error;
        {
            TFileSizeLimit limit(c.limit);
            error = ErrorOf(path, c.text);
        }
        EXPECT_EQ(error, "Не удается сохранить файл \"" + path.toStdString() + "\": " + c.reason);
        EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
        EXPECT_EQ(Entries(), QStringList { "report.txt" });
    }
}

TEST(ReportFileOnAFullDisk, LeavesTheOldFile)
{
    TFullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    const QString path = disk.Path("report.txt");
    WriteRaw(path, "earlier report\r\n");
    disk.Fill();
    const std::string error = ErrorOf(path, QStringLiteral("\nАвтор расчета   Автор\n"));
    EXPECT_EQ(error, "Не удается сохранить файл \"" + path.toStdString() + "\": No space left on device");
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
    EXPECT_EQ(
        QDir(disk.Path({})).entryList(QDir::Files | QDir::Hidden), (QStringList { "filler", "report.txt" }));
}

// A target that is not a regular file is written as it is and stays what it was.
TEST_F(ReportFile, APipeIsWrittenDirectly)
{
    const QString path = Path("pipe");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    // Opened for reading first and without waiting, the pipe takes the few bytes into its buffer; a
    // writer that replaced the pipe instead of writing it leaves it empty, and nothing waits.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    try {
        WriteReportFile(path, QStringLiteral("\nАвтор\n"));
    } catch (const TReportFileError& e) {
        ADD_FAILURE() << e.what();
    }
    QByteArray received;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        received.append(buf, n);
    ::close(fd);
    EXPECT_EQ(received, QByteArray("\r\n\xC0\xE2\xF2\xEE\xF0\r\n"));
    struct stat st { };
    ASSERT_EQ(::lstat(name.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Entries(), QStringList { "pipe" });
}

// A link to a report replaces the report and keeps the link.
TEST_F(ReportFile, ALinkIsFollowed)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("reports"));
    WriteRaw(Path("reports/r.txt"), "earlier report\r\n");
    ASSERT_EQ(::symlink("reports/r.txt", QFile::encodeName(Path("link")).constData()), 0);
    WriteReportFile(Path("link"), QStringLiteral("new\n"));
    EXPECT_EQ(QFileInfo(Path("link")).symLinkTarget(), Path("reports/r.txt"));
    EXPECT_EQ(ReadAll(Path("reports/r.txt")), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(Path("reports")).entryList(QDir::Files | QDir::Hidden), QStringList { "r.txt" });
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
