#include "DrawingTestSupport.h"

#include <stdexcept>

#include "Format.h"
#include "TextToFloat.h"

namespace {

class TQuietView : public TMeshView {
public:
    void ShowMessage(const std::string& text) override { throw std::runtime_error(text); }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc&) override { }
};

} // namespace

TMeshCalc EngineRecord(
    double aw, double u, double m, std::optional<int> z1, std::optional<int> z2, std::optional<double> ksi1)
{
    TMeshCalc c;
    TQuietView view;
    c.aw = aw;
    c.u = u;
    c.m = m;
    if (!SelectToothNumbers(c, view))
        throw std::runtime_error("no tooth numbers");
    CalcGeometry(c, view);
    if (!z1 && !z2 && !ksi1)
        return c;
    if (z1)
        c.z1 = *z1;
    if (z2)
        c.z2 = *z2;
    if (!CalcKsi(c, view))
        throw std::runtime_error("no shift");
    if (ksi1) {
        c.ksi1 = *ksi1;
        // The window shows ksi2 with four decimals and reads it back for the recalculation.
        const QString shown
            = FormatFixed(static_cast<long double>(c.ksiSum) - static_cast<long double>(c.ksi1), 8, 4);
        c.ksi2 = *TextToFloat(shown, u'.');
    }
    CalcGeometry(c, view);
    return c;
}

TMeshCalc DefaultPair() { return EngineRecord(195, 2, 8); }

TMeshCalc PublishedPair() { return EngineRecord(56.4999, 2, 3, 12, 24, 0.6); }
