#include "console_input.h"

#include "console_line.h"
#include "run_time_error.h"

namespace console {

namespace {

constexpr unsigned char lineFeed = '\n';
constexpr unsigned char endOfFileMark = 0x1A; // Ctrl+Z

} // namespace

// A failed read, the end of input, an over-long line and a line that ends in Ctrl+Z, CR, LF
// (its third-last byte Ctrl+Z) each end the statement.
void ConsoleInput::readLine() {
    const int count = platform::readBlock(line_);
    if (count == platform::readFailed) {
        raiseRunTimeError(Fault::readFailed);
    }
    if (count == 0) {
        raiseRunTimeError(Fault::endOfFile);
    }
    position_ = 0;
    end_ = count;
    const bool endsLine = line_[count - 1] == lineFeed;
    if (count < platform::blockCapacity && !endsLine) {
        line_[end_++] = lineFeed; // a line handed over without its end still ends
    }
    if (count == platform::blockCapacity && !endsLine) {
        raiseRunTimeError(Fault::consoleLineTooLong); // more than 130 characters before CR LF
    }
    if (count > 2 && line_[count - 3] == endOfFileMark) {
        raiseRunTimeError(Fault::endOfFile);
    }
}

void ConsoleInput::finishLine() {
    if (position_ == end_) {
        readLine();
    }
    position_ = 0;
    end_ = 0;
    consoleLine.inputLineEnded();
}

} // namespace console
