// Report bytes of run-time errors and the process frame around them.
#include "console/console.h"
#include "fake_platform.h"
#include "report_bytes.h"
#include "run_time_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using console::Fault;
using console::StatementKind;
using console::platform::MathErrorKind;
using fake::StandardStream;
using fake::WriteOutcome;

// One row per report. The rows feed two tests, which compare the exact sequence of write calls, so
// how the text is split into pieces matters as much as the text itself.
struct ReportCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*raise)();
    std::vector<std::string> pieces; // each in a write call of its own, in order
};

// The first row is also used by index in the test of the owed line advance, so it must stay the
// end-of-file read fault. Reports for a read or write have eight pieces, because "CON" is a piece
// of its own; the others have six.
const ReportCase reportCases[] = {
    {"read fault",
     [] { console::raiseRunTimeError(Fault::endOfFile); },
     {"\r\n", "run-time error ", "F6501", ": READ(", "CON", ")\r\n- ", "end of file encountered",
      "\r\n"}},
    {"write fault",
     [] { console::raiseRunTimeError(Fault::diskFull); },
     {"\r\n", "run-time error ", "F6422", ": WRITE(", "CON", ")\r\n- ", "no space left on device",
      "\r\n"}},
    {"fault outside a statement",
     [] { console::raiseRunTimeError(Fault::noStorageForFormat); },
     {"\r\n", "run-time error ", "F6700", "\r\n- ", "no storage for the parsed format text",
      "\r\n"}},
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

// Turns expected pieces into the call log they should leave, in the same order and all on standard
// error. An empty list gives an empty log.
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
        // The loop compares each log with a single report, so it relies on every run starting with
        // an empty log.
        EXPECT_EQ(fake::runProgram({}, c.raise), 1);
        // Nothing was open on standard output, so the report is all that was written.
        EXPECT_EQ(fake::writeCalls(), onStandardError(c.pieces));
    }
}

// Fails each piece in turn with each of three outcomes. A six-piece report is therefore run 18
// times and an eight-piece one 24 times.
TEST(RunTimeError, FailedPieceIsLostAloneAndTheNextIsStillWritten) {
    for (const ReportCase& c : reportCases) {
        for (int failing = 0; failing < static_cast<int>(c.pieces.size()); ++failing) {
            for (const WriteOutcome outcome :
                 {WriteOutcome::otherFailure, WriteOutcome::diskFull, WriteOutcome::accessDenied}) {
                SCOPED_TRACE(std::string(c.name) + ", piece " + std::to_string(failing));
                // The fourth list holds the write failures, each pairing a call index counted from
                // zero with its outcome. With failing at 2, "F6501" is the piece that is lost.
                const fake::Script script{{}, {}, {}, {{failing, outcome}}};
                EXPECT_EQ(fake::runProgram(script, c.raise), 1);
                // The expected log is the full report, so the fake records failed attempts too.
                // Equality shows that the failed piece was tried once, without a retry, and that
                // the later ones still followed.
                EXPECT_EQ(fake::writeCalls(), onStandardError(c.pieces));
            }
        }
    }
}

TEST(RunTimeError, LostReportStillEndsWithStatusOne) {
    fake::Script script;
    // Eight is the piece count of the longest report in the table, so these failures more than
    // cover the six pieces of a math error.
    for (int call = 0; call < 8; ++call) {
        script.writeFailures.push_back({call, WriteOutcome::otherFailure});
    }
    EXPECT_EQ(fake::runProgram(script, [] { console::raiseMathError(MathErrorKind::invalid); }), 1);
}

