// The program.
#include "Startup.h"

int main(int argc, char** argv) { return RunGearmesh(argc, argv); }
