#include "free_form_reader.h"

#include "record_writer.h"
#include "repeat_count.h"
#include "run_time_error.h"

#include <cstring>

namespace console {

FreeFormReader freeFormReader;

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

// Whether the count bytes at bytes are all empty lines ending in CR LF, or all in LF. The
// whole run is compared with no early exit, so its cost does not depend on branch history.
bool onlyLineEnds(const unsigned char* bytes, int count) {
    constexpr int word = 8;
    if (count < word) {
        return false;
    }
    std::uint64_t crLf;
    std::uint64_t lf;
    std::memcpy(&crLf, "\r\n\r\n\r\n\r\n", word);
    std::memcpy(&lf, "\n\n\n\n\n\n\n\n", word);
    const std::uint64_t expected = count % 2 == 0 && bytes[0] == carriageReturn ? crLf : lf;
    std::uint64_t difference = 0;
    for (int at = 0; at + word <= count; at += word) {
        std::uint64_t value;
        std::memcpy(&value, bytes + at, word);
        difference |= value ^ expected;
    }
    std::uint64_t tail; // the last word, overlapping, in the same phase
    std::memcpy(&tail, bytes + (count - word) / 2 * 2, word);
    difference |= tail ^ expected;
    return difference == 0;
}

} // namespace

void FreeFormReader::reset(bool consoleInput) {
    *this = FreeFormReader{};
    consoleInput_ = consoleInput;
}

void FreeFormReader::beginFreeFormRead() {
    recordWriter.beginRead();
    if (recordWriter.sharedWithInput() && recordWriter.lineOpen()) {
        // After a write on the shared console there is no unread input.
        lastIndex_ = -1;
        readPosition_ = 0;
    }
    lastSeparator_ = ',';
    repeatsLeft_ = 0;
    endedByLineEnd_ = false;
}

// The next byte of input, reading a block first when the buffer has none left.
unsigned char FreeFormReader::takeByte() {
    if (readPosition_ > lastIndex_) {
        readNextBlock();
    }
    return inputBuffer_[readPosition_++];
}

// Reads the next block into the buffer and applies the block rules: a failed read, the end
// of input, an over-long console line and a Ctrl+Z line each end the statement.
void FreeFormReader::readNextBlock() {
    if (inputEnded_) {
        fail(fault::endOfFile);
    }
    const int count = platform::readBlock(inputBuffer_);
    if (count == platform::readFailed) {
        fail(fault::readFailed);
    }
    if (count == 0) {
        if (!lineUnended_) {
            fail(fault::endOfFile);
        }
        // Input ended inside a line that filled its block: end it as a shorter last line
        // is ended; the end of file comes when more input is needed.
        lineUnended_ = false;
        inputEnded_ = true;
        inputBuffer_[0] = lineFeed;
        readPosition_ = 0;
        lastIndex_ = 0;
        return;
    }
    readPosition_ = 0;
    lastIndex_ = count - 1;
    const bool endsLine = inputBuffer_[count - 1] == lineFeed;
    if (count < platform::blockCapacity && !endsLine) {
        inputBuffer_[count] = lineFeed; // a last line without a line end still ends
        ++lastIndex_;
    }
    if (consoleInput_ && count == platform::blockCapacity && !endsLine) {
        fail(fault::consoleLineTooLong); // more than 130 characters before CR LF
    }
    if (count > 2 && inputBuffer_[count - 3] == endOfFileMark) {
        fail(fault::endOfFile); // a line ending in Ctrl+Z, CR, LF
    }
    lineUnended_ = count == platform::blockCapacity && !endsLine;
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
    while (skipInBuffer()) {
        readNextBlock();
    }
}

