#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "MeshCalc.h"
#include "ReportBlocks.h"

namespace {

// Computes a record the way "Расчет" does and keeps the results block that CalcGeometry asks for.
struct TBlockView : TMeshView {
    QChar sep = u'.';
    QStringList results;
    void ShowMessage(const std::string& text) override { ADD_FAILURE() << "unexpected message: " << text; }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc& c) override { results = ResultsBlock(c, sep); }
};

TMeshCalc Calculated(double aw, double u, double m, QStringList* results = nullptr)
{
    TMeshCalc c;
    c.aw = aw;
    c.u = u;
    c.m = m;
    TBlockView view;
    EXPECT_TRUE(SelectToothNumbers(c, view));
    CalcGeometry(c, view);
    if (results)
        *results = view.results;
    return c;
}

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList l;
    for (const char* s : lines)
        l += QString::fromUtf8(s);
    return l;
}

TEST(Blocks, DefaultCalculation)
{
    QStringList results;
    const TMeshCalc c = Calculated(195, 2, 8, &results);
    EXPECT_EQ(HeaderBlock(QStringLiteral("Автор"), "195", "8", "2"),
        Lines({ "Автор расчета   Автор", "------------------исходные данные-------------------",
            " aw=195   m=8   u=2", "------------------результаты расчета----------------" }));
    EXPECT_EQ(results,
        Lines({ " z1=16   z2=32", " Alfsb=22.296   Alfg1=34.998   Alfg2=28.919",
            " invAlfsb=0.02091   invAlfg1=0.089325   invAlfg2=0.047731",
            " ksiSum=0.396   ksi1=0.198   ksi2=0.198", " t=25.133",
            " rd1=64.00   rd2=128.00   sd1=13.72   sd2=13.72",
            " ro1=60.14   ro2=120.28   so1=14.68   so2=16.48",
            " rn1=65.00   rn2=130.00   sn1=13.15   sn2=12.37", " rv1=55.58   rv2=119.58",
            " rg1=73.42   rg2=137.42   sg1=4.81   sg2=5.71", " eps=1.46" }));
    EXPECT_EQ(ScaledBlock(c, 5.0, u'.'),
        Lines({ "------------------результаты с учетом масштаба-------------------",
            "   koef=5.00   aw=975.00", " ", " t=125.66", " rd1=320.00   rd2=640.00   sd1=68.60   sd2=68.60",
            " ro1=300.70   ro2=601.40   so1=73.42   so2=82.39",
            " rn1=325.00   rn2=650.00   sn1=65.77   sn2=61.86", " rv1=277.92   rv2=597.92",
            " rg1=367.08   rg2=687.08   sg1=24.1   sg2=28.5", " rn1tan=133.27   rn2tan=266.53" }));
}

TEST(Blocks, NegativeValuesAndTrailingZeros)
{
    QStringList results;
    Calculated(100, 2.5, 2, &results);
    ASSERT_EQ(results.size(), 11);
    EXPECT_EQ(results.mid(0, 5),
        Lines({ " z1=30   z2=75", " Alfsb=9.3631   Alfg1=16.131   Alfg2=16.567",
            " invAlfsb=0.0014704   invAlfg1=0.0076825   invAlfg2=0.0083374",
            " ksiSum=-1.938   ksi1=-0.7647   ksi2=-1.173", " t=6.2832" }));

    Calculated(53, 2, 2, &results);
    ASSERT_EQ(results.size(), 11);
    EXPECT_EQ(results[1], QStringLiteral(" Alfsb=16.78   Alfg1=31.356   Alfg2=24.301"));
    EXPECT_EQ(results[3], QStringLiteral(" ksiSum=-0.4625   ksi1=-0.05882   ksi2=-0.4037"));
}

// Every number of the blocks takes the separator; the labels have none, the input texts stay as typed.
TEST(Blocks, CommaSeparator)
{
    QStringList point;
    const TMeshCalc c = Calculated(195, 2, 8, &point);
    const auto commas = [](QStringList l) {
        for (QString& s : l)
            s.replace(u'.', u',');
        return l;
    };
    EXPECT_EQ(ResultsBlock(c, u','), commas(point));
    EXPECT_EQ(ResultsBlock(c, u',')[2],
        QStringLiteral(" invAlfsb=0,02091   invAlfg1=0,089325   invAlfg2=0,047731"));
    EXPECT_EQ(ScaledBlock(c, 5.0, u','), commas(ScaledBlock(c, 5.0, u'.')));
    EXPECT_EQ(HeaderBlock("A", "195.0", "8,5", "2")[2], QStringLiteral(" aw=195.0   m=8,5   u=2"));
}

TEST(Blocks, FixedLinesHaveTheirLengths)
{
    const QStringList header = HeaderBlock({}, {}, {}, {});
    EXPECT_EQ(header[0], QStringLiteral("Автор расчета   "));
    EXPECT_EQ(header[1].size(), 52);
    EXPECT_EQ(header[2], QStringLiteral(" aw=   m=   u="));
    EXPECT_EQ(header[3].size(), 52);
    EXPECT_EQ(RecalcMarker(), QStringLiteral("------------------ПЕРЕРАСЧЕТ----------------"));
    EXPECT_EQ(RecalcMarker().size(), 44);
    EXPECT_EQ(ScaledBlock(TMeshCalc {}, 1.0, u'.')[0].size(), 65);
}

TEST(Blocks, ScaledByZeroOrNegativeCoefficient)
{
    TMeshCalc c = Calculated(195, 2, 8);
    c.sd1 = -13.7; // a negative field times 0 is still a plain zero
    const QStringList zero = ScaledBlock(c, 0.0, u'.');
    EXPECT_EQ(zero[1], QStringLiteral("   koef=0.00   aw=0.00"));
    EXPECT_EQ(zero[3], QStringLiteral(" t=0"));
    EXPECT_EQ(zero[4], QStringLiteral(" rd1=0.00   rd2=0.00   sd1=0.00   sd2=0.00"));
    EXPECT_EQ(zero[8], QStringLiteral(" rg1=0.00   rg2=0.00   sg1=0.0   sg2=0.0"));
    for (const QString& line : zero)
        EXPECT_FALSE(line.contains(u'-') && !line.startsWith(u"---")) << line.toStdString();

    // 5 stepped down by 0.1 fifty-one times
    const QStringList negative = ScaledBlock(c, -0.09999999999999896, u'.');
    EXPECT_EQ(negative[1], QStringLiteral("   koef=-0.10   aw=-19.50"));
    EXPECT_EQ(negative[3], QStringLiteral(" t=-2.5133"));
    EXPECT_EQ(negative[9], QStringLiteral(" rn1tan=-2.67   rn2tan=-5.33"));
}

// A value that cannot be formed throws before any line is given back.
TEST(Blocks, FaultWhileComposingGivesNoBlock)
{
    TMeshCalc c = Calculated(195, 2, 8);
    c.rg2 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(ScaledBlock(c, 5.0, u'.'), TFloatFault);
    c = Calculated(195, 2, 8);
    c.Alfg2 = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ResultsBlock(c, u'.'), TFloatFault);
}

} // namespace
