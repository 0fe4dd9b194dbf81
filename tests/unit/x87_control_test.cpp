// The x87 control word that start-up loads: 53-bit precision (field 0x0300 holding 0x0200)
// and rounding to nearest (field 0x0C00 holding 0), every other bit as it was. Both backends
// load it; on POSIX the exception masks are set afterwards, so a mask bit that went wrong here
// would show only under Windows.
#include "x87_control.h"

#include <gtest/gtest.h>

namespace {

using console::platform::x87::withDoublePrecisionToNearest;

struct WordCase {
    unsigned short word;
    unsigned short result;
};

TEST(X87Control, DoublePrecisionToNearestKeepsTheOtherBits) {
    const WordCase cases[] = {
        {0x037F, 0x027F}, // the start value: 64-bit precision, every exception masked
        {0x0F72, 0x0272}, // rounding toward zero, three exceptions unmasked
        {0x0000, 0x0200}, // single precision, to nearest, nothing masked
        {0x0A40, 0x0240}, // rounding up, precision field 2 already
        {0xF0BF, 0xF2BF}, // the bits outside the three fields
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(withDoublePrecisionToNearest(c.word), c.result);
    }
}

} // namespace
