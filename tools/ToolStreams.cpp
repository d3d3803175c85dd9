/*
 * Limits progress output and thread counts to what the terminal and machine can take. Each
 * progress update passes through Due() before Show(), and shown_ then tells Finish() whether there
 * is a line to end. A run too short to show one writes nothing.
 */
#include "ToolStreams.h"

#include <algorithm>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds ProgressInterval { 250 };

} // namespace

bool ProgressFits(int out, int err)
{
    if (::isatty(err) != 1)
        return false;
    struct stat outStat, errStat;
    if (::isatty(out) != 1 || ::fstat(out, &outStat) != 0 || ::fstat(err, &errStat) != 0)
        return true;
    // The device number identifies the terminal itself, so separately opened descriptors still
    // compare equal.
    return outStat.st_rdev != errStat.st_rdev;
}

int ThreadsForJobs(int jobs)
{
    const unsigned hardware = std::thread::hardware_concurrency();
    if (jobs == MachineJobs)
        return hardware == 0 ? 1 : std::min(int(hardware), MaxJobs);
    // Asking for 8 on a 4-thread machine gives 4; an unknown machine leaves 8.
    return hardware == 0 ? jobs : std::min(jobs, int(hardware));
}

TProgressLine::TProgressLine(TToolStreams& streams, double afterSeconds)
    : streams_(streams)
    , terminal_(streams.ProgressShown())
    , after_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(afterSeconds)))
{
}

bool TProgressLine::Due()
{
    if (!terminal_)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < after_ || (shown_ && now - last_ < ProgressInterval))
        return false;
    // A true result uses up the interval, so the caller must show the line.
    last_ = now;
    return true;
}

void TProgressLine::Show(const QByteArray& text)
{
    shown_ = true;
    streams_.Err("\r" + QByteArray(MessagePrefix) + text);
}

void TProgressLine::Finish(const QByteArray& last)
{
    if (!shown_)
        return;
    // Bypasses Due(), so the closing text appears even within the interval.
    if (!last.isEmpty())
        Show(last);
    streams_.Err("\n");
}