// Ending the record does not write its line advance at once; it stays owed until the program ends.
// The expected log has ten calls: "x", the eight report pieces, then CR LF on standard output.
TEST(RunTimeError, ReportComesBeforeTheLineAdvanceOwedToOutput) {
    const int status = fake::runProgram({}, [] {
        const char text[] = "x";
        console::startWrite(console::WriteForm::freeForm);
        // The length of 1 leaves out the terminating null of the array.
        console::putFreeFormText(text, 1);
        console::endRecord();
        console::raiseRunTimeError(Fault::endOfFile);
    });
    EXPECT_EQ(status, 1);
    std::vector<fake::WriteCall> expected{{StandardStream::output, "x"}};
    // Must be the report of the same fault that the lambda raises.
    for (const fake::WriteCall& piece : onStandardError(reportCases[0].pieces)) {
        expected.push_back(piece);
    }
    expected.push_back({StandardStream::output, "\r\n"});
    EXPECT_EQ(fake::writeCalls(), expected);
}

// Each fault with the number and statement kind its report must show.
struct FaultCase {
    Fault fault;
    // The digits alone: the report shows 6501 as "F6501".
    int number;
    // The value none marks a fault raised outside any statement, whose report names neither READ
    // nor WRITE, as with 6700.
    StatementKind statement;
};

const FaultCase faultCases[] = {
    {Fault::repeatCountTooLarge, 6100, StatementKind::read},
    {Fault::repeatCountNotInteger, 6101, StatementKind::read},
    {Fault::realBeyondDouble, 6102, StatementKind::read},
    {Fault::realNotNumber, 6103, StatementKind::read},
    {Fault::realBeyondSingle, 6104, StatementKind::read},
    {Fault::valueTextTooLong, 6105, StatementKind::read},
    {Fault::characterMismatch, 6205, StatementKind::write},
    {Fault::integerMismatch, 6207, StatementKind::write},
    {Fault::logicalMismatch, 6208, StatementKind::write},
    {Fault::radixSignMisplaced, 6302, StatementKind::read},
    {Fault::radixOutOfRange, 6303, StatementKind::read},
    {Fault::consoleLineTooLong, 6407, StatementKind::read},
    {Fault::accessDenied, 6421, StatementKind::write},
    {Fault::diskFull, 6422, StatementKind::write},
    {Fault::readFailed, 6500, StatementKind::read},
    {Fault::endOfFile, 6501, StatementKind::read},
    {Fault::repeatCountNotPositive, 6502, StatementKind::read},
    {Fault::secondRepeatCount, 6503, StatementKind::read},
    {Fault::quotedValueForReal, 6504, StatementKind::read},
    {Fault::noStorageForFormat, 6700, StatementKind::none},
    {Fault::tooManyWriteValues, 6701, StatementKind::write},
    {Fault::widthMissing, 6980, StatementKind::write},
    {Fault::noOpeningParenthesis, 6981, StatementKind::write},
    {Fault::countBeforeNonRepeatable, 6983, StatementKind::write},
    {Fault::formatTextUnterminated, 6988, StatementKind::write},
    {Fault::unexpectedFormatCharacter, 6989, StatementKind::write},
    {Fault::minimumDigitsExceedWidth, 6990, StatementKind::write},
    {Fault::numberTooLarge, 6991, StatementKind::write},
};

TEST(RunTimeError, EveryFaultReportsItsNumberStatementAndDescription) {
    // Stops the test at once when a fault is added without a row here, or a row without a fault.
    ASSERT_EQ(std::size(faultCases), static_cast<std::size_t>(console::faultCount));
    for (const FaultCase& c : faultCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(fake::runProgram({}, [&] { console::raiseRunTimeError(c.fault); }), 1);
        // Compares the joined text of the stream, not the separate calls; the split into pieces is
        // covered by the tests above.
        EXPECT_EQ(fake::written(StandardStream::error),
                  reports::faultReport(c.number, c.statement));
        // Guards the comparison above, which would also hold if the expected and the reported
        // description were both empty.
        EXPECT_NE(reports::description(c.number), "");
    }
}

// An empty program shows what the frame does by itself: it enables the traps, writes nothing to
// either stream and returns 0, where a run-time error returns 1.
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
