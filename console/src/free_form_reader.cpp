#include "free_form_reader.h"

#include "record_writer.h"
#include "repeat_count.h"
#include "run_time_error.h"

#include <array>
#include <bit>
#include <cstring>

namespace console {

constinit FreeFormReader freeFormReader;

namespace {

constexpr unsigned char lineFeed = '\n';
constexpr unsigned char carriageReturn = '\r';
constexpr unsigned char endOfFileMark = 0x1A; // Ctrl+Z

[[noreturn]] void fail(int number) {
    raiseRunTimeError(number, StatementKind::read);
}

bool isLineEnd(unsigned char byte) {
    return byte == carriageReturn || byte == lineFeed;
}

constexpr int wordSize = 8;
using Word = std::array<unsigned char, wordSize>;
constexpr std::uint64_t crLfWord =
    std::bit_cast<std::uint64_t>(Word{'\r', '\n', '\r', '\n', '\r', '\n', '\r', '\n'});
constexpr std::uint64_t lfWord =
    std::bit_cast<std::uint64_t>(Word{'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'});
constexpr std::uint64_t blankWord =
    std::bit_cast<std::uint64_t>(Word{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});

std::uint64_t loadWord(const unsigned char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, wordSize);
    return word;
}

// Whether the bytes from at up to end repeat word, the word bytes holds just before at: whole
// words, then the last word before end, which overlaps the ones compared and shows whether
// the bytes left continue the run (an even number of them, for CR LF lines). Compared with
// no early exit, since such a run usually fills the rest of the buffer.
bool continuesToEnd(const unsigned char* bytes, std::size_t at, std::size_t end,
                    std::uint64_t word) {
    std::uint64_t difference = 0;
    const std::size_t words = (end - at) / wordSize;
    for (std::size_t index = 0; index < words; ++index) {
        difference |= loadWord(bytes + at + index * wordSize) ^ word;
    }
    const std::size_t left = (end - at) % wordSize;
    if (left > 0) {
        if (word == crLfWord && left % 2 != 0) {
            return false;
        }
        difference |= loadWord(bytes + end - wordSize) ^ word;
    }
    return difference == 0;
}

// The end of the whole words from at on that equal word.
int skipRepeatedWord(const unsigned char* bytes, int at, int end, std::uint64_t word) {
    while (end - at >= wordSize && loadWord(bytes + at) == word) {
        at += wordSize;
    }
    return at;
}

} // namespace

void FreeFormReader::reset(bool consoleInput) {
    *this = FreeFormReader{};
    consoleInput_ = consoleInput;
}

void FreeFormReader::beginFreeFormRead() {
    if (recordWriter.beginRead()) {
        // After a write on the shared console there is no unread input.
        lastIndex_ = -1;
        readPosition_ = 0;
    }
    lastSeparator_ = ',';
    repeatsLeft_ = 0;
    endedByLineEnd_ = false;
}

// The next byte of input, reading a block first when the buffer has none left. On redirected
// input, taking the line feed of a line that ends in Ctrl+Z, CR, LF is the end of the input.
unsigned char FreeFormReader::takeByte() {
    if (readPosition_ > lastIndex_) {
        readNextBlock();
    }
    const unsigned char byte = inputBuffer_[readPosition_];
    if (byte == lineFeed && !consoleInput_ && endsControlZLine(readPosition_)) {
        fail(fault::endOfFile);
    }
    ++readPosition_;
    return byte;
}

void FreeFormReader::readNextBlock() {
    if (consoleInput_) {
        readConsoleBlock();
    } else {
        readRedirectedBlock();
    }
}

