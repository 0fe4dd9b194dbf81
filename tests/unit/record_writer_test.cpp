// The record writer over the fake platform: line advances, long records, free-form
// placement, the shared console line and write failures.
#include "console_line.h"
#include "fake_platform.h"
#include "record_writer.h"
#include "report_bytes.h"
#include "run_time_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::recordWriter;
using console::WriteForm;
using fake::Script;
using fake::StandardStream;
using fake::WriteOutcome;

// The first byte of the record is its control character: it picks the line advance and is not
// itself printed, so " a" puts out just "a". An empty record has no such byte and advances like a
// blank one.
void formattedRecord(const std::string& record) {
    recordWriter.startWrite(WriteForm::formatted);
    recordWriter.putText(record.data(), static_cast<std::int32_t>(record.size()));
    recordWriter.endRecord();
}

// Each value goes over in its own call, so the values of one statement share the columns of its
// lines with no separator between them. With an empty list, startWrite is followed directly by
// endRecord, which makes an empty record.
void freeFormStatement(const std::vector<std::string>& values) {
    recordWriter.startWrite(WriteForm::freeForm);
    for (const std::string& value : values) {
        recordWriter.putFreeFormText(value.data(), static_cast<std::int32_t>(value.size()));
    }
    recordWriter.endRecord();
}

struct ControlCharacterCase {
    char control;
    std::string advanceAtStart;  // the first output of the program
    std::string advanceOpenLine; // after a record left its line open
};

// Each control character is tried in two runs, first as the very first output and then after " a"
// has left its line open. A blank needs no advance in the first state and "\r\n" in the second,
// and '0' puts out one "\r\n" more than a blank in both. 'A' and '9' stand for unlisted
// characters, which act like a blank.
TEST(RecordWriter, ControlCharacterPicksTheLineAdvanceInBothLineStates) {
    const ControlCharacterCase cases[] = {
        {' ', "", "\r\n"}, {'0', "\r\n", "\r\n\r\n"}, {'1', "\r\n\f\r \r", "\r\n\f\r \r"},
        {'+', "\r", "\r"}, {'A', "", "\r\n"},         {'9', "", "\r\n"},
    };
    for (const ControlCharacterCase& c : cases) {
        SCOPED_TRACE(std::string("control character ") + c.control);
        const std::string record = std::string(1, c.control) + "xy";
        EXPECT_EQ(fake::runProgram({}, [&] { formattedRecord(record); }), 0);
        // The advance and the text are expected in a single write call. The separate "\r\n" after
        // them is the final line advance, which closes the line the last record left open.
        EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{c.advanceAtStart + "xy", "\r\n"}));

        // A second run of the program must start from a fresh line state. If the open line of the
        // run above carried over, "a" would come out with a line advance before it.
        EXPECT_EQ(fake::runProgram({},
                                   [&] {
                                       formattedRecord(" a");
                                       formattedRecord(record);
                                   }),
                  0);
        EXPECT_EQ(fake::outputCalls(),
                  (std::vector<std::string>{"a", c.advanceOpenLine + "xy", "\r\n"}));
    }
}

// The first part carries the line advance and 131 characters, the second the remaining 68 of the
// 199. The second part has no advance of its own, so both land on one line.
TEST(RecordWriter, LongRecordIsOneLineHandedOverInParts) {
    const std::string text(199, 'x');
    fake::runProgram({}, [&] {
        formattedRecord(" a");
        formattedRecord(" " + text);
    });
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"a", "\r\n" + text.substr(0, 131),
                                                             text.substr(131), "\r\n"}));
}

// The boundary case: with its control character the record is 132 bytes, which still fit one
// write. The failure test below uses one byte more and gets two.
TEST(RecordWriter, RecordOfExactlyTheBufferIsOneWrite) {
    const std::string text(131, 'x');
    fake::runProgram({}, [&] { formattedRecord(" " + text); });
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{text, "\r\n"}));
}

