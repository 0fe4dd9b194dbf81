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

class FormattedWrite {
  public:
    void begin(const char* formatText, std::int32_t length);
    void addCharacter(const char* bytes, std::int32_t length);
    void addInteger(std::int32_t value);
    void addLogical(std::int32_t value);
    void end();

  private:
    struct Value {
        ValueKind kind;
        std::int32_t number; // integer or logical
        std::int32_t offset; // character: where its bytes start in characters_
        std::int32_t length; // character
    };

    Value& addValue(ValueKind kind);
    void layOut(const Value& value, const FormatItem* item) const;

    // The small fields first: a statement then writes few pages of the record.
    bool open_ = false;
    const FormatText* format_ = nullptr;
    FormatWalk walk_;
    int valueCount_ = 0;
    std::int32_t charactersUsed_ = 0;
    Value values_[writeValueCapacity] = {};
    char characters_[writeCharacterCapacity] = {};
};

// The statement in progress; there is at most one at a time.
extern FormattedWrite formattedWrite;

} // namespace console