// Skips the blanks, TABs and line ends left in the buffer, a line end being an LF or a CR
// directly followed by one; gives whether the buffer is used up. Any other byte, or a CR
// whose LF the buffer does not show, is left to the byte-wise rules. Sixteen bytes of empty
// lines or blanks are compared at once, so a long run costs little more than its reads.
bool FreeFormReader::skipInBuffer() {
    static constexpr unsigned char crLfLines[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    static constexpr unsigned char lfLines[] = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
    static constexpr unsigned char blanks[] = "                ";
    constexpr int word = 16;
    int at = readPosition_;
    const int last = lastIndex_;
    bool lineFinished = false;
    if (onlyLineEnds(inputBuffer_ + at, last + 1 - at)) {
        readPosition_ = last + 1;
        recordWriter.endInputLine();
        return true;
    }
    while (at <= last) {
        const unsigned char* bytes = inputBuffer_ + at;
        if (at + word <= last + 1) {
            if (std::memcmp(bytes, crLfLines, word) == 0 ||
                std::memcmp(bytes, lfLines, word) == 0) {
                at += word;
                lineFinished = true;
                continue;
            }
            if (std::memcmp(bytes, blanks, word) == 0) {
                at += word;
                continue;
            }
        }
        const unsigned char byte = bytes[0];
        if (byte == ' ' || byte == '\t') {
            ++at;
        } else if (byte == lineFeed) {
            ++at;
            lineFinished = true;
        } else if (byte == carriageReturn && at < last && bytes[1] == lineFeed) {
            at += 2;
            lineFinished = true;
        } else {
            break;
        }
    }
    readPosition_ = at;
    if (lineFinished) {
        recordWriter.endInputLine();
    }
    return at > last;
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
// whose first byte is dropped. Gives the byte after the closing mark, whatever it is.
unsigned char FreeFormReader::scanQuotedValue(unsigned char mark) {
    for (;;) {
        const unsigned char byte = takeByte();
        if (byte == mark) {
            const unsigned char next = takeByte();
            if (next != mark) {
                if (next == lineFeed) {
                    stepBack();
                }
                return next;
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
        fail(fault::secondRepeatCount);
    }
    if (valueTooLong_) {
        fail(fault::valueTextTooLong);
    }
    const RepeatCountResult result =
        readRepeatCount(valueText_, static_cast<std::size_t>(valueLength_));
    switch (result.outcome) {
    case RepeatCountOutcome::tooLarge:
        fail(fault::repeatCountTooLarge);
    case RepeatCountOutcome::notInteger:
        fail(fault::repeatCountNotInteger);
    case RepeatCountOutcome::secondRadixSign:
        fail(fault::radixSignMisplaced);
    case RepeatCountOutcome::radixOutOfRange:
        fail(fault::radixOutOfRange);
    case RepeatCountOutcome::read:
        break;
    }
    // A negative count would otherwise stand for some four thousand million repeats.
    if (result.count <= 0) {
        fail(fault::repeatCountNotPositive);
    }
    repeatsLeft_ = static_cast<std::uint32_t>(result.count - 1);
    repeatCountSeen_ = true;
    valueLength_ = 0;
}

void FreeFormReader::giveValue(float& item) const {
    if (valueForm_ != ValueForm::plain) {
        fail(fault::quotedValueForReal); // an empty quoted value too: it is no null value
    }
    if (valueLength_ == 0) {
        return; // a null value leaves the item as it was
    }
    if (valueTooLong_) {
        fail(fault::valueTextTooLong);
    }
    const RealTextResult result =
        convertRealText(valueText_, static_cast<std::size_t>(valueLength_));
    switch (result.outcome) {
    case RealTextOutcome::beyondDouble:
        fail(fault::realBeyondDouble);
    case RealTextOutcome::notNumber:
        fail(fault::realNotNumber);
    case RealTextOutcome::beyondSingle:
        fail(fault::realBeyondSingle);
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

void FreeFormReader::endFreeFormRead() {
    if (!endedByLineEnd_) {
        finishInputLine(); // what follows the last value on its line is skipped
    }
    lastSeparator_ = ',';
    repeatsLeft_ = 0;
    endedByLineEnd_ = false;
}

} // namespace console