// A console read gives one typed line: a block is a line. A failed read, the end of input, an
// over-long line and a block whose third-last byte is Ctrl+Z (a line that ends in Ctrl+Z, CR,
// LF) each end the statement.
void FreeFormReader::readConsoleBlock() {
    const int count = platform::readBlock(inputBuffer_);
    if (count == platform::readFailed) {
        fail(fault::readFailed);
    }
    if (count == 0) {
        fail(fault::endOfFile);
    }
    readPosition_ = 0;
    lastIndex_ = count - 1;
    const bool endsLine = inputBuffer_[count - 1] == lineFeed;
    if (count < platform::blockCapacity && !endsLine) {
        inputBuffer_[count] = lineFeed; // a line handed over without its end still ends
        ++lastIndex_;
    }
    if (count == platform::blockCapacity && !endsLine) {
        fail(fault::consoleLineTooLong); // more than 130 characters before CR LF
    }
    if (count > 2 && inputBuffer_[count - 3] == endOfFileMark) {
        fail(fault::endOfFile);
    }
}

// Redirected input: a read only continues the stream, wherever it stops; a line ends at its
// line feed. The end of input (a read of 0 bytes) inside a line gives that line its line
// feed; anywhere else, or once that line feed is used, it is the end of file.
void FreeFormReader::readRedirectedBlock() {
    if (inputEnded_) {
        fail(fault::endOfFile);
    }
    if (lastIndex_ >= 1) {
        earlierBytes_[0] = inputBuffer_[lastIndex_ - 1];
        earlierBytes_[1] = inputBuffer_[lastIndex_];
    } else if (lastIndex_ == 0) {
        earlierBytes_[0] = earlierBytes_[1];
        earlierBytes_[1] = inputBuffer_[0];
    }
    const int count = platform::readBlock(inputBuffer_);
    if (count == platform::readFailed) {
        fail(fault::readFailed);
    }
    readPosition_ = 0;
    if (count == 0) {
        if (earlierBytes_[1] == lineFeed) {
            fail(fault::endOfFile);
        }
        inputEnded_ = true;
        inputBuffer_[0] = lineFeed;
        lastIndex_ = 0;
        return;
    }
    lastIndex_ = count - 1;
}

// The byte distance (1 or 2) places before inputBuffer_[index] in the redirected stream.
unsigned char FreeFormReader::byteBefore(int index, int distance) const {
    const int at = index - distance;
    return at >= 0 ? inputBuffer_[at] : earlierBytes_[2 + at];
}

// Whether the line feed at index ends a line whose last bytes are Ctrl+Z, CR, LF: the end of
// the input, as a text file ending in a Ctrl+Z line has it. The line feed given at the end of
// input is no byte of the input and ends no such line.
bool FreeFormReader::endsControlZLine(int index) const {
    return !inputEnded_ && byteBefore(index, 1) == carriageReturn &&
           byteBefore(index, 2) == endOfFileMark;
}

// Redirected input: some byte of the current line has been taken, and its line feed has not.
bool FreeFormReader::insideLine() const {
    return byteBefore(readPosition_, 1) != lineFeed;
}

// A fault of a value, or of its repeat count. On redirected input the end of the value's line
// is read first, so a Ctrl+Z line gives the end of file, as it would have had the reader seen
// the whole line before any value on it; a console line is whole already.
void FreeFormReader::failOnValue(int number) {
    if (!consoleInput_ && insideLine()) {
        while (takeByte() != lineFeed) {
        }
    }
    fail(number);
}

// Consumes input up to and including the next line feed; a console block is one line, so
// there the rest of the block goes.
void FreeFormReader::finishInputLine() {
    if (consoleInput_) {
        if (readPosition_ > lastIndex_) {
            readNextBlock();
        }
        lastIndex_ = -1;
        readPosition_ = 0;
    } else {
        while (takeByte() != lineFeed) {
        }
    }
    recordWriter.endInputLine();
}

void FreeFormReader::appendToValue(unsigned char byte) {
    if (valueLength_ == valueTextCapacity) {
        valueTooLong_ = true;
        return;
    }
    valueText_[valueLength_++] = byte;
}

// Redirected input before a value: skips blanks, TABs and line ends block after block, up
// to the first byte the byte-wise rules must see.
void FreeFormReader::skipBlanksAndEmptyLines() {
    while (skipRunToEnd() || skipInBuffer()) {
        readNextBlock();
    }
}

