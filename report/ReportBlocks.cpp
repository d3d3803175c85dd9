#include "ReportBlocks.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "Format.h"
#include "Numeric.h"

namespace {

// The headings and the marker as UTF-8, written once.
constexpr QByteArrayView AuthorLabel = "Автор расчета   ";
constexpr QByteArrayView InputHeading = "------------------исходные данные-------------------";
constexpr QByteArrayView ResultsHeading = "------------------результаты расчета----------------";
constexpr QByteArrayView MarkerLine = "------------------ПЕРЕРАСЧЕТ----------------";
constexpr QByteArrayView ScaledHeading = "------------------результаты с учетом масштаба-------------------";

constexpr QByteArrayView FirstGap = " "; // before the first label of a line
constexpr QByteArrayView Gap = "   "; // before every further one
constexpr QByteArrayView KoefGap = "   "; // the coefficient line's first label stands after three
constexpr qsizetype LongestLabel = 8; // "invAlfsb"
constexpr qsizetype IntBytes = 11; // "-2147483648"
constexpr qsizetype LabelRoom = 3 + LongestLabel + 1; // gap, label, '='

// Degrees of an angle in radians, kept extended for the format.
long double Deg(double rad) { return (Ext(rad) * Ext(180) / Ext(Pi)).v; }

// " a=x   b=y ...": the first label after one blank, every further one after three. Each
// piece is written straight into the report's room for it.
class TLine {
public:
    TLine(TReportText& out, QChar sep)
        : out_(out)
        , sep_(sep)
    {
    }
    TLine(TReportText& out, QChar sep, QByteArrayView firstGap)
        : out_(out)
        , sep_(sep)
        , gap_(firstGap)
    {
    }
    ~TLine() { out_.EndLine(); }
    TLine& operator()(const char* label, const QString& value)
    {
        out_.EndAt(Label(out_.PlaceFor(LabelRoom), label));
        TLineWriter(out_).Put(value);
        return *this;
    }
    TLine& operator()(const char* label, std::int32_t value)
    {
        char* at = Label(out_.PlaceFor(LabelRoom + IntBytes), label);
        out_.EndAt(std::to_chars(at, at + IntBytes, value).ptr);
        return *this;
    }
    // F(5, digits) of v, a double or an extended number
    template <class Value> TLine& Fixed(const char* label, Value v, int digits = 2)
    {
        out_.EndAt(WriteFixedUtf8(Label(out_.PlaceFor(LabelRoom + MaxNumberBytes), label), v, 5, digits, sep_));
        return *this;
    }
    // G(precision, expDigits) of v, a double or an extended number
    template <class Value> TLine& General(const char* label, Value v, int precision, int expDigits = 1)
    {
        out_.EndAt(
            WriteGeneralUtf8(Label(out_.PlaceFor(LabelRoom + MaxNumberBytes), label), v, precision, expDigits, sep_));
        return *this;
    }

private:
    // The gap, the label and '=' at `at`; the end.
    char* Label(char* at, const char* label)
    {
        std::memcpy(at, gap_.data(), std::size_t(gap_.size()));
        at += gap_.size();
        gap_ = Gap;
        const std::size_t n = std::strlen(label);
        std::memcpy(at, label, n);
        at += n;
        *at++ = '=';
        return at;
    }

    TReportText& out_;
    QChar sep_;
    QByteArrayView gap_ = FirstGap;
};

} // namespace

void AppendHeaderBlock(
    TReportText& out, const QString& author, const QString& awText, const QString& mText, const QString& uText)
{
    TLineWriter(out).Put(AuthorLabel).Put(author).End();
    out.AppendUtf8Line(InputHeading);
    TLine(out, u'.')("aw", awText)("m", mText)("u", uText);
    out.AppendUtf8Line(ResultsHeading);
}

