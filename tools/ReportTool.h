#pragma once
// gearmesh-report: the report of one calculation, or of every row of a batch file, without
// the window.

#include <QByteArray>
#include <QStringList>

#include "ToolStreams.h"

struct TToolResult {
    int exitCode = 0;
    QByteArray out; // standard output, UTF-8
    QByteArray err; // standard error, UTF-8
};

// Runs the tool on its arguments (without the program name), writing as it goes.
int RunReportTool(const QStringList& args, TToolStreams& streams);
// The same with both outputs kept whole.
TToolResult RunReportTool(const QStringList& args);
