#pragma once
// gearmesh-report: the report of one calculation without the window.

#include <QByteArray>
#include <QStringList>

struct TToolResult {
    int exitCode = 0;
    QByteArray out; // standard output, UTF-8
    QByteArray err; // standard error, UTF-8
};

// Exit codes of the tool.
inline constexpr int ExitOk = 0;
inline constexpr int ExitRefused = 1; // a refusal of the calculation, a bad number, an unwritable file
inline constexpr int ExitFault = 2; // an arithmetic fault
inline constexpr int ExitUsage = 64; // a wrong command line

// Runs the tool on its arguments (without the program name).
TToolResult RunReportTool(const QStringList& args);
