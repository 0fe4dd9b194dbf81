// The x87 unit of x86 processors, which long double arithmetic uses beside SSE. Its start
// value (0x037F from both glibc and mingw-w64) rounds to a 64-bit significand, not to the
// 53 bits of double arithmetic. The build links x87_control_x86.cpp on x86 and
// x87_control_none.cpp where there is no x87 unit.
#pragma once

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

} // namespace console::platform::x87
