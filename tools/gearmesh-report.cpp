// gearmesh-report: writes the report of one gear-pair calculation, or of a batch, for scripts.
#include <cstdio>

#include <csignal>
#include <new>

#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "DrawingModule.h"
#include "ReportTool.h"
#include "SafeFile.h"

namespace {

// The standard streams, written as the tool goes. Standard output is written unbuffered, each
// call's bytes at once and whole (a row, a report) even when SIGINT or SIGTERM comes meanwhile;
// after a failure nothing more is tried.
class TStdStreams : public TToolStreams {
public:
    bool Out(const QByteArray& bytes) override
    {
        const TSignalHold hold;
        failed_ = failed_ || !WriteAllTo(STDOUT_FILENO, bytes.constData(), bytes.size());
        return !failed_;
    }
    void Err(const QByteArray& bytes) override
    {
        std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }
    bool ProgressShown() const override { return ProgressFits(STDOUT_FILENO, STDERR_FILENO); }

private:
    bool failed_ = false;
};

// The drawing module beside the executable (the build tree), else in the library folder of the
// installation the executable belongs to.
QString DrawingModulePath()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString dir = QFileInfo(exe).absolutePath();
    const QString beside = dir + u'/' + QLatin1StringView(DrawingModuleName);
    if (QFileInfo::exists(beside))
        return beside;
    return dir + QStringLiteral("/../" GEARMESH_INSTALL_LIBDIR "/gearmesh/")
        + QLatin1StringView(DrawingModuleName);
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that closes early and a file-size limit make writes fail with EPIPE and EFBIG,
    // reported as errors, instead of ending the process (and leaving a temporary file).
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    RemoveTemporariesOnSignals();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args += QString::fromLocal8Bit(argv[i]);
    if (args.contains(QStringLiteral("--drawing")))
        SetDrawingModulePath(DrawingModulePath());
    TStdStreams streams;
    // Nothing thrown reaches the user bare.
    try {
        return RunReportTool(args, streams);
    } catch (const std::bad_alloc&) {
        std::fputs(ToolMessage("not enough memory").constData(), stderr);
        return ExitRefused;
    } catch (const std::exception& e) {
        std::fputs(ToolMessage(e.what()).constData(), stderr);
        return ExitFault;
    }
}
