// The option table's outputs: --help lists every option with its limits filled in, the built
// manual page lists the same options in the same order, and a batch header takes exactly the
// case options as its columns.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportTool.h"
#include "ToolOptions.h"

namespace {

QString Dashed(const TOption& option) { return QStringLiteral("--") + QLatin1StringView(option.name); }

TEST(OptionTable, HelpListsEveryOptionWithItsValuesFilledIn)
{
    const TToolResult r = RunReportTool({ "--help" });
    ASSERT_EQ(r.exitCode, ExitOk);
    const QString help = QString::fromUtf8(r.out);
    qsizetype at = 0;
    for (const TOption& option : AllOptions()) {
        const QString head = QStringLiteral("\n  ") + Dashed(option)
            + (option.value ? u' ' + QLatin1StringView(option.value) : QString());
        const qsizetype found = help.indexOf(head, at);
        EXPECT_GT(found, at) << head.toStdString() << ": missing, or out of the table's order";
        at = std::max(at, found);
    }
    EXPECT_FALSE(help.contains(u'{')) << "a value left unfilled";
    for (const char* filled : { "1 to 64", "(default 8,60)", "at least 0.0001\n", "(default 0.01)",
             "1 to 10000 (default 20)", "class 1-11 (default 7)" })
        EXPECT_TRUE(help.contains(QLatin1StringView(filled))) << filled;

    // The synopsis names only options of the table (and --version, which main answers).
    const QString synopsis = help.left(help.indexOf(QStringLiteral("\n\n")));
    const QRegularExpression name(QStringLiteral("--([a-z0-9-]+)"));
    for (const QRegularExpressionMatch& m : name.globalMatch(synopsis)) {
        if (m.captured(1) != u"version") {
            EXPECT_NE(FindOption(m.captured(1)), nullptr) << m.captured(0).toStdString();
        }
    }
}

// The manual page as the build wrote it: its option entries, in order, and the synopsis filled.
TEST(OptionTable, BuiltManPageListsTheTablesOptions)
{
    QFile f(QStringLiteral(GEARMESH_REPORT_MAN));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << GEARMESH_REPORT_MAN;
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(page.contains(QStringLiteral(".\\\" <"))) << "a marker left unfilled";
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\{[A-Z][A-Za-z]+\\}")))) << "a value left unfilled";

    const QString options = page.section(QStringLiteral(".SH OPTIONS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QStringList listed;
    const QRegularExpression tag(QStringLiteral("^\\.TP\\n(?:\\\\fB|\\.B )\\\\-\\\\-([a-z0-9]+(?:\\\\-[a-z0-9]+)*)"),
        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : tag.globalMatch(options))
        listed += m.captured(1).remove(u'\\');
    QStringList table;
    for (const TOption& option : AllOptions())
        table += QLatin1StringView(option.name);
    EXPECT_EQ(listed, table + QStringList { QStringLiteral("version") });

    // Each case option is named among the batch's columns.
    const QString batch = options.section(QStringLiteral(".TP\n\\fB\\-\\-batch\\fR"), 1).section(QStringLiteral(".TP"), 0, 0);
    for (const TOption& option : AllOptions()) {
        const QString column = QStringLiteral("\\fB") + QString::fromLatin1(option.name).replace(u'-', QStringLiteral("\\-"))
            + QStringLiteral("\\fR");
        EXPECT_EQ(batch.contains(column), option.scope == TScope::Case) << option.name;
    }

    // groff reads it without a warning, as the package test does.
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "no groff";
    QProcess p;
    p.start(groff, { "-k", "-man", "-ww", "-z", "-Tutf8", QStringLiteral(GEARMESH_REPORT_MAN) });
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
}

// A header of the pair's required columns and one more: accepted when that column is a case
// option, else refused as an unknown column.
TEST(OptionTable, BatchTakesExactlyTheCaseOptionsAsColumns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("header.csv"));
    const auto run = [&](const QString& column) {
        const bool given = column == u"x1" || column == u"x2";
        QStringList header = given ? QStringList { "m", "z1", "z2", "x1", "x2" } : QStringList { "aw", "u", "m" };
        if (!header.contains(column))
            header += column;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header.join(u',').toUtf8() + '\n');
        f.close();
        return RunReportTool({ "--batch", path, "--strength", "--format", "csv" });
    };
    for (const TOption& option : AllOptions()) {
        const QString name = QLatin1StringView(option.name);
        SCOPED_TRACE(option.name);
        const TToolResult r = run(name);
        if (option.scope == TScope::Case) {
            EXPECT_EQ(r.exitCode, ExitOk) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.exitCode, ExitUsage);
            EXPECT_EQ(r.err, "gearmesh-report: " + path.toUtf8() + ": unknown column \"" + name.toUtf8()
                    + "\" in the header\n");
        }
    }
    EXPECT_EQ(run(QStringLiteral("version")).exitCode, ExitUsage);
}

} // namespace
