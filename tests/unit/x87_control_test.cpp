// The floating-point control of x86 processors as the layer does it itself: the x87 control
// word and SSE register that start-up loads, how it reads them back (an emulator may leave the
// masks set, and nothing traps), which flags the check finds, and the hold of every trap
// around the decimal conversion, which runs here on the real units (under Wine for the
// Windows builds; where there is no x87 unit or SSE, the hold is the C library's).
#include "real_text.h"
#include "x87_control.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

namespace {

using console::platform::HeldTraps;
using console::platform::holdTraps;
using console::platform::releaseTraps;
namespace sse = console::platform::sse;
namespace x87 = console::platform::x87;

struct WordCase {
    unsigned short word;
    unsigned short result;
};

// 53-bit precision (field 0x0300 holding 0x0200) and rounding to nearest (field 0x0C00
// holding 0), every other bit as it was. Both backends load it; on POSIX the exception masks
// are set afterwards, so a mask bit that went wrong here would show only under Windows.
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
        EXPECT_EQ(x87::withDoublePrecisionToNearest(c.word), c.result);
    }
}

// Exactly invalid (0x01), zero divide (0x04) and overflow (0x08) unmasked.
TEST(X87Control, StartUpWordUnmasksExactlyTheThreeTraps) {
    const WordCase cases[] = {
        {0x037F, 0x0272}, // the start value
        {0x0F40, 0x0272}, // every exception unmasked, rounding toward zero
        {0x0272, 0x0272},
        {0xF07F, 0xF272}, // the bits outside the fields
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(x87::withTraps(c.word), c.result);
    }
}

TEST(SseControl, StartUpRegisterUnmasksExactlyTheThreeTraps) {
    // Invalid 0x0080, zero divide 0x0200, overflow 0x0400 unmasked; flags 0x3F cleared;
    // rounding 0x6000 to nearest; denormals-are-zero 0x0040 and flush-to-zero 0x8000 kept.
    const struct {
        unsigned int mxcsr;
        unsigned int result;
    } cases[] = {
        {0x1F80, 0x1900}, // the start value
        {0x7F81, 0x1900}, // rounding toward zero, the invalid flag set
        {0x0000, 0x1900}, // every exception unmasked
        {0x9FC0, 0x9940}, // flush-to-zero and denormals-are-zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mxcsr);
        EXPECT_EQ(sse::withTraps(c.mxcsr), c.result);
    }
    EXPECT_EQ(sse::withEveryTrapMasked(0x1927), 0x1F80u);
    EXPECT_EQ(sse::withEveryTrapMasked(0x6000), 0x7F80u); // rounding kept
}

TEST(SseControl, TrapsTakeEffectOnlyWhereBothUnitsReadBackUnmasked) {
    const struct {
        const char* name;
        unsigned int mxcsr;
        unsigned short x87Word;
        bool hasX87;
        bool result;
    } cases[] = {
        {"as loaded", 0x1900, 0x0272, true, true},
        {"the emulator left every SSE mask", 0x1F80, 0x0272, true, false},
        {"the emulator left every x87 mask", 0x1900, 0x027F, true, false},
        {"both left", 0x1F80, 0x037F, true, false},
        {"one SSE mask left: overflow", 0x1D00, 0x0272, true, false},
        {"one SSE mask left: zero divide", 0x1B00, 0x0272, true, false},
        {"one SSE mask left: invalid", 0x1980, 0x0272, true, false},
        {"one x87 mask left: invalid", 0x1900, 0x0273, true, false},
        {"one x87 mask left: zero divide", 0x1900, 0x0276, true, false},
        {"one x87 mask left: overflow", 0x1900, 0x027A, true, false},
        {"the others masked or not, as they may be", 0x0100, 0x0240, true, true},
        {"a flag raised meanwhile", 0x1901, 0x0272, true, true},
        {"no x87 unit", 0x1900, 0x0000, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sse::trapsTookEffect(c.mxcsr, c.x87Word, c.hasX87), c.result);
    }
}

