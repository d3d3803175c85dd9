#include "ReportBlocks.h"

#include "Format.h"
#include "Numeric.h"

namespace {

// Degrees of an angle in radians, kept extended for the format.
long double Deg(double rad) { return (Ext(rad) * Ext(180) / Ext(Pi)).v; }

QString F52(long double v, QChar sep) { return FormatFixed(v, 5, 2, sep); }

// " a=x   b=y ...": the first label after one blank, every further one after three.
class TLine {
public:
    TLine& operator()(const char* label, const QString& value)
    {
        text_ += text_.isEmpty() ? QStringLiteral(" ") : QStringLiteral("   ");
        text_ += QLatin1StringView(label);
        text_ += u'=';
        text_ += value;
        return *this;
    }
    operator QString() const { return text_; }

private:
    QString text_;
};

} // namespace

QStringList HeaderBlock(
    const QString& author, const QString& awText, const QString& mText, const QString& uText)
{
    return {
        QStringLiteral("Автор расчета   ") + author,
        QStringLiteral("------------------исходные данные-------------------"),
        TLine()("aw", awText)("m", mText)("u", uText),
        QStringLiteral("------------------результаты расчета----------------"),
    };
}

QStringList ResultsBlock(const TMeshCalc& c, QChar sep)
{
    const auto g = [sep](long double v, int precision) { return FormatGeneral(v, precision, 1, sep); };
    const auto f = [sep](double v) { return F52(v, sep); };
    return {
        TLine()("z1", QString::number(c.z1))("z2", QString::number(c.z2)),
        TLine()("Alfsb", FormatGeneral(Deg(c.Alfsb), 5, 2, sep))(
            "Alfg1", FormatGeneral(Deg(c.Alfg1), 5, 2, sep))("Alfg2", FormatGeneral(Deg(c.Alfg2), 5, 2, sep)),
        TLine()("invAlfsb", g(c.invAlfsb, 5))("invAlfg1", g(c.invAlfg1, 5))("invAlfg2", g(c.invAlfg2, 5)),
        TLine()("ksiSum", g(c.ksiSum, 4))("ksi1", g(c.ksi1, 4))("ksi2", g(c.ksi2, 4)),
        TLine()("t", g(c.t, 5)),
        TLine()("rd1", f(c.rd1))("rd2", f(c.rd2))("sd1", f(c.sd1))("sd2", f(c.sd2)),
        TLine()("ro1", f(c.ro1))("ro2", f(c.ro2))("so1", f(c.so1))("so2", f(c.so2)),
        TLine()("rn1", f(c.rn1))("rn2", f(c.rn2))("sn1", f(c.sn1))("sn2", f(c.sn2)),
        TLine()("rv1", f(c.rv1))("rv2", f(c.rv2)),
        TLine()("rg1", f(c.rg1))("rg2", f(c.rg2))("sg1", f(c.sg1))("sg2", f(c.sg2)),
        TLine()("eps", f(c.eps)),
    };
}

QString RecalcMarker() { return QStringLiteral("------------------ПЕРЕРАСЧЕТ----------------"); }

QStringList ScaledBlock(const TMeshCalc& c, double k, QChar sep)
{
    const Ext kx(k);
    const auto f
        = [sep, kx](double v, int digits = 2) { return FormatFixed((Ext(v) * kx).v, 5, digits, sep); };
    const long double tanAlfsb = Tan(Ext(c.Alfsb)).v;
    const auto drawn = [&](double r) { return F52((Ext(tanAlfsb) * Ext(r) * kx).v, sep); };
    // The first label of the coefficient line stands after three blanks, unlike every other line.
    const QString koefLine = QStringLiteral("   koef=") + F52(k, sep) + QStringLiteral("   aw=") + f(c.aw);
    return {
        QStringLiteral("------------------результаты с учетом масштаба-------------------"),
        koefLine,
        QStringLiteral(" "),
        TLine()("t", FormatGeneral((Ext(c.t) * kx).v, 5, 1, sep)),
        TLine()("rd1", f(c.rd1))("rd2", f(c.rd2))("sd1", f(c.sd1))("sd2", f(c.sd2)),
        TLine()("ro1", f(c.ro1))("ro2", f(c.ro2))("so1", f(c.so1))("so2", f(c.so2)),
        TLine()("rn1", f(c.rn1))("rn2", f(c.rn2))("sn1", f(c.sn1))("sn2", f(c.sn2)),
        TLine()("rv1", f(c.rv1))("rv2", f(c.rv2)),
        TLine()("rg1", f(c.rg1))("rg2", f(c.rg2))("sg1", f(c.sg1, 1))("sg2", f(c.sg2, 1)),
        TLine()("rn1tan", drawn(c.rn1))("rn2tan", drawn(c.rn2)),
    };
}
