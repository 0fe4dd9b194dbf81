// Processors without an x87 unit: their double arithmetic has 53-bit results already.
#include "x87_control.h"

namespace console::platform::x87 {

unsigned short controlWord() {
    return 0;
}

void setControlWord(unsigned short) {}

} // namespace console::platform::x87