// The three blanks after "x" are dropped because the record ends before any text follows them.
TEST(RecordWriter, PendingBlanksReachTheRecordOnlyWhenTextFollows) {
    fake::runProgram({}, [] {
        recordWriter.startWrite(WriteForm::formatted);
        recordWriter.putText(" x", 2);
        recordWriter.addPendingBlanks(3);
        recordWriter.endRecord();
        recordWriter.startWrite(WriteForm::formatted);
        recordWriter.addPendingBlanks(2);
        // Text of length zero still counts as text and brings out the two pending blanks. The
        // first of them becomes the control character, hence "\r\n", and the second is printed,
        // which gives "\r\n ".
        recordWriter.putText("", 0);
        recordWriter.endRecord();
    });
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"x", "\r\n ", "\r\n"}));
}

struct FreeFormCase {
    const char* name;
    std::vector<std::vector<std::string>> statements; // the values of each
    std::vector<std::string> calls;
};

// The digits repeat with a period of ten, so a character lost or doubled at a line split shows up
// in the comparison, which a run of one repeated letter could hide.
std::string digitsOf(std::size_t count) {
    std::string digits;
    for (std::size_t index = 0; index < count; ++index) {
        digits += static_cast<char>('0' + index % 10);
    }
    return digits;
}

// A value that does not fit is split at the last column and goes on in a new record: after 16
// characters 63 columns are left, so a value of 70 gives 63 and then 7. Filling the 79th column
// already starts the next line, which is why 79 characters are followed by an empty record while
// 78 are not.
TEST(RecordWriter, FreeFormValuesShareSeventyNineColumns) {
    const std::string a78(78, 'a'), a79(79, 'a'), a16(16, 'a'), b70(70, 'b');
    const std::string d100 = digitsOf(100), d133 = digitsOf(133), a70(70, 'a');
    const FreeFormCase cases[] = {
        {"78 characters fill one line", {{a78}}, {a78, "\r\n"}},
        {"79 characters leave an empty line", {{a79}}, {a79, "\r\n", "\r\n"}},
        {"100 characters make 79 and the 21 after them",
         {{d100}},
         {d100.substr(0, 79), "\r\n" + d100.substr(79), "\r\n"}},
        {"16 then 70 make 79 and 7",
         {{a16, b70}},
         {a16 + b70.substr(0, 63), "\r\n" + b70.substr(63), "\r\n"}},
        // The line after a split has all 79 columns again.
        {"16 then 133 make 79 and 70",
         {{a16, d133}},
         {a16 + d133.substr(0, 63), "\r\n" + d133.substr(63), "\r\n"}},
        {"each statement starts with 79 columns", {{a70}, {b70}}, {a70, "\r\n" + b70, "\r\n"}},
        {"an empty value is an empty record", {{""}}, {"\r\n"}},
        {"no value is an empty record", {{}}, {"\r\n"}},
        {"trailing blanks are kept", {{"ab  ", "c"}}, {"ab  c", "\r\n"}},
    };
    for (const FreeFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::runProgram({}, [&] {
            for (const std::vector<std::string>& values : c.statements) {
                freeFormStatement(values);
            }
        });
        EXPECT_EQ(fake::outputCalls(), c.calls);
    }
}

// After an open line the empty statement puts out its own "\r\n", and the final line advance adds
// another. As the first output of a program, in the table above, an empty statement leaves a
// single "\r\n" in all.
TEST(RecordWriter, EmptyFreeFormStatementAfterAnOpenLineEndsIt) {
    fake::runProgram({}, [] {
        freeFormStatement({"uneti broj poena"});
        freeFormStatement({});
    });
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"uneti broj poena", "\r\n", "\r\n"}));
}

struct ReadCase {
    const char* name;
    bool inputConsole;
    bool outputConsole;
    bool lineFinished; // else the read fails before it finishes a line
    std::vector<std::string> calls;
};

