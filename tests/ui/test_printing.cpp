// The printed report: the page layout on a recording surface, the memo's lines
// as shown, the printer surface on a PDF printer, and whole prints from the
// main window through a private CUPS server with a PDF queue, which keeps its
// PDFs in a folder of its own; then the print job itself, as the server sees
// it: its ticket and page, a queue that refuses jobs or is stopped, a queue
// or a server that is not there.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include <cups/cups.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DrawingView.h"
#include "MeshWindow.h"
#include "ReportPrinter.h"
#include "UiTestSupport.h"

namespace {

// ---------------------------------------------------------------------------
// Running the command-line tools the tests need.

struct TRun {
    bool started = false;
    int exitCode = -1;
    QString output; // stdout and stderr together
};

TRun RunTool(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    TRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    run.started = process.waitForStarted(10000);
    if (!run.started) {
        run.output = program + QStringLiteral(": ") + process.errorString();
        return run;
    }
    if (!process.waitForFinished(timeoutMs))
        process.kill();
    process.waitForFinished(5000);
    run.output = QString::fromLocal8Bit(process.readAll());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

bool HavePdfToText()
{
    const TRun run = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-v") });
    return run.started && run.exitCode == 0;
}

const char* const NoPdfToText = "pdftotext is missing: install the package poppler-utils";

// ---------------------------------------------------------------------------
// The private CUPS server: started once for the whole program, before any
// test asks Qt for a printer, so that libcups only ever sees this server.

struct TCups {
    QString dir;
    QString error; // why the server is not there; empty when it runs
};

TCups& Cups()
{
    static TCups cups;
    return cups;
}

QString CupsScript() { return QStringLiteral(GEARMESH_CUPS_SCRIPT); }

class TPrivateCupsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        TCups& cups = Cups();
        QByteArray dir = QByteArrayLiteral("/tmp/gearmesh-cups-XXXXXX");
        if (!mkdtemp(dir.data())) {
            cups.error = QStringLiteral("cannot make a directory for the private CUPS server");
            return;
        }
        cups.dir = QString::fromLocal8Bit(dir);
        // Set even when the server does not start: no test may reach the machine's own printers.
        qputenv("CUPS_SERVER", dir + "/cups.sock");
        qputenv("CUPS_SERVERROOT", dir + "/client");
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        const TRun run = RunTool(QStringLiteral("bash"), { CupsScript(), QStringLiteral("start"), cups.dir });
        if (!run.started || run.exitCode != 0)
            cups.error = QStringLiteral("the private CUPS server did not start (%1): %2")
                             .arg(CupsScript(), run.output.trimmed());
    }

    void TearDown() override
    {
        if (Cups().dir.isEmpty())
            return;
        RunTool(QStringLiteral("bash"), { CupsScript(), QStringLiteral("stop"), Cups().dir });
        QDir().rmdir(Cups().dir); // still there, and empty, when the server never started
    }
};

[[maybe_unused]] ::testing::Environment* const cupsEnvironment
    = ::testing::AddGlobalTestEnvironment(new TPrivateCupsEnvironment);

// ---------------------------------------------------------------------------
// The page layout on a surface that records what is drawn.

struct TDrawn {
    int page;
    int x;
    int y;
    QString text;
};

class TRecordingSurface final : public TPrintSurface {
public:
    TRecordingSurface(int h, int pageHeight)
        : h_(h)
        , pageHeight_(pageHeight)
    {
    }

    int TextHeight(const QString& text) override
    {
        measured << text;
        return h_;
    }
    int PageHeight() override { return pageHeight_; }
    void DrawText(int x, int y, const QString& text) override { drawn.push_back({ page, x, y, text }); }
    void NewPage() override { ++page; }

    std::vector<TDrawn> drawn;
    QStringList measured;
    int page = 1;

private:
    int h_;
    int pageHeight_;
};

QStringList Numbered(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral(" rd1=64.00   line %1").arg(i);
    return lines;
}

// Checks what `s` recorded for `lines` against the page layout and returns how
// many lines each page holds: every line once, in order, at x = 0; the first
// line of a page at 2h and each next one h lower; on page N > 1 "c.N" at (0, 0)
// before its lines; nothing else.
std::vector<int> CheckPages(const TRecordingSurface& s, const QStringList& lines, int h, int pageHeight)
{
    std::vector<int> perPage;
    qsizetype next = 0;
    int page = 0;
    int y = 0;
    for (const TDrawn& d : s.drawn) {
        if (d.page != page) {
            EXPECT_EQ(d.page, page + 1) << "pages are not opened one by one";
            page = d.page;
            perPage.push_back(0);
            y = 2 * h;
            if (page > 1) {
                EXPECT_EQ(d.x, 0);
                EXPECT_EQ(d.y, 0);
                EXPECT_EQ(d.text, QStringLiteral("c.%1").arg(page)) << "the number of page " << page;
                continue;
            }
        }
        if (next >= lines.size()) {
            ADD_FAILURE() << "more drawn than the lines: " << d.text.toStdString();
            break;
        }
        EXPECT_EQ(d.text, lines[next]) << "line " << next;
        EXPECT_EQ(d.x, 0) << "line " << next;
        EXPECT_EQ(d.y, y) << "line " << next << " on page " << page;
        if (pageHeight >= 4 * h) {
            EXPECT_LE(d.y + h, pageHeight - h) << "line " << next << " too near the bottom of page " << page;
        }
        ++perPage.back();
        ++next;
        y += h;
    }
    EXPECT_EQ(next, lines.size()) << "lines not drawn";
    EXPECT_EQ(s.page, int(perPage.size())) << "a page opened and left empty";
    return perPage;
}

