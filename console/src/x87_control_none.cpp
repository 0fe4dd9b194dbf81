// Processors without an x87 unit or SSE: their double arithmetic has 53-bit results already,
// and the C library holds the traps, as it does correctly there.
#include "x87_control.h"

#include <cfenv>
#include <cstring>

namespace console::platform {

namespace x87 {

unsigned short controlWord() {
    return 0;
}

void setControlWord(unsigned short) {}

unsigned short statusWord() {
    return 0;
}

void clearExceptions() {}

} // namespace x87

namespace sse {

unsigned int controlRegister() {
    return 0;
}

void setControlRegister(unsigned int) {}

} // namespace sse

static_assert(sizeof(std::fenv_t) <= sizeof(HeldTraps::bytes));

void holdTraps(HeldTraps& held) {
    std::fenv_t environment;
    std::feholdexcept(&environment);
    std::memcpy(held.bytes, &environment, sizeof environment);
}

void releaseTraps(const HeldTraps& held) {
    std::fenv_t environment;
    std::memcpy(&environment, held.bytes, sizeof environment);
    std::fesetenv(&environment);
}

} // namespace console::platform
