// gearmesh-report: writes the report of one gear-pair calculation, or of a batch, for scripts.
#include <cstdio>

#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "DrawingModule.h"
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
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args += QString::fromLocal8Bit(argv[i]);
    if (args.contains(QStringLiteral("--drawing")))
        SetDrawingModulePath(DrawingModulePath());
    TStdStreams streams;
    const int exitCode = RunReportTool(args, streams);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fputs("gearmesh-report: cannot write the standard output\n", stderr);
        return exitCode == 0 ? 1 : exitCode;
    }
    return exitCode;
}
