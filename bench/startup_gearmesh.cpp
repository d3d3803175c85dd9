// The program's own start-up (RunGearmesh, as main.cpp runs it) up to the first
// painted main window; then it quits. Run by bench_startup.
#include "FirstPaint.h"
#include "Main.h"
#include "Startup.h"

int main(int argc, char** argv)
{
    const std::int64_t start = MonotonicNs();
    return RunGearmesh(argc, argv, [start](TForm1& form1) { QuitAfterFirstPaint(form1, start); });
}