struct TLayoutCase {
    const char* name;
    int pageHeight;
    int h;
    int lines;
    std::vector<int> perPage;
};

void PrintTo(const TLayoutCase& c, std::ostream* os) { *os << c.name; }

class PageLayout : public ::testing::TestWithParam<TLayoutCase> { };

TEST_P(PageLayout, LinesFillPagesAndLaterPagesAreNumbered)
{
    const TLayoutCase& c = GetParam();
    TRecordingSurface surface(c.h, c.pageHeight);
    const QStringList lines = Numbered(c.lines);
    PrintLines(lines, surface);
    EXPECT_EQ(surface.measured, QStringList { QStringLiteral("1") })
        << "h is the height of \"1\", measured once";
    EXPECT_EQ(CheckPages(surface, lines, c.h, c.pageHeight), c.perPage);
}

// A page holds floor(page height / h) - 3 lines, at least one.
INSTANTIATE_TEST_SUITE_P(Pages, PageLayout,
    ::testing::Values(TLayoutCase { "OneLine", 100, 10, 1, { 1 } },
        TLayoutCase { "ExactlyOnePage", 100, 10, 7, { 7 } },
        TLayoutCase { "OneLineMoreOpensPageTwo", 100, 10, 8, { 7, 1 } },
        TLayoutCase { "ManyPages", 100, 10, 22, { 7, 7, 7, 1 } },
        TLayoutCase { "FullLastPageOpensNoEmptyPage", 100, 10, 21, { 7, 7, 7 } },
        TLayoutCase { "HeightNotAMultipleOfH", 109, 10, 15, { 7, 7, 1 } },
        TLayoutCase { "A4At1200Dpi", 13699, 194, 135, { 67, 67, 1 } },
        TLayoutCase { "FourLineHeights", 40, 10, 3, { 1, 1, 1 } },
        TLayoutCase { "LowerThanFourLineHeights", 25, 10, 3, { 1, 1, 1 } }),
    [](const ::testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.name); });

TEST(PageLayoutEdges, NoLinesDrawNothing)
{
    TRecordingSurface surface(10, 100);
    PrintLines({}, surface);
    EXPECT_TRUE(surface.drawn.empty());
    EXPECT_EQ(surface.page, 1);
}

TEST(PageLayoutEdges, OneEmptyLineIsOnePage)
{
    TRecordingSurface surface(13, 100);
    PrintLines({ QString() }, surface);
    ASSERT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.drawn[0].y, 26);
    EXPECT_EQ(surface.drawn[0].text, QString());
    EXPECT_EQ(surface.page, 1);
}

// ---------------------------------------------------------------------------
// The memo's lines as it shows them.

QFont MemoFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 10);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

class ShownMemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        memo.setFont(MemoFont());
        memo.resize(433, 457);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    }
    // Resizes the memo so that its text area is `width` pixels wide.
    void SetTextWidth(int width)
    {
        memo.resize(width + memo.width() - memo.viewport()->width(), memo.height());
        QApplication::processEvents();
        ASSERT_EQ(memo.viewport()->width(), width);
    }
    QPlainTextEdit memo;
};

struct TShownCase {
    const char* name;
    const char* text;
    std::vector<const char*> lines;
};

void PrintTo(const TShownCase& c, std::ostream* os) { *os << c.name; }

class ShownLinesOf : public ShownMemo, public ::testing::WithParamInterface<TShownCase> { };

TEST_P(ShownLinesOf, CountsTheLinesTheMemoHolds)
{
    const TShownCase& c = GetParam();
    memo.setPlainText(QString::fromUtf8(c.text));
    QStringList expected;
    for (const char* line : c.lines)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(ShownLines(memo), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownLinesOf,
    ::testing::Values(TShownCase { "Empty", "", {} }, TShownCase { "OneEmptyLine", "\n", { "" } },
        TShownCase { "TwoEmptyLines", "\n\n", { "", "" } },
        TShownCase { "FirstReportOfARun", "\nАвтор расчета   Автор\n", { "", "Автор расчета   Автор" } },
        TShownCase { "LastLineWithoutBreak", " z1=16\n z2=32", { " z1=16", " z2=32" } },
        TShownCase { "EmptyLineInside", " z1=16\n\n z2=32\n", { " z1=16", "", " z2=32" } },
        TShownCase { "OnlyBlanks", " \n", { " " } }),
    [](const ::testing::TestParamInfo<TShownCase>& info) { return std::string(info.param.name); });

TEST_F(ShownMemo, ALineWiderThanTheMemoIsShownAndPrintedAsItsWrappedLines)
{
    const QString line = QStringLiteral(" rd1=64.00   rd2=128.00   sd1=13.72   sd2=13.72");
    const QFontMetrics fm(memo.font());
    const int wide = fm.horizontalAdvance(line) + 40;
    SetTextWidth(wide * 2 / 3);
    memo.setPlainText(QStringLiteral(" z1=16\n") + line + QStringLiteral("\n eps=1.46\n"));

    const QStringList shown = ShownLines(memo);
    ASSERT_EQ(shown.size(), 4) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral(" z1=16"));
    EXPECT_EQ(shown[1] + shown[2], line) << "wrapped at a word boundary, nothing lost";
    EXPECT_TRUE(shown[1].endsWith(u' ')) << shown[1].toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown[1].trimmed()), memo.viewport()->width());
    EXPECT_EQ(shown[3], QStringLiteral(" eps=1.46"));

    TRecordingSurface surface(10, 1000);
    PrintLines(shown, surface);
    ASSERT_EQ(surface.drawn.size(), 4u);
    EXPECT_EQ(surface.drawn[2].text, shown[2]);
    EXPECT_EQ(surface.drawn[2].y, 40);

    // Widened again, the memo shows the line whole, and so does the list.
    SetTextWidth(wide);
    EXPECT_EQ(ShownLines(memo).size(), 3);
}

