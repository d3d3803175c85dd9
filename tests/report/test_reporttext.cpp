// The report's UTF-8 text: its composer writes the bytes the QString path's toUtf8() gives, and
// its lines read back as the texts they were made from.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "Format.h"
#include "MeshCalc.h"
#include "ReportBlocks.h"
#include "ReportText.h"

namespace {

QByteArray Utf8Of(QStringView text)
{
    QByteArray out(text.size() * 3, '\0');
    out.truncate(PutUtf8(out.data(), text) - out.constData());
    return out;
}

// Texts an author may type or paste: Cyrillic, CJK, a non-BMP character, lone surrogates (high,
// low, at the end), a tab, U+FFFD itself, U+2028 and the largest BMP units.
TEST(ReportText, Utf8OfATextIsWhatQtWrites)
{
    const char16_t high = 0xD83D, low = 0xDE00;
    const QString texts[] = {
        QString(),
        QStringLiteral("Автор"),
        QStringLiteral("Иванов И. И.\t«инж.»"),
        QStringLiteral("歯車 😀 é"),
        QString(QChar(high)) + u'a' + QChar(low) + u'b',
        QStringLiteral("x") + QChar(high),
        QString(QChar(low)) + QChar(low) + QChar(high) + QChar(high),
        QString(QChar(0xFFFD)) + QChar(0x2028) + QChar(0xFFFF) + QChar(0x07FF) + QChar(0x0800) + QChar(0x7F),
    };
    for (const QString& text : texts)
        EXPECT_EQ(Utf8Of(text), text.toUtf8()) << text.toStdString();
}

TEST(ReportText, LinesReadBackWithTheirCount)
{
    TReportText text;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.Lines(), QStringList());
    const QStringList lines { QStringLiteral("Автор расчета   Автор"), QString(), QStringLiteral(" "),
        QStringLiteral("歯車 😀") };
    text.AppendLines(lines);
    text.AppendUtf8Line("bytes");
    EXPECT_EQ(text.LineCount(), 5);
    EXPECT_EQ(text.Lines(), lines + QStringList { QStringLiteral("bytes") });
    EXPECT_EQ(text.Utf8(), (lines.join(u'\n') + QStringLiteral("\nbytes\n")).toUtf8());

    // A copy appended to another text; Clear keeps nothing of the lines.
    TReportText twice = text;
    twice.Append(text);
    EXPECT_EQ(twice.LineCount(), 10);
    EXPECT_EQ(twice.Lines(), text.Lines() + text.Lines());
    twice.Clear();
    EXPECT_TRUE(twice.IsEmpty());
    EXPECT_EQ(twice.Utf8(), QByteArrayView());
}

// Beyond the first room, pieces of any size: the text stays whole.
TEST(ReportText, GrowsPastItsFirstRoom)
{
    TReportText text;
    QString expected;
    for (int i = 0; i < 300; ++i) {
        const QString line = QString(i % 17, QChar(u'ж')) + QString::number(i);
        TLineWriter(text).Put(line).Blanks(i % 3).Put(QByteArrayView("|")).End();
        expected += line + QString(i % 3, u' ') + u'|' + u'\n';
    }
    EXPECT_EQ(text.LineCount(), 300);
    EXPECT_EQ(text.Utf8(), expected.toUtf8());
}

TEST(ReportText, AGuardUndoesAFailedComposition)
{
    TReportText text;
    text.AppendUtf8Line("kept");
    {
        TAppendGuard guard(text);
        text.AppendUtf8Line("dropped");
        TLineWriter(text).Put(QByteArrayView("half a line"));
    }
    {
        TAppendGuard guard(text);
        text.AppendUtf8Line("done");
        guard.Done();
    }
    EXPECT_EQ(text.Utf8(), QByteArrayView("kept\ndone\n"));
    EXPECT_EQ(text.LineCount(), 2);
}

