#include "Pravila.h"
