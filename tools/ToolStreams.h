#pragma once
// What every part of gearmesh-report shares: its exit codes, the streams it writes to, the prefix
// of its messages, the threads it runs on and the progress line on a terminal.

#include <chrono>
#include <cstdio>

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

// Exit codes of the tool.
inline constexpr int ExitOk = 0;
inline constexpr int ExitRefused = 1; // a refusal of the calculation, a bad number, an unwritable file
inline constexpr int ExitFault = 2; // an arithmetic fault
inline constexpr int ExitUsage = 64; // a wrong command line

// What the tool's own messages on standard error start with.
inline constexpr char MessagePrefix[] = "gearmesh-report: ";

// The tool's message `text` as a line of standard error.
inline QByteArray ToolMessage(QByteArrayView text) { return MessagePrefix + text.toByteArray() + '\n'; }

// The report of a standard output that could not take the tool's output.
inline const QByteArray CannotWriteStdout = ToolMessage("cannot write the standard output");

// Where the tool reads and writes as it goes.
class TToolStreams {
public:
    virtual ~TToolStreams() = default;
    // Standard output; false when the bytes could not be written.
    virtual bool Out(const QByteArray& bytes) = 0;
    virtual void Err(const QByteArray& bytes) = 0;
    // Whether a progress line may go to standard error: it is a terminal that standard output
    // does not also write to.
    virtual bool ProgressShown() const { return false; }
    // The day a drawing's title block gives.
    virtual QDate Today() const { return QDate::currentDate(); }
    // Standard input, for --batch -.
    virtual std::FILE* In() { return stdin; }
};

// Whether a progress line may go to the descriptor `err`: it is a terminal, and `out` does not
// write to that terminal too (the line would run into the output).
bool ProgressFits(int out, int err);

// The most threads --jobs takes, and its value when a run gives none: as many threads as the
// machine runs at once, up to that most.
inline constexpr int MaxJobs = 64;
inline constexpr int MachineJobs = 0;

// The threads a run takes for --jobs `jobs`: as many as asked, but no more than the machine
// runs at once; for MachineJobs that many, at most MaxJobs (1 when the machine does not say).
int ThreadsForJobs(int jobs);

// The progress line on standard error, when the streams show one: rewritten in place, first
// once the run has taken `afterSeconds`, then at most every 250 ms.
class TProgressLine {
public:
    explicit TProgressLine(TToolStreams& streams, double afterSeconds = 1.0);
    // Shows text() when the line is due; text() is not called otherwise.
    template <class FText> void Update(FText text)
    {
        if (Due())
            Show(text());
    }
    // Ends a line that was shown, with `last` shown first when given.
    void Finish(const QByteArray& last = {});

private:
    bool Due();
    void Show(const QByteArray& text);

    TToolStreams& streams_;
    const bool terminal_;
    const std::chrono::steady_clock::duration after_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_ {};
    bool shown_ = false;
};
