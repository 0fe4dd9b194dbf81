// The text of a repeat count, the part of a free-form value before its "*": a signed 32-bit
// integer written in decimal, or in the radix form base#digits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

enum class RepeatCountOutcome { read, tooLarge, notInteger, secondRadixSign, radixOutOfRange };

struct RepeatCountResult {
    RepeatCountOutcome outcome;
    std::int32_t count; // when read
};

// Reads an optional sign, then decimal digits or the radix form: decimal digits giving the
// base (2 to 36; none, or 0, means 16), "#", then digits of that base, letters of either case
// standing for 10 and up. Empty text, or a sign alone, reads as 0. Faults of the form are
// found left to right, and only a well-formed count is checked against the 32-bit range.
RepeatCountResult readRepeatCount(const unsigned char* text, std::size_t length);

} // namespace console
