// A case's JSON with a hostile author, as the batch writes it: the report's lines escaped straight
// from the case's UTF-8 give the bytes the lines gave written one by one as QStrings, and read back
// to the lines of the case's text.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "CaseWriter.h"
#include "ReportJson.h"
#include "ToolCase.h"

TEST(ToolJsonLines, HostileAuthorsAsTheLinesWrittenOneByOne)
{
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDFFF);
    const QString authors[] = {
        QStringLiteral("\t\"Петров\"\t\\ \\\\ \u2028\u2029 ") + QString::fromUcs4(U"\U0001F600 \U0010FFFF"),
        lone,
        QString(QChar(0xDBFF)) + QString::fromUcs4(U"\U0001F600") + QChar(0xDC00) + QChar(0xFEFF) + u'"',
        QString(5000, QChar(u'Ж')) + u'\\',
    };
    for (const QString& author : authors) {
        SCOPED_TRACE(author.toStdString());
        TCaseInputs in;
        in.author = author;
        in.aw = QStringLiteral("195");
        in.u = QStringLiteral("2");
        in.m = QStringLiteral("8");
        in.koef = QStringLiteral("5");
        const TCaseResult r = RunCase(in, TCaseSettings {});
        ASSERT_TRUE(r.geometry);
        const QByteArray json = CaseJson(r, 1);

        const TDesignChecks checks = DesignChecks(*r.geometry);
        TReportJsonExtras extras;
        extras.row = 1;
        const QStringList lines = r.report.Lines();
        EXPECT_EQ(json, ReportJson(r.record, lines, r.messages, &checks, extras).bytes);

        QJsonParseError error {};
        const QJsonObject back = QJsonDocument::fromJson(json, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(back["report"].toArray(), QJsonArray::fromStringList(lines));
        // The text holds Qt's encoding of the author: a lone surrogate as '?'.
        QString expected = author;
        for (qsizetype i = 0; i < author.size(); ++i) {
            const bool pairedHigh = author[i].isHighSurrogate() && i + 1 < author.size() && author[i + 1].isLowSurrogate();
            const bool pairedLow = author[i].isLowSurrogate() && i > 0 && author[i - 1].isHighSurrogate();
            if (author[i].isSurrogate() && !pairedHigh && !pairedLow)
                expected[i] = u'?';
        }
        EXPECT_TRUE(lines[0].endsWith(expected)) << lines[0].toStdString();
    }
}
