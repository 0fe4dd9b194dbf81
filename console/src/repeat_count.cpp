#include "repeat_count.h"

namespace console {

namespace {

constexpr std::int64_t largestMagnitude = 2147483648; // of a negative count
constexpr std::int64_t saturated = largestMagnitude + 1;
constexpr std::int64_t baseOfBareRadixSign = 16;

// The digit value of a byte, or -1: 0 to 9, then letters of either case for 10 to 35.
int digitValue(unsigned char byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a' + 10;
    }
    if (byte >= 'A' && byte <= 'Z') {
        return byte - 'A' + 10;
    }
    return -1;
}

} // namespace

RepeatCountResult readRepeatCount(const unsigned char* text, std::size_t length) {
    std::size_t at = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (length > 0 && (text[0] == '+' || text[0] == '-')) {
        ++at;
    }
    std::int64_t base = 10;
    bool radixForm = false;
    // Saturated, so a long run of digits can neither wrap nor pass for a small base.
    std::int64_t magnitude = 0;
    for (; at < length; ++at) {
        if (text[at] == '#') {
            if (radixForm) {
                return {RepeatCountOutcome::secondRadixSign, 0};
            }
            base = magnitude == 0 ? baseOfBareRadixSign : magnitude;
            if (base < 2 || base > 36) {
                return {RepeatCountOutcome::radixOutOfRange, 0};
            }
            radixForm = true;
            magnitude = 0;
            continue;
        }
        const int digit = digitValue(text[at]);
        if (digit < 0 || digit >= base) {
            return {RepeatCountOutcome::notInteger, 0};
        }
        magnitude = magnitude * base + digit;
        if (magnitude > saturated) {
            magnitude = saturated;
        }
    }
    const std::int64_t limit = negative ? largestMagnitude : largestMagnitude - 1;
    if (magnitude > limit) {
        return {RepeatCountOutcome::tooLarge, 0};
    }
    return {RepeatCountOutcome::read, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

} // namespace console
