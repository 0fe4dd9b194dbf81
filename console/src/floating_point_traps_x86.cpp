// The traps of x86 processors, 32- and 64-bit, set in the x87 control word and SSE's register
// by the layer's own instructions (x87_control_x86.cpp), as the Windows programs set them: the
// C library need not have feenableexcept (musl has not). The registers are read back, since
// an emulator may leave the masks set.
#include "floating_point_traps.h"
#include "x87_control.h"

namespace console::platform::traps {

bool enableTheThree() {
    sse::setControlRegister(sse::withTraps(sse::controlRegister()));
    x87::setControlWord(x87::withTraps(x87::controlWord()));
    return sse::trapsTookEffect(sse::controlRegister(), x87::controlWord(), true);
}

void disableAll() {
    sse::setControlRegister(sse::withEveryTrapMasked(sse::controlRegister()));
    x87::setControlWord(static_cast<unsigned short>(x87::controlWord() | x87::allMasks));
}

} // namespace console::platform::traps
