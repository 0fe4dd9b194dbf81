// The floating-point environment that the real platform's start-up leaves for the program:
// rounding to nearest, 53-bit results on the x87 unit as on SSE, exactly invalid, division by
// zero and overflow trapping, on both units alike, and no exception flag left set, whatever
// the environment before: start-up here finds one that differs in each of these.
#include "process_frame.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

namespace {

// Mask bits of the three trapping exceptions, in the x87 control word and, shifted by 7,
// in the SSE register: invalid, zero divide, overflow.
constexpr unsigned int trapMasks = CONSOLE_FLOATING_POINT_TRAPS ? 0x0D : 0x00;
constexpr unsigned int allMasks = 0x3F;

#if defined(__i386__) || defined(__x86_64__)
constexpr bool x86 = true;

unsigned int x87ControlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

unsigned int sseRegister() {
    unsigned int word = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(word));
    return word;
}

void loadUnits(unsigned int x87, unsigned int sse) {
    const unsigned short word = static_cast<unsigned short>(x87);
    __asm__ volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(word), "m"(sse));
}
#else
constexpr bool x86 = false;

unsigned int x87ControlWord() {
    return 0;
}
unsigned int sseRegister() {
    return 0;
}
void loadUnits(unsigned int, unsigned int) {}
#endif

// What start-up left, read at once; the test process then goes on in the environment it had.
struct StartedEnvironment {
    unsigned int x87 = 0;
    unsigned int sse = 0;
    int rounding = -1;
    long double longDoubleSum = 0.0L; // (1 + 2^-60) - 1 in long double arithmetic
};

StartedEnvironment started;

class StartUp : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::fenv_t before;
        std::fegetenv(&before);
        const unsigned int x87Before = x87ControlWord();
        const unsigned int sseBefore = sseRegister();
        // 64-bit precision and rounding toward zero on the x87; rounding toward zero and the
        // invalid flag set on SSE; underflow unmasked on both.
        std::fesetround(FE_TOWARDZERO);
        loadUnits(0x0F6F, 0x7781);
        console::startConsoleLayer();
        started.x87 = x87ControlWord();
        started.sse = sseRegister();
        started.rounding = std::fegetround();
        volatile long double one = 1.0L;
        volatile long double tiny = 0x1p-60L;
        started.longDoubleSum = (one + tiny) - one;
        loadUnits(x87Before, sseBefore);
        std::fesetenv(&before);
    }
};

TEST_F(StartUp, RoundsToNearest) {
    EXPECT_EQ(started.rounding, FE_TONEAREST);
    if (x86) {
        EXPECT_EQ(started.x87 & 0x0C00u, 0u) << std::hex << started.x87;
        EXPECT_EQ(started.sse & 0x6000u, 0u) << std::hex << started.sse;
    }
}

TEST_F(StartUp, NoExceptionFlagLeftOnSse) {
    if (!x86) {
        GTEST_SKIP() << "no SSE unit";
    }
    EXPECT_EQ(started.sse & allMasks, 0u) << std::hex << started.sse;
}

TEST_F(StartUp, X87ControlWordHolds53BitPrecision) {
    if (!x86) {
        GTEST_SKIP() << "no x87 unit";
    }
    EXPECT_EQ(started.x87 & 0x0300u, 0x0200u) << std::hex << started.x87;
}

TEST_F(StartUp, LongDoubleResultsRoundTo53Bits) {
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the x87 format here";
    }
    EXPECT_EQ(started.longDoubleSum, 0.0L);
}

TEST_F(StartUp, ExactlyTheThreeTrapsUnmaskedOnX87AndSse) {
    if (!x86) {
        GTEST_SKIP() << "no x87 or SSE unit";
    }
    EXPECT_EQ(started.x87 & allMasks, allMasks & ~trapMasks) << std::hex << started.x87;
    EXPECT_EQ(started.sse >> 7 & allMasks, allMasks & ~trapMasks) << std::hex << started.sse;
}

} // namespace
