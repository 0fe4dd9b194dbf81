// RedirectedInput: standard input from a file or a pipe, one stream of bytes whatever the
// reads. A read only continues the stream, wherever it stops; a line ends at its line feed;
// a line whose last bytes are Ctrl+Z, CR, LF is the end of the input.
#pragma once

#include "platform.h"
#include "run_time_error.h"

namespace console {

// The blank-run fast path of skipToValue; the tests turn it off to check that the byte-wise
// rules alone give the same outcome.
extern bool fastBlankSkip;

class RedirectedInput {
  public:
    // The next byte of the stream, reading a block first when none is left.
    unsigned char takeByte();
    void stepBack() { --position_; }
    // Takes the rest of the line, its line feed included.
    void finishLine();
    // Before a fault of a value: its line is read to its end first, so that a Ctrl+Z line
    // gives the end of file, as it would have had the reader seen the whole line first.
    void finishValueLine();
    // Takes the blanks, TABs and line ends before a value, block after block, up to the
    // first byte the byte-wise rules must see.
    void skipToValue();

  private:
    // The two bytes of the stream before the buffer stand in front of it, for the rule that
    // looks back from a line feed; line feeds before the first read.
    static constexpr int lookBehind = 2;

    unsigned char* bytes() { return storage_ + lookBehind; }
    void readNextBlock();
    void passLineFeed(int at);

    unsigned char storage_[lookBehind + platform::blockCapacity] = {'\n', '\n'};
    int position_ = 0;
    int end_ = 0; // exclusive
    // The end of input was met inside a line: the buffer holds the line feed given for it,
    // and no read follows.
    bool inputEnded_ = false;
};

} // namespace console
