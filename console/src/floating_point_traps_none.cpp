// Where neither the processor's registers are known here nor the C library enables traps
// (musl on ARM, whose processors mostly cannot trap anyway): nothing traps, and the layer
// checks the sticky flags.
#include "floating_point_traps.h"

namespace console::platform::traps {

bool enableTheThree() {
    return false;
}

void disableAll() {}

} // namespace console::platform::traps