// The number writers in UTF-8 give the bytes of the QString formats, with any separator:
// ASCII, two bytes (U+066B), three bytes (U+2396) and a lone surrogate.
TEST(ReportText, NumbersInUtf8AreTheFormatsBytes)
{
    const long double values[] = { 0.0L, -0.0L, 1.0L, -0.004L, 0.005L, 10.625L, 99.995L, 999.995L, 12345.6789L,
        1e18L, 1e-12L, -2.5e-7L, 0x1p-16445L, 1e300L, 20.0L, 0.0209099010403965L, INFINITY, NAN };
    const QChar seps[] = { u'.', u',', QChar(0x066B), QChar(0x2396), QChar(0xD800) };
    char buffer[MaxNumberBytes];
    for (const QChar sep : seps) {
        for (const long double v : values) {
            for (const int precision : { 2, 4, 5, 15, 18 }) {
                for (const int digits : { 0, 1, 2, 6, 18 }) {
                    const char* end = WriteFixedUtf8(buffer, v, precision, digits, sep);
                    ASSERT_EQ(QByteArray(buffer, end - buffer), FormatFixed(v, precision, digits, sep).toUtf8())
                        << double(v) << " F " << precision << ',' << digits;
                    end = WriteGeneralUtf8(buffer, v, precision, digits % 5, sep);
                    ASSERT_EQ(QByteArray(buffer, end - buffer), FormatGeneral(v, precision, digits % 5, sep).toUtf8())
                        << double(v) << " G " << precision << ',' << digits % 5;
                }
            }
        }
    }
}

// A double is written as the extended number it converts to: from random bit patterns (every
// exponent, denormals, infinities and NaNs among them) and the edges of the fast range.
TEST(ReportText, ADoubleIsWrittenAsItsExtendedNumber)
{
    std::mt19937_64 random(20261225);
    std::vector<double> values = { 0.0, -0.0, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
        0x1p-33, 0x1.fffffffffffffp-34, 0x1p59, 0x1.fffffffffffffp59, 0x1p60, 99.995, 0.005, 1e18, 1e17 - 1,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN() };
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        // Half of them with the exponents of a report's numbers, 2^-40 .. 2^64.
        values.push_back(i % 2 ? std::bit_cast<double>(bits)
                               : std::bit_cast<double>((bits & 0x800fffffffffffffULL)
                                   | (std::uint64_t(1023 - 40 + int(bits >> 52) % 105) << 52)));
    }
    // The bytes a writer leaves at a buffer of its own.
    const auto bytes = [](auto write) {
        char buffer[MaxNumberBytes];
        return QByteArray(buffer, write(buffer) - buffer);
    };
    for (const double v : values) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        const int precision = 2 + int(bits % 17), digits = int(bits >> 7) % 19;
        const long double extended = v;
        ASSERT_EQ(bytes([&](char* b) { return WriteFixedUtf8(b, v, precision, digits); }),
            bytes([&](char* b) { return WriteFixedUtf8(b, extended, precision, digits); }))
            << v << " F " << precision << ',' << digits;
        ASSERT_EQ(bytes([&](char* b) { return WriteGeneralUtf8(b, v, precision, digits % 5, u','); }),
            bytes([&](char* b) { return WriteGeneralUtf8(b, extended, precision, digits % 5, u','); }))
            << v << " G " << precision << ',' << digits % 5;
    }
}

