#pragma once
// For the start-up probes: notices the first paint of a window and reports
// on standard output when it happened, then ends the event loop.

#include <cstdint>

class QWidget;

// CLOCK_MONOTONIC in nanoseconds; the launcher reads the same clock.
std::int64_t MonotonicNs();

// Watches every paint event of `window` and its children. At the first one it
// notes the time; once that paint pass has been handled and flushed (the next
// turn of the event loop) it writes one line
//   main=<ns> first_paint=<ns> painted=<ns>
// (absolute CLOCK_MONOTONIC times) to standard output and quits the loop.
void QuitAfterFirstPaint(QWidget& window, std::int64_t mainStartNs);
