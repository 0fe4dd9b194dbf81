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

// The digits of a count as they are read: its base, whether a radix sign has come, and the
// magnitude of the digits since the start or the radix sign, saturated so that a long run of
// digits can neither wrap nor pass for a small base.
struct CountDigits {
    std::int64_t base = 10;
    bool radixForm = false;
    std::int64_t magnitude = 0;
};

// Takes one byte of the count after its sign; gives read, or the fault of the form it shows.
RepeatCountOutcome takeCountByte(CountDigits& count, unsigned char byte) {
    if (byte == '#') {
        if (count.radixForm) {
            return RepeatCountOutcome::secondRadixSign;
        }
        count.base = count.magnitude == 0 ? baseOfBareRadixSign : count.magnitude;
        if (count.base < 2 || count.base > 36) {
            return RepeatCountOutcome::radixOutOfRange;
        }
        count.radixForm = true;
        count.magnitude = 0;
        return RepeatCountOutcome::read;
    }
    const int digit = digitValue(byte);
    if (digit < 0 || digit >= count.base) {
        return RepeatCountOutcome::notInteger;
    }
    count.magnitude = count.magnitude * count.base + digit;
    if (count.magnitude > saturated) {
        count.magnitude = saturated;
    }
    return RepeatCountOutcome::read;
}

} // namespace

RepeatCountResult readRepeatCount(const unsigned char* text, std::size_t length) {
    std::size_t at = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (length > 0 && (text[0] == '+' || text[0] == '-')) {
        ++at;
    }
    CountDigits count;
    for (; at < length; ++at) {
        const RepeatCountOutcome outcome = takeCountByte(count, text[at]);
        if (outcome != RepeatCountOutcome::read) {
            return {outcome, 0};
        }
    }
    const std::int64_t limit = negative ? largestMagnitude : largestMagnitude - 1;
    if (count.magnitude > limit) {
        return {RepeatCountOutcome::tooLarge, 0};
    }
    return {RepeatCountOutcome::read,
            static_cast<std::int32_t>(negative ? -count.magnitude : count.magnitude)};
}

} // namespace console