// ---------------------------------------------------------------------------
// The printer surface on a PDF printer: where the lines land on paper.

struct TWord {
    double xMin, yMin, xMax, yMax;
    QString text;
};
using TPage = std::vector<TWord>;

// The pages of a PDF as pdftotext gives its words, with boxes in points.
std::vector<TPage> PdfWords(const QString& pdf)
{
    std::vector<TPage> pages;
    const QString html = pdf + QStringLiteral(".html");
    const TRun run = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, html });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty())
            continue;
        pages.back().push_back({ m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble(), m.captured(5) });
    }
    return pages;
}

TEST(PrinterSurface, LinesLandInTheMemoFontTwoLinesDownAndPagesAreNumbered)
{
    ASSERT_TRUE(HavePdfToText()) << NoPdfToText;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.filePath(QStringLiteral("report.pdf")));

    const QFont font = MemoFont();
    const int h = QFontMetrics(font, &printer).height();
    const int perPage = printer.height() / h - 3;
    ASSERT_GT(perPage, 10);
    QStringList lines;
    for (int i = 1; i <= perPage + 1; ++i)
        lines << QStringLiteral("строка%1 rd1=64.00").arg(i);
    PrintOn(printer, font, lines);

    const std::vector<TPage> pages = PdfWords(printer.outputFileName());
    ASSERT_EQ(pages.size(), 2u);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    const double hPt = h * 72.0 / printer.resolution();
    // A 10-point face is a little over 10 points from line to line.
    EXPECT_GT(hPt, 10.0);
    EXPECT_LT(hPt, 16.0);

    // Page 1: the lines, the first two line heights below the top of the
    // printable area, each next one h lower, all at its left edge.
    std::vector<const TWord*> starts;
    for (const TWord& w : pages[0])
        if (w.text.startsWith(QStringLiteral("строка")))
            starts.push_back(&w);
    ASSERT_EQ(int(starts.size()), perPage);
    for (int i = 0; i < perPage; ++i) {
        const TWord& w = *starts[i];
        EXPECT_EQ(w.text, QStringLiteral("строка%1").arg(i + 1));
        EXPECT_NEAR(w.yMin - area.top(), (2 + i) * hPt, 0.25 * hPt) << "line " << i + 1;
        EXPECT_NEAR(w.yMax - w.yMin, hPt, 0.25 * hPt) << "line " << i + 1;
        EXPECT_NEAR(w.xMin, area.left(), 0.25 * hPt) << "line " << i + 1;
    }
    for (const TWord& w : pages[0])
        EXPECT_FALSE(w.text.startsWith(QStringLiteral("c."))) << "page 1 bears no number";

    // Page 2: "c.2" at the top left corner, the last line two line heights down.
    ASSERT_EQ(pages[1].size(), 3u);
    EXPECT_EQ(pages[1][0].text, QStringLiteral("c.2"));
    EXPECT_NEAR(pages[1][0].yMin, area.top(), 0.25 * hPt);
    EXPECT_NEAR(pages[1][0].xMin, area.left(), 0.25 * hPt);
    EXPECT_EQ(pages[1][1].text, QStringLiteral("строка%1").arg(perPage + 1));
    EXPECT_NEAR(pages[1][1].yMin - area.top(), 2 * hPt, 0.25 * hPt);
}

TEST(PrinterSurface, APrinterThatCannotBeOpenedIsAnError)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.filePath(QStringLiteral("no such folder/report.pdf")));
    try {
        PrintOn(printer, MemoFont(), { QStringLiteral(" z1=16") });
        ADD_FAILURE() << "no error";
    } catch (const TPrintError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("report.pdf")), -1) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Printing from the main window through the private CUPS queue.

const QString Queue = QStringLiteral("gearmesh-pdf");

TRun Lp(const QString& program, const QStringList& args) { return RunTool(program, args, 30000); }

bool SetQueueState(const QString& state)
{
    const TRun run
        = RunTool(QStringLiteral("bash"), { CupsScript(), QStringLiteral("queue"), Cups().dir, state });
    EXPECT_EQ(run.exitCode, 0) << state.toStdString() << ": " << run.output.toStdString();
    return run.exitCode == 0;
}

// The jobs of the queue that are not done yet, one line each.
QStringList PendingJobs()
{
    const TRun run = Lp(QStringLiteral("lpstat"), { QStringLiteral("-o"), Queue });
    return run.output.split(u'\n', Qt::SkipEmptyParts);
}