TEST(SseControl, RaisedExceptionsFromEitherUnit) {
    const struct {
        unsigned int mxcsr;
        unsigned short x87Status;
        bool invalid, divideByZero, overflow;
    } cases[] = {
        {0x1F80, 0x0000, false, false, false}, {0x1F81, 0x0000, true, false, false},
        {0x1F84, 0x0000, false, true, false},  {0x1F88, 0x0000, false, false, true},
        {0x1FB2, 0x0000, false, false, false}, // denormal, underflow, inexact
        {0x1F80, 0x3801, true, false, false},  // the x87's, beside its stack top
        {0x1F80, 0x0004, false, true, false},  {0x1F80, 0x0008, false, false, true},
        {0x1F81, 0x000C, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mxcsr << " " << c.x87Status);
        const console::platform::RaisedExceptions raised = sse::raisedIn(c.mxcsr, c.x87Status);
        EXPECT_EQ(raised.invalid, c.invalid);
        EXPECT_EQ(raised.divideByZero, c.divideByZero);
        EXPECT_EQ(raised.overflow, c.overflow);
    }
}

#if defined(__i386__) || defined(__x86_64__)
constexpr bool x86 = true;
#else
constexpr bool x86 = false;
#endif

// The environment a program runs in: the three traps on, on both units where they exist.
// The C library's calls may not reach the x87 (mingw-w64's), so the words are set directly.
class HeldTrapsTest : public testing::Test {
  protected:
    void SetUp() override {
        std::fegetenv(&before_);
        if (x86) {
            sse::setControlRegister(sse::withTraps(sse::controlRegister()));
            x87::setControlWord(x87::withTraps(x87::controlWord()));
        }
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    void TearDown() override {
        std::fesetenv(&before_);
        if (x86) {
            x87::setControlWord(0x037F);
            sse::setControlRegister(0x1F80);
        }
    }

  private:
    std::fenv_t before_{};
};

TEST_F(HeldTrapsTest, NothingTrapsInsideAndTheEnvironmentComesBackWhole) {
    volatile double zero = 0.0;
    volatile double huge = 1e308;
    volatile long double longZero = 0.0L;
    volatile long double longHuge = std::numeric_limits<long double>::max();
    volatile double one = 1.0;
    volatile double three = 3.0;
    volatile double inexact = one / three; // a flag raised before, which must survive
    (void)inexact;
    const unsigned int mxcsrBefore = sse::controlRegister();
    const unsigned short wordBefore = x87::controlWord();
    const unsigned short flagsBefore = x87::statusWord() & x87::allFlags;
    HeldTraps held;
    holdTraps(held);
    // Each of these traps with the traps on; held, each only sets its flag.
    volatile double quotient = 1.0 / zero;
    volatile double product = huge * huge;
    volatile double invalid = zero / zero;
    volatile long double longQuotient = 1.0L / longZero;
    volatile long double longProduct = longHuge * longHuge;
    volatile long double longInvalid = longZero / longZero;
    (void)quotient;
    (void)product;
    (void)invalid;
    (void)longQuotient;
    (void)longProduct;
    (void)longInvalid;
    // The x87 flags of the long double ones: invalid, zero divide, overflow and the inexact
    // result of the overflow, nothing else.
    const unsigned short flagsHeld = x87::statusWord() & x87::allFlags;
    releaseTraps(held);
    EXPECT_EQ(flagsHeld, x86 ? 0x2D : 0);
    EXPECT_EQ(sse::controlRegister(), mxcsrBefore);
    EXPECT_EQ(x87::controlWord(), wordBefore);
    EXPECT_EQ(x87::statusWord() & x87::allFlags, flagsBefore);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
    if (x86) {
        EXPECT_EQ(mxcsrBefore & sse::trapMasks, 0u); // the traps were on throughout
        EXPECT_EQ(wordBefore & x87::trapMasks, 0);
    }
}

TEST_F(HeldTrapsTest, TheConversionOfExtremeValuesTrapsNowhere) {
    const char* const texts[] = {"1e400", "-1e400", "1e-400", "4e-320", "3.5e38", "1.7e308", "0.1"};
    const unsigned int mxcsrBefore = sse::controlRegister();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::size_t length = 0;
        while (text[length] != '\0') {
            ++length;
        }
        console::convertRealText(reinterpret_cast<const unsigned char*>(text), length);
        EXPECT_EQ(sse::controlRegister(), mxcsrBefore);
        EXPECT_FALSE(std::fetestexcept(FE_ALL_EXCEPT));
    }
}

} // namespace
