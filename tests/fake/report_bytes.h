// The bytes of a run-time error report as the layer writes them to standard error: piece by
// piece, each piece in a write call of its own, and the whole report.
#pragma once

#include "run_time_error.h"

#include <string>
#include <vector>

namespace reports {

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

// The whole F report, with the description the layer's table holds for number.
inline std::string faultReport(int number, console::StatementKind statement) {
    return joined(faultPieces(number, statement, console::describeRunTimeError(number)));
}

inline std::string mathReport(int number, const std::string& word) {
    return joined(mathPieces(number, word));
}

} // namespace reports
