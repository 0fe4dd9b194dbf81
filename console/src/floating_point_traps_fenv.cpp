// The traps through the C library's feenableexcept and fedisableexcept (glibc's), where the
// processor is not x86: on most ARM processors, and under qemu's, feenableexcept fails.
#include "floating_point_traps.h"

#include <fenv.h>

namespace console::platform::traps {

bool enableTheThree() {
    feclearexcept(FE_ALL_EXCEPT);
    return feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != -1;
}

void disableAll() {
    fedisableexcept(FE_ALL_EXCEPT);
}

} // namespace console::platform::traps
