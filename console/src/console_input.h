// ConsoleInput: standard input from the console, where a read gives one typed line: a block
// is a line.
#pragma once

#include "platform.h"

namespace console {

class ConsoleInput {
  public:
    void reset() { *this = ConsoleInput{}; }

    // The next byte of the line, reading the next line first when none is left.
    unsigned char takeByte() {
        if (position_ == end_) {
            readLine();
        }
        return line_[position_++];
    }
    void stepBack() { --position_; }
    // Drops the rest of the line (reading one first when none is left): the console has taken
    // the cursor to a new line.
    void finishLine();
    // After a write on a shared console no input typed before it is left to read.
    void dropUnread() { position_ = end_ = 0; }

  private:
    void readLine();

    unsigned char line_[platform::blockCapacity] = {};
    int position_ = 0;
    int end_ = 0; // exclusive
};

} // namespace console
