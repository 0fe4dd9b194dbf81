// The bytes of a run-time error report as the layer writes them to standard error: piece by
// piece, each piece in a write call of its own, and the whole report.
#pragma once

#include "run_time_error.h"

#include <map>
#include <string>
#include <vector>

namespace reports {

// The description of each F number as the users' reference of run-time errors gives it,
// written out here rather than taken from the layer, so a wrong text in the layer's table
// fails the tests.
inline std::string description(int number) {
    static const std::map<int, std::string> descriptions{
        {6100, "repeat count too large for an integer"},
        {6101, "repeat count is not an integer"},
        {6102, "real value beyond double-precision range"},
        {6103, "invalid real number"},
        {6104, "real value beyond single-precision range"},
        {6105, "input value longer than 520 characters"},
        {6205, "character value without an A edit item"},
        {6207, "integer value without an I or A edit item"},
        {6208, "logical value without an L or A edit item"},
        {6302, "misplaced radix sign # in repeat count"},
        {6303, "radix of repeat count outside 2 to 36"},
        {6407, "console input line longer than 130 characters"},
        {6421, "access denied"},
        {6422, "no space left on device"},
        {6500, "read failed"},
        {6501, "end of file encountered"},
        {6502, "repeat count is not positive"},
        {6503, "more than one repeat count in a value"},
        {6504, "quoted or parenthesized value for a real item"},
        {6700, "no storage for the parsed format text"},
        {6701, "too many values in one write statement"},
        {6980, "width missing in format text"},
        {6981, "format text does not begin with ("},
        {6983, "count before an item that takes none in format text"},
        {6988, "format text or literal text in it not closed"},
        {6989, "unexpected character in format text"},
        {6990, "minimum digits exceed width in format text"},
        {6991, "number in format text too large"},
    };
    const auto found = descriptions.find(number);
    return found == descriptions.end() ? std::string() : found->second;
}

// The letter and the number in four digits.
inline std::string numbered(char letter, int number) {
    std::string text(1, letter);
    for (int divisor = 1000; divisor > 0; divisor /= 10) {
        text += static_cast<char>('0' + number / divisor % 10);
    }
    return text;
}

// An F report of fault number in a statement of the given kind (on the unit CON, or in none);
// an empty description is left out with the "- " that would lead it.
inline std::vector<std::string> faultPieces(int number, console::StatementKind statement,
                                            const std::string& description) {
    std::vector<std::string> pieces{"\r\n", "run-time error ", numbered('F', number)};
    if (statement == console::StatementKind::none) {
        pieces.push_back("\r\n- ");
    } else {
        pieces.push_back(statement == console::StatementKind::read ? ": READ(" : ": WRITE(");
        pieces.push_back("CON");
        pieces.push_back(description.empty() ? ")\r\n" : ")\r\n- ");
    }
    if (!description.empty()) {
        pieces.push_back(description);
    }
    pieces.push_back("\r\n");
    return pieces;
}

// An M report of a floating-point exception, by its number and its word.
inline std::vector<std::string> mathPieces(int number, const std::string& word) {
    return {"\r\n",
            "run-time error ",
            numbered('M', number),
            ": MATH\r\n- ",
            "floating-point error: " + word,
            "\r\n"};
}

inline std::string joined(const std::vector<std::string>& pieces) {
    std::string bytes;
    for (const std::string& piece : pieces) {
        bytes += piece;
    }
    return bytes;
}

// The whole F report of number, with its description.
inline std::string faultReport(int number, console::StatementKind statement) {
    return joined(faultPieces(number, statement, description(number)));
}

inline std::string mathReport(int number, const std::string& word) {
    return joined(mathPieces(number, word));
}

} // namespace reports
