// The free-form reader over the fake platform: input blocks in, stored values (bit for bit) or
// the run-time error out, with the block reads made and the effect of finished input lines on
// the shared console's line state.
#include "fake_platform.h"
#include "redirected_input.h"
#include "report_bytes.h"
#include "run_time_error.h"

#include "console/console.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using fake::StandardStream;

// Every item holds this before the read; a null value leaves it there.
constexpr float untouched = -7.0f;

enum class Input {
    redirected,              // standard input a file or a pipe
    console,                 // standard input and output both the console: one shared line
    consoleOutputRedirected, // standard input the console, standard output a file
};

fake::Script scriptFor(Input input, const std::vector<std::string>& blocks) {
    fake::Script script;
    script.inputIsCharacterDevice = input != Input::redirected;
    script.outputIsCharacterDevice = input == Input::console;
    for (const std::string& block : blocks) {
        script.reads.push_back({block});
    }
    return script;
}

void writeRecord(const char* text) {
    console::startWrite(console::WriteForm::freeForm);
    console::putFreeFormText(text, 1);
    console::endRecord();
}

void readStatement(std::vector<float>& items) {
    console::beginFreeFormRead();
    for (float& item : items) {
        console::readRealItem(item);
    }
    console::endFreeFormRead();
}

struct Run {
    int status;
    std::vector<float> items;
};

// A prompt record, one read statement, then one more record: on the shared console the last
// record starts on a fresh line only if the read finished an input line.
Run runStatement(Input input, const std::vector<std::string>& blocks, std::size_t itemCount) {
    Run run{0, std::vector<float>(itemCount, untouched)};
    run.status = fake::runProgram(scriptFor(input, blocks), [&] {
        writeRecord("p");
        readStatement(run.items);
        writeRecord("q");
    });
    return run;
}

std::string report(int number) {
    return reports::faultReport(number, console::StatementKind::read);
}

std::vector<std::uint32_t> bits(const std::vector<float>& values) {
    std::vector<std::uint32_t> result;
    for (float value : values) {
        result.push_back(std::bit_cast<std::uint32_t>(value));
    }
    return result;
}

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

// text in blocks of 132 bytes, as a file delivers it.
std::vector<std::string> blocksOf(const std::string& text) {
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at < text.size(); at += 132) {
        blocks.push_back(text.substr(at, 132));
    }
    return blocks;
}

// The bytes of blocks again, one a read, as a slow pipe may hand them over.
std::vector<std::string> oneBytePerRead(const std::vector<std::string>& blocks) {
    std::vector<std::string> bytes;
    for (const std::string& block : blocks) {
        for (char byte : block) {
            bytes.emplace_back(1, byte);
        }
    }
    return bytes;
}

// Redirected input gives the same outcome however the reads split it: the run is made once
// more with one byte a read, and its items and both streams must match the first run's.
void expectSameUnderOneByteReads(Input input, const std::vector<std::string>& blocks,
                                 const Run& first) {
    if (input != Input::redirected) {
        return;
    }
    const std::string output = fake::written(StandardStream::output);
    const std::string error = fake::written(StandardStream::error);
    const Run again = runStatement(input, oneBytePerRead(blocks), first.items.size());
    EXPECT_EQ(again.status, first.status) << "one byte a read";
    EXPECT_EQ(bits(again.items), bits(first.items)) << "one byte a read";
    EXPECT_EQ(fake::written(StandardStream::output), output) << "one byte a read";
    EXPECT_EQ(fake::written(StandardStream::error), error) << "one byte a read";
}

struct ValueCase {
    const char* name;
    Input input;
    std::vector<std::string> blocks;
    std::vector<float> values; // the items after the statement; as many as the statement has
    int reads;                 // block reads made, one that met the end of input included
};

void expectValues(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runStatement(c.input, c.blocks, c.values.size());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(fake::written(StandardStream::error), "");
        EXPECT_EQ(bits(run.items), bits(c.values));
        EXPECT_EQ(fake::readCalls(), c.reads);
        // Also on the shared console: the read finished its line, so "q" needs no advance.
        EXPECT_EQ(fake::written(StandardStream::output), "p\r\nq\r\n");
        expectSameUnderOneByteReads(c.input, c.blocks, run);
    }
}

struct FaultCase {
    const char* name;
    Input input;
    std::vector<std::string> blocks;
    int fault;
    int reads;
    // Shared console: an input line was finished before the fault, so the line is closed and
    // the end of the program writes no further line advance.
    bool lineFinished = false;
    std::size_t items = 1;
    // The fault is the end of the last line (a Ctrl+Z line), found after the values on it,
    // which may have been given to items of a statement that never completes.
    bool atLineEnd = false;
};