// Why the server refuses a job on `queue`, in its own words, as the
// command-line client lp reports it.
QString LpRefusal(const QString& queue = Queue)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("line.txt"));
    QFile text(file);
    EXPECT_TRUE(text.open(QIODevice::WriteOnly) && text.write(" z1=16\n") == 7);
    text.close();
    const TRun run = Lp(QStringLiteral("lp"), { QStringLiteral("-d"), queue, file });
    EXPECT_NE(run.exitCode, 0) << "lp printed on a queue that should refuse: " << run.output.toStdString();
    QString reason = run.output.trimmed();
    // It prefixes its name as it was started.
    reason.remove(QRegularExpression(QStringLiteral("^\\S*lp: (Error - )?")));
    return reason;
}

// The number of jobs the server has seen, finished or not.
int JobCount()
{
    const TRun run
        = Lp(QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o") });
    return int(run.output.split(u'\n', Qt::SkipEmptyParts).size());
}

// Where the queue leaves its PDFs: a folder of the private server's own,
// never the machine's cups-pdf folders such as ~/PDF.
QString OutputDir() { return Cups().dir + QStringLiteral("/out"); }

// The PDFs of a folder with their times, to tell a new one from the old.
std::map<QString, QDateTime> PdfsIn(const QString& dir)
{
    std::map<QString, QDateTime> pdfs;
    for (const QFileInfo& f : QDir(dir).entryInfoList({ QStringLiteral("*.pdf") }, QDir::Files))
        pdfs[f.absoluteFilePath()] = f.lastModified();
    return pdfs;
}

class PrintQueue : public WindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Cups().error.isEmpty()) << Cups().error.toStdString();
        ASSERT_TRUE(HavePdfToText()) << NoPdfToText;
        WindowTest::SetUp();
        outDir = OutputDir();
        ASSERT_TRUE(QFileInfo(outDir).isDir()) << outDir.toStdString();
        before = PdfsIn(outDir);
    }

    void TearDown() override
    {
        if (!watcher)
            return; // SetUp stopped before the window was made
        if (queueChanged) {
            EXPECT_TRUE(SetQueueState(QStringLiteral("accept")));
            EXPECT_TRUE(SetQueueState(QStringLiteral("enable")));
        }
        // Leave the output folder as it was: the PDFs printed here go again.
        for (const auto& [path, time] : PdfsIn(outDir)) {
            const auto old = before.find(path);
            if (old == before.end() || old->second != time)
                QFile::remove(path);
        }
        WindowTest::TearDown();
    }

    // Runs cupsaccept, cupsreject, cupsenable or cupsdisable on the queue;
    // the queue takes and prints jobs again after the test.
    void SetQueue(const char* state)
    {
        queueChanged = true;
        ASSERT_TRUE(SetQueueState(QString::fromLatin1(state)));
    }

    void SetDefault(bool on)
    {
        const TRun run = RunTool(QStringLiteral("bash"),
            { CupsScript(), QStringLiteral("default"), Cups().dir,
                on ? QStringLiteral("on") : QStringLiteral("off") });
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), on ? Queue : QString());
    }

    // "Ввод", "Расчет" and then "Выбор" as often as asked: the report is ready to print.
    void RunToScaled(int choices)
    {
        Click("btName");
        Click("btCalculation");
        for (int i = 0; i < choices; ++i)
            Click("btCoefChoice");
        ASSERT_TRUE(Find<QWidget>("btPrint")->isEnabled());
    }

    // Waits until the server has no job left to do and returns the PDF that
    // appeared, or an empty string.
    QString WaitForPdf()
    {
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            const TRun pending = Lp(QStringLiteral("lpstat"), { QStringLiteral("-o"), Queue });
            if (pending.exitCode == 0 && pending.output.trimmed().isEmpty()) {
                for (const auto& [path, time] : PdfsIn(outDir)) {
                    const auto old = before.find(path);
                    if (old == before.end() || old->second != time)
                        return path;
                }
            }
            QTest::qWait(200);
        }
        QFile log(Cups().dir + QStringLiteral("/log/error_log"));
        (void)log.open(QIODevice::ReadOnly);
        ADD_FAILURE() << "no PDF appeared in " << outDir.toStdString() << "; scheduler log:\n"
                      << log.readAll().toStdString();
        return {};
    }

    // The job names the server logged, one per job.
    QStringList LoggedJobNames()
    {
        QFile log(Cups().dir + QStringLiteral("/log/page_log"));
        QStringList names;
        if (!log.open(QIODevice::ReadOnly))
            return names;
        static const QRegularExpression name(QStringLiteral("name=\\[(.*)\\]"));
        for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
            names << name.match(line).captured(1);
        return names;
    }

    // The PDFs that appeared in the output folder since the test began.
    QStringList NewPdfs()
    {
        QStringList pdfs;
        for (const auto& [path, time] : PdfsIn(outDir)) {
            const auto old = before.find(path);
            if (old == before.end() || old->second != time)
                pdfs << path;
        }
        return pdfs;
    }

    QString outDir;
    std::map<QString, QDateTime> before;
    bool queueChanged = false;
};

