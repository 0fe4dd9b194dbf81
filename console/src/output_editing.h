// Output editing: one value laid out under the value item in use. The field goes to the
// record writer with putText even when empty, so the blanks pending before it, a skip's
// included, reach the record at that point.
#pragma once

#include "format_text.h"

#include <cstdint>

namespace console {

// item is the value item the walk reached, nullptr when the text holds none. A value whose
// kind the item cannot lay out fails with the mismatch number of that kind.
void layOutCharacter(const FormatItem* item, const char* bytes, std::int32_t length);
void layOutInteger(const FormatItem* item, std::int32_t value);
void layOutLogical(const FormatItem* item, std::int32_t value);

} // namespace console
