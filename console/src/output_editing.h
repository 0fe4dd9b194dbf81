// Output editing: one value laid out under the value item in use. The field goes to the
// record writer with putText even when empty, so the blanks pending before it, a skip's
// included, reach the record at that point.
#pragma once

#include "format_text.h"

#include <cstdint>

namespace console {

enum class ValueKind : std::uint8_t { character, integer, logical };

// A value of a formatted write statement: the bytes of a character value, the number of an
// integer or logical one.
struct OutputValue {
    ValueKind kind;
    std::int32_t number;
    const char* bytes;
    std::int32_t length;
};

// item is the value item the walk reached, nullptr when the text holds none. A value whose
// kind the item cannot lay out fails with the mismatch fault of that kind.
void layOutValue(const FormatItem* item, const OutputValue& value);

} // namespace console
