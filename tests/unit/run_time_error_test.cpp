// Report bytes of run-time errors and the process frame around them.
#include "fake_platform.h"
#include "run_time_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using console::StatementKind;
using console::platform::MathErrorKind;
using fake::StandardStream;

struct ReportCase {
    const char* name;
    void (*raise)();
    std::string report;
};

TEST(RunTimeError, ReportBytesForEachForm) {
    const ReportCase cases[] = {
        {"read fault", [] { console::raiseRunTimeError(6501, StatementKind::read); },
         "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
        {"write fault", [] { console::raiseRunTimeError(6422, StatementKind::write); },
         "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n"},
        {"fault outside a statement", [] { console::raiseRunTimeError(6700, StatementKind::none); },
         "\r\nrun-time error F6700\r\n- no storage for the parsed format text\r\n"},
        {"number without a description",
         [] { console::raiseRunTimeError(42, StatementKind::write); },
         "\r\nrun-time error F0042: WRITE(CON)\r\n\r\n"},
        {"invalid operation", [] { console::raiseMathError(MathErrorKind::invalid); },
         "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"},
        {"division by zero", [] { console::raiseMathError(MathErrorKind::divideByZero); },
         "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
        {"overflow", [] { console::raiseMathError(MathErrorKind::overflow); },
         "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"},
        {"stack underflow", [] { console::raiseMathError(MathErrorKind::stackUnderflow); },
         "\r\nrun-time error M6111: MATH\r\n- floating-point error: stack underflow\r\n"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fake::runProgram({}, c.raise), 1);
        // One write: the report reaches standard error whole; nothing was open on output.
        ASSERT_EQ(fake::writeCalls().size(), 1u);
        EXPECT_EQ(fake::writeCalls()[0], (fake::WriteCall{StandardStream::error, c.report}));
    }
}

TEST(RunTimeError, LostReportStillEndsWithStatusOne) {
    const fake::Script script{{}, {}, {}, {{0, fake::WriteOutcome::otherFailure}}};
    EXPECT_EQ(fake::runProgram(script, [] { console::raiseMathError(MathErrorKind::invalid); }), 1);
}

TEST(RunTimeError, TableHoldsEachNumberOnceWithADescription) {
    std::set<int> numbers;
    for (int index = 0; index < console::runTimeErrorTextCount; ++index) {
        const console::RunTimeErrorText& entry = console::runTimeErrorTexts[index];
        EXPECT_TRUE(numbers.insert(entry.number).second) << entry.number;
        EXPECT_NE(std::string(entry.description), "") << entry.number;
        EXPECT_EQ(std::string(console::describeRunTimeError(entry.number)), entry.description);
    }
}

TEST(ProcessFrame, StartUpEnablesTrapsAndNormalEndIsStatusZero) {
    EXPECT_EQ(fake::runProgram({}, [] {}), 0);
    EXPECT_TRUE(fake::trapsEnabled());
    EXPECT_TRUE(fake::writeCalls().empty());
}

} // namespace
