// Formatted write statements over the fake platform: format texts and values in, the records
// that reach standard output (or the run-time error and the records written before it) out.
#include "fake_platform.h"
#include "report_bytes.h"
#include "run_time_error.h"

#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Where the 2 GiB scan takes a second, not under an emulator.
#if defined(__linux__) && defined(__x86_64__)
#include <sys/mman.h>
#include <unistd.h>
#define CONSOLE_TEST_HUGE_TEXT 1
#endif

namespace {

using fake::StandardStream;

struct Value {
    enum Kind { character, integer, logical } kind;
    std::string text;
    std::int32_t number = 0;
    // A character value passed with another length than its text's, or with no bytes at all.
    std::optional<std::int32_t> passedLength{};
    bool noBytes = false;
};

Value chr(std::string text) {
    return {Value::character, std::move(text)};
}
Value chrPassedAs(std::string text, std::int32_t length) {
    return {Value::character, std::move(text), 0, length};
}
Value chrWithoutBytes(std::int32_t length) {
    return {Value::character, {}, 0, length, true};
}
Value integer(std::int32_t number) {
    return {Value::integer, {}, number};
}
Value logical(std::int32_t number) {
    return {Value::logical, {}, number};
}

// One statement; the format text is passed NUL-terminated (length -1), as the programs do.
void formattedStatement(const std::string& format, const std::vector<Value>& values) {
    console::beginFormattedWrite(format.c_str(), -1);
    for (const Value& value : values) {
        switch (value.kind) {
        case Value::character:
            console::writeCharacterItem(
                value.noBytes ? nullptr : value.text.data(),
                value.passedLength.value_or(static_cast<std::int32_t>(value.text.size())));
            break;
        case Value::integer:
            console::writeIntegerItem(value.number);
            break;
        case Value::logical:
            console::writeLogicalItem(value.number);
            break;
        }
    }
    console::endFormattedWrite();
}

// The write calls of records whose control characters all ask for an ordinary line advance:
// each record in one call, its advance in front and its control character dropped, then the
// final CR LF at program end.
std::vector<std::string> callsOfRecords(const std::vector<std::string>& records) {
    std::vector<std::string> calls;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const std::string& record = records[index];
        EXPECT_TRUE(!record.empty() && record[0] != '0' && record[0] != '1' && record[0] != '+')
            << "the table holds only ordinary control characters";
        std::string bytes(index == 0 ? "" : "\r\n");
        bytes.append(record, 1);
        if (!bytes.empty()) {
            calls.push_back(bytes);
        }
    }
    if (!records.empty()) {
        calls.push_back("\r\n");
    }
    return calls;
}

std::string reportOf(int number) {
    return reports::faultReport(number, number == 6700 ? console::StatementKind::none
                                                       : console::StatementKind::write);
}

struct StatementCase {
    std::string format;
    std::vector<Value> values;
    std::vector<std::string> records; // ended before the error, when there is one
    int error = 0;
};

const std::string gradeFormat = "(' ','slovna ocena:',1X,A1,/,' ','numericka ocena:',1X,I2)";
const std::string listingFormat = "('',' a=',L1,/,' b=',L1,/,' c=',L1,/,' d=',L1,/,' e=',L1,/,"
                                  "' f=',L1,/,' g=',L1,/,' h=',L1)";

std::vector<Value> logicals(std::vector<std::int32_t> numbers) {
    std::vector<Value> values;
    for (std::int32_t number : numbers) {
        values.push_back(logical(number));
    }
    return values;
}

// "(' ',I1,'a',I1,'b',...)" with count I items, each followed by a literal of its own letter:
// 2 * count + 2 items.
std::string integersAndLetters(int count) {
    std::string format = "(' '";
    for (int k = 0; k < count; ++k) {
        format += ",I1,'" + std::string(1, static_cast<char>('a' + k)) + "'";
    }
    return format + ")";
}

std::vector<Value> digitsFrom0(int count) {
    std::vector<Value> values;
    for (int k = 0; k < count; ++k) {
        values.push_back(integer(k % 10));
    }
    return values;
}

