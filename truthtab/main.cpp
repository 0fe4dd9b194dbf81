#include "console/console.h"

int programMain() { return 0; }
