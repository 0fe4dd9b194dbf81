// FormattedWrite: one formatted write statement on standard output. The values are copied
// as they are passed and laid out under the parsed format text when the statement ends.
#pragma once

#include "format_text.h"
#include "output_editing.h"

#include <cstdint>

namespace console {

// Far beyond any statement of the programs (at most eight values); a statement passing more
// values, or more character bytes in all, fails with 6701 rather than losing any.
constexpr int writeValueCapacity = 1024;
constexpr std::int32_t writeCharacterCapacity = 16384;
// The first values of a statement, and character values while they fit, lie in the record
// itself, with the layer's other small static data, on a page that start-up has written
// already; the rest lie in large records of their own (large_static_record.h), whose pages
// only a larger statement reaches.
constexpr int nearbyWriteValues = 8;
constexpr std::int32_t nearbyWriteCharacters = 32;

class FormattedWrite {
  public:
    void begin(const char* formatText, std::int32_t length);
    void addCharacter(const char* bytes, std::int32_t length);
    void addInteger(std::int32_t value);
    void addLogical(std::int32_t value);
    void end();

  private:
    // A character value's bytes are its copy in the statement's room.
    OutputValue& valueAt(int index);
    OutputValue& addValue(ValueKind kind);
    char* roomForCharacters(std::int32_t count);

    bool open_ = false;
    const FormatText* format_ = nullptr;
    FormatWalk walk_;
    int valueCount_ = 0;
    std::int32_t charactersUsed_ = 0;       // nearby and farther together
    std::int32_t nearbyCharactersUsed_ = 0; // of nearbyCharacters_
    OutputValue nearbyValues_[nearbyWriteValues] = {};
    char nearbyCharacters_[nearbyWriteCharacters] = {};
};

// The statement in progress; there is at most one at a time.
extern FormattedWrite formattedWrite;

} // namespace console
