// ConsoleLine: the line state of standard output, the one record the record writer and the
// free-form reader share. The writer opens the line with every record it hands over and
// closes it with a line advance; where standard input and output are one console, the line
// end the user types closes it too, and a read that begins while it is open must first end
// the prompt on it.
#pragma once

namespace console {

class ConsoleLine {
  public:
    // Called once at start-up: whether standard input and output are both the console.
    void reset(bool sharedWithInput) {
        sharedWithInput_ = sharedWithInput;
        open_ = false;
    }

    // The writer: a record's text is on the line; the line has had its advance.
    void recordShown() { open_ = true; }
    void advanced() { open_ = false; }
    bool open() const { return open_; }

    // The reader: a console input line was read to its end, which on a shared console moved
    // the cursor to a new line as the user typed it.
    void inputLineEnded() {
        if (sharedWithInput_) {
            open_ = false;
        }
    }
    // A read that begins now finds a record on the shared console's line: the writer ends
    // that prompt line first.
    bool promptOpen() const { return sharedWithInput_ && open_; }

  private:
    bool sharedWithInput_ = false;
    bool open_ = false;
};

// The one line state of standard output.
extern ConsoleLine consoleLine;

} // namespace console
