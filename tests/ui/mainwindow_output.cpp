// "Сохранить": the report file, the save dialog and what a failed save leaves,
// driven as a user would. Printing is tested with a private print queue in
// test_printing, so that no test here can reach a real printer.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "UiTestSupport.h"

namespace {

// The 25 lines of "Расчет" and "Выбор" with the designed inputs, author "Автор".
QStringList Report(const QString& author) { return DefaultReport(author) + DefaultScaledBlock(); }

// Windows-1251 bytes of `text`, which holds only Windows-1251 characters.
QByteArray Cp1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

// The file of `lines`, each ended by CR LF.
QByteArray FileOf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Cp1251(line) + "\r\n";
    return bytes;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SaveTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
    }

    QString Path(const QString& name) const { return tmp.filePath(name); }

    // "Ввод", "Расчет", "Выбор": "Сохранить" is enabled.
    void RunToScaled()
    {
        Click("btName");
        Click("btCalculation");
        Click("btCoefChoice");
        ASSERT_TRUE(Find<QWidget>("btSave")->isEnabled());
    }

    // "Сохранить" with the dialog confirmed on `path`, or cancelled.
    void Save(std::optional<QString> path)
    {
        watcher->AnswerFileDialog(std::move(path));
        Click("btSave");
    }

    QString Memo() { return Find<QPlainTextEdit>("mmOutPut")->toPlainText(); }

    // The names in the temporary folder.
    QStringList Names() const { return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // The one box a failed save showed: the general fault report.
    TShownBox FaultBox()
    {
        std::vector<TShownBox> boxes = Boxes();
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.empty())
            return {};
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.endsWith(u'.')) << boxes[0].text.toStdString();
        return boxes[0];
    }

    QTemporaryDir tmp;
};

