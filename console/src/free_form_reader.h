// FreeFormReader: read statements in free form on standard input. Values are separated by
// blanks, TABs, commas, line ends or a slash, may be null, and may be repeated by a count.
// The reader scans values from the bytes and line ends that InputLines hands it.
#pragma once

#include "input_lines.h"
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
    // What ended a value. A line end acts as a blank, and tells that the value's line is
    // finished; any byte after a quoted value's closing mark but a blank, a TAB or a line end
    // acts as a comma.
    enum class Separator { blank, lineEnd, comma, slash };

    Separator scanValue();
    Separator scanValueFrom(unsigned char first);
    Separator scanAfterRepeatCount();
    Separator scanPlainValue(unsigned char first);
    Separator scanParenthesisedValue();
    void takeInParentheses(unsigned char byte);
    Separator scanQuotedValue(unsigned char mark);
    Separator endAtLineEnd();
    bool joinsSeparatorBefore() const;
    void takeRepeatCount();
    void appendToValue(unsigned char byte);
    void giveValue(float& item);

    InputLines input_;

    // State of the read statement in progress.
    Separator lastSeparator_ = Separator::comma;
    std::uint32_t repeatsLeft_ = 0;
    unsigned char valueText_[valueTextCapacity] = {};
    int valueLength_ = 0;
    bool valueTooLong_ = false; // the value had more bytes than valueText_ holds
    ValueForm valueForm_ = ValueForm::plain;
    bool repeatCountSeen_ = false; // the value being scanned has had its "*"
};

// The one reader of standard input.
extern FreeFormReader freeFormReader;

} // namespace console
