// Texts from outside the program in the drawing's files: whatever the author is, the DXF holds
// exactly the entities the program drew (read back by ezdxf) with the author decoded as written,
// and the SVG is XML (xmllint) with the author as the sheet's text rule makes it.

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "DrawingExport.h"
#include "TestSheet.h"
#include "DrawingTestSupport.h"
#include "MeshCalc.h"
#include "MeshDxf.h"
#include "Programs.h"

namespace {

constexpr double Koef = 2.0;
const QString Title = QStringLiteral("Картина зацепления");
const QString AuthorMark = QStringLiteral("автор: ");
const QChar Replacement(0xFFFD);

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Units(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

std::string Json(const QJsonValue& v)
{
    return QJsonDocument(QJsonArray { v }).toJson(QJsonDocument::Compact).toStdString();
}

struct THostile {
    const char* name;
    QString author;
    QString sheet; // as the sheet paints it
    QString dxf; // as a DXF reader decodes it; cut to fit one value when `cut`
    bool cut = false;
};

const QString Injection = QStringLiteral("X\n  0\nLINE\n  8\nINJECTED\n 10\n0\n 20\n0\n 11\n100\n 21\n100\n"
                                         "  0\nTEXT\n  8\nINJECTED\n 10\n0\n 20\n0\n 40\n5\n  1\nowned");

std::vector<THostile> Hostile()
{
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // a valid pair beyond the BMP
    const QString bad = Units({ 0xD800, u'x', 0xDC00, 0xFFFE, 0xFFFF }) + clef;
    const QString longCyr(100000, QChar(u'Щ')); // one byte each in Windows-1251
    const QString longGreek(20000, QChar(u'α')); // \U+03B1 each
    return {
        { "Newline", QStringLiteral("x\ny"), QStringLiteral("x y"), QStringLiteral("x\ny") },
        { "CarriageReturn", QStringLiteral("x\ry"), QStringLiteral("x y"), QStringLiteral("x\ry") },
        { "CrLf", QStringLiteral("x\r\ny\r\n"), QStringLiteral("x y "), QStringLiteral("x\r\ny\r\n") },
        { "Tab", QStringLiteral("x\ty"), QStringLiteral("x y"), QStringLiteral("x\ty") },
        { "Injection", Injection, QString(Injection).replace(u'\n', u' '), Injection },
        { "StartOfHeading",
            QStringLiteral("a\x01"
                           "b"),
            QStringLiteral("a") + Replacement + u'b',
            QStringLiteral("a\x01"
                           "b") },
        { "FormFeed", QStringLiteral("a\fb"), QStringLiteral("a") + Replacement + u'b',
            QStringLiteral("a\fb") },
        { "Nul", nul, QStringLiteral("a") + Replacement + u'b', nul },
        { "DeleteAndC1", Units({ u'a', 0x7F, 0x85, 0x9B, u'b' }),
            QStringLiteral("a") + Replacement + Replacement + Replacement + u'b',
            Units({ u'a', 0x7F, 0x85, 0x9B, u'b' }) },
        { "Carets", QStringLiteral("^a^J^^ ^"), QStringLiteral("^a^J^^ ^"), QStringLiteral("^a^J^^ ^") },
        { "Markup", QStringLiteral("<&>\"' ]]> &amp; <!--"), QStringLiteral("<&>\"' ]]> &amp; <!--"),
            QStringLiteral("<&>\"' ]]> &amp; <!--") },
        { "EscapesLookalike", QStringLiteral("\\U+0041 \\M+1A0A0 \\P %%d"),
            QStringLiteral("\\U+0041 \\M+1A0A0 \\P %%d"), QStringLiteral("\\U+0041 \\M+1A0A0 \\P %%d") },
        { "InvalidUtf16", bad, QString(Replacement) + u'x' + Replacement + Replacement + Replacement + clef,
            QString(Replacement) + u'x' + QString(4, Replacement) },
        { "VeryLong", longCyr, longCyr, longCyr, true },
        { "VeryLongEscapes", longGreek, longGreek, longGreek, true },
    };
}

QString Tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is not installed (libxml2-utils)";
    return path;
}

// Every text element's characters, in the document's order.
QString SvgTexts(const QByteArray& svg, QString& error)
{
    QXmlStreamReader xml(svg);
    QString all;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            all += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError())
        error = xml.errorString();
    return all;
}

