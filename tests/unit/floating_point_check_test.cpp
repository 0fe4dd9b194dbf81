// Floating-point exceptions on a processor that cannot trap: the layer takes their sticky
// flags before every statement operation and at the end, and the run must come out as it
// does where the exception traps at the arithmetic itself.
#include "console/console.h"
#include "fake_platform.h"
#include "report_bytes.h"
#include "run_time_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using console::platform::MathErrorKind;
using console::platform::RaisedExceptions;
using fake::StandardStream;

void freeFormText(const char* text) {
    console::putFreeFormText(text, static_cast<std::int32_t>(std::char_traits<char>::length(text)));
}

const std::string seventy(70, 'x');

// A program with a statement of each kind, as its statement operations in order. The second
// free-form item overflows the line, so placing it writes the first line at once.
using Operation = void (*)(float& item);
const Operation operations[] = {
    [](float&) { console::startWrite(console::WriteForm::freeForm); },
    [](float&) { freeFormText(seventy.c_str()); },
    [](float&) { freeFormText("second and more"); },
    [](float&) { console::endRecord(); },
    [](float&) { console::beginFormattedWrite("(1X,A2,I3,L2,I3)", -1); },
    [](float&) { console::writeCharacterItem("ab", 2); },
    [](float&) { console::writeIntegerItem(1); },
    [](float&) { console::writeLogicalItem(1); },
    [](float&) { console::writeIntegerItem(2); },
    [](float&) { console::endFormattedWrite(); },
    [](float&) { console::beginFreeFormRead(); },
    [](float& item) { console::readRealItem(item); },
    [](float&) { console::endFreeFormRead(); },
    [](float&) { console::startWrite(console::WriteForm::freeForm); },
    [](float&) { freeFormText("last"); },
    [](float&) { console::endRecord(); },
};
constexpr int operationCount = sizeof operations / sizeof operations[0];

// Points where the program's arithmetic raises: before the operation of that index, or at
// the end.
constexpr int betweenStatements = 4;
constexpr int atEnd = operationCount;

struct Arithmetic {
    int point;
    RaisedExceptions raised;
    MathErrorKind trapped; // the trap's kind where the processor traps
    bool traps;            // the processor traps (or the layer takes the flags)
    // Raised after the operation at point, where the processor cannot trap: the check before
    // that operation reports only what was raised before it.
    RaisedExceptions raisedAfter = {};
};

void raise(const Arithmetic& arithmetic, int point) {
    if (arithmetic.point == point) {
        if (arithmetic.traps) {
            console::raiseMathError(arithmetic.trapped);
        }
        fake::raiseExceptionFlags(arithmetic.raised);
    } else if (arithmetic.point + 1 == point) {
        fake::raiseExceptionFlags(arithmetic.raisedAfter);
    }
}

void program(const Arithmetic& arithmetic) {
    float item = 0.0f;
    for (int index = 0; index < operationCount; ++index) {
        raise(arithmetic, index);
        operations[index](item);
    }
    raise(arithmetic, atEnd);
}

struct Outcome {
    int status;
    std::vector<fake::WriteCall> calls;
    int reads;
};

Outcome run(const Arithmetic& arithmetic) {
    fake::Script script;
    script.reads = {{"85\n"}};
    script.processorTraps = arithmetic.traps;
    const int status = fake::runProgram(script, [&] { program(arithmetic); });
    return {status, fake::writeCalls(), fake::readCalls()};
}

std::string mathReport(const char* number, const char* word) {
    return reports::mathReport(std::atoi(number), word);
}

// A division by zero before each operation, alone or with an invalid operation after that
// operation: where the processor cannot trap, the report is still the division's and the
// output the trap's, so each operation takes the flags before it runs, even one that writes
// nothing.
TEST(FloatingPointFlagCheck, SameWriteCallsAsATrapAtEachPoint) {
    const RaisedExceptions divideByZero{false, true, false};
    const RaisedExceptions invalid{true, false, false};
    for (int point = 0; point <= atEnd; ++point) {
        for (const RaisedExceptions after : {RaisedExceptions{}, invalid}) {
            SCOPED_TRACE(std::to_string(point) + (after.invalid ? ", then invalid" : ""));
            const Outcome trapped = run({point, divideByZero, MathErrorKind::divideByZero, true});
            const Outcome checked =
                run({point, divideByZero, MathErrorKind::divideByZero, false, after});
            EXPECT_EQ(checked.status, 1);
            EXPECT_EQ(checked.status, trapped.status);
            EXPECT_EQ(checked.calls, trapped.calls);
            EXPECT_EQ(checked.reads, trapped.reads);
            EXPECT_EQ(fake::written(StandardStream::error), mathReport("6103", "divide by zero"));
        }
    }
}

TEST(FloatingPointFlagCheck, FirstOfInvalidDivisionByZeroOverflow) {
    struct Case {
        RaisedExceptions raised;
        std::string report;
    };
    const Case cases[] = {
        {{true, false, false}, mathReport("6101", "invalid")},
        {{false, true, false}, mathReport("6103", "divide by zero")},
        {{false, false, true}, mathReport("6104", "overflow")},
        {{false, true, true}, mathReport("6103", "divide by zero")},
        {{true, true, true}, mathReport("6101", "invalid")},
        {{true, false, true}, mathReport("6101", "invalid")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const Outcome checked = run({betweenStatements, c.raised, MathErrorKind::invalid, false});
        EXPECT_EQ(checked.status, 1);
        // The first statement only; its line is ended after the report.
        EXPECT_EQ(fake::outputCalls(),
                  (std::vector<std::string>{seventy + "second an", "\r\nd more", "\r\n"}));
        EXPECT_EQ(fake::written(StandardStream::error), c.report);
    }
}

TEST(FloatingPointFlagCheck, NoFlagsNoReport) {
    const Outcome checked = run({atEnd, {false, false, false}, MathErrorKind::invalid, false});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(fake::written(StandardStream::error), "");
    EXPECT_EQ(fake::written(StandardStream::output),
              seventy + "second an\r\nd more\r\nab  1 T  2\r\nlast\r\n");
}

} // namespace