// The UTF-8 writers and the QString formats are one writer on two outputs, with the double's
// overloads beside the extended number's. Both must give the same text for every value: random doubles and
// extended numbers of a report's magnitudes and of every exponent, ties at each number of
// decimals (exact in binary, and extended numbers whose 18 digits round to a tie), values next to
// a carry into a new first digit, to the scientific form, to the general form's 10^-4 and to the
// ends of the fast range, with every precision and number of decimals.
class Utf8Writers : public testing::Test {
protected:
    template <class Value> void Compare(Value v, int precision, int digits, QChar sep)
    {
        char buffer[MaxNumberBytes];
        const long double extended = v;
        const char* end = WriteFixedUtf8(buffer, v, precision, digits, sep);
        ASSERT_EQ(QByteArray(buffer, end - buffer), FormatFixed(extended, precision, digits, sep).toUtf8())
            << std::bit_cast<std::uint64_t>(double(v)) << ' ' << double(v) << " F " << precision << ','
            << digits;
        end = WriteGeneralUtf8(buffer, v, precision, digits % 5, sep);
        ASSERT_EQ(
            QByteArray(buffer, end - buffer), FormatGeneral(extended, precision, digits % 5, sep).toUtf8())
            << double(v) << " G " << precision << ',' << digits % 5;
        ++compared;
    }
    // Every precision and number of decimals a report or a table uses, and their extremes.
    template <class Value> void CompareFormats(Value v, QChar sep = u'.')
    {
        for (const int precision : { 2, 4, 5, 8, 15, 18 }) {
            for (const int digits : { 0, 1, 2, 3, 4, 6, 18 })
                Compare(v, precision, digits, sep);
        }
    }
    long compared = 0;
};

TEST_F(Utf8Writers, RandomValuesGiveTheFormatsText)
{
    std::mt19937_64 random(20261225);
    const QChar seps[] = { u'.', u',', QChar(0x066B), QChar(0x2396) };
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t bits = random();
        const int precision = 2 + int(bits % 17), digits = int(bits >> 8) % 19;
        const QChar sep = seps[(bits >> 16) % 4];
        // A report's magnitudes, 2^-40 .. 2^64, or any bit pattern at all.
        const double d = i % 4 ? std::bit_cast<double>((bits & 0x800fffffffffffffULL)
                             | (std::uint64_t(1023 - 40 + int(bits >> 52) % 105) << 52))
                               : std::bit_cast<double>(bits);
        Compare(d, precision, digits, sep);
        // An extended number with all its 64 bits of significand.
        const long double x
            = static_cast<long double>(d) * (1.0L + static_cast<long double>(random() >> 11) * 0x1p-64L);
        Compare(x, precision, digits, sep);
    }
    EXPECT_EQ(compared, 2000000);
}

TEST_F(Utf8Writers, TiesAndEdgesGiveTheFormatsText)
{
    std::mt19937_64 random(23);
    std::vector<long double> values;
    for (int decimals = 0; decimals <= 18; ++decimals) {
        const long double unit = std::pow(10.0L, -decimals);
        for (int i = 0; i < 200; ++i) {
            // n + 1/2 units: a tie at `decimals` decimals, exact in binary when its unit is
            const long double tie = (static_cast<long double>(random() % 1000000) + 0.5L) * unit;
            values.push_back(tie);
            values.push_back(static_cast<long double>(static_cast<double>(tie)));
            values.push_back(std::nextafter(tie, 0.0L));
            values.push_back(std::nextafter(tie, INFINITY));
        }
    }
    // Binary ties: k / 2^j for the halves, quarters and eighths the decimals end in.
    for (int j = 1; j <= 20; ++j) {
        for (int k = 1; k < 64; k += 2)
            values.push_back(std::ldexp(static_cast<long double>(k + 64 * (random() % 1000)), -j));
    }
    for (int e = -20; e <= 19; ++e) {
        const long double p = std::pow(10.0L, static_cast<long double>(e));
        // next to a carry into a new first digit, at every digit count
        for (int nines = 1; nines <= 18; ++nines) {
            const long double below = p * (1.0L - std::pow(10.0L, -nines) / 2.0L);
            values.push_back(below);
            values.push_back(std::nextafter(below, 0.0L));
            values.push_back(std::nextafter(below, INFINITY));
        }
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0L));
        values.push_back(std::nextafter(p, INFINITY));
    }
    // the ends of the fast range and the values just past them
    for (const long double end : { 0x1p-33L, 0x1p60L }) {
        values.push_back(end);
        values.push_back(std::nextafter(end, 0.0L));
        values.push_back(std::nextafter(end, INFINITY));
    }
    for (const long double v : values) {
        for (const long double signed_ : { v, -v }) {
            CompareFormats(signed_, u',');
            CompareFormats(static_cast<double>(signed_));
        }
    }
    EXPECT_GT(compared, 100000);
}

