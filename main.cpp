// The program: its options, the main window, the hidden rules window, the event loop.
#include <QApplication>

#include "Main.h"
#include "MeshCalc.h"
#include "Pravila.h"
#include "Startup.h"

int main(int argc, char** argv)
{
    if (const auto status = HandleCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    NameApplication();
    InstallQtTranslation(app);
    static TMeshCalc calc;
    TForm1 form1(calc);
    TForm2 form2;
    form1.SetRulesWindow(&form2);
    form1.show();
    return app.exec();
}
