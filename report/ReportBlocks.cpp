#include "ReportBlocks.h"