// The usual block of a long run of empty lines or blanks: when all the unread bytes repeat
// one word of CR LF lines, of LFs or of blanks, takes them and gives true; else takes none.
// Only the first LF of the run is checked for a Ctrl+Z line: every later one has a CR and an
// LF, or an LF, before it.
bool FreeFormReader::skipRunToEnd() {
    const int at = readPosition_;
    const int end = lastIndex_ + 1;
    if (end - at < wordSize) {
        return false;
    }
    const std::uint64_t word = loadWord(inputBuffer_ + at);
    const bool lines = word == crLfWord || word == lfWord;
    if ((!lines && word != blankWord) ||
        !continuesToEnd(inputBuffer_, static_cast<std::size_t>(at + wordSize),
                        static_cast<std::size_t>(end), word)) {
        return false;
    }
    if (lines) {
        if (endsControlZLine(word == crLfWord ? at + 1 : at)) {
            fail(fault::endOfFile);
        }
        recordWriter.endInputLine();
    }
    readPosition_ = end;
    return true;
}

// Skips what the byte-wise rules skip before a value, as they would: blanks, TABs, LFs and CRs
// directly followed by their LF, each LF checked for a Ctrl+Z line. Gives whether the buffer
// is used up; any other byte, or a CR whose LF the buffer does not show, is left to those
// rules. A run of eight-byte words of CR LF lines, of LFs or of blanks is taken a word at a
// time, its first LF checked as a single one would be.
bool FreeFormReader::skipInBuffer() {
    int at = readPosition_;
    const int end = lastIndex_ + 1;
    bool lineFinished = false;
    while (at < end) {
        if (end - at >= wordSize) {
            const std::uint64_t word = loadWord(inputBuffer_ + at);
            const bool lines = word == crLfWord || word == lfWord;
            if (lines || word == blankWord) {
                if (lines && endsControlZLine(word == crLfWord ? at + 1 : at)) {
                    fail(fault::endOfFile);
                }
                at = skipRepeatedWord(inputBuffer_, at + wordSize, end, word);
                lineFinished = lineFinished || lines;
                continue;
            }
        }
        const unsigned char byte = inputBuffer_[at];
        if (byte == ' ' || byte == '\t') {
            ++at;
            continue;
        }
        const bool crLf =
            byte == carriageReturn && at + 1 < end && inputBuffer_[at + 1] == lineFeed;
        if (byte != lineFeed && !crLf) {
            break;
        }
        const int lineFeedAt = crLf ? at + 1 : at;
        if (endsControlZLine(lineFeedAt)) {
            fail(fault::endOfFile);
        }
        at = lineFeedAt + 1;
        lineFinished = true;
    }
    readPosition_ = at;
    if (lineFinished) {
        recordWriter.endInputLine();
    }
    return at == end;
}

// Scans the next value into valueText_; gives the separator that ended it.
unsigned char FreeFormReader::scanValue() {
    valueLength_ = 0;
    valueTooLong_ = false;
    valueForm_ = ValueForm::plain;
    endedByLineEnd_ = false;
    repeatCountSeen_ = false;
    for (;;) {
        if (!consoleInput_ && awaitingValue() && valueForm_ == ValueForm::plain) {
            skipBlanksAndEmptyLines();
        }
        unsigned char byte = takeByte();
        if (isLineEnd(byte)) {
            stepBack();
            finishInputLine();
            // The line end acts as a blank; it ends a value (a null one after "r*" too), so
            // that value's line needs no finishing at the end of the statement.
            if (!awaitingValue() && valueForm_ != ValueForm::parenthesised) {
                endedByLineEnd_ = true;
                return ' ';
            }
            continue;
        }
        if (byte == ' ' || byte == '\t') {
            if (awaitingValue() || valueForm_ == ValueForm::parenthesised) {
                continue;
            }
            return ' ';
        }
        if (byte == '(' && valueLength_ == 0) {
            valueForm_ = ValueForm::parenthesised;
            continue;
        }
        if (byte == ')' && valueForm_ == ValueForm::parenthesised) {
            return ' ';
        }
        if ((byte == '\'' || byte == '"') && valueLength_ == 0) {
            valueForm_ = ValueForm::quoted;
            return scanQuotedValue(byte);
        }
        if (byte == '*') {
            takeRepeatCount();
            continue;
        }
        if (byte == ',') {
            if (awaitingValue() && lastSeparator_ == ' ') {
                lastSeparator_ = ','; // the comma joins the blanks or line end before it
                continue;
            }
            if (valueForm_ != ValueForm::parenthesised) {
                return ',';
            }
        } else if (byte == '/') {
            return '/';
        }
        appendToValue(byte);
    }
}

