/*
 * Runs a child program and blocks until it ends, merging both output channels; a failed start, a
 * timeout and a crash all give -1.
 */
#include "Programs.h"

#include <QProcess>

TProgramRun RunProgram(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs) || !p.waitForFinished(timeoutMs))
        return { -1, program + QStringLiteral(": ") + p.errorString() };
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()) };
}
