#include "ToolTestSupport.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

TExecArgs::TExecArgs(const std::vector<std::string>& args)
    : argv_ { GEARMESH_REPORT_EXE }
{
    argv_.insert(argv_.end(), args.begin(), args.end());
    for (std::string& a : argv_)
        pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
}

// Everything a descriptor gives until its writer closes it.
QByteArray Drain(int fd)
{
    QByteArray bytes;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buf, n);
    }
    ::close(fd);
    return bytes;
}

namespace {

void Feed(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        done += n;
    }
    ::close(fd);
}

} // namespace

TToolResult RunExecutable(const std::vector<std::string>& args, std::optional<rlim_t> fileSizeLimit,
    const QByteArray& input, const char* stdoutPath)
{
    TRunOptions options;
    options.fileSizeLimit = fileSizeLimit;
    options.input = input;
    options.stdoutPath = stdoutPath;
    return RunExecutable(args, options);
}

TToolResult RunExecutable(const std::vector<std::string>& args, const TRunOptions& options)
{
    const auto& [fileSizeLimit, addressSpace, stack, input, stdoutPath, defaultSignals, closedStdout, cpuSeconds]
        = options;
    TExecArgs cargv(args);

    TToolResult r;
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        r.exitCode = -1;
        return r;
    }
    // A reader that went away is a failed write, not the end of the test.
    ::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (defaultSignals) {
            ::signal(SIGPIPE, SIG_DFL);
            ::signal(SIGXFSZ, SIG_DFL);
        } else if (fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
        }
        if (fileSizeLimit) {
            rlimit limit { *fileSizeLimit, *fileSizeLimit };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
        for (const auto& [resource, value] :
            { std::pair { RLIMIT_AS, addressSpace }, { RLIMIT_STACK, stack }, { RLIMIT_CPU, cpuSeconds } }) {
            const rlimit limit { value.value_or(RLIM_INFINITY), value.value_or(RLIM_INFINITY) };
            if (value && ::setrlimit(resource, &limit) != 0)
                ::_exit(126);
        }
        const int outFd = stdoutPath ? ::open(stdoutPath, O_WRONLY) : out[1];
        if (outFd < 0 || ::dup2(in[0], 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(err[1], 2) < 0)
            ::_exit(126);
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        ::execv(cargv.Get()[0], cargv.Get());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // All streams at once, so that no pipe fills while another is served.
    std::thread feeder([&] { Feed(in[1], input); });
    std::thread errReader([&] { r.err = Drain(err[0]); });
    if (closedStdout)
        ::close(out[0]);
    else
        r.out = Drain(out[0]);
    errReader.join();
    feeder.join();
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        r.exitCode = -1;
        return r;
    }
    // A signal as a shell gives it: 128 + its number.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}