// The rest of a value opened by an apostrophe or quotation mark: up to the matching mark, a
// doubled mark standing for one. A line end inside continues the value on the next line,
// whose first byte is dropped. The byte after the closing mark ends the value, whatever it
// is, and is its separator; a TAB or a line end there counts as a blank.
unsigned char FreeFormReader::scanQuotedValue(unsigned char mark) {
    for (;;) {
        const unsigned char byte = takeByte();
        if (byte == mark) {
            const unsigned char next = takeByte();
            if (next != mark) {
                if (next == lineFeed) {
                    stepBack();
                }
                return next == '\t' || isLineEnd(next) ? ' ' : next;
            }
            appendToValue(mark);
        } else if (isLineEnd(byte)) {
            stepBack();
            finishInputLine();
            takeByte();
        } else {
            appendToValue(byte);
        }
    }
}

// The "*" of a repeat count: the text so far is the count, and what follows is the value.
void FreeFormReader::takeRepeatCount() {
    if (repeatCountSeen_) {
        failOnValue(fault::secondRepeatCount);
    }
    if (valueTooLong_) {
        failOnValue(fault::valueTextTooLong);
    }
    const RepeatCountResult result =
        readRepeatCount(valueText_, static_cast<std::size_t>(valueLength_));
    switch (result.outcome) {
    case RepeatCountOutcome::tooLarge:
        failOnValue(fault::repeatCountTooLarge);
    case RepeatCountOutcome::notInteger:
        failOnValue(fault::repeatCountNotInteger);
    case RepeatCountOutcome::secondRadixSign:
        failOnValue(fault::radixSignMisplaced);
    case RepeatCountOutcome::radixOutOfRange:
        failOnValue(fault::radixOutOfRange);
    case RepeatCountOutcome::read:
        break;
    }
    // A negative count would otherwise stand for some four thousand million repeats.
    if (result.count <= 0) {
        failOnValue(fault::repeatCountNotPositive);
    }
    repeatsLeft_ = static_cast<std::uint32_t>(result.count - 1);
    repeatCountSeen_ = true;
    valueLength_ = 0;
}

void FreeFormReader::giveValue(float& item) {
    if (valueLength_ == 0) {
        return; // a null value, quoted or parenthesised ones too, leaves the item as it was
    }
    if (valueForm_ != ValueForm::plain) {
        failOnValue(fault::quotedValueForReal);
    }
    if (valueTooLong_) {
        failOnValue(fault::valueTextTooLong);
    }
    const RealTextResult result =
        convertRealText(valueText_, static_cast<std::size_t>(valueLength_));
    switch (result.outcome) {
    case RealTextOutcome::beyondDouble:
        failOnValue(fault::realBeyondDouble);
    case RealTextOutcome::notNumber:
        failOnValue(fault::realNotNumber);
    case RealTextOutcome::beyondSingle:
        failOnValue(fault::realBeyondSingle);
    case RealTextOutcome::converted:
        item = result.value;
        break;
    }
}

void FreeFormReader::readRealItem(float& item) {
    if (lastSeparator_ == '/' && repeatsLeft_ == 0) {
        return; // the statement was ended early: no more input for it
    }
    if (repeatsLeft_ > 0) {
        --repeatsLeft_; // the current value once more
    } else {
        lastSeparator_ = scanValue();
    }
    giveValue(item);
}

// Any repeat left over goes with the rest of the statement's state, which the next statement
// begins afresh.
void FreeFormReader::endFreeFormRead() {
    if (!endedByLineEnd_) {
        finishInputLine(); // what follows the last value on its line is skipped
    }
}

} // namespace console
