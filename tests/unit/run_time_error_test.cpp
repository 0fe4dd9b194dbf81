// Report bytes of run-time errors and the process frame around them.
#include "console/console.h"
#include "fake_platform.h"
#include "run_time_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using console::StatementKind;
using console::platform::MathErrorKind;
using fake::StandardStream;
using fake::WriteOutcome;

struct ReportCase {
    const char* name;
    void (*raise)();
    std::vector<std::string> pieces; // each in a write call of its own, in order
};

const ReportCase reportCases[] = {
    {"read fault",
     [] { console::raiseRunTimeError(6501, StatementKind::read); },
     {"\r\n", "run-time error ", "F6501", ": READ(", "CON", ")\r\n- ", "end of file encountered",
      "\r\n"}},
    {"write fault",
     [] { console::raiseRunTimeError(6422, StatementKind::write); },
     {"\r\n", "run-time error ", "F6422", ": WRITE(", "CON", ")\r\n- ", "no space left on device",
      "\r\n"}},
    {"fault outside a statement",
     [] { console::raiseRunTimeError(6700, StatementKind::none); },
     {"\r\n", "run-time error ", "F6700", "\r\n- ", "no storage for the parsed format text",
      "\r\n"}},
    {"number without a description",
     [] { console::raiseRunTimeError(42, StatementKind::write); },
     {"\r\n", "run-time error ", "F0042", ": WRITE(", "CON", ")\r\n", "\r\n"}},
    {"invalid operation",
     [] { console::raiseMathError(MathErrorKind::invalid); },
     {"\r\n", "run-time error ", "M6101", ": MATH\r\n- ", "floating-point error: invalid", "\r\n"}},
    {"division by zero",
     [] { console::raiseMathError(MathErrorKind::divideByZero); },
     {"\r\n", "run-time error ", "M6103", ": MATH\r\n- ", "floating-point error: divide by zero",
      "\r\n"}},
    {"overflow",
     [] { console::raiseMathError(MathErrorKind::overflow); },
     {"\r\n", "run-time error ", "M6104", ": MATH\r\n- ", "floating-point error: overflow",
      "\r\n"}},
    {"stack underflow",
     [] { console::raiseMathError(MathErrorKind::stackUnderflow); },
     {"\r\n", "run-time error ", "M6111", ": MATH\r\n- ", "floating-point error: stack underflow",
      "\r\n"}},
};

std::vector<fake::WriteCall> onStandardError(const std::vector<std::string>& pieces) {
    std::vector<fake::WriteCall> calls;
    for (const std::string& piece : pieces) {
        calls.push_back({StandardStream::error, piece});
    }
    return calls;
}

TEST(RunTimeError, ReportIsWrittenPieceByPiece) {
    for (const ReportCase& c : reportCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fake::runProgram({}, c.raise), 1);
        // Nothing was open on standard output, so the report is all that was written.
        EXPECT_EQ(fake::writeCalls(), onStandardError(c.pieces));
    }
}

TEST(RunTimeError, FailedPieceIsLostAloneAndTheNextIsStillWritten) {
    for (const ReportCase& c : reportCases) {
        for (int failing = 0; failing < static_cast<int>(c.pieces.size()); ++failing) {
            for (const WriteOutcome outcome :
                 {WriteOutcome::otherFailure, WriteOutcome::diskFull, WriteOutcome::accessDenied}) {
                SCOPED_TRACE(std::string(c.name) + ", piece " + std::to_string(failing));
                const fake::Script script{{}, {}, {}, {{failing, outcome}}};
                EXPECT_EQ(fake::runProgram(script, c.raise), 1);
                EXPECT_EQ(fake::writeCalls(), onStandardError(c.pieces));
            }
        }
    }
}

TEST(RunTimeError, LostReportStillEndsWithStatusOne) {
    fake::Script script;
    for (int call = 0; call < 8; ++call) {
        script.writeFailures.push_back({call, WriteOutcome::otherFailure});
    }
    EXPECT_EQ(fake::runProgram(script, [] { console::raiseMathError(MathErrorKind::invalid); }), 1);
}

TEST(RunTimeError, ReportComesBeforeTheLineAdvanceOwedToOutput) {
    const int status = fake::runProgram({}, [] {
        const char text[] = "x";
        console::startWrite(console::WriteForm::freeForm);
        console::putFreeFormText(text, 1);
        console::endRecord();
        console::raiseRunTimeError(6501, StatementKind::read);
    });
    EXPECT_EQ(status, 1);
    std::vector<fake::WriteCall> expected{{StandardStream::output, "x"}};
    for (const fake::WriteCall& piece : onStandardError(reportCases[0].pieces)) {
        expected.push_back(piece);
    }
    expected.push_back({StandardStream::output, "\r\n"});
    EXPECT_EQ(fake::writeCalls(), expected);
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

TEST(ProcessFrame, StartUpMakesFailedWritesReturn) {
    EXPECT_EQ(fake::runProgram({}, [] {}), 0);
    EXPECT_TRUE(fake::writeSignalsIgnored());
}

} // namespace