void expectFaults(const std::vector<FaultCase>& cases) {
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runStatement(c.input, c.blocks, c.items);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(fake::written(StandardStream::error), report(c.fault));
        EXPECT_EQ(fake::readCalls(), c.reads);
        const bool advanceOwed = c.input == Input::console && !c.lineFinished;
        EXPECT_EQ(fake::written(StandardStream::output), advanceOwed ? "p\r\n\r\n" : "p\r\n");
        // The item whose value failed was not stored into.
        if (!c.atLineEnd) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(run.items.back()),
                      std::bit_cast<std::uint32_t>(untouched));
        }
        expectSameUnderOneByteReads(c.input, c.blocks, run);
    }
}

// Every row runs with the blank-run fast path of redirected input on and off: the byte-wise
// rules alone must give the same outcome.
class FreeFormReader : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { console::fastBlankSkip = GetParam(); }
    void TearDown() override { console::fastBlankSkip = true; }
};

INSTANTIATE_TEST_SUITE_P(FastBlankSkip, FreeFormReader, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& run) {
                             return run.param ? "on" : "off";
                         });

constexpr Input file = Input::redirected;
constexpr Input console = Input::console;
constexpr float u = untouched;

TEST_P(FreeFormReader, ValuesAndSeparators) {
    expectValues({
        {"plain value", file, {"85\r\n"}, {85.0f}, 1},
        {"blanks around it", file, {" 90.49 \r\n"}, {90.48999786376953125f}, 1},
        {"TABs around it", file, {"\t85\t\r\n"}, {85.0f}, 1},
        {"a second value is skipped", file, {"85 90\r\n"}, {85.0f}, 1},
        {"after a comma too", file, {"85,90\r\n"}, {85.0f}, 1},
        {"a blank ends a number", file, {"8 5\r\n"}, {8.0f}, 1},
        {"exponent forms", file, {"1e2 1d2 1.5+3 1-2\r\n"}, {100.0f, 100.0f, 1500.0f, 0.01f}, 1},
        {"tiny values keep their sign", file, {"1e-50,-1e-50\r\n"}, {0.0f, -0.0f}, 1},
        {"largest single", file, {"3.40282346e38\r\n"}, {FLT_MAX}, 1},
        {"comma alone is a null value", file, {",\r\n"}, {u}, 1},
        {"slash alone", file, {"/\r\n"}, {u}, 1},
        {"empty and blank lines skipped", file, {"\r\n   \r\n\t\r\n70\r\n"}, {70.0f}, 1},
        {"console: one line a block", console, {"\r\n", " \t \r\n", "70\r\n"}, {70.0f}, 3},
        {"three values", file, {"1,2,3\r\n"}, {1.0f, 2.0f, 3.0f}, 1},
        {"a shorter value after a longer one", file, {"1.5 1\r\n"}, {1.5f, 1.0f}, 1},
        {"two commas make a null value", file, {"1,,3\r\n"}, {1.0f, u, 3.0f}, 1},
        {"a leading comma too", file, {",5\r\n"}, {u, 5.0f}, 1},
        {"comma joins the blanks before it", file, {"5 ,6\r\n"}, {5.0f, 6.0f}, 1},
        {"but only the first comma", file, {"5 , ,6\r\n"}, {5.0f, u, 6.0f}, 1},
        {"comma joins a line end", file, {"5\r\n,6\r\n"}, {5.0f, 6.0f}, 1},
        {"slash ends the statement", file, {"1/ 2\r\n"}, {1.0f, u, u}, 1},
        {"slash after blanks", file, {"1 / 2\r\n"}, {1.0f, u, u}, 1},
        {"values on two lines", file, {"1\r\n2\r\n"}, {1.0f, 2.0f}, 1},
        {"console: values on two lines", console, {"1\r\n", "2\r\n"}, {1.0f, 2.0f}, 2},
        {"console: a line handed over without its end", console, {"85"}, {85.0f}, 1},
        {"console input, output redirected",
         Input::consoleOutputRedirected,
         {"\r\n", "85\r\n"},
         {85.0f},
         2},
    });
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t index = 0; index < times; ++index) {
        text += piece;
    }
    return text;
}

// Long runs of empty and blank lines in redirected input, over many blocks and with line ends
// split between blocks.
TEST_P(FreeFormReader, EmptyLinesOverManyBlocks) {
    const std::string crLfLines = repeated("\r\n", 200);
    const std::string lfLines = repeated("\n", 400);
    const std::string blankLines = repeated("  \t \r\n", 80);
    expectValues({
        {"CR LF lines", file, blocksOf(crLfLines + "70\r\n"), {70.0f}, 4},
        {"LF lines", file, blocksOf(lfLines + "70\n"), {70.0f}, 4},
        {"blank lines", file, blocksOf(blankLines + "  70\r\n"), {70.0f}, 4},
        {"line end split between blocks", file, {blanks(131) + "\r", "\n70\r\n"}, {70.0f}, 2},
        // A CR not followed by LF ends its line: the rest of that line is dropped.
        {"lone CR", file, blocksOf(crLfLines + "\r9\n70\r\n"), {70.0f}, 4},
        {"values between the runs",
         file,
         blocksOf(crLfLines + "1," + lfLines + "2\n"),
         {1.0f, 2.0f},
         7},
    });
}