const std::vector<StatementCase> statementCases = {
    // The programs' texts: every grade row, the listing as computed and inverted.
    {gradeFormat, {chr("A"), integer(10)}, {" slovna ocena: A", " numericka ocena: 10"}},
    {gradeFormat, {chr("B"), integer(9)}, {" slovna ocena: B", " numericka ocena:  9"}},
    {gradeFormat, {chr("C"), integer(8)}, {" slovna ocena: C", " numericka ocena:  8"}},
    {gradeFormat, {chr("D"), integer(7)}, {" slovna ocena: D", " numericka ocena:  7"}},
    {gradeFormat, {chr("E"), integer(6)}, {" slovna ocena: E", " numericka ocena:  6"}},
    {gradeFormat, {chr("F"), integer(5)}, {" slovna ocena: F", " numericka ocena:  5"}},
    {listingFormat,
     logicals({1, 0, 0, 1, 0, 1, 1, 1}),
     {" a=T", " b=F", " c=F", " d=T", " e=F", " f=T", " g=T", " h=T"}},
    {listingFormat,
     logicals({0, 1, 1, 0, 1, 0, 0, 0}),
     {" a=F", " b=T", " c=T", " d=F", " e=T", " f=F", " g=F", " h=F"}},

    // A statement's first items, values and character bytes lie apart from the rest: past
    // them every item and value keeps its place, and a character value that does not fit the
    // first bytes goes with the rest while a later short one still fits the first.
    {integersAndLetters(20), digitsFrom0(20), {" 0a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7r8s9t"}},
    {"(' ',5A)",
     {chr(std::string(20, 'a')), chr(std::string(20, 'b')), chr(std::string(10, 'c')),
      chr(std::string(33, 'd')), chr("ee")},
     {" " + std::string(20, 'a') + std::string(20, 'b') + std::string(10, 'c') +
      std::string(33, 'd') + "ee"}},
    {"(' '" + std::string(",A1,I1,A1,I1,A1,I1,A1,I1,A1,I1,A1,I1") + ")",
     {chr("p"), integer(1), chr("q"), integer(2), chr("r"), integer(3), chr("s"), integer(4),
      chr("t"), integer(5), chr("u"), integer(6)},
     {" p1q2r3s4t5u6"}},

    // I: sign, minimum digits, asterisks, the extremes.
    {"(' ',I2)", {integer(100)}, {" **"}},
    {"(' ',I2)", {integer(-5)}, {" -5"}},
    {"(' ',I2)", {integer(-10)}, {" **"}},
    {"(' ',I2)", {integer(0)}, {"  0"}},
    {"(' ',I3.2)", {integer(7)}, {"  07"}},
    {"(' ',I5.3)", {integer(-7)}, {"  -007"}},
    {"(' ',I2.0)", {integer(0)}, {"   "}},
    {"(' ',I2.0,'|')", {integer(3)}, {"  3|"}},
    {"(' ',I0,'|')", {integer(5)}, {" |"}},
    {"(' ',2X,I0)", {integer(5)}, {"   "}},
    {"(' ',I11)", {integer(-2147483647 - 1)}, {" -2147483648"}},
    {"(' ',I10)", {integer(2147483647)}, {" 2147483647"}},
    {"(' ',I10)", {integer(-2147483647 - 1)}, {" **********"}},
    {"(' ',I12.11)", {integer(-2147483647 - 1)}, {" -02147483648"}},

    // A: truncated on the right, right-justified, all bytes without a width, storage bytes.
    {"(' ',A1)", {chr("xyz")}, {" x"}},
    {"(' ',A3)", {chr("x")}, {"   x"}},
    {"(' ',A)", {chr("xyz")}, {" xyz"}},
    {"(' ',A0)", {chr("xyz")}, {" xyz"}},
    {"(' ',A2,'|')", {chr("")}, {"   |"}},
    {"(' ',2A1)", {chr("x"), chr("yz")}, {" xy"}},
    // A negative length, or no bytes, is an empty value.
    {"(' ',A1,'|')", {chrPassedAs("x", -3)}, {"  |"}},
    {"(' ',A2,'|')", {chrWithoutBytes(5)}, {"   |"}},
    {"(' ',A)", {integer(0x64636261)}, {" abcd"}},
    {"(' ',A2)", {integer(0x64636261)}, {" ab"}},
    {"(' ',A6)", {integer(0x64636261)}, {"   abcd"}},
    {"(' ',A4)", {integer(-1)}, {" \xff\xff\xff\xff"}},
    {"(' ',A)", {logical(0x2A3D2054)}, {" T =*"}},
    {"(' ',A,'|')", {logical(1)}, {std::string(" \x01\0\0\0|", 6)}},

    // L: the lowest-order 8 bits, w - 1 blanks, an empty field for w = 0.
    {"(' ',L1)", {logical(0)}, {" F"}},
    {"(' ',L1)", {logical(1)}, {" T"}},
    {"(' ',L1)", {logical(-1)}, {" T"}},
    {"(' ',L1)", {logical(256)}, {" F"}},
    {"(' ',L1)", {logical(257)}, {" T"}},
    {"(' ',L3)", {logical(1)}, {"   T"}},
    {"(' ',L0,'|')", {logical(1)}, {" |"}},

    // Skips: pending until text follows in the same record; an empty text is text.
    {"(' x',1X)", {}, {" x"}},
    {"(1X,'')", {}, {" "}},
    {"(' ',1X,'')", {}, {"  "}},
    {"(' ',3X,I1)", {integer(5)}, {"    5"}},
    {"(' ',2X,L0)", {logical(1)}, {"   "}},
    {"(' ',0X,'a')", {}, {" a"}},
    {"(' a',2X,/,' b')", {}, {" a", " b"}},
    {"(' ',2147483647X)", {}, {" "}},

    // Reading: blanks and TABs, either case, optional commas, doubled delimiters.
    {"( ' a=' , l 1 )", {logical(1)}, {" a=T"}},
    {"(\t' a='\tL\t1\t,\t)", {logical(0)}, {" a=F"}},
    {"(' ',I 1 1)", {integer(-2147483647 - 1)}, {" -2147483648"}},
    {"(' ',1 0X,'a')", {}, {" " + std::string(10, ' ') + "a"}},
    {"(' ',a1 i2.1 x l1)", {chr("q"), integer(4), logical(1)}, {" q 4 T"}},
    {"(' it''s')", {}, {" it's"}},
    {"(\" say \"\"hi\"\", it's\")", {}, {" say \"hi\", it's"}},
    {"(' a''''b')", {}, {" a''b"}},
    {"(' ','''x')", {}, {" 'x"}},
    {"(' a' 'b')", {}, {" ab"}},
    {"(' ',00000000000000000003X,'y')", {}, {"    y"}},
    {"(' ',I000000000000000000002)", {integer(5)}, {"  5"}},
    {"  (' ',A1)", {chr("x")}, {" x"}},

    // Record breaks: r ends, at least one.
    {"(' a',2/,' b')", {}, {" a", " ", " b"}},
    {"(' a',0/,' b')", {}, {" a", " b"}},
    {"(' a',/)", {}, {" a", " "}},

    // More values than value items reuse the text in new records; fewer stop at the next.
    {"(' x=',I2)", {integer(5), integer(6)}, {" x= 5", " x= 6"}},
    {"(' ',I1,'x')", {integer(1), integer(2)}, {" 1x", " 2x"}},
    {"(' ',2I1,'x')", {integer(1), integer(2), integer(3)}, {" 12x", " 3"}},
    {"(I2,' y',I2,' z')", {integer(5)}, {" 5 y"}},
    {"(' ',2I2,' z')", {integer(5)}, {"  5"}},
    {"(' a',I1)", {}, {" a"}},
    {"()", {}, {" "}},
    {"(' ',A1) trailing words", {chr("x")}, {" x"}},
    {"(' ',A1)) K' unclosed", {chr("x")}, {" x"}},
    {"(' a')" + std::string(300, 'X'), {}, {" a"}},

    // A fault is raised when the walk reaches it, after the records ended before it.
    {"(I2,/,'x',K)", {integer(5)}, {" 5"}, 6989},
    {"(I2,I2,K)", {integer(5)}, {" 5"}},
    {"(I2,K)", {}, {" "}},
    {"(' a',/,' b',K)", {}, {" a"}, 6989},
    {"(' a',/,' b',K)", {integer(1)}, {" a"}, 6989},
    {"I2", {integer(5)}, {}, 6981},
    // The first part of a long record is on the line when the fault comes: program end still
    // ends that line.
    {"('" + std::string(200, 'x') + "',K)", {}, {std::string(132, 'x')}, 6989},

    // A value without an item of its kind, or with no value item at all.
    {"('abc')", {chr("x")}, {}, 6205},
    {"('abc')", {integer(1)}, {}, 6207},
    {"('abc')", {logical(1)}, {}, 6208},
    {"(' ',I2)", {chr("x")}, {}, 6205},
    {"(' ',L1)", {chr("x")}, {}, 6205},
    {"(' ',L1)", {integer(1)}, {}, 6207},
    {"(' ',I2)", {logical(1)}, {}, 6208},
    {"(' ',I1,/,' ',I1)", {integer(1), chr("x")}, {" 1"}, 6205},
    {"(' ',I1)", {integer(1), logical(1)}, {" 1"}, 6208},

    // Each fault of the text.
    {"(I)", {integer(1)}, {}, 6980},
    {"(L,)", {logical(1)}, {}, 6980},
    {"(I2.)", {integer(1)}, {}, 6980},
    {"(' a',/,L)", {}, {" a"}, 6980},
    {"", {}, {}, 6981},
    {"x(I2)", {}, {}, 6981},
    {"(2'x')", {}, {}, 6983},
    {"(3)", {}, {}, 6983},
    {"(2,I2)", {}, {}, 6983},
    {"(2K)", {}, {}, 6983},
    {"(2", {}, {}, 6983},
    {"(I2", {integer(1)}, {}, 6988},
    {"(", {}, {}, 6988},
    {"(' abc", {}, {}, 6988},
    {"(' abc'", {}, {}, 6988},
    {"(' it'')", {}, {}, 6988},
    {"(,I2)", {integer(1)}, {}, 6989},
    {"(I2,,I2)", {integer(1), integer(2)}, {}, 6989},
    {"(' ',I2,K)", {integer(1), integer(2)}, {}, 6989},
    {"(' ',F5.1)", {integer(1)}, {}, 6989},
    {"(' ',A5.2)", {chr("x")}, {}, 6989},
    {"(' ',I2.3)", {integer(1)}, {}, 6990},
    {"(' ',2147483648X)", {}, {}, 6991},
    {"(' ',99999999999999999999X)", {}, {}, 6991},
    {"(' ',21474836470X)", {}, {}, 6991},
    {"(' ',I2147483648)", {integer(1)}, {}, 6991},
    {"(' ',I5.2147483648)", {integer(1)}, {}, 6991},
    {"(' ',A2147483648)", {chr("x")}, {}, 6991},
    {"(' ',L2147483648)", {logical(1)}, {}, 6991},
    // A literal closed by the text's last byte leaves no room for the closing parenthesis.
    {"('" + std::string(140, 'x') + "'", {}, {}, 6988},

    // Parsing ends at the first fault: the rest of the text, here more than the pool holds,
    // is never read.
    {"x" + std::string(300, 'X'), {}, {}, 6981},
    {"(2'a'" + std::string(300, 'X') + ")", {}, {}, 6983},
    {"(K" + std::string(300, 'X') + ")", {}, {}, 6989},
    {"(I" + std::string(300, 'X') + ")", {}, {}, 6980},
    {"(I2." + std::string(300, 'X') + ")", {}, {}, 6980},
    {"(I2.3" + std::string(300, 'X') + ")", {}, {}, 6990},
    {"(2147483648X" + std::string(300, 'X') + ")", {}, {}, 6991},
    {"(I2147483648" + std::string(300, 'X') + ")", {}, {}, 6991},
    {"(I5.2147483648" + std::string(300, 'X') + ")", {}, {}, 6991},

    // The item pool holds 256 items, the end or fault item included; the lack of one is
    // reported when the statement begins, with no statement named.
    {"(" + std::string(255, 'X') + "' a')", {}, {}, 6700},
    {"(' a'" + std::string(254, 'X') + ")", {}, {" a"}},
    {"(' a'" + std::string(254, 'X') + "K", {}, {}, 6989},
    {"(' a'" + std::string(255, 'X') + "K", {}, {}, 6700},
};

