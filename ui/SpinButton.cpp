#include "SpinButton.h"