// Where a run of line ends or blanks meets a block end, an odd length, a lone CR or the first
// byte of a value, no byte may be taken for another: each row once dropped or misread one.
TEST_P(FreeFormReader, RunsEndingAtAnyByte) {
    const std::string lfs128 = repeated("\n", 128);
    expectValues({
        {"odd run of LFs up to a block end", file, blocksOf("\rX\n" + lfs128 + "85\n"), {85.0f}, 2},
        {"lone CR between odd runs",
         file,
         blocksOf(repeated("\n", 131) + "\r" + repeated("\n", 131) + "85\n"),
         {85.0f},
         3},
        {"value is the last byte of a full block",
         file,
         blocksOf("\rX\n" + lfs128 + "8"),
         {8.0f},
         2},
        {"a value after a comma and the run",
         file,
         blocksOf("1 ," + lfs128 + "85\n"),
         {1.0f, 85.0f},
         2},
        {"odd run of CR LF lines",
         file,
         blocksOf("\rA\n" + repeated("\r\n", 64) + "85\n"),
         {85.0f},
         2},
        {"value right after 16 blanks", file, {blanks(16) + "85\n"}, {85.0f}, 1},
        {"lone CR after 7 CR LF lines", file, {repeated("\r\n", 7) + "\r9\n70\n"}, {70.0f}, 1},
        {"lone CR after a long line",
         file,
         blocksOf("\rAAAAAAAA\n" + blanks(121) + "\r9\n70\n"),
         {70.0f},
         2},
        {"LFs after the value's line", file, {"85\n" + repeated("\n", 8)}, {85.0f}, 1},
        // A value in any word of a run that fills the rest of the block.
        {"value in the second word",
         file,
         {repeated("\n", 8) + "85" + repeated("\n", 14)},
         {85.0f},
         1},
        {"value in the last word",
         file,
         {repeated("\n", 16) + "85" + repeated("\n", 6)},
         {85.0f},
         1},
        {"value in the bytes after the whole words",
         file,
         {"1," + repeated("\n", 16) + "85\n\n"},
         {1.0f, 85.0f},
         1},
        {"value right after a word of blanks",
         file,
         {blanks(8) + "85" + blanks(6) + "7\n"},
         {85.0f},
         1},
        // A run whose end the block does not show: the bytes after the block's are not input.
        {"short block of LFs after a full one",
         file,
         {repeated("\n", 132), "\n\n\n", "85\n"},
         {85.0f},
         3},
        {"short run after a value, after a full block of LFs",
         file,
         {repeated("\n", 132), "1,\n\n\n\n", "85\n"},
         {1.0f, 85.0f},
         3},
        {"lone CR alone in a block after CR LF lines",
         file,
         {repeated("\r\n", 66), "\r", "9\n70\n"},
         {70.0f},
         3},
        {"lone CR after whole words of CR LF lines",
         file,
         {repeated("\r\n", 66), repeated("\r\n", 5) + "\r", "9\n70\n"},
         {70.0f},
         3},
        {"blanks up to the end of a full block",
         file,
         {"\t\t\t\t" + blanks(128), "85\r\n"},
         {85.0f},
         2},
        {"next value in the next block", file, {blanks(130) + "1,", "2\r\n"}, {1.0f, 2.0f}, 2},
        // Ctrl+Z as the byte after a quoted value, then a lone CR: no Ctrl+Z line.
        {"Ctrl+Z, then a lone CR", file, {"''\x1a\r9\n85\n"}, {u, 85.0f}, 1},
    });
    expectFaults({
        {"NUL after 16 blanks is a byte of the value",
         file,
         {blanks(16) + std::string(1, '\0') + "85\n"},
         6103,
         1},
        {"blanks around a stray byte", file, {"  !" + blanks(13) + "85\n"}, 6103, 1},
        {"vertical tab among LFs is a byte of the value",
         file,
         {repeated("\n", 8) + "\x0b" + repeated("\n", 15)},
         6103,
         1},
        {"lone CR after an LF drops its line", file, {"\n\r85\n"}, 6501, 2},
    });
}

