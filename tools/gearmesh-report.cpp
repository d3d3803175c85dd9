// gearmesh-report: writes the report of one gear-pair calculation, or of a batch, for scripts.
#include <cstdio>
#include <memory>

#include <unistd.h>

#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include "ReportTool.h"

namespace {

// The standard streams, written as the tool goes.
class TStdStreams : public TToolStreams {
public:
    bool Out(const QByteArray& bytes) override
    {
        return std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size())
            && std::ferror(stdout) == 0;
    }
    void Err(const QByteArray& bytes) override
    {
        std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }
    bool ErrIsTerminal() const override { return ::isatty(STDERR_FILENO) == 1; }
};

// Qt's notes while it paints (the runtime folder it falls back to, fonts) are not the tool's
// output; its errors are.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args += QString::fromLocal8Bit(argv[i]);
    // Painting the sheet needs a QGuiApplication; the report alone starts without one. It is
    // given only the program's name, so that none of the tool's arguments reads as Qt's.
    std::unique_ptr<QGuiApplication> gui;
    int guiArgc = 1;
    if (NeedsGuiApplication(args)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QtErrorsOnly);
        gui = std::make_unique<QGuiApplication>(guiArgc, argv);
    }
    TStdStreams streams;
    const int exitCode = RunReportTool(args, streams);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fputs("gearmesh-report: cannot write the standard output\n", stderr);
        return exitCode == 0 ? 1 : exitCode;
    }
    return exitCode;
}
