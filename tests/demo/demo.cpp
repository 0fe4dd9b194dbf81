// A test program linked with the layer. Each argument is one action, done in order:
//   free             a free-form write statement with no item
//   free:A|B|...     a free-form write statement with the character items A, B, ...
//   record:R         one formatted record R, its first byte the control character
//   read             a free-form read of one real item
//   divzero, invalid, overflow   that floating-point exception in the program's arithmetic
//   long-divzero, long-invalid, long-overflow   the same in long double arithmetic (the x87
//                    unit on x86)
//   stack-overflow, stack-underflow   an x87 register stack fault (x86 only; elsewhere the
//                    action does nothing)
//   intdiv           an integer division by zero
#include "console/console.h"
#include "process_frame.h"
#include "record_writer.h"

#include <cfloat>
#include <cstring>

namespace {

// The processor's own integer division: in a sanitizer build too, its trap is what the test of
// an integer division by zero looks at.
__attribute__((no_sanitize("integer-divide-by-zero"))) int divideIntegers(int dividend,
                                                                          int divisor) {
    return dividend / divisor;
}

// The x87 register stack is empty between functions. A ninth push overflows it, and an
// operation on an empty register underflows it; either is an invalid operation, whose trap
// comes at the next x87 instruction. Where it is masked, the instructions after the fault pop
// what the masked response left, so the stack is empty again.
__attribute__((noinline)) void overflowX87Stack() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\t"
                     "fld1\n\t"
                     "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\t"
                     "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)" ::
                         : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
#endif
}

__attribute__((noinline)) void underflowX87Stack() {
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fadd %%st(0), %%st\n\tfstp %%st(0)" ::: "st");
#endif
}

int argumentCount = 0;
char** arguments = nullptr;

volatile double zero = 0.0;
volatile double huge = DBL_MAX;
volatile double sink = 0.0;
volatile long double longZero = 0.0L;
volatile long double longHuge = LDBL_MAX;
volatile long double longSink = 0.0L;
volatile int integerHundred = 100;
volatile int integerZero = 0;
volatile int integerSink = 0;

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void freeFormStatement(const char* items) {
    console::startWrite(console::WriteForm::freeForm);
    while (items != nullptr) {
        const char* bar = std::strchr(items, '|');
        const std::size_t length =
            bar != nullptr ? static_cast<std::size_t>(bar - items) : std::strlen(items);
        console::putFreeFormText(items, static_cast<std::int32_t>(length));
        items = bar != nullptr ? bar + 1 : nullptr;
    }
    console::endRecord();
}

void act(const char* action) {
    if (std::strcmp(action, "free") == 0) {
        freeFormStatement(nullptr);
    } else if (startsWith(action, "free:")) {
        freeFormStatement(action + 5);
    } else if (startsWith(action, "record:")) {
        console::startWrite(console::WriteForm::formatted);
        console::recordWriter.putText(action + 7,
                                      static_cast<std::int32_t>(std::strlen(action + 7)));
        console::endRecord();
    } else if (std::strcmp(action, "read") == 0) {
        float item = 0.0f;
        console::beginFreeFormRead();
        console::readRealItem(item);
        console::endFreeFormRead();
    } else if (std::strcmp(action, "divzero") == 0) {
        sink = 1.0 / zero;
    } else if (std::strcmp(action, "invalid") == 0) {
        sink = zero / zero;
    } else if (std::strcmp(action, "overflow") == 0) {
        sink = huge * huge;
    } else if (std::strcmp(action, "long-divzero") == 0) {
        longSink = 1.0L / longZero;
    } else if (std::strcmp(action, "long-invalid") == 0) {
        longSink = longZero / longZero;
    } else if (std::strcmp(action, "long-overflow") == 0) {
        longSink = longHuge * longHuge;
    } else if (std::strcmp(action, "stack-overflow") == 0) {
        overflowX87Stack();
    } else if (std::strcmp(action, "stack-underflow") == 0) {
        underflowX87Stack();
    } else if (std::strcmp(action, "intdiv") == 0) {
        integerSink = divideIntegers(integerHundred, integerZero);
    }
}

} // namespace

int programMain() {
    for (int index = 1; index < argumentCount; ++index) {
        act(arguments[index]);
    }
    return 0;
}

int main(int argc, char** argv) {
    argumentCount = argc;
    arguments = argv;
    console::startConsoleLayer();
    console::endProcess(programMain());
}
