#pragma once
// gearmesh-report --batch: one case per row of a CSV file, the results in the input's order.

#include <QString>

#include "ToolCase.h"
#include "ToolOptions.h"

class TToolStreams;

struct TBatchSettings {
    QString path; // "-": standard input
    TOutputFormat format = TOutputFormat::Text;
    TCaseSettings cases;
    TInputEncoding encoding = TInputEncoding::Utf8;
    int jobs = MachineJobs; // threads that run cases; no more than the machine's hardware threads are started
    // A progress line on standard error, when it is a terminal, once the run has taken this long.
    double progressAfterSeconds = 1.0;
};

// The longest record of a batch file, in bytes without its line end: a longer one is that row's
// message. With at most ChunkRows records per chunk and two chunks per thread in flight, the
// input held at any time is bounded whatever the file.
inline constexpr std::size_t MaxRecordBytes = 64 * 1024;

// Runs every row of the file and writes the results as they come, in the order of the rows.
// Memory stays bounded whatever the input: a few rows per thread are in flight, each of at most
// MaxRecordBytes.
// Returns 0 when every row was done, 1 when a row gave a message (or a file could not be read
// or written), 2 when a row faulted, 64 for a header without aw, u or m, or with an unknown
// or repeated column.
int RunBatch(const TBatchSettings& settings, TToolStreams& streams);
