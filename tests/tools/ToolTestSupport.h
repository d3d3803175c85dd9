#pragma once
// Running the built gearmesh-report for its tests.

#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QByteArray>

#include "ReportTool.h"

// The built program, with its standard streams (pipes) and exit status; `input` is written to
// its standard input, which is closed after it. With `fileSizeLimit` it runs under that limit
// with SIGXFSZ ignored, so that a write fails as on a full disk. `stdoutPath` sends its standard
// output to that file instead of a pipe.
TToolResult RunExecutable(const std::vector<std::string>& args, std::optional<rlim_t> fileSizeLimit = {},
    const QByteArray& input = {}, const char* stdoutPath = nullptr);

// The built program's argv for execv: its path, then `args`.
class TExecArgs {
public:
    explicit TExecArgs(const std::vector<std::string>& args);
    char** Get() { return pointers_.data(); }

private:
    std::vector<std::string> argv_;
    std::vector<char*> pointers_;
};

// Everything a descriptor gives until its writer closes it; the descriptor is closed.
QByteArray Drain(int fd);

// How RunExecutable runs the program, for the tests of its limits.
struct TRunOptions {
    std::optional<rlim_t> fileSizeLimit; // RLIMIT_FSIZE
    std::optional<rlim_t> addressSpace; // RLIMIT_AS, bytes
    std::optional<rlim_t> stack; // RLIMIT_STACK, bytes: also the size of each new thread's stack
    QByteArray input;
    const char* stdoutPath = nullptr;
    bool defaultSignals = false; // SIGPIPE and SIGXFSZ at their defaults, as a shell starts it
    bool closedStdout = false; // its standard output a pipe whose reader has gone
    std::optional<rlim_t> cpuSeconds; // RLIMIT_CPU, of all its threads: a guard against a hang
};
TToolResult RunExecutable(const std::vector<std::string>& args, const TRunOptions& options);
