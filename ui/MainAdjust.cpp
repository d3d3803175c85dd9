// Tooth-number steps, recalculation and the drawing scale.
#include "Main.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "Format.h"
#include "ReportBlocks.h"
#include "TextToFloat.h"

namespace {

// The step of the drawing scale: the extended number nearest to 0.1.
constexpr long double KoefStep = 0.1L;

} // namespace

void TForm1::StepToothNumber(std::int32_t& z, std::int32_t delta, QLineEdit* field)
{
    // Machine-int arithmetic: the tooth numbers have no bounds and wrap.
    z = static_cast<std::int32_t>(static_cast<std::uint32_t>(z) + static_cast<std::uint32_t>(delta));
    // Faults for z1 = 0: the record keeps the new number, the texts their old ones.
    SetText(lbProvu, Fixed(ToothRatio(calc_).v, 5, 2));
    SetText(field, QString::number(z));
    btRecalculation->setEnabled(CalcKsi(calc_, *this));
    if (btCoefChoice->isEnabled())
        btCoefChoice->setEnabled(false);
    btSave->setEnabled(false);
    btPrint->setEnabled(false);
}

void TForm1::sbZ1UpClick() { StepToothNumber(calc_.z1, 1, edz1); }
void TForm1::sbZ1DownClick() { StepToothNumber(calc_.z1, -1, edz1); }
void TForm1::sbZ2UpClick() { StepToothNumber(calc_.z2, 1, edz2); }
void TForm1::sbZ2DownClick() { StepToothNumber(calc_.z2, -1, edz2); }

void TForm1::btRecalculationClick()
{
    // Exact: a ratio that only rounds to u in lbProvu does not pass.
    if (ToothRatio(calc_).v != static_cast<long double>(calc_.u)) {
        MessageBox(this, QStringLiteral("Не выполняется заданное u"));
        return;
    }
    if (!EditToFloat(edksi1, calc_.ksi1))
        return;
    if (!EditToFloat(edksi2, calc_.ksi2))
        return;
    AppendLines({ RecalcMarker() });
    CalcGeometry(calc_, *this);
    btSave->setEnabled(false);
    btPrint->setEnabled(false);
    if (!btCoefChoice->isEnabled())
        btCoefChoice->setEnabled(true);
}

void TForm1::StepKoef(long double delta)
{
    calc_.koef = StoreD(Ext(calc_.koef) + Ext(delta));
    ShowKoef();
}

void TForm1::sbKoefUpClick() { StepKoef(KoefStep); }
void TForm1::sbKoefDownClick() { StepKoef(-KoefStep); }

void TForm1::btCoefChoiceClick()
{
    // edKoef holds only what ShowKoef wrote; it fails to read back only after
    // the decimal separator changed, and that goes to the general fault report.
    const QString shown = edKoef->text();
    const std::optional<double> k = TextToFloat(shown, sep_);
    if (!k)
        throw std::runtime_error(BadNumberText(shown).toStdString());
    calc_.koef = *k;
    AppendLines(ScaledBlock(calc_, calc_.koef, sep_));
    btSave->setEnabled(true);
    btPrint->setEnabled(true);
}

void TForm1::InitScale()
{
    calc_.koef = 5.0;
    ShowKoef();
    gbScale->show();
}

void TForm1::ShowKoef()
{
    SetText(lbKoefaw, Fixed((Ext(calc_.koef) * Ext(calc_.aw)).v, 5, 2));
    SetText(edKoef, Fixed(calc_.koef, 5, 2));
}