TEST(FormattedWrite, FormatTextAndValuesGiveTheirRecordsOrTheirError) {
    for (std::size_t row = 0; row < statementCases.size(); ++row) {
        const StatementCase& c = statementCases[row];
        SCOPED_TRACE("row " + std::to_string(row) + ", format text " + c.format);
        const int status = fake::runProgram({}, [&] { formattedStatement(c.format, c.values); });
        EXPECT_EQ(fake::outputCalls(), callsOfRecords(c.records));
        EXPECT_EQ(fake::written(StandardStream::error), c.error == 0 ? "" : reportOf(c.error));
        EXPECT_EQ(status, c.error == 0 ? 0 : 1);
    }
}

#ifdef CONSOLE_TEST_HUGE_TEXT
// "(", blanks and ")" as byte 2147483647, then a NUL: a text one byte longer than any length a
// caller could pass. Its 2 GiB map one MiB of blanks over and over, so it costs little memory.
class LongestTextAndOneMore {
  public:
    static constexpr std::size_t mebibyte = std::size_t{1} << 20;
    static constexpr std::size_t nulAt = std::size_t{1} << 31;
    static constexpr std::size_t size = nulAt + 4096; // the last page, anonymous, holds the NUL

    LongestTextAndOneMore() {
        void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) {
            return;
        }
        region_ = static_cast<char*>(region);
        const int blanks = memfd_create("blanks", 0);
        bool mapped = blanks >= 0 && ftruncate(blanks, static_cast<off_t>(mebibyte)) == 0;
        void* block = mapped
                          ? mmap(nullptr, mebibyte, PROT_READ | PROT_WRITE, MAP_SHARED, blanks, 0)
                          : MAP_FAILED;
        mapped = block != MAP_FAILED;
        if (mapped) {
            std::memset(block, ' ', mebibyte);
            munmap(block, mebibyte);
        }
        for (std::size_t at = 0; mapped && at < nulAt; at += mebibyte) {
            mapped = mmap(region_ + at, mebibyte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
                          blanks, 0) != MAP_FAILED;
        }
        if (blanks >= 0) {
            close(blanks);
        }
        if (mapped) {
            region_[0] = '(';
            region_[nulAt - 1] = ')';
            ready_ = true;
        }
    }
    ~LongestTextAndOneMore() {
        if (region_ != nullptr) {
            munmap(region_, size);
        }
    }
    LongestTextAndOneMore(const LongestTextAndOneMore&) = delete;
    LongestTextAndOneMore& operator=(const LongestTextAndOneMore&) = delete;

    bool ready() const { return ready_; }
    const char* text() const { return region_; }

  private:
    char* region_ = nullptr;
    bool ready_ = false;
};
#endif