TEST_P(FreeFormReader, LastLineWithoutALineEnd) {
    expectValues({
        // The read that meets the end of input gives the last line its line end.
        {"short last block", file, {"85"}, {85.0f}, 2},
        {"short last block, blank after the value", file, {"85 "}, {85.0f}, 2},
        {"last line ends in a CR", file, {"85\r"}, {85.0f}, 2},
        // A last block of exactly 132 bytes ends its line the same; the read that meets the
        // end of input supplies the line end.
        {"full last block", file, {blanks(130) + "85"}, {85.0f}, 2},
        {"full last block, line finished at the end", file, {blanks(129) + "85 "}, {85.0f}, 2},
        {"value split over two blocks", file, {blanks(131) + "8", "5\r\n"}, {85.0f}, 2},
        // A short read is no line end: a pipe may hand a line over in pieces.
        {"value split over two short reads", file, {"8", "5\r\n"}, {85.0f}, 2},
        {"line end split over short reads", file, {"85\r", "\n"}, {85.0f}, 2},
        {"pieces of values and separators", file, {"1", " ", "2", "5\n"}, {1.0f, 25.0f}, 4},
    });
    // The end of input still follows that line, and is not read for a second time.
    expectFaults({
        {"then no further value", file, {blanks(130) + "85"}, 6501, 2, false, 2},
        {"then no further value, after a blank", file, {blanks(129) + "85 "}, 6501, 2, false, 2},
    });
}

// count items of value, then last.
std::vector<float> repeatedThen(std::size_t count, float value, float last) {
    std::vector<float> values(count, value);
    values.push_back(last);
    return values;
}

TEST_P(FreeFormReader, RepeatCounts) {
    const std::vector<float> tenOnesThenTwo = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    expectValues({
        {"repeats left over are dropped", file, {"3*70\r\n"}, {70.0f}, 1},
        {"each repetition to an item", file, {"3*70,9\r\n"}, {70.0f, 70.0f, 70.0f, 9.0f}, 1},
        {"blank after the asterisk: null", file, {"3* 70\r\n"}, {u}, 1},
        {"comma after the asterisk: null", file, {"2*,7\r\n"}, {u, u, 7.0f}, 1},
        {"slash after the repeated value", file, {"3*5/\r\n"}, {5.0f, 5.0f, 5.0f, u}, 1},
        {"count of one", file, {"1*5 7\r\n"}, {5.0f, 7.0f}, 1},
        {"count of one, null", file, {"1* 7\r\n"}, {u, 7.0f}, 1},
        {"count of one, comma after blanks", file, {"5 1*,7\r\n"}, {5.0f, u, 7.0f}, 1},
        {"radix form", file, {"2#11*4,9\r\n"}, {4.0f, 4.0f, 4.0f, 9.0f}, 1},
        {"letters as digits", file, {"16#a*1,2\r\n"}, tenOnesThenTwo, 1},
        {"upper-case letters", file, {"11#A*1,2\r\n"}, tenOnesThenTwo, 1},
        {"base 0 means 16", file, {"0#A*1,2\r\n"}, tenOnesThenTwo, 1},
        {"# alone means base 16", file, {"#A*1,2\r\n"}, tenOnesThenTwo, 1},
        {"plus sign", file, {"+10*1,2\r\n"}, tenOnesThenTwo, 1},
        {"largest count", file, {"2147483647*5\r\n"}, {5.0f}, 1},
        {"each value its own count", file, {"1*5 2*6\r\n"}, {5.0f, 6.0f, 6.0f}, 1},
        {"F is a digit of base 16", file, {"#F*1,2\r\n"}, repeatedThen(15, 1.0f, 2.0f), 1},
        {"z is digit 35", file, {"36#z*1,2\r\n"}, repeatedThen(35, 1.0f, 2.0f), 1},
        {"Z too", file, {"36#Z*1,2\r\n"}, repeatedThen(35, 1.0f, 2.0f), 1},
        {"base 36", file, {"36#1*5\r\n"}, {5.0f}, 1},
        {"largest count in radix form", file, {"16#7FFFFFFF*5\r\n"}, {5.0f}, 1},
        // A count directly before the line end ends its null value there: no further line
        // is read or awaited.
        {"count then line end", file, {"3*\r\n"}, {u}, 1},
        {"console: count then line end", console, {"3*\r\n", "70\r\n"}, {u}, 1},
        {"count then line end, two items", file, {"3*\r\n"}, {u, u}, 1},
    });
}