// The text lines of each page, blanks squeezed and empty lines left out, as
// text comes back from a PDF.
std::vector<QStringList> PdfPageTexts(const QString& pdf)
{
    const TRun run
        = RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    QStringList pages = run.output.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    std::vector<QStringList> texts;
    for (const QString& page : pages) {
        QStringList lines;
        for (QString line : page.split(u'\n')) {
            line.removeIf([](QChar c) { return !c.isPrint(); }); // glyphs read back without a character
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        }
        texts.push_back(lines);
    }
    return texts;
}

QStringList Squeezed(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (!line.simplified().isEmpty())
            out << line.simplified();
    return out;
}

bool IsSubsequence(const QString& part, const QString& whole)
{
    qsizetype k = 0;
    for (QChar c : whole)
        if (k < part.size() && part[k] == c)
            ++k;
    return k == part.size();
}

// Compares a page read back from the queue's PDF with the lines printed on it.
// The queue turns the PDF into PostScript and back, and some glyphs come back
// in a font without a character map, which pdftotext leaves out. So the page
// must hold the same lines in the same order, each read back line made of the
// printed line's characters in their order, and nearly all characters found.
void ExpectPage(const QStringList& read, const QStringList& printed, int page)
{
    ASSERT_EQ(read.size(), printed.size()) << "lines on page " << page << ":\n"
                                           << read.join(u'\n').toStdString();
    qsizetype found = 0, total = 0;
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(IsSubsequence(read[i], printed[i]))
            << "page " << page << " line " << i + 1 << ": read \"" << read[i].toStdString()
            << "\", printed \"" << printed[i].toStdString() << '"';
        found += read[i].size();
        total += printed[i].size();
    }
    EXPECT_GE(found * 10, total * 9) << "too little of page " << page << " read back";
}