struct LengthCase {
    std::string text;
    std::int32_t length;
    std::string output;
    int error;
    bool noText = false; // passed as a null pointer
};

// The text is passed in a buffer of exactly its length (with its NUL for -1 and the other
// lengths that are no length), so that the sanitizer build sees any byte read beyond it.
TEST(FormattedWrite, TextLengthIsExplicitOrRunsToTheFirstNul) {
    const LengthCase cases[] = {
        {std::string("(' a\0b')", 8), 8, std::string("a\0b", 3) + "\r\n", 0},
        {std::string("(' a\0b')", 8), -1, "", 6988},
        {"(' ab')", 5, "", 6988},
        {"(' ab')junk", 7, "ab\r\n", 0},
        {"(' ab')", -2, "", 6981},
        {"(' ab')", 0, "", 6981},
        {"", -1, "", 6981},
        {"(' ab')", 5, "", 6981, true},
        {"", -1, "", 6981, true},
        {std::string("(\0)", 3), 3, "", 6989},
        // The text ends where the parser looks a byte further.
        {"(' ab'", 6, "", 6988},
        {"(' a''", 6, "", 6988},
        {"(' a'  ", 7, "", 6988},
        {"(I2.", 4, "", 6980},
        {"(2", 2, "", 6983},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " of " + c.text);
        const std::size_t size =
            c.length > 0 ? static_cast<std::size_t>(c.length) : c.text.size() + 1;
        const std::vector<char> bytes(c.text.c_str(), c.text.c_str() + size);
        const int status = fake::runProgram({}, [&] {
            console::beginFormattedWrite(c.noText ? nullptr : bytes.data(), c.length);
            console::endFormattedWrite();
        });
        EXPECT_EQ(fake::written(StandardStream::output), c.output);
        EXPECT_EQ(fake::written(StandardStream::error), c.error == 0 ? "" : reportOf(c.error));
        EXPECT_EQ(status, c.error == 0 ? 0 : 1);
    }
