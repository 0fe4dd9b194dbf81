// ConsoleInput: standard input from the console, where a read gives one typed line: a block
// is a line.
#pragma once

#include "platform.h"

namespace console {

class ConsoleInput {
  public:
    // The next byte of the line, reading the next line first when none is left.
    unsigned char takeByte() {
        if (position_ == end_) {
            readLine();
        }
        return line_[position_++];
    }
    void stepBack() { --position_; }
    // Drops the rest of the line (reading one first when none is left): the console has taken
    // the cursor to a new line. A statement always ends here, so the next one finds no input
    // typed before it, a prompt written in between or not.
    void finishLine();

  private:
    void readLine();

    unsigned char line_[platform::blockCapacity] = {};
    int position_ = 0;
    int end_ = 0; // exclusive
};

} // namespace console
