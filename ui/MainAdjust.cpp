// Tooth-number steps, recalculation and the drawing scale.
#include "Main.h"

#include <QLabel>

#include "Format.h"

void TForm1::sbZ1UpClick() {}
void TForm1::sbZ1DownClick() {}
void TForm1::sbZ2UpClick() {}
void TForm1::sbZ2DownClick() {}
void TForm1::btRecalculationClick() {}
void TForm1::sbKoefUpClick() {}
void TForm1::sbKoefDownClick() {}
void TForm1::btCoefChoiceClick() {}
void TForm1::InitScale() {}
void TForm1::ShowKoef() {}