TEST_P(FreeFormReader, RepeatCountFaults) {
    expectFaults({
        {"asterisk alone", file, {"*5\r\n"}, 6502, 1},
        {"count of zero", file, {"0*5\r\n"}, 6502, 1},
        {"sign alone", file, {"+*5\r\n"}, 6502, 1},
        {"radix form without digits", file, {"16#*5\r\n"}, 6502, 1},
        // A negative count would repeat its value to every item left: rejected.
        {"negative count", file, {"-3*5\r\n"}, 6502, 1},
        {"most negative count", file, {"-2147483648*5\r\n"}, 6502, 1},
        {"second asterisk", file, {"2*3*4\r\n"}, 6503, 1},
        {"second asterisk after a count of one", file, {"1*2*4\r\n"}, 6503, 1},
        {"not an integer", file, {"x*5\r\n"}, 6101, 1},
        {"a point", file, {"1.5*5\r\n"}, 6101, 1},
        {"a letter in decimal", file, {"1A*5\r\n"}, 6101, 1},
        {"digit beyond its base", file, {"2#12*5\r\n"}, 6101, 1},
        {"the byte after Z", file, {"1[*5\r\n"}, 6101, 1},
        {"sign after the radix sign", file, {"16#-5*5\r\n"}, 6101, 1},
        {"beyond 32 bits", file, {"2147483648*5\r\n"}, 6100, 1},
        {"below 32 bits", file, {"-2147483649*5\r\n"}, 6100, 1},
        {"far beyond", file, {"99999999999999999999999*5\r\n"}, 6100, 1},
        {"beyond 64 bits", file, {"18446744073709551621*5\r\n"}, 6100, 1},
        {"G is no digit of base 16", file, {"#G*5\r\n"}, 6101, 1},
        {"a byte between the digits and the letters", file, {"1@*5\r\n"}, 6101, 1},
        {"beyond in radix form", file, {"16#80000000*5\r\n"}, 6100, 1},
        {"second radix sign", file, {"2#1#1*5\r\n"}, 6302, 1},
        {"second radix sign after a bare one", file, {"#1#*5\r\n"}, 6302, 1},
        {"base above 36", file, {"37#1*5\r\n"}, 6303, 1},
        {"base 1", file, {"1#1*5\r\n"}, 6303, 1},
        {"huge base", file, {"99999999999#1*5\r\n"}, 6303, 1},
        // The count is taken when its asterisk comes, before its line is finished.
        {"console: fault before the line end", console, {"0*5\r\n"}, 6502, 1},
    });
}

// An empty quoted or parenthesised value is a null value; what ended it is its separator.
TEST_P(FreeFormReader, EmptyQuotedAndParenthesisedValuesAreNull) {
    expectValues({
        {"apostrophes", file, {"''\r\n"}, {u}, 1},
        {"quotation marks", file, {"\"\"\r\n"}, {u}, 1},
        {"parentheses", file, {"()\r\n"}, {u}, 1},
        {"blank in the parentheses", file, {"( )\r\n"}, {u}, 1},
        {"parentheses over a line end", file, {"(\r\n)\r\n"}, {u}, 1},
        {"then a value", file, {"'' 5\r\n"}, {u, 5.0f}, 1},
        {"after a comma", file, {"'',5\r\n"}, {u, 5.0f}, 1},
        {"a blank then a comma: one separator", file, {"() ,5\r\n"}, {u, 5.0f}, 1},
        {"line end after the mark counts as a blank", file, {"''\r\n,5\r\n"}, {u, 5.0f}, 1},
        {"TAB after the mark too", file, {"''\t,5\r\n"}, {u, 5.0f}, 1},
        {"slash after the mark", file, {"''/5\r\n"}, {u, u}, 1},
        {"the byte after the mark is taken", file, {"''55\r\n"}, {u, 5.0f}, 1},
        {"repeated", file, {"2*'' 7\r\n"}, {u, u, 7.0f}, 1},
        {"a mark dropped at a line end inside", file, {"'\r\nx'\r\n"}, {u}, 1},
        {"console", console, {"''\r\n"}, {u}, 1},
        {"console: parentheses", console, {"( )\r\n"}, {u}, 1},
        // The dropped first byte is the whole of the next line: the value goes on in the
        // line after it, read afresh, not in what the buffer holds beyond that one byte.
        {"console: an empty line inside, its line feed dropped",
         console,
         {"'\n", "\n", "'\n"},
         {u},
         3},
    });
}

TEST_P(FreeFormReader, QuotedAndParenthesisedValues) {
    const std::string longQuoted = std::string("'").append(600, 'x').append("'\r\n");
    expectFaults({
        {"apostrophes", file, {"'85'\r\n"}, 6504, 1},
        {"quotation marks", file, {"\"85\"\r\n"}, 6504, 1},
        {"parentheses", file, {"(85)\r\n"}, 6504, 1},
        {"repeated quoted value", file, {"3*'5'\r\n"}, 6504, 1},
        {"longer than the value text", file, blocksOf(longQuoted), 6504, 5},
        // Raised only once the value has been read to its end: a quoted value goes on over
        // a line end, and the next line's first byte is dropped.
        {"quoted over a line end", file, {"'8\r\nx5'\r\n"}, 6504, 1},
        {"quoted over an LF line end", file, {"'8\nx5'\n"}, 6504, 1},
        {"a doubled mark alone is a byte of the value", file, {"''''\r\n"}, 6504, 1},
        {"a mark first on the next line is dropped", file, {"'8\r\n'\r\n"}, 6501, 2},
        {"console: quoted over a line end", console, {"'8\r\n", "x5'\r\n"}, 6504, 2, true},
        {"console: ended by the byte after the mark", console, {"'85' 1\r\n"}, 6504, 1, false},
        {"doubled mark does not close", file, {"'a''\r\n"}, 6501, 2},
        {"never closed", file, {"'85\r\n"}, 6501, 2},
        {"parentheses over a line end", file, {"(8,\r\n5)\r\n"}, 6504, 1},
    });
}

