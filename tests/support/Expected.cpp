#include "Expected.h"

QStringList DefaultReport(const QString& author)
{
    return {
        QStringLiteral("Автор расчета   ") + author,
        "------------------исходные данные-------------------",
        " aw=195   m=8   u=2",
        "------------------результаты расчета----------------",
        " z1=16   z2=32",
        " Alfsb=22.296   Alfg1=34.998   Alfg2=28.919",
        " invAlfsb=0.02091   invAlfg1=0.089325   invAlfg2=0.047731",
        " ksiSum=0.396   ksi1=0.198   ksi2=0.198",
        " t=25.133",
        " rd1=64.00   rd2=128.00   sd1=13.72   sd2=13.72",
        " ro1=60.14   ro2=120.28   so1=14.68   so2=16.48",
        " rn1=65.00   rn2=130.00   sn1=13.15   sn2=12.37",
        " rv1=55.58   rv2=119.58",
        " rg1=73.42   rg2=137.42   sg1=4.81   sg2=5.71",
        " eps=1.46",
    };
}

QStringList DefaultScaledBlock()
{
    return {
        "------------------результаты с учетом масштаба-------------------",
        "   koef=5.00   aw=975.00",
        " ",
        " t=125.66",
        " rd1=320.00   rd2=640.00   sd1=68.60   sd2=68.60",
        " ro1=300.70   ro2=601.40   so1=73.42   so2=82.39",
        " rn1=325.00   rn2=650.00   sn1=65.77   sn2=61.86",
        " rv1=277.92   rv2=597.92",
        " rg1=367.08   rg2=687.08   sg1=24.1   sg2=28.5",
        " rn1tan=133.27   rn2tan=266.53",
    };
}

void PrintTo(const TFlags& f, std::ostream* os)
{
    *os << "{input " << f.input << ", intermediate " << f.intermediate << ", scale " << f.scale << ", Расчет "
        << f.calculation << ", Выбор " << f.choice << ", Сохранить " << f.save << ", Печать " << f.print
        << ", Перерасчет " << f.recalculation << "}";
}

TFlags StateFlags(int state, bool recalculation)
{
    // The table of the window's states, written here once for every test.
    // clang-format off
    static constexpr TFlags States[] = {
        //  input  inter  scale  calc   choice save   print
        {},
        { false, false, false, true,  true,  false, false, true }, // 1 author
        { true,  false, false, true,  true,  false, false, true }, // 2 input
        { true,  true,  true,  false, true,  false, false, true }, // 3 calculated
        { true,  true,  true,  false, true,  true,  true,  true }, // 4 scaled
        { true,  true,  true,  false, false, false, false, true }, // 5 changed
    };
    // clang-format on
    TFlags f = States[state];
    f.recalculation = recalculation;
    return f;
}

int StateOf(const TFlags& f)
{
    if (f.save != f.print || (f.scale && !f.intermediate))
        return 0;
    if (!f.input)
        return !f.intermediate && f.calculation && !f.save ? 1 : 0;
    if (!f.scale)
        return f.calculation && !f.save ? (f.intermediate ? 6 : 2) : 0;
    if (f.calculation)
        return 0;
    if (f.choice)
        return f.save ? 4 : 3;
    return f.save ? 0 : 5;
}
