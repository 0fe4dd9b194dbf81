// FreeFormReader: read statements in free form on standard input. Values are separated by
// blanks, TABs, commas, line ends or a slash, may be null, and may be repeated by a count.
#pragma once

#include "platform.h"
#include "real_text.h"

#include <cstdint>

namespace console {

constexpr int valueTextCapacity = static_cast<int>(realTextCapacity);

class FreeFormReader {
  public:
    // Called once at start-up: whether standard input is a character device.
    void reset(bool consoleInput);

    void beginFreeFormRead();
    void readRealItem(float& item);
    void endFreeFormRead();

  private:
    enum class ValueForm { plain, quoted, parenthesised };

    unsigned char takeByte();
    void stepBack() { --readPosition_; }
    void readNextBlock();
    void readConsoleBlock();
    void readRedirectedBlock();
    unsigned char byteBefore(int index, int distance) const;
    bool endsControlZLine(int index) const;
    bool insideLine() const;
    [[noreturn]] void failOnValue(int number);
    void finishInputLine();
    void skipBlanksAndEmptyLines();
    bool skipRunToEnd();
    bool skipInBuffer();
    unsigned char scanValue();
    unsigned char scanQuotedValue(unsigned char mark);
    void takeRepeatCount();
    void appendToValue(unsigned char byte);
    bool awaitingValue() const { return valueLength_ == 0 && !repeatCountSeen_; }
    void giveValue(float& item);

    // Input state, kept for the life of the process.
    unsigned char inputBuffer_[platform::blockCapacity] = {};
    int readPosition_ = 0;
    int lastIndex_ = -1; // -1: the buffer is empty
    bool consoleInput_ = false;
    // Redirected input is one stream of bytes, whatever the reads: the two bytes read before
    // inputBuffer_[0] (line feeds before the first read), for the line rules that look back.
    unsigned char earlierBytes_[2] = {'\n', '\n'};
    // The end of input was met inside a line: the buffer holds the line feed given for it,
    // and no read follows.
    bool inputEnded_ = false;

    // State of the read statement in progress.
    unsigned char lastSeparator_ = ',';
    std::uint32_t repeatsLeft_ = 0;
    unsigned char valueText_[valueTextCapacity] = {};
    int valueLength_ = 0;
    bool valueTooLong_ = false; // the value had more bytes than valueText_ holds
    ValueForm valueForm_ = ValueForm::plain;
    bool endedByLineEnd_ = false;
    bool repeatCountSeen_ = false; // the value being scanned has had its "*"
};

// The one reader of standard input.
extern FreeFormReader freeFormReader;

} // namespace console
