#include "real_text.h"

#include "x87_control.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <system_error>

namespace console {

namespace {

// The largest single-precision number plus one unit in the last place of a double. Up to it a
// double rounds to a finite single; beyond it the value does not fit single precision.
constexpr double singleLimit = 0x1.fffffe0000001p+127;

bool isDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}
bool isSign(unsigned char byte) {
    return byte == '+' || byte == '-';
}
bool isExponentLetter(unsigned char byte) {
    return byte == 'E' || byte == 'e' || byte == 'D' || byte == 'd';
}

std::size_t skipDigits(const unsigned char* text, std::size_t length, std::size_t at) {
    while (at < length && isDigit(text[at])) {
        ++at;
    }
    return at;
}

// Where the pieces of the longest leading number of a text lie:
// [sign] integer digits [. fraction digits] [letter [sign] digits | sign digits].
struct NumberPrefix {
    std::size_t length = 0; // 0 when the text does not begin with a number
    bool negative = false;
    std::size_t integerStart = 0;
    std::size_t integerEnd = 0;
    std::size_t fractionStart = 0; // the fraction digits follow the point
    std::size_t fractionEnd = 0;
    std::size_t exponentStart = 0; // the exponent's sign and digits, without its letter
    std::size_t exponentEnd = 0;   // equal to exponentStart when there is no exponent
};

// The exponent after a mantissa ending at `at`: a letter, then an optional sign, then digits;
// or a sign directly followed by digits. Leaves number alone when there is none.
void scanExponent(const unsigned char* text, std::size_t length, std::size_t at,
                  NumberPrefix& number) {
    std::size_t sign = at;
    if (at < length && isExponentLetter(text[at])) {
        ++sign;
    } else if (at >= length || !isSign(text[at])) {
        return;
    }
    const std::size_t digits = sign < length && isSign(text[sign]) ? sign + 1 : sign;
    const std::size_t end = skipDigits(text, length, digits);
    if (end == digits) {
        return; // "1e", "1e+", "1+": the exponent is not part of the number
    }
    number.exponentStart = sign;
    number.exponentEnd = end;
    number.length = end;
}

NumberPrefix scanNumber(const unsigned char* text, std::size_t length) {
    NumberPrefix number;
    std::size_t at = 0;
    if (at < length && isSign(text[at])) {
        number.negative = text[at] == '-';
        ++at;
    }
    number.integerStart = at;
    number.integerEnd = skipDigits(text, length, at);
    number.fractionStart = number.fractionEnd = number.integerEnd;
    if (number.integerEnd < length && text[number.integerEnd] == '.') {
        number.fractionStart = number.integerEnd + 1;
        number.fractionEnd = skipDigits(text, length, number.fractionStart);
    }
    if (number.integerEnd == number.integerStart && number.fractionEnd == number.fractionStart) {
        return NumberPrefix{}; // a mantissa needs a digit: ".", "+", "e5" are no numbers
    }
    number.length = number.fractionEnd;
    number.exponentStart = number.exponentEnd = number.fractionEnd;
    scanExponent(text, length, number.fractionEnd, number);
    return number;
}

// The number in the form fast_float::from_chars reads: [-] digits [. digits] [e [sign] digits].
std::size_t normalise(const unsigned char* text, const NumberPrefix& number, char* copy) {
    std::size_t length = 0;
    auto copyRange = [&](std::size_t start, std::size_t end) {
        for (std::size_t at = start; at < end; ++at) {
            copy[length++] = static_cast<char>(text[at]);
        }
    };
    if (number.negative) {
        copy[length++] = '-';
    }
    if (number.integerEnd == number.integerStart) {
        copy[length++] = '0';
    }
    copyRange(number.integerStart, number.integerEnd);
    if (number.fractionEnd > number.fractionStart) {
        copy[length++] = '.';
        copyRange(number.fractionStart, number.fractionEnd);
    }
    if (number.exponentEnd > number.exponentStart) {
        copy[length++] = 'e';
        copyRange(number.exponentStart, number.exponentEnd);
    }
    return length;
}

// The normalised copy of the number being converted: static rather than on the stack, so
// that a read's deepest frame stays small.
char numberCopy[realTextCapacity + 4];

// The conversion proper; runs with every floating-point trap held.
RealTextResult convertNumber(const unsigned char* text, std::size_t length,
                             const NumberPrefix& number) {
    char* const copy = numberCopy;
    const std::size_t copyLength = normalise(text, number, copy);
    double value = 0.0;
    const fast_float::from_chars_result converted =
        fast_float::from_chars(copy, copy + copyLength, value);
    if (converted.ec != std::errc{}) {
        return {RealTextOutcome::notNumber, 0.0f}; // the grammar above rules this out
    }
    // fast_float reports a number beyond double range as converted, to an infinity, and one
    // below the smallest subnormal as converted, to a zero of its sign.
    if (std::isinf(value)) {
        return {RealTextOutcome::beyondDouble, 0.0f};
    }
    if (number.length != length) {
        return {RealTextOutcome::notNumber, 0.0f};
    }
    if (value > singleLimit || value < -singleLimit) {
        return {RealTextOutcome::beyondSingle, 0.0f};
    }
    return {RealTextOutcome::converted, static_cast<float>(value)};
}

} // namespace

RealTextResult convertRealText(const unsigned char* text, std::size_t length) {
    if (length > realTextCapacity) {
        return {RealTextOutcome::notNumber, 0.0f}; // never reached from the reader
    }
    const NumberPrefix number = scanNumber(text, length);
    if (number.length == 0) {
        return {RealTextOutcome::notNumber, 0.0f};
    }
    // A value beyond double range, or below it, must only set flags, never trap; the flags
    // it sets are not the program's.
    platform::HeldTraps held;
    platform::holdTraps(held);
    const RealTextResult result = convertNumber(text, length, number);
    platform::releaseTraps(held);
    return result;
}

} // namespace console
