#include "ReportBlocks.h"

#include <charconv>
#include <cstdint>

#include "Format.h"
#include "Numeric.h"

namespace {

// Degrees of an angle in radians, kept extended for the format.
long double Deg(double rad) { return (Ext(rad) * Ext(180) / Ext(Pi)).v; }

// " a=x   b=y ...": the first label after one blank, every further one after three. The numbers
// are written straight into the line, which is allocated once for the usual length.
class TLine {
public:
    explicit TLine(QChar sep = u'.')
        : sep_(sep)
    {
        text_.reserve(TypicalLength);
    }
    TLine& operator()(const char* label, const QString& value)
    {
        Label(label);
        text_ += value;
        return *this;
    }
    TLine& operator()(const char* label, std::int32_t value)
    {
        Label(label);
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        text_ += QLatin1StringView(buf, end - buf);
        return *this;
    }
    // F(5, digits) of v
    TLine& Fixed(const char* label, long double v, int digits = 2)
    {
        Label(label);
        AppendFixed(text_, v, 5, digits, sep_);
        return *this;
    }
    // G(precision, expDigits) of v
    TLine& General(const char* label, long double v, int precision, int expDigits = 1)
    {
        Label(label);
        AppendGeneral(text_, v, precision, expDigits, sep_);
        return *this;
    }
    operator QString() const { return text_; }

private:
    // Four labelled numbers of the usual size: room enough that a line is never reallocated.
    static constexpr qsizetype TypicalLength = 80;

    void Label(const char* label)
    {
        text_ += text_.isEmpty() ? QLatin1StringView(" ") : QLatin1StringView("   ");
        text_ += QLatin1StringView(label);
        text_ += u'=';
    }

    QChar sep_;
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
    const auto line = [sep] { return TLine(sep); };
    return {
        line()("z1", c.z1)("z2", c.z2),
        line()
            .General("Alfsb", Deg(c.Alfsb), 5, 2)
            .General("Alfg1", Deg(c.Alfg1), 5, 2)
            .General("Alfg2", Deg(c.Alfg2), 5, 2),
        line()
            .General("invAlfsb", c.invAlfsb, 5)
            .General("invAlfg1", c.invAlfg1, 5)
            .General("invAlfg2", c.invAlfg2, 5),
        line().General("ksiSum", c.ksiSum, 4).General("ksi1", c.ksi1, 4).General("ksi2", c.ksi2, 4),
        line().General("t", c.t, 5),
        line().Fixed("rd1", c.rd1).Fixed("rd2", c.rd2).Fixed("sd1", c.sd1).Fixed("sd2", c.sd2),
        line().Fixed("ro1", c.ro1).Fixed("ro2", c.ro2).Fixed("so1", c.so1).Fixed("so2", c.so2),
        line().Fixed("rn1", c.rn1).Fixed("rn2", c.rn2).Fixed("sn1", c.sn1).Fixed("sn2", c.sn2),
        line().Fixed("rv1", c.rv1).Fixed("rv2", c.rv2),
        line().Fixed("rg1", c.rg1).Fixed("rg2", c.rg2).Fixed("sg1", c.sg1).Fixed("sg2", c.sg2),
        line().Fixed("eps", c.eps),
    };
}

QString RecalcMarker() { return QStringLiteral("------------------ПЕРЕРАСЧЕТ----------------"); }

QStringList ScaledBlock(const TMeshCalc& c, double k, QChar sep)
{
    const Ext kx(k);
    const auto scaled = [kx](double v) { return (Ext(v) * kx).v; };
    const long double tanAlfsb = Tan(Ext(c.Alfsb)).v;
    const auto drawn = [&](double r) { return (Ext(tanAlfsb) * Ext(r) * kx).v; };
    // The first label of the coefficient line stands after three blanks, unlike every other line.
    QString koefLine = QStringLiteral("   koef=");
    AppendFixed(koefLine, k, 5, 2, sep);
    koefLine += QLatin1StringView("   aw=");
    AppendFixed(koefLine, scaled(c.aw), 5, 2, sep);
    const auto line = [sep] { return TLine(sep); };
    return {
        QStringLiteral("------------------результаты с учетом масштаба-------------------"),
        koefLine,
        QStringLiteral(" "),
        line().General("t", scaled(c.t), 5),
        line()
            .Fixed("rd1", scaled(c.rd1))
            .Fixed("rd2", scaled(c.rd2))
            .Fixed("sd1", scaled(c.sd1))
            .Fixed("sd2", scaled(c.sd2)),
        line()
            .Fixed("ro1", scaled(c.ro1))
            .Fixed("ro2", scaled(c.ro2))
            .Fixed("so1", scaled(c.so1))
            .Fixed("so2", scaled(c.so2)),
        line()
            .Fixed("rn1", scaled(c.rn1))
            .Fixed("rn2", scaled(c.rn2))
            .Fixed("sn1", scaled(c.sn1))
            .Fixed("sn2", scaled(c.sn2)),
        line().Fixed("rv1", scaled(c.rv1)).Fixed("rv2", scaled(c.rv2)),
        line()
            .Fixed("rg1", scaled(c.rg1))
            .Fixed("rg2", scaled(c.rg2))
            .Fixed("sg1", scaled(c.sg1), 1)
            .Fixed("sg2", scaled(c.sg2), 1),
        line().Fixed("rn1tan", drawn(c.rn1)).Fixed("rn2tan", drawn(c.rn2)),
    };
}
