// FormattedWrite: one formatted write statement on standard output. The values are copied
// as they are passed and laid out under the parsed format text when the statement ends.
#pragma once

#include <cstdint>

namespace console {

class FormattedWrite {
  public:
    void begin(const char* formatText, std::int32_t length);
    void addCharacter(const char* bytes, std::int32_t length);
    void addInteger(std::int32_t value);
    void addLogical(std::int32_t value);
    void end();
};

// The statement in progress; there is at most one at a time.
extern FormattedWrite formattedWrite;

} // namespace console