TEST_F(PrintQueue, PrintTheReportOnTheDefaultPrinterPageByPage)
{
    SetDefault(true);
    RunToScaled(1);
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    ASSERT_NE(memo, nullptr);

    // Enough scaled blocks for a second page of the default printer's paper.
    QPrinter probe(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const int perPage = std::max(1, probe.height() / QFontMetrics(memo->font(), &probe).height() - 3);
    while (ShownLines(*memo).size() <= perPage)
        Click("btCoefChoice");
    const QStringList shown = ShownLines(*memo);
    ASSERT_LE(shown.size(), 2 * perPage);
    const int jobs = JobCount();

    Click("btPrint");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is normal again";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(JobCount(), jobs + 1);

    const QString pdf = WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<QStringList> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    ExpectPage(pages[0], Squeezed(shown.mid(0, perPage)), 1);
    ASSERT_FALSE(pages[1].isEmpty());
    EXPECT_EQ(pages[1].first(), QStringLiteral("c.2")) << "the number of page 2 comes first";
    ExpectPage(pages[1], QStringList { QStringLiteral("c.2") } + Squeezed(shown.mid(perPage)), 2);
    for (const QString& line : pages[0])
        EXPECT_FALSE(line.startsWith(QStringLiteral("c."))) << "page 1 bears no number";
    EXPECT_EQ(LoggedJobNames().value(LoggedJobNames().size() - 1, QStringLiteral("(none)")), QString())
        << "the job has an empty document name";
}

TEST_F(PrintQueue, NoDefaultPrinterIsReportedAndTheCursorComesBack)
{
    SetDefault(false);
    RunToScaled(1);
    const QString text = Find<QPlainTextEdit>("mmOutPut")->toPlainText();
    const int jobs = JobCount();

    Click("btPrint");
    const std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Не выбран принтер по умолчанию."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(JobCount(), jobs);
    EXPECT_EQ(Find<QPlainTextEdit>("mmOutPut")->toPlainText(), text);
    EXPECT_TRUE(Find<QWidget>("btPrint")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btSave")->isEnabled());
}

TEST_F(PrintQueue, AQueueThatRefusesJobsIsReportedAndThePrintCanBeRepeated)
{
    SetDefault(true);
    SetQueue("reject");
    const QString reason = LpRefusal();
    ASSERT_FALSE(reason.isEmpty());
    RunToScaled(1);
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    const QString text = memo->toPlainText();
    const int jobs = JobCount();

    Click("btPrint");
    const std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the refusal is not reported";
    EXPECT_EQ(boxes[0].text, QStringLiteral("Принтер \"gearmesh-pdf\" не принял задание печати: ") + reason);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is normal again";
    EXPECT_EQ(JobCount(), jobs) << "the server keeps no job";
    EXPECT_EQ(memo->toPlainText(), text);
    EXPECT_TRUE(Find<QWidget>("btPrint")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("btSave")->isEnabled());

    // Once the queue takes jobs again, the same report prints.
    SetQueue("accept");
    Click("btPrint");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(JobCount(), jobs + 1);
    const QString pdf = WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<QStringList> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    ExpectPage(pages[0], Squeezed(ShownLines(*memo)), 1);
}

TEST_F(PrintQueue, AStoppedQueueKeepsTheJobAndPrintsItWhenStarted)
{
    SetDefault(true);
    SetQueue("disable");
    RunToScaled(2);
    const QStringList shown = ShownLines(*Find<QPlainTextEdit>("mmOutPut"));
    const int jobs = JobCount();

    Click("btPrint");
    EXPECT_TRUE(Boxes().empty()) << "a job waiting on a stopped printer is no error";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(JobCount(), jobs + 1);
    EXPECT_EQ(PendingJobs().size(), 1) << "the job waits in the queue";
    QTest::qWait(500);
    EXPECT_EQ(PendingJobs().size(), 1) << "the job waits in the queue";
    EXPECT_TRUE(NewPdfs().isEmpty()) << "a stopped queue printed";

    SetQueue("enable");
    const QString pdf = WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<QStringList> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    ExpectPage(pages[0], Squeezed(shown), 1);
    EXPECT_EQ(JobCount(), jobs + 1) << "one job, printed once";
}

TEST_F(PrintQueue, AMemoEmptiedByTheUserPrintsNothing)
{
    SetDefault(true);
    RunToScaled(1);
    auto* memo = Find<QPlainTextEdit>("mmOutPut");
    ASSERT_NE(memo, nullptr);
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    ASSERT_TRUE(memo->toPlainText().isEmpty());
    const int jobs = JobCount();

    Click("btPrint");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(JobCount(), jobs) << "no job is started";
}

// ---------------------------------------------------------------------------
// The print job itself: its page, and what the server answers to it.

// A one-page PDF with `text` on it, on A4.
QByteArray OnePagePdf(const QString& text)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.setFont(MemoFont());
    painter.drawText(QPoint(0, 2000), text);
    painter.end();
    return pdf;
}

// The attributes of job `id` that decide what is printed and how, as the
// server holds them; an attribute the job lacks is left out.
std::map<QString, QString> JobTicket(int id)
{
    static const char* const names[] = { "job-name", "media", "sides", "copies", "orientation-requested",
        "number-up", "page-ranges", "print-color-mode", "print-quality", "printer-resolution", "job-sheets",
        "fit-to-page", "print-scaling", "page-set", "outputorder", "job-priority" };
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(id).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::map<QString, QString> ticket;
    EXPECT_NE(response, nullptr) << cupsLastErrorString();
    if (!response)
        return ticket;
    EXPECT_EQ(ippGetStatusCode(response), IPP_STATUS_OK) << cupsLastErrorString();
    for (const char* name : names) {
        if (ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
            char value[1024];
            ippAttributeString(attr, value, sizeof value);
            ticket[QString::fromLatin1(name)] = QString::fromUtf8(value);
        }
    }
    ippDelete(response);
    return ticket;
}

// The ids of the jobs the server has seen, finished or not.
std::vector<int> JobIds()
{
    const TRun run
        = Lp(QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o") });
    static const QRegularExpression id(
        QStringLiteral("^\\S+-(\\d+)\\s"), QRegularExpression::MultilineOption);
    std::vector<int> ids;
    for (auto it = id.globalMatch(run.output); it.hasNext();)
        ids.push_back(it.next().captured(1).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Points this thread's CUPS client at another server for as long as it lives.
class TCupsServerOverride {
public:
    explicit TCupsServerOverride(const QByteArray& server) { cupsSetServer(server.constData()); }
    ~TCupsServerOverride() { cupsSetServer(nullptr); } // back to CUPS_SERVER
    TCupsServerOverride(const TCupsServerOverride&) = delete;
    TCupsServerOverride& operator=(const TCupsServerOverride&) = delete;
};

const QString Refused = QStringLiteral("Принтер \"%1\" не принял задание печати: ");

// The message SubmitPdf gives for `printer`, or an empty string when it does not refuse.
QString SubmitRefusal(const QString& printer)
{
    try {
        SubmitPdf(printer, OnePagePdf(QStringLiteral("refused")), QPageLayout());
    } catch (const TPrintError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST_F(PrintQueue, TheJobsPageIsTheDefaultPrintersPage)
{
    SetDefault(true);
    TDefaultPrinterJob job;
    EXPECT_EQ(job.PrinterName(), Queue);
    const QPrinter native(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPagedPaintDevice& device = job.Device();
    EXPECT_TRUE(device.pageLayout().isEquivalentTo(native.pageLayout()));
    EXPECT_EQ(device.pageLayout().margins(), native.pageLayout().margins());
    EXPECT_EQ(device.logicalDpiX(), native.logicalDpiX());
    EXPECT_EQ(device.logicalDpiY(), native.logicalDpiY());
    EXPECT_EQ(device.width(), native.width());
    EXPECT_EQ(device.height(), native.height());
    EXPECT_EQ(QFontMetrics(MemoFont(), &device).height(), QFontMetrics(MemoFont(), &native).height());
}

// The memo's print is the job Qt's own CUPS engine makes of the same lines on
// a QPrinter of the default printer: the same ticket, and the same words in
// the same places on the paper that comes out.
TEST_F(PrintQueue, TheMemoPrintsAsQtsOwnJobOnTheDefaultPrinter)
{
    SetDefault(true);
    QPlainTextEdit memo;
    memo.setFont(MemoFont());
    memo.resize(2000, 400); // no line wraps
    QPrinter probe(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const int perPage = probe.height() / QFontMetrics(memo.font(), &probe).height() - 3;
    memo.setPlainText(Numbered(perPage + 2).join(u'\n'));
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    const QStringList lines = ShownLines(memo);
    ASSERT_EQ(lines.size(), perPage + 2);

    QPrinter qtJob(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    qtJob.setDocName(QString());
    PrintOn(qtJob, memo.font(), lines);
    const std::vector<int> qtIds = JobIds();
    ASSERT_FALSE(qtIds.empty());
    const int qtId = qtIds.back();
    const QString qtPdf = WaitForPdf();
    ASSERT_FALSE(qtPdf.isEmpty());
    const std::vector<TPage> qtPages = PdfWords(qtPdf);
    QFile::remove(qtPdf);
    before = PdfsIn(outDir);

    PrintMemo(memo);
    const std::vector<int> ownIds = JobIds();
    ASSERT_EQ(ownIds.size(), qtIds.size() + 1);
    const int ownId = ownIds.back();
    const QString ownPdf = WaitForPdf();
    ASSERT_FALSE(ownPdf.isEmpty());
    const std::vector<TPage> ownPages = PdfWords(ownPdf);

    const std::map<QString, QString> qtTicket = JobTicket(qtId);
    EXPECT_TRUE(qtTicket.count(QStringLiteral("media"))) << "the ticket was not read";
    EXPECT_EQ(JobTicket(ownId), qtTicket);
    ASSERT_EQ(ownPages.size(), 2u);
    ASSERT_EQ(ownPages.size(), qtPages.size());
    for (size_t p = 0; p < ownPages.size(); ++p) {
        ASSERT_EQ(ownPages[p].size(), qtPages[p].size()) << "words on page " << p + 1;
        for (size_t w = 0; w < ownPages[p].size(); ++w) {
            const TWord& a = ownPages[p][w];
            const TWord& b = qtPages[p][w];
            EXPECT_EQ(a.text, b.text);
            EXPECT_NEAR(a.xMin, b.xMin, 0.01) << a.text.toStdString();
            EXPECT_NEAR(a.yMin, b.yMin, 0.01) << a.text.toStdString();
            EXPECT_NEAR(a.xMax, b.xMax, 0.01) << a.text.toStdString();
            EXPECT_NEAR(a.yMax, b.yMax, 0.01) << a.text.toStdString();
        }
    }
}

TEST_F(PrintQueue, AJobIsSubmittedOnlyWhenItsPagesAreDone)
{
    SetDefault(true);
    const int jobs = JobCount();
    TDefaultPrinterJob job;
    EXPECT_THROW(job.Submit(), TPrintError) << "nothing painted";
    QPainter painter(&job.Device());
    painter.drawText(QPoint(0, 1000), QStringLiteral("half-way"));
    EXPECT_THROW(job.Submit(), TPrintError) << "the painter is still open";
    painter.end();
    EXPECT_EQ(JobCount(), jobs);

    // Pages that fail half-way are never submitted.
    EXPECT_THROW(PrintOnDefaultPrinter([](QPainter& p, QPagedPaintDevice& device) {
        p.drawText(QPoint(0, 1000), QStringLiteral("first page"));
        device.newPage();
        throw TPrintError("page two failed");
    }),
        TPrintError);
    EXPECT_EQ(JobCount(), jobs);

    const int id = job.Submit();
    EXPECT_GT(id, 0);
    EXPECT_EQ(JobCount(), jobs + 1);
    ASSERT_FALSE(WaitForPdf().isEmpty());
}

TEST_F(PrintQueue, AnInstanceOfTheQueuePrintsOnTheQueueAndTheJobIdIsTheServers)
{
    SetQueue("disable"); // the job stays listed as pending
    const int id = SubmitPdf(Queue + QStringLiteral("/draft"), OnePagePdf(QStringLiteral("instance")),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    const QStringList pending = PendingJobs();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_TRUE(pending[0].startsWith(QStringLiteral("%1-%2 ").arg(Queue).arg(id)))
        << pending[0].toStdString();
    SetQueue("enable");
    const QString pdf = WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<QStringList> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    ExpectPage(pages[0], { QStringLiteral("instance") }, 1);
}

TEST_F(PrintQueue, SubmittingIsRefusedWithTheServersReason)
{
    const int jobs = JobCount();
    const QString unknown = QStringLiteral("gearmesh-no-such-queue");
    EXPECT_EQ(SubmitRefusal(unknown), Refused.arg(unknown) + LpRefusal(unknown));
    SetQueue("reject");
    EXPECT_EQ(SubmitRefusal(Queue), Refused.arg(Queue) + LpRefusal());
    {
        const QString server = Cups().dir + QStringLiteral("/no-server.sock");
        const TCupsServerOverride gone(server.toLocal8Bit());
        const QString text = SubmitRefusal(Queue);
        EXPECT_TRUE(text.startsWith(
            Refused.arg(Queue) + QStringLiteral("нет связи с сервером печати \"%1\" (").arg(server)))
            << text.toStdString();
    }
    EXPECT_EQ(JobCount(), jobs) << "the server keeps a job";
    EXPECT_TRUE(NewPdfs().isEmpty());
}

// ---------------------------------------------------------------------------
// "Печать" of the drawing in the window "Картина зацепления".

class DrawingPrint : public PrintQueue {
protected:
    // The day of the sheets these tests print: its digits differ from today's on most days.
    static inline const QDate SheetDay { 2027, 8, 24 };

    // "Расчет", "Выбор" and "Чертеж": the sheet is drawn at koef 5 on `paper`.
    void OpenDrawing(TPaper paper)
    {
        RunToScaled(1);
        form->SetClock([] { return SheetDay; });
        Click("btDrawing");
        ASSERT_NE(form->MeshWindow(), nullptr);
        panel = form->MeshWindow()->findChild<TDrawingPanel*>(QStringLiteral("DrawingPanel"));
        ASSERT_NE(panel, nullptr);
        panel->SetPaper(paper);
        ASSERT_TRUE(panel->Sheet().has_value());
        ASSERT_EQ(panel->Sheet()->koef, 5.0);
    }
    void PrintSheet()
    {
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("btPrint"));
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The default printer's page, landscape, in millimetres.
    static QSizeF PrinterPage()
    {
        const QSizeF mm = QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution)
                              .pageLayout()
                              .pageSize()
                              .size(QPageSize::Millimeter);
        return { std::max(mm.width(), mm.height()), std::min(mm.width(), mm.height()) };
    }
    // The printed PDF's page size in millimetres, landscape, and its text in one line.
    static std::pair<QSizeF, QString> Printed(const QString& pdf)
    {
        const TRun info = RunTool(QStringLiteral("pdfinfo"), { pdf });
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                  .match(info.output);
        EXPECT_TRUE(m.hasMatch()) << info.output.toStdString();
        const double a = m.captured(1).toDouble() * 25.4 / 72, b = m.captured(2).toDouble() * 25.4 / 72;
        const TRun text = RunTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        return { QSizeF(std::max(a, b), std::min(a, b)), text.output.simplified() };
    }

    TDrawingPanel* panel = nullptr;
};

TEST_F(DrawingPrint, ASheetLargerThanThePageIsFittedWithItsScaleInTheTitleBlock)
{
    SetDefault(true);
    OpenDrawing(TPaper::A1);
    const int jobs = JobCount();
    PrintSheet();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is normal again";
    EXPECT_EQ(JobCount(), jobs + 1);
    const QString pdf = WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const auto [page, text] = Printed(pdf);
    const QSizeF want = PrinterPage();
    EXPECT_NEAR(page.width(), want.width(), 1.0);
    EXPECT_NEAR(page.height(), want.height(), 1.0);
    // The queue turns the PDF into PostScript and back, and the title block's digits of a fitted
    // scale do not all come back as text: the scale of the sheet itself is not printed.
    EXPECT_FALSE(text.contains(QStringLiteral("5:1"))) << text.toStdString();
    // The document as the window submitted it, which the server keeps in its spool for a day.
    const QString spooled
        = Cups().dir + QStringLiteral("/spool/d%1-001").arg(JobIds().back(), 5, 10, QChar(u'0'));
    ASSERT_TRUE(QFileInfo::exists(spooled))
        << QDir(Cups().dir + QStringLiteral("/spool")).entryList().join(u' ').toStdString();
    const auto [sentPage, sentText] = Printed(spooled);
    EXPECT_NEAR(sentPage.width(), want.width(), 1.0);
    EXPECT_NEAR(sentPage.height(), want.height(), 1.0);
    const double fit = std::min(want.width() / 841.0, want.height() / 594.0);
    EXPECT_TRUE(
        sentText.contains(QStringLiteral("М ") + QString::number(5.0 * fit, 'f', 4) + QStringLiteral(":1")))
        << sentText.toStdString();
    // The title block's day from the window's clock, in the document it submitted.
    for (const QString& want : { SheetDay.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("Лист 1 из 2 A1") })
        EXPECT_TRUE(sentText.contains(want)) << want.toStdString() << " not in " << sentText.toStdString();
}

TEST_F(DrawingPrint, ASheetOfThePagesSizePrintsOneToOne)
{
    SetDefault(true);
    const QSizeF want = PrinterPage();
    std::optional<TPaper> same;
    for (TPaper p : { TPaper::A4, TPaper::A3, TPaper::A2, TPaper::A1 })
        if (std::fabs(PaperSize(p).width() - want.width()) < 0.5
            && std::fabs(PaperSize(p).height() - want.height()) < 0.5)
            same = p;
    if (!same)
        GTEST_SKIP() << "the queue's page is no sheet size";
    OpenDrawing(*same);
    PrintSheet();
    EXPECT_TRUE(Boxes().empty());
    const QString pdf = WaitForPdf();
    ASSERT_FALSE(pdf.isEmpty());
    const auto [page, text] = Printed(pdf);
    EXPECT_NEAR(page.width(), want.width(), 1.0);
    EXPECT_NEAR(page.height(), want.height(), 1.0);
    // "М 5:1": its М does not come back from the queue as text.
    EXPECT_TRUE(text.contains(QStringLiteral("5:1"))) << text.toStdString();
    const QString spooled
        = Cups().dir + QStringLiteral("/spool/d%1-001").arg(JobIds().back(), 5, 10, QChar(u'0'));
    EXPECT_TRUE(Printed(spooled).second.contains(QStringLiteral("М 5:1")));
}

TEST_F(DrawingPrint, ARefusedOrMissingPrinterIsTheGeneralFaultReport)
{
    SetDefault(true);
    SetQueue("reject");
    const QString reason = LpRefusal();
    OpenDrawing(TPaper::A1);
    const int jobs = JobCount();
    PrintSheet();
    std::vector<TShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the refusal is not reported";
    EXPECT_EQ(boxes[0].text, Refused.arg(Queue) + reason);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, ProgramName());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(JobCount(), jobs) << "the server keeps no job";

    SetDefault(false);
    const int jobsWithoutDefault = JobCount();
    PrintSheet();
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Не выбран принтер по умолчанию."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(JobCount(), jobsWithoutDefault);
}

} // namespace
