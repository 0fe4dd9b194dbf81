// Where the traps could not be enabled (an ARM processor, qemu, or a build that checks the
// flags instead), the platform hands over the sticky flags of invalid, division by zero and
// overflow, and clears them; the other exceptions are no concern of the layer.
#include "platform.h"
#include "process_frame.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>

namespace {

using console::platform::RaisedExceptions;

int trapsAfterStartUp = -1;

class StickyFlags : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        console::startConsoleLayer();
        trapsAfterStartUp = fegetexcept();
        std::fesetenv(FE_DFL_ENV); // the test process goes on with every exception masked
    }
    void SetUp() override {
        if (trapsAfterStartUp != 0) {
            GTEST_SKIP() << "the processor traps here";
        }
        console::platform::takeRaisedExceptions();
    }
};

volatile double zero = 0.0;
volatile double one = 1.0;
volatile double huge = DBL_MAX;
volatile double small = DBL_MIN;
volatile long double longZero = 0.0L;
volatile double sink = 0.0;
volatile long double longSink = 0.0L;

struct Case {
    const char* name;
    void (*arithmetic)();
    RaisedExceptions expected;
};

TEST(StickyFlagsBuild, NothingTrapsWhereTheBuildChecksTheFlags) {
    if (CONSOLE_FLOATING_POINT_TRAPS) {
        GTEST_SKIP() << "this build traps where the processor can";
    }
    console::startConsoleLayer();
    EXPECT_EQ(fegetexcept(), 0);
    std::fesetenv(FE_DFL_ENV);
}

TEST_F(StickyFlags, EachExceptionOnceThenCleared) {
    const Case cases[] = {
        {"0/0", [] { sink = zero / zero; }, {true, false, false}},
        {"1/0", [] { sink = one / zero; }, {false, true, false}},
        {"max*max", [] { sink = huge * huge; }, {false, false, true}},
        {"long double 1/0", [] { longSink = 1.0L / longZero; }, {false, true, false}},
        {"0/0 and 1/0", [] { sink = zero / zero + one / zero; }, {true, true, false}},
        {"underflow", [] { sink = small * small; }, {false, false, false}},
        {"inexact", [] { sink = one / 3.0; }, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arithmetic();
        const RaisedExceptions raised = console::platform::takeRaisedExceptions();
        EXPECT_EQ(raised.invalid, c.expected.invalid);
        EXPECT_EQ(raised.divideByZero, c.expected.divideByZero);
        EXPECT_EQ(raised.overflow, c.expected.overflow);
        const RaisedExceptions again = console::platform::takeRaisedExceptions();
        EXPECT_FALSE(again.invalid || again.divideByZero || again.overflow);
    }
}

} // namespace