// Inside parentheses blanks and line ends are skipped, a count may still come, and a mark
// right after the parenthesis or the count opens a quoted value; any other byte is part of
// the value, which is then no real value.
TEST_P(FreeFormReader, WhatParenthesesHold) {
    expectValues({
        {"LF line end inside", file, {"(\n)\n5\n"}, {u, 5.0f}, 1},
        {"console: a line end inside", console, {"(\r\n", ")\r\n"}, {u}, 2},
        {"a count inside", file, {"(2*),5\r\n"}, {u, u, 5.0f}, 1},
        {"a quoted value right after the parenthesis", file, {"('') 5\r\n"}, {u, 5.0f}, 1},
        {"and right after a count in them", file, {"(2*'') 5\r\n"}, {u, u, 5.0f}, 1},
        {"a parenthesis before the text is dropped", file, {"((),5\r\n"}, {u, 5.0f}, 1},
        {"a comma first joins the blanks before", file, {"5 (,),7\r\n"}, {5.0f, u, 7.0f}, 1},
    });
    expectFaults({
        {"LF line end inside, then the text", file, {"(\n85)\n"}, 6504, 1},
        {"a second comma is part of the value", file, {"5 (,,)\r\n"}, 6504, 1, false, 2},
        {"a comma after a count is too", file, {"5 (2*,)\r\n"}, 6504, 1, false, 2},
        {"a byte after the blanks before", file, {"5 (x)\r\n"}, 6504, 1, false, 2},
        {"a mark after the text is part of its count", file, {"(1'*5)\r\n"}, 6101, 1},
        {"a parenthesis after the text too", file, {"(1(*5)\r\n"}, 6101, 1},
        {"a second count", file, {"(2*3*5)\r\n"}, 6503, 1},
    });
}

TEST_P(FreeFormReader, ConversionFaultsAndTheLineState) {
    expectFaults({
        {"not a number", file, {"abc\r\n"}, 6103, 1},
        {"trailing letters", file, {"85abc\r\n"}, 6103, 1},
        {"two points", file, {"8.5.\r\n"}, 6103, 1},
        {"beyond single", file, {"1e40\r\n"}, 6104, 1},
        {"above B", file, {"3.4028235e38\r\n"}, 6104, 1},
        {"beyond double", file, {"1e400\r\n"}, 6102, 1},
        {"beyond double and malformed", file, {"1e400x\r\n"}, 6102, 1},
        // Ended by its line end: the line was finished before the conversion failed.
        {"console: value ended by the line end", console, {"abc\r\n"}, 6103, 1, true},
        {"console: value ended by a blank", console, {"abc def\r\n"}, 6103, 1, false},
        {"console: ended by a comma", console, {"abc,\r\n"}, 6103, 1, false},
        {"console: after an empty line", console, {"\r\n", "abc def\r\n"}, 6103, 2, true},
        {"the second of two values", file, {"1 abc\r\n"}, 6103, 1, false, 2},
    });
}

TEST_P(FreeFormReader, ValueTextOf520Bytes) {
    const std::string longest = std::string(519, '0') + "5";
    expectValues({
        {"520 digits", file, blocksOf(longest + "\r\n"), {5.0f}, 4},
        {"520 bytes, ended by a blank", file, blocksOf(longest + " 7\r\n"), {5.0f}, 4},
    });
    expectFaults({
        {"521 digits", file, blocksOf("0" + longest + "\r\n"), 6105, 4},
        {"521 bytes, ended by a comma", file, blocksOf("x" + longest + ",\r\n"), 6105, 4},
        {"repeat count of 521 bytes", file, blocksOf(std::string(521, '0') + "3*5\r\n"), 6105, 4},
        {"520 bytes beyond double", file, blocksOf(std::string("-").append(519, '9') + "\r\n"),
         6102, 4},
    });
}

TEST_P(FreeFormReader, BlocksEndOfFileAndConsoleLines) {
    expectValues({
        {"console: 130 characters", console, {blanks(128) + "85\r\n"}, {85.0f}, 1},
        {"redirected: no line limit", file, {blanks(129) + "85\r", "\n"}, {85.0f}, 2},
        {"Ctrl+Z not third-last", file, {"85\r\n\x1a"}, {85.0f}, 1},
    });
}

