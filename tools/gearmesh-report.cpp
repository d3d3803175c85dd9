// gearmesh-report: writes the report of one gear-pair calculation for scripts.
#include <cstdio>

#include <QString>
#include <QStringList>

#include "ReportTool.h"

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args += QString::fromLocal8Bit(argv[i]);
    const TToolResult r = RunReportTool(args);
    std::fwrite(r.out.constData(), 1, r.out.size(), stdout);
    std::fwrite(r.err.constData(), 1, r.err.size(), stderr);
    if (std::fflush(stdout) != 0) {
        std::fputs("gearmesh-report: cannot write the standard output\n", stderr);
        return r.exitCode == 0 ? 1 : r.exitCode;
    }
    return r.exitCode;
}
