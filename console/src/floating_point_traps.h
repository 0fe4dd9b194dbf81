// The trap masks of the processor's floating-point units on POSIX systems. Each processor or
// C library has its own way, and the build links one of: floating_point_traps_x86.cpp (the
// x87 unit and SSE, through their registers: any C library), floating_point_traps_fenv.cpp
// (the C library's feenableexcept, which glibc has and musl has not),
// floating_point_traps_s390x.cpp (the floating-point control register of IBM Z) and
// floating_point_traps_none.cpp (nothing traps: the layer checks the sticky flags).
#pragma once

namespace console::platform::traps {

// Makes invalid operation, division by zero and overflow trap, and nothing else. The caller
// clears the exception flags first (feclearexcept), so that no flag left set traps as soon as
// its mask is lifted. False when the processor did not take them (most ARM processors, qemu's
// ARM, an x86 emulator that keeps the masks set); some of them may then be on.
bool enableTheThree();

// Masks every exception: nothing traps.
void disableAll();

} // namespace console::platform::traps