// The fixed form rounds a value's 18 digits, not the value: a double a hair below n + 1/2 units of
// its last decimal whose 18 digits are that half rounds up, where rounding the double itself would
// round down. Such doubles are found next to the halves of every number of decimals a table uses;
// the exact decimal expansion (the C library's) tells which of them are so.
TEST_F(Utf8Writers, DoublesWhoseEighteenDigitsAreAHalfRoundUp)
{
    std::mt19937_64 random(1225);
    int roundedUp = 0;
    for (int i = 0; i < 300000; ++i) {
        const int decimals = int(random() % 9);
        const long double half
            = (static_cast<long double>(random() % 100000000) + 0.5L) / std::pow(10.0L, decimals);
        const double near = static_cast<double>(half);
        for (const double v : { near, std::nextafter(near, 0.0), std::nextafter(near, INFINITY) }) {
            char buffer[MaxNumberBytes];
            const char* end = WriteFixedUtf8(buffer, v, 15, decimals);
            const QByteArray written(buffer, end - buffer);
            ASSERT_EQ(written, FormatFixed(v, 15, decimals).toUtf8()) << v << " F 15," << decimals;
            // The exact value rounded at `decimals` by hand, from its expansion.
            char exact[128];
            std::snprintf(exact, sizeof exact, "%.60f", v);
            std::string digits(exact);
            const std::size_t point = digits.find('.');
            const bool up = digits[point + 1 + std::size_t(decimals)] >= '5';
            digits.resize(point + 1 + std::size_t(decimals));
            if (decimals == 0)
                digits.pop_back();
            if (!up && written != QByteArray::fromStdString(digits))
                ++roundedUp;
        }
    }
    EXPECT_GT(roundedUp, 100);
}

// The blocks appended as UTF-8 equal their lines, a decimal comma and an author of any
// characters included; a fault of the scaled block appends nothing.
TEST(ReportText, BlocksAreTheirLinesInUtf8)
{
    TMeshCalc c;
    c.aw = 195;
    c.u = 2;
    c.m = 8;
    TSilentView quiet;
    ASSERT_TRUE(SelectToothNumbers(c, quiet));
    CalcGeometry(c, quiet);
    const QString author = QStringLiteral("Пётр 😀\t") + QChar(0xDC00);
    for (const QChar sep : { QChar(u'.'), QChar(u',') }) {
        TReportText text;
        AppendHeaderBlock(text, author, QStringLiteral("195"), QStringLiteral("8"), QStringLiteral("2"));
        AppendResultsBlock(text, c, sep);
        AppendRecalcMarker(text);
        AppendScaledBlock(text, c, 5.0, sep);
        const QStringList lines = HeaderBlock(author, QStringLiteral("195"), QStringLiteral("8"), QStringLiteral("2"))
            + ResultsBlock(c, sep) + QStringList { RecalcMarker() } + ScaledBlock(c, 5.0, sep);
        EXPECT_EQ(text.LineCount(), lines.size());
        QByteArray expected;
        for (const QString& line : lines)
            expected += line.toUtf8() + '\n';
        EXPECT_EQ(text.Utf8(), expected);
    }
    TReportText text;
    text.AppendUtf8Line("before");
    TMeshCalc broken = c;
    broken.rv2 = std::numeric_limits<double>::quiet_NaN(); // its scaled value is an invalid operation
    EXPECT_THROW(AppendScaledBlock(text, broken, 5.0, u'.'), TFloatFault);
    EXPECT_EQ(text.Utf8(), QByteArrayView("before\n"));
}

} // namespace
