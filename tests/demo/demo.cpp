// A test program linked with the layer. Each argument is one action, done in order:
//   free             a free-form write statement with no item
//   free:A|B|...     a free-form write statement with the character items A, B, ...
//   record:R         one formatted record R, its first byte the control character
//   read             a free-form read of one real item
//   divzero, invalid, overflow   that floating-point exception in the program's arithmetic
//   long-divzero, long-invalid, long-overflow   the same in long double arithmetic (the x87
//                    unit on x86)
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
