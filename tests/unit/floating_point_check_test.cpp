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

// Where the program's arithmetic raises the exception.
enum class Point { betweenStatements, betweenItems, beforeRead, betweenFormattedItems, atEnd };

struct Arithmetic {
    Point point;
    RaisedExceptions raised;
    MathErrorKind trapped; // the trap's kind where the processor traps
    bool traps;            // the processor traps (or the layer takes the flags)
};

void raise(const Arithmetic& arithmetic, Point point) {
    if (arithmetic.point != point) {
        return;
    }
    if (arithmetic.traps) {
        console::raiseMathError(arithmetic.trapped);
    }
    fake::raiseExceptionFlags(arithmetic.raised);
}

void freeFormText(const char* text) {
    console::putFreeFormText(text, static_cast<std::int32_t>(std::char_traits<char>::length(text)));
}

const std::string seventy(70, 'x');

// A program with a statement of each kind, the exception raised at one point of it. The
// second free-form item overflows the line, so placing it writes the first line at once.
void program(const Arithmetic& arithmetic) {
    console::startWrite(console::WriteForm::freeForm);
    freeFormText(seventy.c_str());
    raise(arithmetic, Point::betweenItems);
    freeFormText("second and more");
    console::endRecord();
    raise(arithmetic, Point::betweenStatements);
    console::beginFormattedWrite("(1X,I3,I3)", -1);
    console::writeIntegerItem(1);
    raise(arithmetic, Point::betweenFormattedItems);
    console::writeIntegerItem(2);
    console::endFormattedWrite();
    raise(arithmetic, Point::beforeRead);
    float item = 0.0f;
    console::beginFreeFormRead();
    console::readRealItem(item);
    console::endFreeFormRead();
    console::startWrite(console::WriteForm::freeForm);
    freeFormText("last");
    console::endRecord();
    raise(arithmetic, Point::atEnd);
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

TEST(FloatingPointFlagCheck, SameWriteCallsAsATrapAtEachPoint) {
    const Point points[] = {Point::betweenStatements, Point::betweenItems, Point::beforeRead,
                            Point::betweenFormattedItems, Point::atEnd};
    const RaisedExceptions divideByZero{false, true, false};
    for (const Point point : points) {
        SCOPED_TRACE(static_cast<int>(point));
        const Outcome trapped = run({point, divideByZero, MathErrorKind::divideByZero, true});
        const Outcome checked = run({point, divideByZero, MathErrorKind::divideByZero, false});
        EXPECT_EQ(checked.status, 1);
        EXPECT_EQ(checked.status, trapped.status);
        EXPECT_EQ(checked.calls, trapped.calls);
        EXPECT_EQ(checked.reads, trapped.reads);
        EXPECT_EQ(fake::written(StandardStream::error), mathReport("6103", "divide by zero"));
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
        const Outcome checked =
            run({Point::betweenStatements, c.raised, MathErrorKind::invalid, false});
        EXPECT_EQ(checked.status, 1);
        // The first statement only; its line is ended after the report.
        EXPECT_EQ(fake::outputCalls(),
                  (std::vector<std::string>{seventy + "second an", "\r\nd more", "\r\n"}));
        EXPECT_EQ(fake::written(StandardStream::error), c.report);
    }
}

TEST(FloatingPointFlagCheck, NoFlagsNoReport) {
    const Outcome checked =
        run({Point::atEnd, {false, false, false}, MathErrorKind::invalid, false});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(fake::written(StandardStream::error), "");
    EXPECT_EQ(fake::written(StandardStream::output),
              seventy + "second an\r\nd more\r\n  1  2\r\nlast\r\n");
}

} // namespace