#ifdef CONSOLE_TEST_HUGE_TEXT
    // A NUL-terminated text is read no further than the longest length a caller could pass,
    // so that every length the parser meets, a literal's too, stays a 32-bit one: the closing
    // parenthesis just beyond is never seen.
    const LongestTextAndOneMore longText;
    ASSERT_TRUE(longText.ready());
    const int status = fake::runProgram({}, [&] {
        console::beginFormattedWrite(longText.text(), -1);
        console::endFormattedWrite();
    });
    EXPECT_EQ(fake::written(StandardStream::output), "");
    EXPECT_EQ(fake::written(StandardStream::error), reportOf(6988));
    EXPECT_EQ(status, 1);
#endif
}

TEST(FormattedWrite, ValuesAreCopiedWhenPassedAndLaidOutOnlyAtTheEnd) {
    fake::runProgram({}, [] {
        char letter[] = "x";
        console::beginFormattedWrite("(' ',A1,I2,L2)", -1);
        console::writeCharacterItem(letter, 1);
        letter[0] = 'y';
        std::int32_t number = 5;
        console::writeIntegerItem(number);
        number = 6;
        console::writeLogicalItem(1);
        EXPECT_TRUE(fake::writeCalls().empty());
        console::endFormattedWrite();
        EXPECT_EQ(fake::outputCalls(), std::vector<std::string>{"x 5 T"});
    });
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"x 5 T", "\r\n"}));
}