TEST_F(SaveTest, TheFirstReportOfARunIsSavedAfterTheEmptyLineInWindows1251WithCrLf)
{
    RunToScaled();
    const QString memo = Memo();
    Save(Path("report.txt"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(watcher->LastOfferedFile(), QString()) << "nothing offered at the first save";

    const QByteArray bytes = ReadFile(Path("report.txt"));
    EXPECT_EQ(bytes, QByteArray("\r\n") + FileOf(Report(QStringLiteral("Автор"))));
    EXPECT_TRUE(
        bytes.startsWith("\r\n\xC0\xE2\xF2\xEE\xF0 \xF0\xE0\xF1\xF7\xE5\xF2\xE0   \xC0\xE2\xF2\xEE\xF0\r\n"))
        << "one byte a letter, no byte-order mark";
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(Memo(), memo);
    EXPECT_TRUE(Find<QWidget>("btSave")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btPrint")->isEnabled());
}

TEST_F(SaveTest, AReportComposedAfterNewBeginsWithTheAuthorLine)
{
    RunToScaled();
    Click("btNewCalc");
    Type("edInputName", QStringLiteral("Иванов И.И."));
    RunToScaled();
    Save(Path("report.txt"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadFile(Path("report.txt")), FileOf(Report(QStringLiteral("Иванов И.И."))));
}

TEST_F(SaveTest, TypedTextIsSavedAsTheMemoHoldsItAndAWrappedLineWhole)
{
    RunToScaled();
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    const QString typed
        = QStringLiteral("Примечание: зубчатая пара для редуктора привода ленточного конвейера, "
                         "материал шестерни сталь 40Х, колеса сталь 45");
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    ASSERT_TRUE(Memo().endsWith(typed));
    ASSERT_GT(memo->document()->lastBlock().layout()->lineCount(), 1) << "the memo wraps the typed line";

    Save(Path("report.txt"));
    EXPECT_TRUE(Boxes().empty());
    // No line break follows the typed text: the file ends where the memo does.
    EXPECT_EQ(ReadFile(Path("report.txt")),
        QByteArray("\r\n") + FileOf(Report(QStringLiteral("Автор"))) + Cp1251(typed));
}

TEST_F(SaveTest, CancelWritesNothingAndTheNextSaveStillOffersNothing)
{
    RunToScaled();
    const QString memo = Memo();
    Save(std::nullopt);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(Memo(), memo);

    Save(std::nullopt);
    EXPECT_EQ(watcher->LastOfferedFile(), QString());
}

TEST_F(SaveTest, TheSecondSaveOffersTheLastPathAndCancelKeepsTheFile)
{
    RunToScaled();
    Save(Path("first.txt"));
    const QByteArray saved = ReadFile(Path("first.txt"));
    Click("btCoefChoice"); // the report grows; a cancelled save must not write it

    Save(std::nullopt);
    EXPECT_EQ(watcher->LastOfferedFile(), Path("first.txt"));
    EXPECT_EQ(ReadFile(Path("first.txt")), saved);
    EXPECT_EQ(Names(), QStringList { QStringLiteral("first.txt") });

    Save(Path("second.txt"));
    Save(std::nullopt);
    EXPECT_EQ(watcher->LastOfferedFile(), Path("second.txt"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveTest, AnExistingFileIsReplacedWithoutAQuestion)
{
    WriteFile(Path("report.txt"), QByteArray(20000, 'x'));
    RunToScaled();
    Save(Path("report.txt"));
    EXPECT_TRUE(Boxes().empty()) << "no question, no message";
    EXPECT_EQ(ReadFile(Path("report.txt")), QByteArray("\r\n") + FileOf(Report(QStringLiteral("Автор"))))
        << "the old, longer content is gone";
    EXPECT_EQ(Names(), QStringList { QStringLiteral("report.txt") });
}

TEST_F(SaveTest, ANameWithoutExtensionStaysWithout)
{
    RunToScaled();
    Save(Path(QStringLiteral("отчет")));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Names(), QStringList { QStringLiteral("отчет") });
    EXPECT_EQ(ReadFile(Path(QStringLiteral("отчет"))),
        QByteArray("\r\n") + FileOf(Report(QStringLiteral("Автор"))));
}

// A path that cannot be written: the fault report names the file and the
// reason, and nothing changes: the old file, the folder, the memo, the
// buttons, and the path the dialog offers next. (A folder's own name never
// gets this far: the dialog opens the folder instead of accepting it.)
struct TBadTarget {
    const char* name;
    bool needsNonRoot; // root writes into a read-only folder anyway
    // Prepares the folder and returns the path to save to.
    QString (*prepare)(const QTemporaryDir& tmp);
    // The file size limit during the save, with SIGXFSZ ignored: a write fails as on a full disk.
    std::optional<rlim_t> fileSizeLimit = std::nullopt;
};

// The file size limit for as long as this lives; none when not given.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(std::optional<rlim_t> bytes)
    {
        if (!bytes)
            return;
        active_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        EXPECT_TRUE(active_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = *bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~TFileSizeLimit()
    {
        if (!active_)
            return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    bool active_ = false;
    rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

void PrintTo(const TBadTarget& t, std::ostream* os) { *os << t.name; }

void MakeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }

const TBadTarget kBadTargets[] = {
    { "UnderARegularFile", false,
        [](const QTemporaryDir& tmp) {
            WriteFile(tmp.filePath("notes.txt"), "notes\r\n");
            return tmp.filePath("notes.txt/report.txt");
        } },
    { "InAMissingFolder", false,
        [](const QTemporaryDir& tmp) { return tmp.filePath("missing/report.txt"); } },
    { "InAReadOnlyFolder", true,
        [](const QTemporaryDir& tmp) {
            MakeFolder(tmp.filePath("locked"));
            WriteFile(tmp.filePath("locked/report.txt"), "old report\r\n");
            QFile::setPermissions(tmp.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return tmp.filePath("locked/report.txt");
        } },
    { "OverAReadOnlyFile", true,
        [](const QTemporaryDir& tmp) {
            WriteFile(tmp.filePath("kept.txt"), "old report\r\n");
            QFile::setPermissions(tmp.filePath("kept.txt"), QFileDevice::ReadOwner);
            return tmp.filePath("kept.txt");
        } },
    { "OnAFullDisk", false,
        [](const QTemporaryDir& tmp) {
            WriteFile(tmp.filePath("report.txt"), "old report\r\n");
            return tmp.filePath("report.txt");
        },
        0 },
};

class SaveFailure : public SaveTest, public ::testing::WithParamInterface<TBadTarget> {
protected:
    void TearDown() override
    {
        // Writable again, so that the temporary folder can be removed.
        QFile::setPermissions(
            tmp.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SaveTest::TearDown();
    }
};

// Every file under `dir` with its bytes.
std::map<QString, QByteArray> Tree(const QString& dir)
{
    std::map<QString, QByteArray> tree;
    QDir root(dir);
    for (const QFileInfo& f : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (f.isDir()) {
            for (const auto& [path, bytes] : Tree(f.absoluteFilePath()))
                tree[f.fileName() + '/' + path] = bytes;
            tree[f.fileName() + '/'] = {};
        } else {
            QFile file(f.absoluteFilePath());
            tree[f.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        }
    }
    return tree;
}

TEST_P(SaveFailure, IsReportedWithTheFileAndTheReasonAndChangesNothing)
{
    if (GetParam().needsNonRoot && geteuid() == 0)
        GTEST_SKIP() << "root writes there anyway";
    RunToScaled();
    Save(Path("good.txt"));
    const QString target = GetParam().prepare(tmp);
    const auto before = Tree(tmp.path());
    const QString memo = Memo();

    {
        TFileSizeLimit limit(GetParam().fileSizeLimit);
        Save(target);
    }
    const TShownBox box = FaultBox();
    const QString shown = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    const qsizetype at = box.text.indexOf(shown);
    EXPECT_NE(at, -1) << "the file is named: " << box.text.toStdString();
    EXPECT_GT(box.text.size(), at + shown.size() + 4) << "a reason follows: " << box.text.toStdString();

    EXPECT_EQ(Tree(tmp.path()), before) << "no file written, none changed";
    EXPECT_EQ(Memo(), memo);
    EXPECT_TRUE(Find<QWidget>("btSave")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btPrint")->isEnabled());
    Save(std::nullopt);
    EXPECT_EQ(watcher->LastOfferedFile(), Path("good.txt")) << "a failed path is not remembered";
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveFailure, ::testing::ValuesIn(kBadTargets),
    [](const ::testing::TestParamInfo<TBadTarget>& info) { return std::string(info.param.name); });

TEST_F(SaveTest, ACharacterWindows1251CannotHoldIsRefusedAndTheOldFileKept)
{
    WriteFile(Path("report.txt"), "old report\r\n");
    RunToScaled();
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QStringLiteral("齿"), Qt::NoModifier);
    const QString text = Memo();
    ASSERT_TRUE(text.endsWith(QStringLiteral("齿")));

    Save(Path("report.txt"));
    const TShownBox box = FaultBox();
    EXPECT_NE(box.text.indexOf(QStringLiteral("齿")), -1) << box.text.toStdString();
    EXPECT_NE(box.text.indexOf(QStringLiteral("Windows-1251")), -1) << box.text.toStdString();
    EXPECT_EQ(ReadFile(Path("report.txt")), QByteArray("old report\r\n"));
    EXPECT_EQ(Names(), QStringList { QStringLiteral("report.txt") });
    EXPECT_EQ(Memo(), text);
    Save(std::nullopt);
    EXPECT_EQ(watcher->LastOfferedFile(), QString()) << "nothing saved yet, nothing offered";
}

} // namespace
