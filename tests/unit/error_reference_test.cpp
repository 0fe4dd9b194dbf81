// The users' reference of run-time errors must list every number with the statement and the
// description the programs print, as the layer's one table of faults holds them, and nothing
// else.
#include "run_time_error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened yields an empty string here, which the caller's first assertion
// turns into a failure.
std::string readReference() {
    std::ifstream file(CONSOLE_ERROR_REFERENCE);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ErrorReference, ListsEveryNumberWithItsDescription) {
    const std::string reference = readReference();
    ASSERT_FALSE(reference.empty()) << CONSOLE_ERROR_REFERENCE;
    // Sets make the comparison independent of row order and of repeated rows.
    std::set<std::string> expected;
    for (int index = 0; index < console::faultCount; ++index) {
        const console::FaultRow& entry = console::faultTable[index];
        const char* statement = entry.statement == console::StatementKind::read    ? "READ"
                                : entry.statement == console::StatementKind::write ? "WRITE"
                                                                                   : "none";
        expected.insert("| F" + std::to_string(entry.number) + " | " + statement + " | " +
                        entry.description + " |");
    }
    for (int index = 0; index < console::mathErrorTextCount; ++index) {
        const console::MathErrorText& entry = console::mathErrorTexts[index];
        // The spacing must match the reference exactly: number 6103 with the word "divide by zero"
        // gives "| M6103 | floating-point error: divide by zero |".
        expected.insert("| M" + std::to_string(entry.number) +
                        " | floating-point error: " + entry.word + " |");
    }
    std::set<std::string> listed;
    // The optional group takes the statement cell of an F row and stays empty for an M row; the
    // last cell runs to the next bar, so further columns are ignored.
    const std::regex row(R"(^(\| [FM]\d{4} \| (READ \| |WRITE \| |none \| )?[^|]*\|))");
    std::istringstream lines(reference);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row)) {
            listed.insert(match[1].str());
        }
    }
    // Equality checks both directions: a fault without a row fails, and so does a row without a
    // fault.
    EXPECT_EQ(listed, expected);
}

} // namespace
