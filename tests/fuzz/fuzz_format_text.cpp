// Fuzz target: formatted write statements (format text parse, walk and A/I/L editing) over
// arbitrary format texts and value lists, on the fake platform, with an optional write
// failure. A run-time error is an expected end; a crash, a sanitizer report, a hang, a
// malformed report or a write outside the record rules is a finding.
//
// Input layout (seeds in corpus/format_text are readable text):
//   byte 0   options: bit 0 pass the format text NUL-terminated with length -1; bit 1
//            standard output is a character device; bit 2 standard input is one.
//   byte 1   write failure: low nibble 0 for none, else the index of the failing write call
//            plus 1; bits 4-5 its kind (disk full, access denied, other, disk full).
//   then statements separated by an empty line: a format text on the first line, then one
//   value a line: 'c' and the bytes of a character value, 'l' and a decimal logical value,
//   any other byte and a decimal integer value.
#include "console/console.h"
#include "fake_platform.h"
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using console::StatementKind;
using fake::WriteOutcome;

struct Value {
    char kind; // 'c', 'l' or 'i'
    std::string bytes;
    std::int32_t number;
};

struct Statement {
    std::string formatText;
    std::vector<Value> values;
};

constexpr std::size_t maximumStatements = 8;
constexpr std::size_t maximumValues = 1100; // beyond the layer's 1024
// Output bytes plus record ends a run may ask for. Format texts may legitimately ask for
// billions of blanks or records; the fake platform keeps every write, so such inputs are
// skipped rather than run.
constexpr std::uint64_t maximumCost = 1 << 16;

// A decimal number with optional sign, wrapped to 32 bits so every value is reachable.
std::int32_t decimalValue(const std::string& text) {
    std::uint32_t magnitude = 0;
    bool negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 && text[i] == '-') {
            negative = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            magnitude = magnitude * 10 + static_cast<std::uint32_t>(text[i] - '0');
        }
    }
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

std::vector<Statement> statementsOf(const std::string& text) {
    std::vector<Statement> statements;
    bool startNew = true;
    for (const std::string& line : splitLines(text)) {
        if (line.empty()) {
            startNew = true;
        } else if (startNew) {
            if (statements.size() == maximumStatements) {
                break;
            }
            statements.push_back({line, {}});
            startNew = false;
        } else if (statements.back().values.size() < maximumValues) {
            const char kind = line[0] == 'c' || line[0] == 'l' ? line[0] : 'i';
            const std::string rest = line.substr(1);
            statements.back().values.push_back({kind, rest, decimalValue(rest)});
        }
    }
    return statements;
}

// Adds a number of a format text to the cost: blanks between digits do not end it and every
// digit counts, leading zeros included, as the parser reads it. A number the parser rejects
// as too large costs nothing.
void addNumberCost(const std::string& digits, std::uint64_t& cost) {
    std::uint64_t value = 0;
    for (char digit : digits) {
        const auto d = static_cast<std::uint64_t>(digit - '0');
        value = value > 0xFFFFFFFFull ? value : value * 10 + d;
    }
    constexpr std::uint64_t largest = 2147483647;
    if (value <= largest) {
        cost += value;
    }
}

// An upper bound on the output one statement can produce: the format text has no groups,
// so each pass over it costs at most its length plus every count and width in it, and the
// text is passed over at most once per value and once more by the end walk.
std::uint64_t costOf(const std::string& formatText, std::size_t valueCount) {
    std::uint64_t pass = formatText.size();
    std::string digits;
    char delimiter = 0;
    for (std::size_t i = 0; i < formatText.size(); ++i) {
        const char c = formatText[i];
        if (delimiter != 0) {
            if (c == delimiter) {
                if (i + 1 < formatText.size() && formatText[i + 1] == delimiter) {
                    ++i;
                } else {
                    delimiter = 0;
                }
            }
        } else if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ' ' && c != '\t') {
            addNumberCost(digits, pass);
            digits.clear();
            if (c == ')') {
                break;
            }
            if (c == '\'' || c == '"') {
                delimiter = c;
            }
        }
    }
    addNumberCost(digits, pass);
    return pass * (valueCount + 1);
}

// Passes each character value from a buffer of its own that is freed at once, so a layer
// that kept the caller's pointer instead of copying the value is caught by the sanitizer.
void passValue(const Value& value) {
    if (value.kind == 'c') {
        auto copy = std::make_unique<char[]>(value.bytes.size() + 1);
        value.bytes.copy(copy.get(), value.bytes.size());
        console::writeCharacterItem(copy.get(), static_cast<std::int32_t>(value.bytes.size()));
    } else if (value.kind == 'l') {
        console::writeLogicalItem(value.number);
    } else {
        console::writeIntegerItem(value.number);
    }
}

void runStatements(const std::vector<Statement>& statements, bool nulTerminated) {
    for (const Statement& statement : statements) {
        if (nulTerminated) {
            console::beginFormattedWrite(statement.formatText.c_str(), -1);
        } else {
            console::beginFormattedWrite(statement.formatText.data(),
                                         static_cast<std::int32_t>(statement.formatText.size()));
        }
        for (const Value& value : statement.values) {
            passValue(value);
        }
        console::endFormattedWrite();
    }
}

// Every write to standard output is one part of a record: a first part is at most 131 bytes
// (132 less the control character) behind a line advance of at most 6, a later one 132.
void requireRecordSizedWrites() {
    for (const fake::WriteCall& call : fake::writeCalls()) {
        if (call.stream == fake::StandardStream::output) {
            fuzzcheck::require(!call.bytes.empty(), "empty write to standard output");
            fuzzcheck::require(call.bytes.size() <= 6 + 131,
                               "write larger than one part of a record", call.bytes);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const std::uint8_t failure = data[1];
    const std::vector<Statement> statements =
        statementsOf(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    std::uint64_t cost = 0;
    for (const Statement& statement : statements) {
        cost += costOf(statement.formatText, statement.values.size());
    }
    if (cost > maximumCost) {
        return -1;
    }

    fake::Script script;
    script.outputIsCharacterDevice = (options & 2) != 0;
    script.inputIsCharacterDevice = (options & 4) != 0;
    if ((failure & 0x0F) != 0) {
        constexpr WriteOutcome kinds[] = {WriteOutcome::diskFull, WriteOutcome::accessDenied,
                                          WriteOutcome::otherFailure, WriteOutcome::diskFull};
        script.writeFailures.push_back({(failure & 0x0F) - 1, kinds[(failure >> 4) & 3]});
    }
    const bool nulTerminated = (options & 1) != 0;
    const int status = fake::runProgram(script, [&] { runStatements(statements, nulTerminated); });

    constexpr StatementKind write = StatementKind::write;
    fuzzcheck::requireCleanEndOrOneReport(status, {{6205, write},
                                                   {6207, write},
                                                   {6208, write},
                                                   {6700, StatementKind::none},
                                                   {6701, write},
                                                   {6980, write},
                                                   {6981, write},
                                                   {6983, write},
                                                   {6988, write},
                                                   {6989, write},
                                                   {6990, write},
                                                   {6991, write},
                                                   {6422, write},
                                                   {6421, write}});
    fuzzcheck::requireNothingAfterReport();
    requireRecordSizedWrites();
    if (status == 0 && !fake::writeCalls().empty()) {
        fuzzcheck::require(fake::writeCalls().back().bytes == "\r\n",
                           "a clean run does not end its last line");
    }
    return 0;
}
