// The x87 unit of x86 processors, which long double arithmetic uses beside SSE. Its start
// value (0x037F from glibc and from mingw-w64's C run-time; the Windows programs, which start
// without one, take the system's) may round to a 64-bit significand, not to the 53 bits of
// double arithmetic. The build links x87_control_x86.cpp on x86 and
// x87_control_none.cpp where there is no x87 unit. Below them, SSE's control register and the
// hold of every trap around the decimal conversion, in the layer's own code: neither needs a
// C library on x86.
#pragma once

#include "platform.h"

namespace console::platform::x87 {

// Control word: exception masks in bits 0-5, precision in bits 8-9, rounding in bits 10-11.
constexpr unsigned short invalidMask = 0x0001;
constexpr unsigned short zeroDivideMask = 0x0004;
constexpr unsigned short overflowMask = 0x0008;
constexpr unsigned short allMasks = 0x003F;
constexpr unsigned short trapMasks = invalidMask | zeroDivideMask | overflowMask;
constexpr unsigned short precisionField = 0x0300;
constexpr unsigned short doublePrecision = 0x0200; // a 53-bit significand
constexpr unsigned short roundingField = 0x0C00;   // 0 is to nearest

// Status word: C1 tells a stack overflow (set) from an underflow in a stack fault.
constexpr unsigned short conditionC1 = 0x0200;

// word with 53-bit precision and rounding to nearest, its masks unchanged.
constexpr unsigned short withDoublePrecisionToNearest(unsigned short word) {
    return static_cast<unsigned short>((word & ~(precisionField | roundingField)) |
                                       doublePrecision);
}

// The live control word; 0 where there is no x87 unit.
unsigned short controlWord();

// Clears pending exceptions, then loads word: an exception left pending would trap at the
// next x87 instruction once unmasked. Does nothing where there is no x87 unit.
void setControlWord(unsigned short word);

// Status word: the exception flags in bits 0-5, at the places of their masks.
constexpr unsigned short allFlags = 0x003F;

// The live status word; 0 where there is no x87 unit.
unsigned short statusWord();

// Clears the exception flags of the status word.
void clearExceptions();

// The control word start-up loads from the one it finds: 53-bit precision, rounding to
// nearest, exactly the three trapping exceptions unmasked.
constexpr unsigned short withTraps(unsigned short word) {
    return withDoublePrecisionToNearest(
        static_cast<unsigned short>((word | allMasks) & ~trapMasks));
}

} // namespace console::platform::x87

namespace console::platform::sse {

// Control and status register (MXCSR): the exception flags in bits 0-5, their masks in bits
// 7-12, the rounding in bits 13-14 (0 is to nearest).
constexpr unsigned int invalidFlag = 0x0001;
constexpr unsigned int zeroDivideFlag = 0x0004;
constexpr unsigned int overflowFlag = 0x0008;
constexpr unsigned int allFlags = 0x003F;
constexpr unsigned int invalidMask = 0x0080;
constexpr unsigned int zeroDivideMask = 0x0200;
constexpr unsigned int overflowMask = 0x0400;
constexpr unsigned int allMasks = 0x1F80;
constexpr unsigned int trapMasks = invalidMask | zeroDivideMask | overflowMask;
constexpr unsigned int roundingField = 0x6000;

// The register start-up loads from the one it finds: no flag set, rounding to nearest,
// exactly the three trapping exceptions unmasked.
constexpr unsigned int withTraps(unsigned int mxcsr) {
    return (mxcsr & ~(allFlags | allMasks | roundingField)) | (allMasks & ~trapMasks);
}

// The register with every exception masked and no flag set, its rounding unchanged.
constexpr unsigned int withEveryTrapMasked(unsigned int mxcsr) {
    return (mxcsr & ~allFlags) | allMasks;
}

// Whether the three traps are on as the two registers read back after start-up loaded them:
// an emulator (x86 programs on Windows on ARM) may leave the masks set, so that nothing
// traps; the layer then checks the flags instead. hasX87 is false where there is no x87 unit
// (its word then reads 0 and says nothing).
constexpr bool trapsTookEffect(unsigned int mxcsr, unsigned short x87ControlWord, bool hasX87) {
    return (mxcsr & trapMasks) == 0 && (!hasX87 || (x87ControlWord & x87::trapMasks) == 0);
}

// Which of the three trapping exceptions the flags of both units show.
constexpr RaisedExceptions raisedIn(unsigned int mxcsr, unsigned short x87StatusWord) {
    const unsigned int flags = (mxcsr | x87StatusWord) & allFlags;
    return {(flags & invalidFlag) != 0, (flags & zeroDivideFlag) != 0, (flags & overflowFlag) != 0};
}

// The live register; 0 where there is no SSE unit.
unsigned int controlRegister();

// Loads the register; does nothing where there is no SSE unit.
void setControlRegister(unsigned int mxcsr);

} // namespace console::platform::sse

namespace console::platform {

// The floating-point environment as holdTraps found it. On x86 the SSE register and the x87
// environment; elsewhere the C library's environment.
struct HeldTraps {
    alignas(16) unsigned char bytes[64];
};

// Saves the environment, then masks every exception and clears the flags on every unit, so
// that nothing traps until releaseTraps (which the C library's feholdexcept does not do for
// SSE under mingw-w64).
void holdTraps(HeldTraps& held);

// Loads the environment holdTraps saved, flags included: what was raised meanwhile is gone.
void releaseTraps(const HeldTraps& held);

} // namespace console::platform
