// Saving and printing the report.
#include "Main.h"

void TForm1::btSaveClick() {}
void TForm1::btPrintClick() {}
