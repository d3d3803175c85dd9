#pragma once
// Running another program from a test: an independent reader of what the program wrote.

#include <QString>
#include <QStringList>

struct TProgramRun {
    int exitCode = -1; // -1 when it did not start, did not finish in time or crashed
    QString out; // standard output and standard error, as they came
};

// Runs `program` with `args` and waits for it, at most `timeoutMs`.
TProgramRun RunProgram(const QString& program, const QStringList& args, int timeoutMs = 300000);
