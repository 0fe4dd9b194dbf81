#include "run_time_error.h"

#include "process_frame.h"

#include <cstring>

namespace console {

const RunTimeErrorText runTimeErrorTexts[] = {
    {fault::repeatCountTooLarge, StatementKind::read, "repeat count too large for an integer"},
    {fault::repeatCountNotInteger, StatementKind::read, "repeat count is not an integer"},
    {fault::realBeyondDouble, StatementKind::read, "real value beyond double-precision range"},
    {fault::realNotNumber, StatementKind::read, "invalid real number"},
    {fault::realBeyondSingle, StatementKind::read, "real value beyond single-precision range"},
    {fault::valueTextTooLong, StatementKind::read, "input value longer than 520 characters"},
    {fault::characterMismatch, StatementKind::write, "character value without an A edit item"},
    {fault::integerMismatch, StatementKind::write, "integer value without an I or A edit item"},
    {fault::logicalMismatch, StatementKind::write, "logical value without an L or A edit item"},
    {fault::radixSignMisplaced, StatementKind::read, "misplaced radix sign # in repeat count"},
    {fault::radixOutOfRange, StatementKind::read, "radix of repeat count outside 2 to 36"},
    {fault::consoleLineTooLong, StatementKind::read,
     "console input line longer than 130 characters"},
    {fault::accessDenied, StatementKind::write, "access denied"},
    {fault::diskFull, StatementKind::write, "no space left on device"},
    {fault::readFailed, StatementKind::read, "read failed"},
    {fault::endOfFile, StatementKind::read, "end of file encountered"},
    {fault::repeatCountNotPositive, StatementKind::read, "repeat count is not positive"},
    {fault::secondRepeatCount, StatementKind::read, "more than one repeat count in a value"},
    {fault::quotedValueForReal, StatementKind::read,
     "quoted or parenthesized value for a real item"},
    {fault::noStorageForFormat, StatementKind::none, "no storage for the parsed format text"},
    {fault::tooManyWriteValues, StatementKind::write, "too many values in one write statement"},
    {fault::widthMissing, StatementKind::write, "width missing in format text"},
    {fault::noOpeningParenthesis, StatementKind::write, "format text does not begin with ("},
    {fault::countBeforeNonRepeatable, StatementKind::write,
     "count before an item that takes none in format text"},
    {fault::formatTextUnterminated, StatementKind::write,
     "format text or literal text in it not closed"},
    {fault::unexpectedFormatCharacter, StatementKind::write, "unexpected character in format text"},
    {fault::minimumDigitsExceedWidth, StatementKind::write,
     "minimum digits exceed width in format text"},
    {fault::numberTooLarge, StatementKind::write, "number in format text too large"},
};
const int runTimeErrorTextCount = sizeof runTimeErrorTexts / sizeof runTimeErrorTexts[0];

constexpr MathErrorText mathErrorTexts[] = {
    {platform::MathErrorKind::invalid, 6101, "invalid"},
    {platform::MathErrorKind::denormal, 6102, "denormal"},
    {platform::MathErrorKind::divideByZero, 6103, "divide by zero"},
    {platform::MathErrorKind::overflow, 6104, "overflow"},
    {platform::MathErrorKind::underflow, 6105, "underflow"},
    {platform::MathErrorKind::inexact, 6106, "inexact"},
    {platform::MathErrorKind::squareRoot, 6108, "square root"},
    {platform::MathErrorKind::stackOverflow, 6110, "stack overflow"},
    {platform::MathErrorKind::stackUnderflow, 6111, "stack underflow"},
};
const int mathErrorTextCount = sizeof mathErrorTexts / sizeof mathErrorTexts[0];

const char* describeRunTimeError(int number) {
    for (const RunTimeErrorText& entry : runTimeErrorTexts) {
        if (entry.number == number) {
            return entry.description;
        }
    }
    return "";
}

namespace {

// A report goes to standard error piece by piece, each piece in a write of its own and
// straight away, so it is complete before the end processing writes to standard output. A
// piece that fails is lost alone: the next is still written.
void writePiece(const char* text, std::size_t length) {
    if (length > 0) {
        platform::writeBytes(platform::StandardStream::error,
                             reinterpret_cast<const unsigned char*>(text), length);
    }
}

void writePiece(const char* text) {
    writePiece(text, std::strlen(text));
}

constexpr char mathHead[] = "floating-point error: ";
constexpr std::size_t mathHeadLength = sizeof mathHead - 1;

constexpr std::size_t longestMathWord() {
    std::size_t longest = 0;
    for (const MathErrorText& entry : mathErrorTexts) {
        std::size_t length = 0;
        while (entry.word[length] != '\0') {
            ++length;
        }
        longest = length > longest ? length : longest;
    }
    return longest;
}
constexpr std::size_t longestMathDescription = mathHeadLength + longestMathWord();

// The letter and the number in four digits, as one piece.
void writeNumber(char letter, int number) {
    const char digits[] = {letter, static_cast<char>('0' + number / 1000 % 10),
                           static_cast<char>('0' + number / 100 % 10),
                           static_cast<char>('0' + number / 10 % 10),
                           static_cast<char>('0' + number % 10)};
    writePiece(digits, sizeof digits);
}

} // namespace

void raiseRunTimeError(int number, StatementKind statement) {
    writePiece("\r\n");
    writePiece("run-time error ");
    writeNumber('F', number);
    const char* description = describeRunTimeError(number);
    if (statement == StatementKind::none) {
        writePiece("\r\n- ");
    } else {
        writePiece(statement == StatementKind::read ? ": READ(" : ": WRITE(");
        writePiece("CON");
        writePiece(*description != '\0' ? ")\r\n- " : ")\r\n");
    }
    writePiece(description);
    writePiece("\r\n");
    endProcess(1); // a lost report still ends the process with status 1
}

void raiseMathError(platform::MathErrorKind kind) {
    const MathErrorText* text = &mathErrorTexts[0];
    for (const MathErrorText& entry : mathErrorTexts) {
        if (entry.kind == kind) {
            text = &entry;
        }
    }
    // The description is one piece: the fixed head and the exception's word together.
    char description[longestMathDescription];
    const std::size_t wordLength = std::strlen(text->word);
    std::memcpy(description, mathHead, mathHeadLength);
    std::memcpy(description + mathHeadLength, text->word, wordLength);
    writePiece("\r\n");
    writePiece("run-time error ");
    writeNumber('M', text->number);
    writePiece(": MATH\r\n- ");
    writePiece(description, mathHeadLength + wordLength);
    writePiece("\r\n");
    endProcess(1);
}

} // namespace console
