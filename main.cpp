// The program: the main window, the hidden rules window, the event loop.
#include <QApplication>

#include "Main.h"
#include "MeshCalc.h"
#include "Pravila.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    static TMeshCalc calc;
    TForm1 form1(calc);
    TForm2 form2;
    form1.SetRulesWindow(&form2);
    form1.show();
    return app.exec();
}
