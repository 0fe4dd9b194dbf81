// The x87 control word on x86 processors, 32- and 64-bit.
#include "x87_control.h"

namespace console::platform::x87 {

unsigned short controlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setControlWord(unsigned short word) {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

} // namespace console::platform::x87
