// gearmesh-report --checks, --format json and --drawing, and the files and streams it writes
// when they name one another, grow too large or are cut by a signal.
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "DrawingModule.h"
#include "ReportJson.h"
#include "ReportTool.h"
#include "ToolTestSupport.h"
#include "Workflow.h"

namespace {

// The published profile-shifted pair: m 3, z 12/24, x 0.6/0.36.
const QStringList Published { "--aw", "56.4999", "--u", "2", "--m", "3", "--z1", "12", "--z2", "24", "--ksi1",
    "0.6" };
const std::vector<std::string> PublishedArgs { "--aw", "56.4999", "--u", "2", "--m", "3", "--z1", "12",
    "--z2", "24", "--ksi1", "0.6" };

// The published pair as the workflow calculates it, driven here command by command.
TMeshCalc PublishedRecord()
{
    TRecordedWorkflow run;
    run.flow.Edit(TField::centreDistance, QStringLiteral("56.4999"));
    run.flow.Edit(TField::ratio, QStringLiteral("2"));
    run.flow.Edit(TField::module, QStringLiteral("3"));
    EXPECT_EQ(run.flow.Calculate(), TOutcome::Done);
    EXPECT_EQ(run.flow.SetToothNumbers(12, 24), TOutcome::Done);
    EXPECT_EQ(run.flow.ChangeKsi1(QStringLiteral("0.6")), TOutcome::Done);
    EXPECT_EQ(run.flow.Recalculate(), TOutcome::Done);
    return run.calc;
}

QStringList Lines(const QByteArray& utf8)
{
    QStringList lines = QString::fromUtf8(utf8).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QJsonObject JsonOf(const TToolResult& r)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(r.out.endsWith("}\n"));
    EXPECT_EQ(r.out.count('\n'), 1) << "one object on one line";
    return doc.object();
}

QStringList Strings(const QJsonValue& v)
{
    QStringList s;
    for (const QJsonValue& e : v.toArray())
        s.append(e.toString());
    return s;
}

TEST(ReportToolChecks, TablesFollowTheReport)
{
    const TToolResult plain = RunReportTool(Published);
    const TToolResult r = RunReportTool(Published + QStringList { "--checks" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    EXPECT_EQ(r.err, QByteArray());
    ASSERT_TRUE(r.out.startsWith(plain.out));
    const QStringList tables = Lines(r.out.mid(plain.out.size()));
    // A title, a heading and 12 checks; a title, a heading and 11 quantities.
    ASSERT_EQ(tables.size(), 2 + 12 + 2 + 11) << r.out.toStdString();
    EXPECT_EQ(tables[0], QStringLiteral("------------------Проверка зацепления------------------"));
    for (int i = 2; i < 14; ++i)
        EXPECT_TRUE(tables[i].endsWith(QStringLiteral("   норма"))) << tables[i].toStdString();
    EXPECT_EQ(tables[14], QStringLiteral("------------------Параметры зубчатых колес------------------"));
    EXPECT_TRUE(tables[21].contains(QStringLiteral("44.840     79.400"))) << tables[21].toStdString();
    EXPECT_TRUE(tables[22].contains(QStringLiteral("32.100     66.660"))) << tables[22].toStdString();

    // The separator of the report is the tables' too.
    const TToolResult comma = RunReportTool({ "--aw", "56,4999", "--u", "2", "--m", "3", "--z1", "12", "--z2",
        "24", "--ksi1", "0,6", "--checks", "--sep", "," });
    EXPECT_TRUE(comma.out.contains("44,840     79,400")) << comma.out.toStdString();

    // No tables after a refusal.
    const TToolResult refused = RunReportTool({ "--aw", "195", "--u", "3.2", "--m", "8", "--checks" });
    EXPECT_EQ(refused.exitCode, ExitRefused);
    EXPECT_EQ(refused.out, QByteArray());
}

TEST(ReportToolChecks, TablesInTheReportFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    const TToolResult printed = RunReportTool(Published + QStringList { "--checks" });
    const TToolResult saved = RunReportTool(Published + QStringList { "--checks", "--output", path });
    ASSERT_EQ(saved.exitCode, ExitOk) << saved.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringDecoder cp1251("windows-1251");
    EXPECT_EQ(QString(cp1251(f.readAll())).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QString::fromUtf8(printed.out));
}

TEST(ReportToolJson, PublishedPairAllChecksOk)
{
    const TToolResult r = RunReportTool(Published + QStringList { "--format", "json" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    EXPECT_EQ(r.err, QByteArray());
    const QJsonObject o = JsonOf(r);
    EXPECT_EQ(o.keys(), (QStringList { "checks", "messages", "record", "report" }));

    // Every field of the record reads back to the very double the workflow stored.
    const TMeshCalc calc = PublishedRecord();
    const QJsonObject record = o["record"].toObject();
    EXPECT_EQ(record.size(), qsizetype(RecordDoubleFields().size()) + 2);
    for (const auto& [name, field] : RecordDoubleFields())
        EXPECT_EQ(record[QLatin1StringView(name)].toDouble(), calc.*field) << name;
    EXPECT_EQ(record["z1"].toInt(), 12);
    EXPECT_EQ(record["z2"].toInt(), 24);
    EXPECT_NEAR(calc.Alfsb * 180 / std::numbers::pi, 26.089, 5e-4);
    EXPECT_NEAR(2 * calc.rg1, 44.840, 5e-4);
    EXPECT_NEAR(2 * calc.rv2, 66.660, 5e-4);

    // The report as the text format prints it.
    EXPECT_EQ(Strings(o["report"]), Lines(RunReportTool(Published).out));
    EXPECT_EQ(Strings(o["messages"]), QStringList());

    const QJsonObject checks = o["checks"].toObject();
    EXPECT_EQ(checks.keys(),
        (QStringList {
            "backlash", "clearance", "contact_ratio", "interference", "span", "tip_thickness", "undercut" }));
    for (const QString& key : checks.keys()) {
        const QJsonValue v = checks[key];
        const QJsonArray each = v.isArray() ? v.toArray() : QJsonArray { v };
        EXPECT_EQ(each.size(), v.isArray() ? 2 : 1) << key.toStdString();
        for (const QJsonValue& c : each)
            EXPECT_EQ(c["status"].toString(), QStringLiteral("ok")) << key.toStdString();
    }
    EXPECT_NEAR(checks["contact_ratio"]["eps"].toDouble(), 1.202, 5e-4);
    EXPECT_NEAR(checks["backlash"]["jt"].toDouble(), 3e-5, 1e-5);
    EXPECT_EQ(checks["span"][0]["k"].toInt(), 3);
    EXPECT_EQ(checks["span"][1]["gear"].toInt(), 2);
}

struct TJsonFailure {
    QStringList args;
    int exitCode;
    const char* message;
    qsizetype reportLines;
};

class ReportToolJsonFailure : public testing::TestWithParam<TJsonFailure> { };

// With a message or a fault the object is printed, without the checks; the status is the text's.
TEST_P(ReportToolJsonFailure, ObjectWithoutChecks)
{
    const TJsonFailure& c = GetParam();
    const TToolResult text = RunReportTool(c.args);
    const TToolResult r = RunReportTool(c.args + QStringList { "--format", "json" });
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.exitCode, text.exitCode);
    EXPECT_EQ(r.err, text.err);
    const QJsonObject o = JsonOf(r);
    EXPECT_EQ(o.keys(), (QStringList { "messages", "record", "report" }));
    EXPECT_EQ(Strings(o["messages"]), QStringList { QString::fromUtf8(c.message) });
    EXPECT_EQ(Strings(o["report"]), Lines(text.out));
    EXPECT_EQ(o["report"].toArray().size(), c.reportLines);
    EXPECT_TRUE(o["record"].isNull()) << "a failed case has no record";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportToolJsonFailure,
    testing::Values(TJsonFailure { { "--aw", "195", "--u", "abc", "--m", "8" }, ExitRefused,
                        "Ошибочная запись числа \"abc\"", 0 },
        TJsonFailure { { "--aw", "195", "--u", "2", "--m", "8", "--z1", "17" }, ExitRefused,
            "Не выполняется заданное u", 15 },
        TJsonFailure { { "--aw", "195", "--u", "2", "--m", "8", "--ksi1", "5" }, ExitFault,
            "Invalid floating point operation", 16 },
        TJsonFailure {
            { "--aw", "100", "--u", "0", "--m", "2" }, ExitFault, "Floating point division by zero", 4 }));

TEST(ReportToolJson, FaultRecordKeepsItsNumbers)
{
    // The fault leaves a record with numbers JSON has none for: they are written as strings.
    const TToolResult r = RunReportTool({ "--aw", "5", "--u", "2", "--m", "8", "--format", "json" });
    EXPECT_EQ(r.exitCode, ExitFault);
    const QJsonObject record = JsonOf(r)["record"].toObject();
    for (const QString& key : record.keys()) {
        const QJsonValue v = record[key];
        EXPECT_TRUE(v.isDouble() || v.toString() == u"NaN" || v.toString().endsWith(u"Infinity"))
            << key.toStdString();
    }
}

TEST(ReportToolOptions, WrongCombinations)
{
    // The drawing's file and paper are read by the drawing module.
    SetDrawingModulePath(QStringLiteral(GEARMESH_DRAWING_MODULE));
    QTemporaryDir dir;
    const QString file = dir.filePath("r");
    // Options that do not go together are usage errors (64); a value not among its choices is
    // refused input (1).
    struct TWrong {
        QStringList args;
        int exitCode = ExitUsage;
    };
    const TWrong wrong[] = {
        { Published + QStringList { "--format", "xml" }, ExitRefused },
        { Published + QStringList { "--format", "csv" } },
        { Published + QStringList { "--format" } },
        { Published + QStringList { "--format", "json", "--output", file } },
        { Published + QStringList { "--jobs", "2" } },
        { Published + QStringList { "--paper", "A3" } },
        { Published + QStringList { "--drawing", dir.filePath("mesh.txt") } },
        { Published + QStringList { "--drawing", dir.filePath("mesh") } },
        { Published + QStringList { "--drawing", dir.filePath("a.svg"), "--paper", "A0" } },
        { Published + QStringList { "--batch", file } },
        { { "--batch", file, "--output", file } },
        { { "--batch", file, "--drawing", dir.filePath("a.svg") } },
        { { "--batch", file, "--author", "Иванов" } },
        { { "--batch", file, "--jobs", "0" }, ExitRefused },
        { { "--batch", file, "--jobs", "many" }, ExitRefused },
        { { "--batch" } },
    };
    for (const auto& [args, exitCode] : wrong) {
        const TToolResult r = RunReportTool(args);
        EXPECT_EQ(r.exitCode, exitCode) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("gearmesh-report: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("\ngearmesh-report --help: все параметры\n")) << r.err.toStdString();
        EXPECT_EQ(r.out, QByteArray());
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(RunReportTool({ "--help" }).out.contains("--batch FILE"));
}

// ---- Drawings, from the built program: SVG and PDF need its QGuiApplication ----

class ReportToolDrawing : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    TToolResult Draw(const std::string& path, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args = PublishedArgs;
        args.insert(args.end(), { "--drawing", path });
        args.insert(args.end(), more.begin(), more.end());
        return RunExecutable(args);
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

QByteArray ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The root's width and height as written, e.g. "841mm".
std::pair<QString, QString> SvgSize(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    while (xml.readNextStartElement()) {
        if (xml.name() == u"svg")
            return { xml.attributes().value("width").toString(),
                xml.attributes().value("height").toString() };
    }
    return {};
}

QString PdfPageSize(const std::string& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { QString::fromStdString(path) });
    p.waitForFinished();
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Page size:"))
            return line.mid(10).trimmed();
    }
    return {};
}

TEST_F(ReportToolDrawing, SvgOnEachPaper)
{
    const struct {
        const char* paper;
        const char* width;
        const char* height;
    } papers[] = { { nullptr, "841mm", "594mm" }, { "A4", "297mm", "210mm" }, { "a3", "420mm", "297mm" },
        { "A2", "594mm", "420mm" } };
    for (const auto& p : papers) {
        SCOPED_TRACE(p.paper ? p.paper : "default");
        const std::string svg = Path("mesh.svg");
        const TToolResult r = p.paper ? Draw(svg, { "--paper", p.paper }) : Draw(svg);
        EXPECT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
        EXPECT_EQ(r.err, QByteArray()) << "Qt's notes stay off standard error";
        EXPECT_EQ(r.out, RunReportTool(Published).out) << "the report as without the drawing";
        const QByteArray first = ReadFile(svg);
        EXPECT_EQ(SvgSize(first), std::pair(QString::fromLatin1(p.width), QString::fromLatin1(p.height)));
        // The check tables are on the sheet or on the second sheet beside it, at the scale the
        // window starts with.
        const QByteArray bytes = first + ReadFile(Path("mesh-2.svg"));
        EXPECT_TRUE(bytes.contains("Проверка зацепления")) << "the check table's title";
        EXPECT_TRUE(bytes.contains("Коэффициент торцового перекрытия"));
        EXPECT_TRUE(first.contains(">М 5:1<"));
    }
}

// The sheet writes its numbers with the decimal separator of the report.
TEST_F(ReportToolDrawing, SheetNumbersTakeTheSeparator)
{
    const std::string svg = Path("mesh.svg");
    const TToolResult r = RunExecutable({ "--aw", "195", "--u", "2", "--m", "8", "--koef", "2,5", "--sep",
        ",", "--drawing", svg, "--paper", "A4" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    const QString text = QString::fromUtf8(ReadFile(svg) + ReadFile(Path("mesh-2.svg")));
    EXPECT_TRUE(text.contains(QStringLiteral(">М 2,5:1<"))) << "the scale";
    EXPECT_TRUE(text.contains(QStringLiteral("22,296"))) << "the working angle";
    EXPECT_TRUE(text.contains(QStringLiteral("1,464"))) << "the contact ratio in the check table";
    EXPECT_FALSE(text.contains(QStringLiteral("22.296")));
}

// The title block gives the day of the tool's clock.
TEST_F(ReportToolDrawing, TitleBlockDayFromTheClock)
{
    class TFixedDay : public TToolStreams {
    public:
        bool Out(const QByteArray&) override { return true; }
        void Err(const QByteArray& bytes) override { err += bytes; }
        QDate Today() const override { return { 2029, 11, 30 }; }
        QByteArray err;
    } streams;
    SetDrawingModulePath(QStringLiteral(GEARMESH_DRAWING_MODULE));
    const QString svg = QString::fromStdString(Path("day.svg"));
    ASSERT_EQ(RunReportTool(Published + QStringList { "--drawing", svg }, streams), ExitOk) << streams.err.toStdString();
    EXPECT_TRUE(ReadFile(svg.toStdString()).contains(">30.11.2029<"));
}

TEST_F(ReportToolDrawing, PdfPageSize)
{
    const std::string pdf = Path("mesh.PDF");
    TToolResult r = Draw(pdf, { "--paper", "A3", "--koef", "2" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF-"));
    EXPECT_EQ(PdfPageSize(pdf), QStringLiteral("1191 x 842 pts (A3)"));

    r = Draw(pdf);
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    EXPECT_EQ(PdfPageSize(pdf), QStringLiteral("2384 x 1684 pts (A1)"));
}

// The DXF of the tool, read back with ezdxf and measured against the record the tool prints.
TEST_F(ReportToolDrawing, DxfMeasuredByEzdxf)
{
    const std::string dxf = Path("mesh.dxf");
    const TToolResult r = Draw(dxf, { "--author", "Иванов" });
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();

    std::vector<std::string> json = PublishedArgs;
    json.insert(json.end(), { "--format", "json" });
    QJsonObject rec = QJsonDocument::fromJson(RunExecutable(json).out).object()["record"].toObject();
    constexpr double Koef = 5.0; // the chord error follows the scale
    rec["tol"] = 0.01 / Koef;
    rec["zero_backlash"] = true;
    rec["on_line_tol"] = 0.05 * rec["m"].toDouble();
    const QString recPath = dir.filePath("record.json");
    QFile f(recPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(rec).toJson());
    f.close();

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(GEARMESH_PYTHON3),
        { QStringLiteral(CHECK_DXF_SCRIPT), QString::fromStdString(dxf), recPath });
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

TEST_F(ReportToolDrawing, NothingWrittenWhenItCannotBeDrawn)
{
    // 2500 teeth are more than a drawing takes; the report is still printed.
    TToolResult r = RunExecutable({ "--aw", "3750", "--u", "2", "--m", "1", "--z1", "2500", "--z2", "5000",
        "--drawing", Path("many.svg") });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_TRUE(r.err.startsWith("Слишком много зубьев для чертежа: z1 = 2500")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
    EXPECT_EQ(Lines(r.out).size(), 27);

    r = Draw(Path("flat.dxf"), { "--koef", "0" });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_TRUE(r.err.startsWith("Масштаб чертежа должен быть положительным")) << r.err.toStdString();

    // A case that stops draws nothing and says only its own message.
    r = RunExecutable(
        { "--aw", "195", "--u", "2", "--m", "8", "--ksi1", "5", "--drawing", Path("fault.pdf") });
    EXPECT_EQ(r.exitCode, ExitFault);
    EXPECT_EQ(r.err, QByteArray("Invalid floating point operation\n"));

    r = Draw(Path("wrong.txt"));
    EXPECT_EQ(r.exitCode, ExitUsage);
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_EQ(Files(), QStringList());
}

// Without its drawing module the tool still reports, and says why it draws nothing.
TEST_F(ReportToolDrawing, WithoutTheModule)
{
    const QString alone = dir.filePath("gearmesh-report");
    ASSERT_TRUE(QFile::copy(QStringLiteral(GEARMESH_REPORT_EXE), alone));
    QProcess p;
    p.start(alone, { "--aw", "195", "--u", "2", "--m", "8", "--drawing", dir.filePath("mesh.dxf") });
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), ExitRefused);
    EXPECT_TRUE(p.readAllStandardError().startsWith("gearmesh-report: cannot load the drawing module: "));
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
    p.start(alone, { "--aw", "195", "--u", "2", "--m", "8" });
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), ExitOk);
    EXPECT_EQ(p.readAllStandardOutput(), RunReportTool({ "--aw", "195", "--u", "2", "--m", "8" }).out);
    EXPECT_EQ(Files(), QStringList { "gearmesh-report" });
}

TEST_F(ReportToolDrawing, UnwritableFileLeavesTheOldOne)
{
    const std::string svg = Path("old.svg");
    {
        QFile f(QString::fromStdString(svg));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Too many teeth: the old drawing stays.
    TToolResult r = RunExecutable(
        { "--aw", "3750", "--u", "2", "--m", "1", "--z1", "2500", "--z2", "5000", "--drawing", svg });
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_EQ(ReadFile(svg), QByteArray("old"));

    // A full disk: the old drawing stays, the reason names the file.
    r = RunExecutable({ "--aw", "195", "--u", "2", "--m", "8", "--drawing", svg }, rlim_t(1000));
    EXPECT_EQ(r.exitCode, ExitRefused);
    // Under the same limit fontconfig may fail to refresh its own cache and say so first
    // ("write cache: ..."): the tool's reason is the line that names the file.
    EXPECT_TRUE(r.err.contains(("\nНе удается сохранить файл \"" + svg + "\": ").c_str())
        || r.err.startsWith(("Не удается сохранить файл \"" + svg + "\": ").c_str()))
        << r.err.toStdString();
    EXPECT_EQ(ReadFile(svg), QByteArray("old"));
    EXPECT_EQ(Files(), QStringList { "old.svg" });

    const std::string missing = Path("no/such/folder/mesh.dxf");
    r = Draw(missing);
    EXPECT_EQ(r.exitCode, ExitRefused);
    EXPECT_TRUE(r.err.contains(missing.c_str())) << r.err.toStdString();
}

// ---- Files that name one another, a drawing too large, signals, a closed output ----

// AddressSanitizer reserves terabytes of shadow memory: an address-space limit is not for it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceLimits = false;
#else
constexpr bool AddressSpaceLimits = true;
#endif

// The pair as a drawing gives it, on A4, where its tables take a second sheet.
const std::vector<std::string> Base { "--m", "3", "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36",
    "--paper", "A4" };
// The largest pair a drawing takes: its DXF model is some 13 MB, written for a while.
const std::vector<std::string> Largest { "--m", "1", "--z1", "1000", "--z2", "2000", "--x1", "0", "--x2", "0" };
const QByteArray Old = "old\r\n";

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The built program in its own working folder, its output and errors on pipes, for the tests
// that stop or interrupt it midway.
class TChild {
public:
    TChild(const std::vector<std::string>& args, const QString& cwd)
    {
        TExecArgs cargv(args);
        const QByteArray folder = QFile::encodeName(cwd);
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        ::signal(SIGPIPE, SIG_IGN);
        pid_ = ::fork();
        if (pid_ == 0) {
            // As a shell starts it: the signals at their defaults.
            for (const int sig : { SIGPIPE, SIGINT, SIGTERM })
                ::signal(sig, SIG_DFL);
            if (::chdir(folder.constData()) != 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
                ::_exit(126);
            ::execv(cargv.Get()[0], cargv.Get());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        errReader_ = std::thread([this, fd = err[0]] { err_ = Drain(fd); });
    }
    ~TChild()
    {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t Pid() const { return pid_; }
    int Out() const { return out_; }
    // Reads the rest of its output, and its end: 128 + the signal that ended it, else its status.
    int Wait()
    {
        out += Drain(out_);
        if (errReader_.joinable())
            errReader_.join();
        int status = 0;
        waited_ = true;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const QByteArray& Err() const { return err_; }
    QByteArray out;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool waited_ = false;
    std::thread errReader_;
    QByteArray err_;
};

class ReportToolFiles : public testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Abs(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Make(const char* name, const QByteArray& bytes = Old) const
    {
        QFile f(Abs(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void Folder(const char* name) const { ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(name))); }
    void Link(const char* target, const char* name) const { ASSERT_EQ(::symlink(target, Abs(name).toLocal8Bit()), 0); }
    // Every entry under the folder, links not followed: a file with its bytes, a link with its target.
    std::map<QString, QByteArray> Tree() const
    {
        std::map<QString, QByteArray> tree;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f = it.nextFileInfo();
            const QString name = QDir(dir.path()).relativeFilePath(f.filePath());
            if (f.isSymLink()) {
                tree[name] = "-> " + f.symLinkTarget().toUtf8();
            } else if (f.isFile()) {
                QFile file(f.filePath());
                tree[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
            } else {
                tree[name] = "<folder>";
            }
        }
        return tree;
    }
    // Hidden entries: the temporaries of a write.
    QStringList Hidden() const
    {
        QStringList hidden;
        for (const auto& [name, bytes] : Tree()) {
            if (QFileInfo(name).fileName().startsWith(u'.'))
                hidden.append(name);
        }
        return hidden;
    }
    QTemporaryDir dir;
};

// Two names of one file among those a run writes: refused before anything is written.
struct TSameFile {
    const char* name;
    void (*setUp)(const ReportToolFiles& t);
    std::vector<std::string> args; // in the folder, its working directory; "@" starts its absolute path
    const char* err; // after "gearmesh-report: ", "@" the folder's path too
};

class ReportToolSameFile : public ReportToolFiles, public testing::WithParamInterface<TSameFile> { };

TEST_P(ReportToolSameFile, RefusedBeforeAnythingIsWritten)
{
    const TSameFile& c = GetParam();
    c.setUp(*this);
    const auto before = Tree();
    std::vector<std::string> args = Base;
    for (const std::string& a : c.args)
        args.push_back(a.front() == '@' ? dir.path().toStdString() + a.substr(1) : a);
    TChild child(args, dir.path());
    EXPECT_EQ(child.Wait(), ExitUsage) << child.Err().toStdString();
    const QByteArray err = QByteArray(c.err).replace('@', QFile::encodeName(dir.path()));
    EXPECT_TRUE(child.Err().startsWith("gearmesh-report: " + err + '\n')) << child.Err().toStdString();
    EXPECT_EQ(child.out, QByteArray());
    EXPECT_EQ(Tree(), before) << "every file, link and folder as it was";
}

using TFiles = const ReportToolFiles&;
const TSameFile SameFiles[] = {
    { "ReportAsTheSecondSheet", [](TFiles) {}, { "--output", "x-2.svg", "--drawing", "x.svg" },
        "--output and --drawing name the same file \"x-2.svg\", sheet 2 of the drawing" },
    { "ReportThroughALinkToTheSecondSheetToBe", [](TFiles t) { t.Link("x-2.svg", "r.txt"); },
        { "--output", "r.txt", "--drawing", "x.svg" },
        "--output and --drawing name the same file \"x-2.svg\", sheet 2 of the drawing" },
    { "ReportThroughALinkToTheFirstSheetToBe", [](TFiles t) { t.Link("x.svg", "r.txt"); },
        { "--output", "r.txt", "--drawing", "x.svg" }, "--output and --drawing name the same file \"x.svg\"" },
    { "ReportHardLinkedToTheSecondSheet",
        [](TFiles t) {
            t.Make("r.txt");
            ASSERT_EQ(::link(t.Abs("r.txt").toLocal8Bit(), t.Abs("x-2.svg").toLocal8Bit()), 0);
        },
        { "--output", "r.txt", "--drawing", "x.svg" },
        "--output and --drawing name the same file \"x-2.svg\", sheet 2 of the drawing" },
    { "RelativeReportAbsoluteDrawing", [](TFiles) {}, { "--output", "x-2.svg", "--drawing", "@/x.svg" },
        "--output and --drawing name the same file \"@/x-2.svg\", sheet 2 of the drawing" },
    { "DotDotAfterALinkedFolder",
        [](TFiles t) {
            t.Folder("a/b");
            t.Link("a/b", "lnk");
        },
        // lnk/.. is a, not the working folder
        { "--output", "lnk/../x-2.svg", "--drawing", "a/x.svg" },
        "--output and --drawing name the same file \"a/x-2.svg\", sheet 2 of the drawing" },
    { "ThroughALinkedFolder",
        [](TFiles t) {
            t.Folder("real");
            t.Link("real", "sl");
        },
        { "--output", "sl/x-2.svg", "--drawing", "real/x.svg" },
        "--output and --drawing name the same file \"real/x-2.svg\", sheet 2 of the drawing" },
    { "SecondSheetLinkedToTheFirst",
        [](TFiles t) {
            t.Make("x.svg");
            t.Link("x.svg", "x-2.svg");
        },
        { "--drawing", "x.svg" }, "--drawing names the same file \"x-2.svg\" for sheets 1 and 2" },
};

INSTANTIATE_TEST_SUITE_P(Cases, ReportToolSameFile, testing::ValuesIn(SameFiles),
    [](const testing::TestParamInfo<TSameFile>& i) { return std::string(i.param.name); });

TEST_F(ReportToolFiles, PathsAsTheSystemFollowsThem)
{
    // lnk/../x-2.svg is a/x-2.svg, beside none of the drawing's sheets in the working folder.
    Folder("a/b");
    Link("a/b", "lnk");
    TChild child(Base + std::vector<std::string> { "--output", "lnk/../x-2.svg", "--drawing", "x.svg" }, dir.path());
    ASSERT_EQ(child.Wait(), ExitOk) << child.Err().toStdString();
    const auto tree = Tree();
    ASSERT_TRUE(tree.count("a/x-2.svg"));
    EXPECT_TRUE(tree.at("a/x-2.svg").contains("z1=12")) << "the report where the system puts it";
    EXPECT_TRUE(tree.at("x.svg").startsWith("<?xml"));
    EXPECT_TRUE(tree.at("x-2.svg").startsWith("<?xml"));
    EXPECT_EQ(Hidden(), QStringList());
}

// A tiny module, whose DXF once took gigabytes, is refused as input before anything is drawn,
// within an address space far below what it took.
TEST_F(ReportToolFiles, TinyModuleRefusedBeforeTheDrawingWithinMemory)
{
    TRunOptions limited;
    if (AddressSpaceLimits)
        limited.addressSpace = rlim_t(1) << 30;
    for (const char* m : { "1e-200", "1e-310" }) {
        SCOPED_TRACE(m);
        const std::string dxf = Abs("d.dxf").toStdString();
        const TToolResult r = RunExecutable({ "--m", m, "--z1", "12", "--z2", "24", "--x1", "0.6", "--x2", "0.36",
                                                "--drawing", dxf },
            limited);
        EXPECT_EQ(r.exitCode, ExitRefused) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("вне области допустимых значений: от 0.01 до 1000 мм")) << r.err.toStdString();
        EXPECT_EQ(Tree(), (std::map<QString, QByteArray> {}));
    }
    // The largest pair a drawing takes is well inside the bound.
    const TToolResult r = RunExecutable(Largest + std::vector<std::string> { "--drawing", Abs("l.dxf").toStdString() }, limited);
    ASSERT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
    const qint64 size = QFileInfo(Abs("l.dxf")).size();
    EXPECT_GT(size, 10'000'000);
    EXPECT_LT(size, 67108864 / 4);
}

// A signal while the files are made beside their targets: the process ends by it, its
// temporaries are gone and the files that were there stay as they were.
class ReportToolSignal : public ReportToolFiles, public testing::WithParamInterface<int> { };

TEST_P(ReportToolSignal, WhileWritingLeavesNoTemporary)
{
    const int sig = GetParam();
    Make("r.txt");
    Make("d.dxf");
    const auto before = Tree();
    bool caught = false;
    // The child is stopped as soon as the drawing's temporary appears; when it was quicker and had
    // already renamed it, the run is tried again.
    for (int attempt = 0; attempt < 10 && !caught; ++attempt) {
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE), 0);
        TChild child(Largest + std::vector<std::string> { "--output", "r.txt", "--drawing", "d.dxf" }, dir.path());
        bool stopped = false;
        while (!stopped) {
            pollfd p { watch, POLLIN, 0 };
            ASSERT_EQ(::poll(&p, 1, 60'000), 1) << "no temporary made";
            alignas(inotify_event) char buf[4096];
            const ssize_t n = ::read(watch, buf, sizeof buf);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && std::string_view(e->name).starts_with(".d.dxf.") && !stopped) {
                    ::kill(child.Pid(), SIGSTOP);
                    int status = 0;
                    ASSERT_EQ(::waitpid(child.Pid(), &status, WUNTRACED), child.Pid());
                    ASSERT_TRUE(WIFSTOPPED(status));
                    stopped = true;
                }
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        ::close(watch);
        const QStringList temporaries = Hidden();
        caught = temporaries.size() == 2; // the report's and the drawing's
        if (caught)
            ::kill(child.Pid(), sig);
        ::kill(child.Pid(), SIGCONT);
        const int end = child.Wait();
        if (caught) {
            EXPECT_EQ(end, 128 + sig) << "ended by the signal, as without a handler";
            EXPECT_EQ(Hidden(), QStringList()) << temporaries.join(u' ').toStdString();
            EXPECT_EQ(Tree(), before);
        } else {
            ASSERT_EQ(end, ExitOk) << child.Err().toStdString();
            for (const char* name : { "r.txt", "d.dxf" })
                Make(name);
        }
    }
    EXPECT_TRUE(caught) << "the child was never stopped while it wrote";
}

INSTANTIATE_TEST_SUITE_P(Signals, ReportToolSignal, testing::Values(SIGINT, SIGTERM),
    [](const testing::TestParamInfo<int>& i) { return std::string(i.param == SIGINT ? "Sigint" : "Sigterm"); });

// A signal while a batch's output waits in a full pipe: what the reader gets ends on a whole row.
struct TStreamCut {
    const char* format;
    int sig;
};

class ReportToolStreamCut : public ReportToolFiles, public testing::WithParamInterface<TStreamCut> { };

TEST_P(ReportToolStreamCut, EndsOnAWholeRow)
{
    const auto [format, sig] = GetParam();
    Make("cases.csv", "aw,u,m\n" + QByteArray("195,2,8\n").repeated(20000));
    TChild child({ "--batch", "cases.csv", "--format", format }, dir.path());
    // Unread, the pipe fills; the child then waits in a write to standard output, in the middle
    // of a chunk of rows.
    const int capacity = ::fcntl(child.Out(), F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const QString syscall = QStringLiteral("/proc/%1/syscall").arg(child.Pid());
    for (int waited = 0;; ++waited) {
        ASSERT_LT(waited, 60'000) << "the child never waited for its reader";
        int queued = 0;
        ASSERT_EQ(::ioctl(child.Out(), FIONREAD, &queued), 0);
        QFile f(syscall);
        if (queued > capacity / 2 && f.open(QIODevice::ReadOnly) && f.readAll().startsWith("1 0x1 "))
            break; // write(1, ...)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child.Pid(), sig);
    EXPECT_EQ(child.Wait(), 128 + sig) << child.Err().toStdString();
    const QByteArray& out = child.out;
    ASSERT_GT(out.size(), capacity);
    EXPECT_LT(out.count('\n'), 20000) << "cut before the end";
    ASSERT_TRUE(out.endsWith('\n'));
    const QList<QByteArray> lines = out.chopped(1).split('\n');
    for (const QByteArray& line : lines) {
        if (std::string_view(format) == "csv") {
            EXPECT_EQ(line.count(','), lines.front().count(',')) << line.toStdString();
        } else {
            QJsonParseError error {};
            QJsonDocument::fromJson(line, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.left(200).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReportToolStreamCut,
    testing::Values(TStreamCut { "csv", SIGINT }, TStreamCut { "json", SIGTERM }),
    [](const testing::TestParamInfo<TStreamCut>& i) { return std::string(i.param.format); });

// A standard output whose reader has gone: one report of it, and the run fails.
TEST_F(ReportToolFiles, ClosedStandardOutputReportedOnce)
{
    Make("cases.csv", "aw,u,m\n" + QByteArray("195,2,8\n").repeated(2000));
    TRunOptions closed;
    closed.defaultSignals = true;
    closed.closedStdout = true;
    const std::vector<std::vector<std::string>> runs { { "--aw", "195", "--u", "2", "--m", "8" },
        { "--help" }, { "--version" }, { "--batch", Abs("cases.csv").toStdString(), "--format", "csv" },
        { "--search", "--u", "2", "--m", "3", "--aw", "60", "--top", "1" } };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front());
        const TToolResult r = RunExecutable(args, closed);
        EXPECT_EQ(r.exitCode, ExitRefused);
        EXPECT_EQ(r.err.count("cannot write the standard output"), 1) << r.err.toStdString();
    }
}

} // namespace
