// InputLines: the input of the free-form reader, as bytes and line ends, from the source that
// start-up chose for standard input: the console, where a read gives one typed line, or a
// file or pipe, one stream of bytes. The value scanner above never asks which it has.
#pragma once

#include "console_input.h"
#include "redirected_input.h"

namespace console {

class InputLines {
  public:
    // Called once at start-up, on an InputLines at its start value: whether standard input
    // is a character device.
    void reset(bool consoleInput);

    // The next byte; a CR or LF ends its line.
    unsigned char takeByte() { return fromConsole_ ? console_.takeByte() : redirected_.takeByte(); }
    void stepBack();
    // Takes the rest of the current line, its end included.
    void finishLine();
    // Before a value's first byte: takes the blanks and line ends before it where the source
    // has a faster way than byte by byte.
    void skipToValue();
    // Raises a fault of a value, its line read to its end first where the source needs that.
    [[noreturn]] void failOnValue(Fault fault);

  private:
    bool fromConsole_ = false;
    ConsoleInput console_;
    RedirectedInput redirected_;
};

} // namespace console
