// The x87 unit and SSE's control register on x86 processors, 32- and 64-bit, in instructions
// of their own: nothing here needs a C library.
#include "x87_control.h"

#include <cstring>

namespace console::platform {

namespace x87 {

unsigned short controlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setControlWord(unsigned short word) {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

unsigned short statusWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstsw %0" : "=m"(word));
    return word;
}

void clearExceptions() {
    __asm__ volatile("fnclex");
}

} // namespace x87

namespace sse {

unsigned int controlRegister() {
    unsigned int mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr;
}

void setControlRegister(unsigned int mxcsr) {
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

} // namespace sse

namespace {

// The held environment: the SSE register, then the 28 bytes that fnstenv stores.
struct Saved {
    unsigned int mxcsr;
    unsigned char x87Environment[28];
};
static_assert(sizeof(Saved) <= sizeof(HeldTraps::bytes));

} // namespace

void holdTraps(HeldTraps& held) {
    Saved saved{};
    saved.mxcsr = sse::controlRegister();
    // fnstenv masks every x87 exception once it has stored the environment.
    __asm__ volatile("fnstenv %0\n\tfnclex" : "=m"(saved.x87Environment));
    sse::setControlRegister(sse::withEveryTrapMasked(saved.mxcsr));
    std::memcpy(held.bytes, &saved, sizeof saved);
}

void releaseTraps(const HeldTraps& held) {
    Saved saved{};
    std::memcpy(&saved, held.bytes, sizeof saved);
    sse::setControlRegister(saved.mxcsr);
    __asm__ volatile("fldenv %0" : : "m"(saved.x87Environment));
}

} // namespace console::platform
