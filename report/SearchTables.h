#pragma once
// The search's result written out: its counts line, and the kept rows as a text table, CSV or
// one JSON object. The counts line and the short names of the checks are the window's too.

#include <QByteArray>
#include <QString>

#include "OutputFormat.h"
#include "Search.h"

// The decimals of the search's text table and of the window's, as the report writes the pair.
namespace SearchDecimals {
inline constexpr int Precision = 15; // significant digits of FormatFixed
inline constexpr int Shift = 4; // x1, x2
inline constexpr int Centre = 4; // aw, mm
inline constexpr int Ratio = 4; // u = z2/z1
inline constexpr int RatioDeviation = 2; // Δu, %
inline constexpr int Factor = 3; // εα, SH, SF, the safety, the sliding
} // namespace SearchDecimals

// The short name of what rejected a variant, indexed as SearchCheckName ("подрезание 1",
// "SH < SHmin").
QString SearchCheckWord(int check);

// The counts in words, as the window shows them: "Проверено вариантов: N, подходят: N (различных пар: N,
// показаны лучшие N); …, не проверялись: N. Отклонены: подрезание 1 — N, …."; when nothing was
// evaluated, why (UTF-8 for the tool).
QString SearchCountsText(const TSearchResult& r);
QByteArray SearchCounts(const TSearchResult& r);

// The nearest misses of a search that kept nothing, one line each after a heading, and with a
// load the largest safety reached; empty when there are none.
QByteArray SearchMissesText(const TSearchResult& r, bool load);

// A writer of the search's output: the rows with the strength's columns when `load`.
using TSearchTableWriter = QByteArray (*)(const TSearchResult& r, bool load);

// The counts, then the rows in columns right-aligned to their widest cell (SearchText.cpp).
QByteArray SearchTextTable(const TSearchResult& r, bool load);
// A header, then one line a row (SearchCsv.cpp).
QByteArray SearchCsvTable(const TSearchResult& r, bool load);
// One object in one line: the counts, each check's rejections, the rows best first, the nearest
// misses (SearchJson.cpp).
QByteArray SearchJsonTable(const TSearchResult& r, bool load);

// The writer of `format`.
TSearchTableWriter SearchTableWriter(TOutputFormat format);