// The console is shared only when input and output are both consoles. Then beginRead itself puts
// out "\r\n", and once the input line has ended the next record needs no advance, so "answer"
// comes bare. In the other cases the read leaves the output line alone and the next record brings
// its usual "\r\n".
TEST(RecordWriter, ReadOnASharedConsoleClosesThePromptLine) {
    const ReadCase cases[] = {
        {"shared, line finished", true, true, true, {"prompt", "\r\n", "answer", "\r\n"}},
        {"shared, no line finished", true, true, false, {"prompt", "\r\n", "\r\n"}},
        {"input redirected", false, true, true, {"prompt", "\r\nanswer", "\r\n"}},
        {"output redirected", true, false, true, {"prompt", "\r\nanswer", "\r\n"}},
        {"output redirected, no line finished", true, false, false, {"prompt", "\r\n"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = fake::runProgram({c.inputConsole, c.outputConsole, {}, {}}, [&] {
            freeFormStatement({"prompt"});
            recordWriter.beginRead();
            // The error ends the program here, so neither the end of the input line nor "answer"
            // is reached, and the status is 1. In the shared case the second "\r\n" is then the
            // final line advance.
            if (!c.lineFinished) {
                console::raiseRunTimeError(console::Fault::endOfFile);
            }
            console::consoleLine.inputLineEnded();
            freeFormStatement({"answer"});
        });
        EXPECT_EQ(status, c.lineFinished ? 0 : 1);
        EXPECT_EQ(fake::outputCalls(), c.calls);
    }
}

struct FailureCase {
    const char* name;
    // Counts from 0 over both streams in order of the calls; -1 means that no call fails.
    int failingCall; // index among all write calls
    WriteOutcome outcome;
    std::string output; // what reached standard output (failed calls excluded)
    std::string error;
    int status;
};

// A full disk or denied access on a write that carries record text stops the program with a report
// and status 1. Other failures, and those of a bare line advance, lose only the bytes of that call
// and the status stays 0. With call 1 failing otherwise, the line advance and 131 b are lost but
// the later part still goes out, which gives "ab".
TEST(RecordWriter, WriteFailuresEndTheProgramOrAreIgnoredByKind) {
    const std::string diskFull = reports::faultReport(6422, console::StatementKind::write);
    const std::string denied = reports::faultReport(6421, console::StatementKind::write);
    // Three records: " a"; a blank and 132 b, written in two parts, the later one a single
    // byte; an empty one. Then the final line advance: calls 0 to 4.
    const std::string b131(131, 'b');
    const std::string all = "a\r\n" + b131 + "b\r\n\r\n";
    const FailureCase cases[] = {
        {"no failure", -1, WriteOutcome::written, all, "", 0},
        {"disk full on the first record", 0, WriteOutcome::diskFull, "", diskFull, 1},
        {"disk full on the second record", 1, WriteOutcome::diskFull, "a\r\n", diskFull, 1},
        {"access denied on the second record", 1, WriteOutcome::accessDenied, "a\r\n", denied, 1},
        {"other failure is ignored", 1, WriteOutcome::otherFailure, "ab\r\n\r\n", "", 0},
        {"disk full on the later part", 2, WriteOutcome::diskFull, "a\r\n" + b131 + "\r\n",
         diskFull, 1},
        {"access denied on the later part", 2, WriteOutcome::accessDenied, "a\r\n" + b131 + "\r\n",
         denied, 1},
        {"failed empty record (a line advance) is ignored", 3, WriteOutcome::diskFull,
         "a\r\n" + b131 + "b\r\n", "", 0},
        {"failed final line advance is ignored", 4, WriteOutcome::diskFull,
         "a\r\n" + b131 + "b\r\n", "", 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        if (c.failingCall >= 0) {
            script.writeFailures = {{c.failingCall, c.outcome}};
        }
        const int status = fake::runProgram(script, [&] {
            formattedRecord(" a");
            formattedRecord(" " + b131 + "b");
            formattedRecord("");
        });
        std::string output;
        const std::vector<fake::WriteCall>& calls = fake::writeCalls();
        // The fake records failed calls too, and report pieces stand in the same list. Both are
        // skipped here to leave just what reached standard output.
        for (std::size_t index = 0; index < calls.size(); ++index) {
            if (calls[index].stream == StandardStream::output &&
                static_cast<int>(index) != c.failingCall) {
                output += calls[index].bytes;
            }
        }
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(fake::written(StandardStream::error), c.error);
        EXPECT_EQ(status, c.status);
    }
}

struct NothingWrittenCase {
    const char* name;
    bool outputConsole;
    std::string record; // the second of three records
    // Counts the line advance too: in "\r\n\x1Ax" a value of 2 makes the Ctrl+Z the byte that did
    // not move, and in "\r\nx\x1A" it takes 3.
    std::size_t moved;  // bytes of its write call written before one moved nothing
    std::vector<std::string> calls;
    std::string error;
};

// An ignored write is not tried again, so its remaining bytes are dropped and the next record
// follows as usual. In the literals the hex escape ends before the x, which is no hex digit; a
// letter from a to f there would be taken into the escape.
TEST(RecordWriter, WriteMovingNothingIsAFullDiskButForCtrlZOnACharacterDevice) {
    const std::string diskFull = reports::faultReport(6422, console::StatementKind::write);
    const NothingWrittenCase cases[] = {
        {"Ctrl+Z on a character device is ignored",
         true,
         " \x1Ax",
         2,
         {"a", "\r\n\x1Ax", "\r\nc", "\r\n"},
         ""},
        {"Ctrl+Z on a file is a full disk",
         false,
         " \x1Ax",
         2,
         {"a", "\r\n\x1Ax", "\r\n"},
         diskFull},
        {"another byte on a character device is a full disk",
         true,
         " x\x1A",
         2,
         {"a", "\r\nx\x1A", "\r\n"},
         diskFull},
        {"the byte that moved nothing counts, not the first of the write",
         true,
         " x\x1A",
         3,
         {"a", "\r\nx\x1A", "\r\nc", "\r\n"},
         ""},
        {"a line advance alone is ignored", false, "", 0, {"a", "\r\n", "\r\nc", "\r\n"}, ""},
    };
    for (const NothingWrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.outputIsCharacterDevice = c.outputConsole;
        script.writeFailures = {{1, WriteOutcome::nothingWritten, c.moved}};
        const int status = fake::runProgram(script, [&] {
            formattedRecord(" a");
            formattedRecord(c.record);
            formattedRecord(" c");
        });
        // These calls include the failed one with all the bytes it was handed, not only those that
        // moved.
        EXPECT_EQ(fake::outputCalls(), c.calls);
        EXPECT_EQ(fake::written(StandardStream::error), c.error);
        EXPECT_EQ(status, c.error.empty() ? 0 : 1);
    }
}

TEST(RecordWriter, ReportPrecedesTheFinalLineAdvance) {
    // The script is filled by position, with the write failures as its fourth member, so a change
    // in the order of its members would alter this test.
    fake::runProgram({{}, {}, {}, {{1, WriteOutcome::diskFull}}}, [] {
        formattedRecord(" a");
        formattedRecord(" b");
    });
    // The failed record, the pieces of the report, then the line advance.
    const std::vector<fake::WriteCall>& calls = fake::writeCalls();
    // More than three calls means at least one report piece between the failed record and the line
    // advance. Without this check the loop below could pass without comparing anything.
    ASSERT_GT(calls.size(), 3u);
    for (std::size_t index = 2; index + 1 < calls.size(); ++index) {
        EXPECT_EQ(calls[index].stream, StandardStream::error) << index;
    }
    EXPECT_EQ(calls.back(), (fake::WriteCall{StandardStream::output, "\r\n"}));
}

} // namespace