// On redirected input a line that ends in Ctrl+Z, CR, LF is the end of file wherever the
// reads split it; the lines before it are read as usual.
TEST_P(FreeFormReader, ControlZLineOfRedirectedInput) {
    const std::string text85 = "85" + blanks(127) + "\x1a" + "xy\r\n";
    expectValues({
        {"value on the line before", file, {"85\r\n\x1a\r\n"}, {85.0f}, 1},
        {"the same after 129 blanks", file, blocksOf(blanks(129) + "85\r\n\x1a\r\n"), {85.0f}, 2},
        {"Ctrl+Z third-last of a block inside a line", file, blocksOf(text85), {85.0f}, 2},
        {"Ctrl+Z, CR, then no LF", file, {"85\r\n\x1a\r"}, {85.0f}, 1},
    });
    expectFaults({
        {"Ctrl+Z line first", file, {"\x1a\r\n"}, 6501, 1},
        {"after a value on its line", file, {"85\x1a\r\n"}, 6501, 1},
        {"a value ended by a blank on it", file, {"85 \x1a\r\n"}, 6501, 1, false, 1, true},
        {"before a second value", file, {"1\r\n\x1a\r\n"}, 6501, 1, false, 2},
        {"split between blocks", file, {"1\r\n\x1a", "\r\n"}, 6501, 2, false, 2},
        {"split before its LF", file, {"1\r\n\x1a\r", "\n"}, 6501, 2, false, 2},
        {"after empty lines", file, blocksOf(repeated("\r\n", 100) + "\x1a\r\n"), 6501, 2},
        {"after blank lines", file, blocksOf(repeated("   \t\r\n", 30) + "\x1a\r\n"), 6501, 2},
        {"lone CR before it", file, {"\r\x1a\r\n5\r\n"}, 6501, 1},
        // A Ctrl+Z taken as the byte after a closing mark, then empty lines: the first of
        // them ends the Ctrl+Z line, whether or not they fill the rest of the block.
        {"Ctrl+Z after a mark, then lines to the block end",
         file,
         {"''\x1a" + repeated("\r\n", 4), "5\r\n"},
         6501,
         1,
         false,
         2},
        {"Ctrl+Z after a mark, then lines and a value",
         file,
         {"''\x1a" + repeated("\r\n", 4) + "5\r\n"},
         6501,
         1,
         false,
         2},
        {"Ctrl+Z after a mark, then one line", file, {"''\x1a\r\n5\r\n"}, 6501, 1, false, 2},
        // No fault of a value on that line is reported: the line is end of file.
        {"a bad value on it", file, {"abc \x1a\r\n"}, 6501, 1},
        {"a bad repeat count on it", file, {"x*5 \x1a\r\n"}, 6501, 1},
        {"a quoted value on it", file, {"'85' \x1a\r\n"}, 6501, 1},
        {"a long line", file, blocksOf("abc" + blanks(300) + "\x1a\r\n"), 6501, 3},
        {"a slash on it", file, {"1/ \x1a\r\n"}, 6501, 1, false, 2},
        {"a quoted value continued on it", file, {"'8\r\n5\x1a\r\n"}, 6501, 1},
        {"console: a bad value on it", console, {"abc \x1a\r\n"}, 6501, 1},
    });
    expectFaults({
        {"end of file at once", file, {}, 6501, 1},
        {"console: end of file at once", console, {}, 6501, 1, false},
        {"console: end of file after an empty line", console, {"\r\n"}, 6501, 2, true},
        {"only empty lines", file, {"\r\n\r\n"}, 6501, 2},
        {"Ctrl+Z line", file, {"\x1a\r\n"}, 6501, 1},
        {"console: Ctrl+Z line", console, {"\x1a\r\n"}, 6501, 1, false},
        {"console: Ctrl+Z after a value", console, {"85\x1a\r\n"}, 6501, 1, false},
        {"console: Ctrl+Z on a later line", console, {"\r\n", "\x1a\r\n"}, 6501, 2, true},
        // The third-last byte of a console line as read, before its line feed is appended.
        {"console: Ctrl+Z third-last, no line end",
         console,
         {"\x1a"
          "ab"},
         6501,
         1},
        // On redirected input only a line's last bytes count.
        {"Ctrl+Z third-last, no line end",
         file,
         {"\x1a"
          "ab"},
         6103,
         2},
        {"Ctrl+Z, CR, and the end of input", file, {"\x1a\r"}, 6103, 2},
        {"Ctrl+Z elsewhere is a byte of the value",
         file,
         {"\x1a"
          "5\r\n"},
         6103,
         1},
        {"console: 131 characters", console, {blanks(129) + "85\r", "\n"}, 6407, 1, false},
        {"console: longer line", console, {blanks(132)}, 6407, 1, false},
        {"console input, output redirected: 131 characters",
         Input::consoleOutputRedirected,
         {blanks(129) + "85\r", "\n"},
         6407,
         1},
        {"end of file before a second value", file, {"1\r\n"}, 6501, 2, false, 2},
    });
}

