// The program's start-up, step for step as main.cpp does it, up to the first
// painted main window; then it quits. Run by bench_startup.
#include <QApplication>

#include "FirstPaint.h"
#include "Main.h"
#include "MeshCalc.h"
#include "Pravila.h"
#include "Startup.h"

int main(int argc, char** argv)
{
    const std::int64_t start = MonotonicNs();
    if (const auto status = HandleCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    NameApplication();
    InstallQtTranslation(app);
    static TMeshCalc calc;
    TForm1 form1(calc);
    TForm2 form2;
    form1.SetRulesWindow(&form2);
    QuitAfterFirstPaint(form1, start);
    form1.show();
    return app.exec();
}
