// Start-up time to the first painted window, measured from outside: runs each
// probe program many times, in turn, and reports per program
//   exec->main     from just before posix_spawn to the first statement of main
//                  (exec, dynamic loading and relocation of Qt, static init)
//   main->painted  from main to the end of the first paint pass of the window
//                  (QApplication, platform plugin, fonts, the windows, show, paint, flush)
//   exec->painted  the sum: what a user waits for
//   exec->exit     the whole process, including quitting and tearing down
//   max RSS        the process's peak resident memory
// and the ratios of the first program's medians to each other program's.
//
// bench_startup [--runs N] [--warmup N] [PROBE...]
// Without probes it runs bench_startup_gearmesh, bench_bare_window_label and
// bench_bare_window from its own folder. A probe's standard error is shown
// only when its run fails. QT_QPA_PLATFORM defaults to offscreen; set it (e.g. to xcb under
// Xvfb) to measure another platform.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t MonotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct TRun {
    double execToMain = 0, mainToPainted = 0, execToPainted = 0, execToExit = 0; // ms
    double maxRssMiB = 0;
};

struct TSummary {
    double median = 0, mean = 0, min = 0, max = 0, stddev = 0;
};

TSummary Summarise(std::vector<double> v)
{
    TSummary s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / n;
    s.min = v.front();
    s.max = v.back();
    double sq = 0;
    for (double x : v)
        sq += (x - s.mean) * (x - s.mean);
    s.stddev = n > 1 ? std::sqrt(sq / (n - 1)) : 0;
    return s;
}

// Runs `program` once; false (with a message) when it did not report a paint
// or did not exit cleanly.
bool RunOnce(const std::string& program, TRun& run)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        return false;
    }
    std::FILE* err = std::tmpfile();
    if (!err) {
        std::perror("tmpfile");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* argv[] = { const_cast<char*>(program.c_str()), nullptr };
    pid_t pid = 0;
    const std::int64_t spawned = MonotonicNs();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), std::strerror(rc));
        close(out[0]);
        std::fclose(err);
        return false;
    }
    std::string text;
    char buf[256];
    std::int64_t lineAt = 0;
    for (;;) {
        const ssize_t got = read(out[0], buf, sizeof buf);
        if (got <= 0)
            break;
        text.append(buf, static_cast<std::size_t>(got));
        if (lineAt == 0 && text.find('\n') != std::string::npos)
            lineAt = MonotonicNs();
    }
    close(out[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    const std::int64_t exited = MonotonicNs();
    const auto showStderr = [err] {
        std::rewind(err);
        char line[512];
        while (std::fgets(line, sizeof line, err))
            std::fputs(line, stderr);
    };
    long long mainNs = 0, firstNs = 0, paintedNs = 0;
    const bool reported
        = std::sscanf(text.c_str(), "main=%lld first_paint=%lld painted=%lld", &mainNs, &firstNs, &paintedNs)
            == 3
        && lineAt != 0;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!reported || !clean) {
        showStderr();
        if (!reported)
            std::fprintf(stderr, "%s: no paint reported (output: %s)\n", program.c_str(), text.c_str());
        else
            std::fprintf(stderr, "%s: did not exit cleanly (status %d)\n", program.c_str(), status);
        std::fclose(err);
        return false;
    }
    std::fclose(err);
    run.execToMain = (mainNs - spawned) / 1e6;
    run.mainToPainted = (paintedNs - mainNs) / 1e6;
    run.execToPainted = (paintedNs - spawned) / 1e6;
    run.execToExit = (exited - spawned) / 1e6;
    run.maxRssMiB = usage.ru_maxrss / 1024.0;
    return true;
}

std::string Basename(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 30, warmup = 3;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--runs" || a == "--warmup") && i + 1 < argc)
            (a == "--runs" ? runs : warmup) = std::atoi(argv[++i]);
        else if (a == "--help" || a == "-h") {
            std::printf("usage: %s [--runs N] [--warmup N] [PROBE...]\n", argv[0]);
            return 0;
        } else
            programs.push_back(a);
    }
    if (runs < 1 || warmup < 0) {
        std::fprintf(stderr, "--runs must be at least 1, --warmup at least 0\n");
        return 64;
    }
    if (programs.empty()) {
        std::string self = argv[0];
        const auto slash = self.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
        programs = { dir + "/bench_startup_gearmesh", dir + "/bench_bare_window_label",
            dir + "/bench_bare_window" };
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::vector<std::vector<TRun>> results(programs.size());
    // In turn, so that a change of the machine's load falls on every program alike.
    for (int r = 0; r < warmup + runs; ++r)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            TRun run;
            if (!RunOnce(programs[p], run))
                return 1;
            if (r >= warmup)
                results[p].push_back(run);
        }

    std::printf("platform %s, %d runs each after %d warm-up runs; times in ms\n",
        std::getenv("QT_QPA_PLATFORM"), runs, warmup);
    std::printf(
        "%-24s %-14s %9s %9s %9s %9s %9s\n", "program", "figure", "median", "mean", "min", "max", "stddev");
    std::vector<std::vector<TSummary>> summaries(programs.size());
    const char* names[] = { "exec->main", "main->painted", "exec->painted", "exec->exit", "max RSS MiB" };
    for (std::size_t p = 0; p < programs.size(); ++p) {
        for (int f = 0; f < 5; ++f) {
            std::vector<double> v;
            for (const TRun& run : results[p]) {
                const double values[]
                    = { run.execToMain, run.mainToPainted, run.execToPainted, run.execToExit, run.maxRssMiB };
                v.push_back(values[f]);
            }
            const TSummary s = Summarise(v);
            summaries[p].push_back(s);
            std::printf("%-24s %-14s %9.2f %9.2f %9.2f %9.2f %9.2f\n", Basename(programs[p]).c_str(),
                names[f], s.median, s.mean, s.min, s.max, s.stddev);
        }
    }
    for (std::size_t p = 1; p < programs.size(); ++p) {
        const auto& a = summaries.front();
        const auto& b = summaries[p];
        std::printf("ratio %s / %s (medians): exec->painted %.2f, main->painted %.2f, exec->exit %.2f, "
                    "max RSS %.2f\n",
            Basename(programs.front()).c_str(), Basename(programs[p]).c_str(), a[2].median / b[2].median,
            a[1].median / b[1].median, a[3].median / b[3].median, a[4].median / b[4].median);
    }
    return 0;
}
