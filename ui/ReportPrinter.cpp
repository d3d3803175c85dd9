#include "ReportPrinter.h"