TEST_P(FreeFormReader, FailedReads) {
    struct Case {
        const char* name;
        fake::Script script;
        int fault;
        int reads;
    };
    fake::Script failedAtOnce = scriptFor(file, {});
    failedAtOnce.reads.push_back({"", true});
    // The value ends at its comma; finishing its line needs the next block.
    fake::Script failedWhileFinishing = scriptFor(file, {"85," + std::string(129, 'x')});
    failedWhileFinishing.reads.push_back({"", true});
    fake::Script consoleFailed = scriptFor(console, {});
    consoleFailed.reads.push_back({"", true});
    const Case cases[] = {
        {"failed read", failedAtOnce, 6500, 1},
        {"console: failed read", consoleFailed, 6500, 1},
        {"failed read while finishing the line", failedWhileFinishing, 6500, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float item = untouched;
        EXPECT_EQ(fake::runProgram(c.script,
                                   [&] {
                                       console::beginFreeFormRead();
                                       console::readRealItem(item);
                                       console::endFreeFormRead();
                                   }),
                  1);
        EXPECT_EQ(fake::written(StandardStream::error), report(c.fault));
        EXPECT_EQ(fake::readCalls(), c.reads);
    }
}

// Blocks are read only when a byte is needed; redirected input carries the rest of a block
// over to the next statement, while a console block is one line and goes with it.
TEST_P(FreeFormReader, StatementsShareTheInput) {
    struct Case {
        const char* name;
        Input input;
        std::vector<std::string> blocks;
        std::vector<std::vector<float>> statements; // the items of each after the run
        int reads;
        int status;
    };
    const Case cases[] = {
        {"redirected: one block, two lines", file, {"1\r\n2\r\n"}, {{1.0f}, {2.0f}}, 1, 0},
        {"redirected: rest of the line skipped", file, {"1 2\r\n3\r\n"}, {{1.0f}, {3.0f}}, 1, 0},
        {"redirected: slash skips its line", file, {"/ 2\r\n3\r\n"}, {{u}, {3.0f}}, 1, 0},
        // The last value ended by a blank, not by the line end as the one before it.
        {"redirected: rest of the line after a second value skipped",
         file,
         {"1\r\n2 3\r\n4\r\n"},
         {{1.0f, 2.0f}, {4.0f}},
         1,
         0},
        {"redirected: the line feed after a quoted value ends its line",
         file,
         {"''\n5\n"},
         {{u}, {5.0f}},
         1,
         0},
        {"console: a line a statement", console, {"1 2\r\n", "3\r\n"}, {{1.0f}, {3.0f}}, 2, 0},
        {"console: rest of the block dropped", console, {"1\r\n2\r\n"}, {{1.0f}, {u}}, 2, 1},
        {"console input: rest of the block dropped",
         Input::consoleOutputRedirected,
         {"1\r\n2\r\n"},
         {{1.0f}, {u}},
         2,
         1},
        {"redirected: repeats left over are dropped",
         file,
         {"3*7\r\n2\r\n"},
         {{7.0f}, {2.0f}},
         1,
         0},
        // A statement without items finishes a line even after one whose value its line end
        // ended.
        {"redirected: a statement without items after a line end",
         file,
         {"1\r\n2\r\n3\r\n"},
         {{1.0f}, {}, {3.0f}},
         1,
         0},
        // The line feed given at the end of input is the last byte: no more follow it, even
        // where the buffer still holds bytes of the block before.
        {"redirected: a statement without items after the end of input",
         file,
         {"1\n2"},
         {{1.0f, 2.0f}, {}},
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<float>> items;
        for (const std::vector<float>& statement : c.statements) {
            items.emplace_back(statement.size(), untouched);
        }
        int readsByBegin = 0;
        const int status = fake::runProgram(scriptFor(c.input, c.blocks), [&] {
            for (std::vector<float>& statement : items) {
                writeRecord("p");
                const int readsBefore = fake::readCalls();
                console::beginFreeFormRead();
                readsByBegin += fake::readCalls() - readsBefore;
                for (float& item : statement) {
                    console::readRealItem(item);
                }
                console::endFreeFormRead();
            }
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(readsByBegin, 0);
        for (std::size_t index = 0; index < items.size(); ++index) {
            EXPECT_EQ(bits(items[index]), bits(c.statements[index])) << "statement " << index;
        }
        EXPECT_EQ(fake::readCalls(), c.reads);
    }
}

// A statement with no items still finishes an input line.
TEST_P(FreeFormReader, StatementWithoutItemsFinishesALine) {
    std::vector<float> none;
    // Redirected, and on a console, where the line is the one typed next.
    for (const auto& [input, blocks] :
         {std::pair{file, std::vector<std::string>{"1\r\n2\r\n"}},
          std::pair{console, std::vector<std::string>{"1\r\n", "2\r\n"}}}) {
        float item = untouched;
        EXPECT_EQ(fake::runProgram(scriptFor(input, blocks),
                                   [&] {
                                       readStatement(none);
                                       console::beginFreeFormRead();
                                       console::readRealItem(item);
                                       console::endFreeFormRead();
                                   }),
                  0);
        EXPECT_EQ(item, 2.0f);
    }
    EXPECT_EQ(fake::runProgram(scriptFor(file, {}), [&] { readStatement(none); }), 1);
    EXPECT_EQ(fake::written(StandardStream::error), report(6501));
}

} // namespace