TEST(FormattedWrite, EachStatementStartsAfreshInANewRecord) {
    const int status = fake::runProgram({}, [] {
        formattedStatement("(' a',I1,' b',3X,2I1)", {integer(1), integer(2)});
        formattedStatement("(' c',I1)", {integer(3)});
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"a1 b   2", "\r\nc3", "\r\n"}));

    // A text without value items after one with them.
    EXPECT_EQ(fake::runProgram({},
                               [] {
                                   formattedStatement("(' ',I1)", {integer(1)});
                                   formattedStatement("(' b')", {integer(2)});
                               }),
              1);
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"1", "\r\n"}));
    EXPECT_EQ(fake::written(StandardStream::error), reportOf(6207));

    // A free-form statement begun and left without an item or its end leaves no blank owed.
    EXPECT_EQ(fake::runProgram({},
                               [] {
                                   console::startWrite(console::WriteForm::freeForm);
                                   formattedStatement("(' a')", {});
                               }),
              0);
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"a", "\r\n"}));
}

// Items and ends with no statement begun do nothing, before the first statement and after one.
TEST(FormattedWrite, ItemsAndEndsOutsideAStatementDoNothing) {
    const std::string bytes(20000, 'c');
    const int status = fake::runProgram({}, [&] {
        console::writeCharacterItem(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        console::writeIntegerItem(1);
        console::endFormattedWrite();
        formattedStatement("(' a',I1)", {integer(2)});
        console::endFormattedWrite();
        console::writeCharacterItem(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        console::writeLogicalItem(1);
        console::endFormattedWrite();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fake::outputCalls(), (std::vector<std::string>{"a2", "\r\n"}));
    EXPECT_EQ(fake::written(StandardStream::error), "");
}

// Width and minimum digits may run to 2147483647: the field is put in pieces, never built.
TEST(FormattedWrite, HugeFieldsReachTheRecordWhole) {
    fake::runProgram({}, [] {
        formattedStatement("(' ',I300.299)", {integer(-42)});
        formattedStatement("(' ',I200)", {integer(7)});
        formattedStatement("(' ',L140)", {logical(1)});
    });
    EXPECT_EQ(fake::written(StandardStream::output),
              std::string("-") + std::string(297, '0') + "42" + "\r\n" + std::string(199, ' ') +
                  "7" + "\r\n" + std::string(139, ' ') + "T" + "\r\n");
    fake::runProgram({}, [] { formattedStatement("(' ',I150)", {integer(0)}); });
    EXPECT_EQ(fake::written(StandardStream::output), std::string(149, ' ') + "0\r\n");
    fake::runProgram({}, [] { formattedStatement("(' ',I1.0)", {integer(-3)}); });
    EXPECT_EQ(fake::written(StandardStream::output), "*\r\n");
    fake::runProgram({}, [] { formattedStatement("(' ',I140.140)", {integer(-3)}); });
    EXPECT_EQ(fake::written(StandardStream::output), std::string(140, '*') + "\r\n");
}

TEST(FormattedWrite, TooManyValuesFailBeforeAnythingIsWritten) {
    const std::vector<Value> many(1024, integer(1));
    EXPECT_EQ(fake::runProgram({}, [&] { formattedStatement("(' ',1024I1)", many); }), 0);
    EXPECT_EQ(fake::written(StandardStream::output), std::string(1024, '1') + "\r\n");

    const std::string bytes(16384, 'c');
    const std::vector<Value> full = {chr(bytes.substr(0, 10000)), chr(bytes.substr(10000))};
    EXPECT_EQ(fake::runProgram({}, [&] { formattedStatement("(' ',A)", full); }), 0);
    EXPECT_EQ(fake::written(StandardStream::output),
              std::string(10000, 'c') + "\r\n" + std::string(6384, 'c') + "\r\n");

    // The room for character bytes is each statement's own.
    const std::string c9000(9000, 'c'), d9000(9000, 'd');
    EXPECT_EQ(fake::runProgram({},
                               [&] {
                                   formattedStatement("(' ',A)", {chr(c9000)});
                                   formattedStatement("(' ',A)", {chr(d9000)});
                               }),
              0);
    EXPECT_EQ(fake::written(StandardStream::output), c9000 + "\r\n" + d9000 + "\r\n");

    const std::vector<std::vector<Value>> overflows = {
        std::vector<Value>(1025, integer(1)),
        std::vector<Value>(1025, logical(1)),
        {chr(bytes + "c")},
        {chr(bytes), chr("c")},
    };
    for (const std::vector<Value>& values : overflows) {
        SCOPED_TRACE(std::to_string(values.size()) + " values");
        EXPECT_EQ(fake::runProgram({}, [&] { formattedStatement("(I1)", values); }), 1);
        EXPECT_EQ(fake::written(StandardStream::output), "");
        EXPECT_EQ(fake::written(StandardStream::error), reportOf(6701));
    }
}

} // namespace