// The file's lines, split at CR LF.
QList<QByteArray> DxfLines(const QByteArray& dxf)
{
    QList<QByteArray> lines = dxf.split('\n');
    for (QByteArray& l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class HostileAuthor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(HostileAuthor, SheetTextRule)
{
    for (const THostile& h : Hostile())
        EXPECT_EQ(SheetText(h.author), h.sheet) << h.name;
}

TEST_F(HostileAuthor, DxfHoldsTheDrawnEntitiesAndTheAuthorDecodesAsWritten)
{
    const TMeshCalc calc = PublishedPair();
    QStringList files { Path(QStringLiteral("reference.dxf")) };
    ExportDrawing(calc, Koef, Sheet(QStringLiteral("Автор"), TPaper::A4), files[0]);
    const std::vector<THostile> cases = Hostile();
    for (const THostile& h : cases) {
        files << Path(QString::fromLatin1(h.name) + QStringLiteral(".dxf"));
        ExportDrawing(calc, Koef, Sheet(h.author, TPaper::A4), files.last());
    }
    const TProgramRun r = RunProgram(
        QStringLiteral(GEARMESH_PYTHON3), QStringList { QStringLiteral(DXF_CONTENTS_SCRIPT) } + files);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    const QJsonArray read = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(read.size(), files.size()) << r.out.toStdString();
    const QJsonObject ref = read[0].toObject();
    ASSERT_FALSE(ref.contains("error")) << ref["error"].toString().toStdString();
    ASSERT_FALSE(ref["entities"].toObject().isEmpty());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const THostile& h = cases[i];
        SCOPED_TRACE(h.name);
        const QJsonObject got = read[static_cast<qsizetype>(i + 1)].toObject();
        if (got.contains("error")) {
            ADD_FAILURE() << got["error"].toString().toStdString();
            continue;
        }
        EXPECT_TRUE(got["audit"].toArray().isEmpty())
            << QJsonDocument(got["audit"].toArray()).toJson().data();
        EXPECT_EQ(got["layers"], ref["layers"]) << Json(got["layers"]);
        EXPECT_EQ(got["entities"], ref["entities"])
            << Json(got["entities"]) << " drawn " << Json(ref["entities"]);
        EXPECT_EQ(got["tags"], ref["tags"]) << got["tags"].toInt() << " drawn " << ref["tags"].toInt();

        // One title, and it names the author as written, or as much of it as one value holds.
        QString title;
        for (const QJsonValue t : got["texts"].toArray())
            if (t.toString().startsWith(Title)) {
                EXPECT_TRUE(title.isEmpty()) << "two titles";
                title = t.toString();
            }
        const qsizetype at = title.indexOf(AuthorMark);
        ASSERT_GE(at, 0) << title.toStdString();
        const QString author = title.mid(at + AuthorMark.size());
        if (h.cut) {
            ASSERT_TRUE(author.endsWith(u'…'));
            EXPECT_TRUE(h.dxf.startsWith(author.chopped(1)));
            EXPECT_GT(author.size(), 100);
        } else {
            EXPECT_EQ(author, h.dxf) << Json(author);
        }

        // Code and value alternate line by line; every value is one line of printable bytes, the
        // title no longer than a value that AutoCAD reads whole.
        const QList<QByteArray> lines = DxfLines(ReadAll(files[static_cast<qsizetype>(i + 1)]));
        EXPECT_EQ(lines.size(), 2 * (got["tags"].toInt() + 1)); // and 0/EOF
        qsizetype titleBytes = 0;
        int controlled = 0;
        for (const QByteArray& line : lines) {
            controlled += std::any_of(line.begin(), line.end(),
                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
            if (line.startsWith("\xCA\xE0\xF0\xF2\xE8\xED\xE0")) // "Картина" in Windows-1251
                titleBytes = line.size();
        }
        EXPECT_EQ(controlled, 0) << "lines with control bytes";
        EXPECT_LE(titleBytes, DxfMaxString);
        if (h.cut) {
            EXPECT_GT(titleBytes, DxfMaxString - 8); // at most an escape and the ellipsis short
        }
    }
}

TEST_F(HostileAuthor, DxfWritesControlsInCaretNotation)
{
    // The notation AutoCAD writes and reads; the round trip above reads it with ezdxf.
    EXPECT_EQ(DxfText(QStringLiteral("a\r\nb\tc")), "a^M^Jb^Ic");
    EXPECT_EQ(DxfText(QStringLiteral("^")), "^ ");
    EXPECT_EQ(DxfText(QString(1, QChar(u'\0'))), "^@");
    EXPECT_EQ(DxfText(QStringLiteral("\\U+0041")), "\\U+005CU+0041");
    EXPECT_EQ(DxfText(QStringLiteral("Щα")), "\xD9\\U+03B1");
}

TEST_F(HostileAuthor, SvgIsXmlAndHoldsTheSheetsText)
{
    const TMeshCalc calc = PublishedPair();
    const QString xmllint = Tool("xmllint");
    ASSERT_FALSE(xmllint.isEmpty());
    for (const THostile& h : Hostile()) {
        SCOPED_TRACE(h.name);
        const QString svg = Path(QString::fromLatin1(h.name) + QStringLiteral(".svg"));
        // The author both in the title block and as a heading and a cell of a table.
        ExportDrawing(calc, Koef, Sheet(h.author, TPaper::A4, { TSheetTable { QStringLiteral("Таблица"), { h.author }, { { h.author } } } }), svg);
        // The title block on the first sheet, the table on the second when it does not fit beside.
        QString texts;
        int sheets = 0;
        for (int sheet = 0; sheet < 2; ++sheet) {
            const QString file = SheetFilePath(svg, sheet);
            if (sheet > 0 && !QFileInfo::exists(file))
                break;
            ++sheets;
            const TProgramRun lint = RunProgram(xmllint, { QStringLiteral("--noout"), file });
            EXPECT_EQ(lint.exitCode, 0) << lint.out.left(2000).toStdString();
            QString error;
            texts += SvgTexts(ReadAll(file), error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
        // In each sheet's title block, and as the table's heading and cell.
        // Counted without overlaps: the heading and the cell may run into each other.
        int found = 0;
        for (qsizetype at = texts.indexOf(h.sheet); at >= 0; at = texts.indexOf(h.sheet, at + h.sheet.size()))
            ++found;
        EXPECT_EQ(found, sheets + 2) << texts.left(2000).toStdString();
    }
}

} // namespace
