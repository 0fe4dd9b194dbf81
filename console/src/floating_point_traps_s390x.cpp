// The traps of IBM Z (s390x), set in its floating-point control register by the layer's own
// instructions, so that the C library need not have feenableexcept (musl has not). The
// register's high byte holds the masks (a set bit traps): invalid operation, division by
// zero, overflow, underflow, inexact; the next byte the flags, then the data exception code.
#include "floating_point_traps.h"

namespace console::platform::traps {

namespace {

constexpr unsigned int invalidMask = 0x80000000;
constexpr unsigned int divideByZeroMask = 0x40000000;
constexpr unsigned int overflowMask = 0x20000000;
constexpr unsigned int allMasks = 0xF8000000;
constexpr unsigned int theThree = invalidMask | divideByZeroMask | overflowMask;
constexpr unsigned int flagsAndCode = 0x00FFFF00;

unsigned int controlRegister() {
    unsigned long value = 0;
    __asm__ volatile("efpc %0" : "=d"(value));
    return static_cast<unsigned int>(value);
}

void setControlRegister(unsigned int value) {
    const unsigned long word = value;
    __asm__ volatile("sfpc %0" : : "d"(word));
}

} // namespace

bool enableTheThree() {
    setControlRegister((controlRegister() & ~(allMasks | flagsAndCode)) | theThree);
    return (controlRegister() & allMasks) == theThree;
}

void disableAll() {
    setControlRegister(controlRegister() & ~allMasks);
}

} // namespace console::platform::traps
