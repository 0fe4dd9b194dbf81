#include "redirected_input.h"

#include "blank_run.h"

#include <cstring>

namespace console {

constinit bool fastBlankSkip = true;

namespace {

constexpr unsigned char lineFeed = '\n';
constexpr unsigned char carriageReturn = '\r';
constexpr unsigned char endOfFileMark = 0x1A; // Ctrl+Z

} // namespace

unsigned char RedirectedInput::takeByte() {
    if (position_ == end_) {
        readNextBlock();
    }
    const unsigned char byte = bytes()[position_];
    if (byte == lineFeed) {
        passLineFeed(position_);
    }
    ++position_;
    return byte;
}

// The end of input (a read of 0 bytes) inside a line gives that line its line feed; anywhere
// else, or once that line feed is used, it is the end of file.
void RedirectedInput::readNextBlock() {
    if (inputEnded_) {
        raiseRunTimeError(Fault::endOfFile);
    }
    std::memmove(storage_, bytes() + end_ - lookBehind, lookBehind);
    const int count = platform::readBlock(bytes());
    if (count == platform::readFailed) {
        raiseRunTimeError(Fault::readFailed);
    }
    position_ = 0;
    end_ = count;
    if (count == 0) {
        if (storage_[lookBehind - 1] == lineFeed) {
            raiseRunTimeError(Fault::endOfFile);
        }
        inputEnded_ = true;
        bytes()[0] = lineFeed;
        end_ = 1;
    }
}

// Every line feed taken passes here: one that ends a line whose last bytes are Ctrl+Z, CR, LF
// is the end of the input, as a text file ending in a Ctrl+Z line has it. The line feed given
// at the end of input is no byte of the input and ends no such line.
void RedirectedInput::passLineFeed(int at) {
    const unsigned char* line = bytes();
    if (!inputEnded_ && line[at - 1] == carriageReturn && line[at - 2] == endOfFileMark) {
        raiseRunTimeError(Fault::endOfFile);
    }
}

void RedirectedInput::finishLine() {
    while (takeByte() != lineFeed) {
    }
}

void RedirectedInput::finishValueLine() {
    if (bytes()[position_ - 1] != lineFeed) {
        finishLine();
    }
}

void RedirectedInput::skipToValue() {
    if (!fastBlankSkip) {
        return;
    }
    for (;;) {
        const BlankRun run = measureBlankRun(bytes(), position_, end_);
        if (run.firstLineFeed >= 0) {
            passLineFeed(run.firstLineFeed);
        }
        position_ = run.end;
        if (position_ < end_) {
            return;
        }
        readNextBlock();
    }
}

} // namespace console
