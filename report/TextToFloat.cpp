#include "TextToFloat.h"