void AppendResultsBlock(TReportText& out, const TMeshCalc& c, QChar sep)
{
    TAppendGuard guard(out);
    const auto line = [&out, sep] { return TLine(out, sep); };
    line()("z1", c.z1)("z2", c.z2);
    line()
        .General("Alfsb", Deg(c.Alfsb), 5, 2)
        .General("Alfg1", Deg(c.Alfg1), 5, 2)
        .General("Alfg2", Deg(c.Alfg2), 5, 2);
    line()
        .General("invAlfsb", c.invAlfsb, 5)
        .General("invAlfg1", c.invAlfg1, 5)
        .General("invAlfg2", c.invAlfg2, 5);
    line().General("ksiSum", c.ksiSum, 4).General("ksi1", c.ksi1, 4).General("ksi2", c.ksi2, 4);
    line().General("t", c.t, 5);
    line().Fixed("rd1", c.rd1).Fixed("rd2", c.rd2).Fixed("sd1", c.sd1).Fixed("sd2", c.sd2);
    line().Fixed("ro1", c.ro1).Fixed("ro2", c.ro2).Fixed("so1", c.so1).Fixed("so2", c.so2);
    line().Fixed("rn1", c.rn1).Fixed("rn2", c.rn2).Fixed("sn1", c.sn1).Fixed("sn2", c.sn2);
    line().Fixed("rv1", c.rv1).Fixed("rv2", c.rv2);
    line().Fixed("rg1", c.rg1).Fixed("rg2", c.rg2).Fixed("sg1", c.sg1).Fixed("sg2", c.sg2);
    line().Fixed("eps", c.eps);
    guard.Done();
}

void AppendRecalcMarker(TReportText& out) { out.AppendUtf8Line(MarkerLine); }

void AppendScaledBlock(TReportText& out, const TMeshCalc& c, double k, QChar sep)
{
    TAppendGuard guard(out);
    const Ext kx(k);
    const auto scaled = [kx](double v) { return (Ext(v) * kx).v; };
    const long double tanAlfsb = Tan(Ext(c.Alfsb)).v;
    const auto drawn = [&](double r) { return (Ext(tanAlfsb) * Ext(r) * kx).v; };
    const auto line = [&out, sep] { return TLine(out, sep); };
    out.AppendUtf8Line(ScaledHeading);
    TLine(out, sep, KoefGap).Fixed("koef", k).Fixed("aw", scaled(c.aw));
    out.AppendUtf8Line(FirstGap);
    line().General("t", scaled(c.t), 5);
    line()
        .Fixed("rd1", scaled(c.rd1))
        .Fixed("rd2", scaled(c.rd2))
        .Fixed("sd1", scaled(c.sd1))
        .Fixed("sd2", scaled(c.sd2));
    line()
        .Fixed("ro1", scaled(c.ro1))
        .Fixed("ro2", scaled(c.ro2))
        .Fixed("so1", scaled(c.so1))
        .Fixed("so2", scaled(c.so2));
    line()
        .Fixed("rn1", scaled(c.rn1))
        .Fixed("rn2", scaled(c.rn2))
        .Fixed("sn1", scaled(c.sn1))
        .Fixed("sn2", scaled(c.sn2));
    line().Fixed("rv1", scaled(c.rv1)).Fixed("rv2", scaled(c.rv2));
    line()
        .Fixed("rg1", scaled(c.rg1))
        .Fixed("rg2", scaled(c.rg2))
        .Fixed("sg1", scaled(c.sg1), 1)
        .Fixed("sg2", scaled(c.sg2), 1);
    line().Fixed("rn1tan", drawn(c.rn1)).Fixed("rn2tan", drawn(c.rn2));
    guard.Done();
}

QStringList HeaderBlock(
    const QString& author, const QString& awText, const QString& mText, const QString& uText)
{
    TReportText text;
    AppendHeaderBlock(text, author, awText, mText, uText);
    return text.Lines();
}

QStringList ResultsBlock(const TMeshCalc& c, QChar sep)
{
    TReportText text;
    AppendResultsBlock(text, c, sep);
    return text.Lines();
}

QString RecalcMarker() { return QString::fromUtf8(MarkerLine); }

QStringList ScaledBlock(const TMeshCalc& c, double k, QChar sep)
{
    TReportText text;
    AppendScaledBlock(text, c, k, sep);
    return text.Lines();
}
