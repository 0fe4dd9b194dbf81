// The text of a real value: its grammar, and its conversion to single precision by way of the
// nearest double.
#pragma once

#include <cstddef>

namespace console {

// The longest text convertRealText takes: the free-form reader's value text.
constexpr std::size_t realTextCapacity = 520;

enum class RealTextOutcome { converted, beyondDouble, notNumber, beyondSingle };

struct RealTextResult {
    RealTextOutcome outcome;
    float value; // the converted value; 0 for the other outcomes
};

// Converts text (at most realTextCapacity bytes) to the nearest single-precision number, ties to
// even, by way of the nearest double. The longest leading number is converted first, so a text
// that is beyond double range and also malformed is beyondDouble; then the whole text must be
// the number (else notNumber); then the double must lie within plus or minus
// 0x1.fffffe0000001p+127 (else beyondSingle). Never raises a floating-point trap.
RealTextResult convertRealText(const unsigned char* text, std::size_t length);

} // namespace console
