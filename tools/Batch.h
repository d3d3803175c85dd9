#pragma once
// gearmesh-report --batch: one case per row of a CSV file, the results in the input's order.

#include <QString>

#include "ToolCase.h"

class TToolStreams;

enum class TOutputFormat { Text, Json, Csv };

struct TBatchSettings {
    QString path; // "-": standard input
    TOutputFormat format = TOutputFormat::Text;
    TCaseSettings cases;
    int jobs = 1; // threads that run cases
    // A progress line on standard error, when it is a terminal, once the run has taken this long.
    double progressAfterSeconds = 1.0;
};

// The columns a batch file may name, in the order of the options.
inline constexpr const char* BatchColumns[] = { "aw", "u", "m", "author", "z1", "z2", "ksi1", "koef" };

// Runs every row of the file and writes the results as they come, in the order of the rows.
// Memory stays bounded whatever the number of rows: a few rows per thread are in flight.
// Returns 0 when every row was done, 1 when a row gave a message (or a file could not be read
// or written), 2 when a row faulted, 64 for a header without aw, u or m, or with an unknown
// or repeated column.
int RunBatch(const TBatchSettings& settings, TToolStreams& streams);
