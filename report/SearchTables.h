#pragma once
// The search's result written out: its counts line, and the kept variants as a text table,
// CSV or one JSON object.

#include <QByteArray>

#include "OutputFormat.h"
#include "Search.h"

// "tried N, kept N, pruned N; rejected: undercut_1 12, …" ("none" when no check rejected one).
QByteArray SearchCounts(const TSearchResult& r);

// A writer of the search's output: the variants with the strength's columns when `load`.
using TSearchTableWriter = QByteArray (*)(const TSearchResult& r, bool load);

// The counts, then the variants in columns right-aligned to their widest cell (SearchText.cpp).
QByteArray SearchTextTable(const TSearchResult& r, bool load);
// A header, then one line a variant (SearchCsv.cpp).
QByteArray SearchCsvTable(const TSearchResult& r, bool load);
// One object in one line: the counts, each check's rejections, the variants best first
// (SearchJson.cpp).
QByteArray SearchJsonTable(const TSearchResult& r, bool load);

// The writer of `format`.
TSearchTableWriter SearchTableWriter(TOutputFormat format);
