#include "Startup.h"

#include <csignal>
#include <cstdio>
#include <string_view>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "Main.h"
#include "MeshCalc.h"
#include "SafeFile.h"
#include "StartupPaint.h"
#include "Version.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

constexpr int IconSizes[] = { 48, 128, 256 };

const char* const Usage
    = "usage: gearmesh [--help | --version] [Qt options]\n"
      "\n"
      "Opens the window \"Расчет параметров зубчатого зацепления\": the calculation of an external spur "
      "gear\n"
      "pair with involute teeth and the 20° profile angle, from the centre distance, the gear ratio\n"
      "and the module, with a Russian report that can be saved and printed.\n"
      "\n"
      "  -h, --help     print this help and exit\n"
      "  --version      print the version and exit\n"
      "\n"
      "Any other argument is one of Qt's own options, such as -platform NAME or -style NAME.\n"
      "gearmesh-report writes the same report without the window.\n";

const char* const VersionText = "gearmesh " GEARMESH_VERSION "\n";

// Writes `text` to standard output; the exit status: 0, or 1 when it could not be written.
int Print(const char* text)
{
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0) {
        std::fputs("gearmesh: cannot write the standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return Print(Usage);
        if (arg == "--version")
            return Print(VersionText);
    }
    return std::nullopt;
}

void NameApplication()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(GEARMESH_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(GEARMESH_APP_ID));
}

void SetProgramIcon()
{
    // The program's own icon for every window's title bar and task bar entry. Adding the files
    // loads the image readers: a few milliseconds, which the first paint does not wait for.
    InitIconResources();
    QIcon icon;
    for (const int size : IconSizes)
        icon.addFile(QStringLiteral(":/icons/gearmesh-%1.png").arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
}

QTranslator* InstallQtTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

int RunGearmesh(int argc, char** argv, const std::function<void(TForm1&)>& beforeShow)
{
    if (const auto status = HandleCommandLine(argc, argv))
        return *status;
    // Past a file-size limit a save fails with EFBIG and says so; the signal would end the
    // program with its report unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ended by SIGINT or SIGTERM while a file is written, no temporary is left beside it.
    RemoveTemporariesOnSignals();
    QApplication app(argc, argv);
    NameApplication();
    InstallQtTranslation(app);
    static TMeshCalc calc;
    // The rules window, the mesh window, the search window and the save dialog are made on their
    // first use.
    TForm1 form1(calc);
    if (beforeShow)
        beforeShow(form1);
    AfterFirstPaint(form1, SetProgramIcon);
    form1.show();
    return app.exec();
}
