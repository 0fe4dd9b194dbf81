// Fuzz target: short sessions of free-form writes (values up to a few hundred bytes),
// formatted writes of character values (literal texts, skips, record breaks, A items with
// counts and widths) and free-form reads, on a console shared by reading and writing and on
// separate channels. The exact write calls to standard output, standard error, the status,
// the items and the reads must be those of the plain models of the record writer and the
// reader. A write failure is then injected at one write call: one the program ignores changes
// nothing at all; one that ends it keeps every call before it unchanged, and nothing but the
// final line advance follows its report.
//
// Input layout:
//   byte 0   options: bit 0 standard input is a character device; bit 1 standard output is
//            one; bits 2-3 the kind of the injected failure (none, disk full, access denied,
//            other); bits 4-5 the split of the input (as in fuzz_reader_model).
//   byte 1   the index of the write call that fails.
//   then up to eight statements, each a kind byte (modulo 3: free-form write, formatted
//   write, read; 0xFF ends the statements) and its fields:
//     free-form write: a count byte (values, modulo 4), then the values;
//     formatted write: a count byte (items, modulo 16), each item a kind byte (modulo 4:
//       literal, skip, A, record break) and one field byte (a literal's length, the number
//       of positions, the width, the count), then a count byte (values, modulo 5) and the
//       values;
//     read: a count byte (items, modulo 3, plus one);
//   a value is a length byte, below 128 its length and the bytes that follow, else a
//   generated run of 4 times (length - 128) bytes;
//   and what is left is standard input.
#include "fuzz_checks.h"
#include "session.h"
#include "splits.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using session::FormatItem;
using session::Statement;

constexpr std::size_t maximumStatements = 8;
constexpr std::uint8_t endOfStatements = 0xFF;

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ == size_; }
    std::uint8_t peek() const { return at_ < size_ ? data_[at_] : 0; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string take(std::size_t count) {
        const std::size_t length = count < size_ - at_ ? count : size_ - at_;
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return bytes;
    }
    std::string rest() { return take(size_ - at_); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string valueOf(Bytes& bytes) {
    const std::uint8_t length = bytes.next();
    if (length < 128) {
        return bytes.take(length);
    }
    static const char pattern[] = "0123456789abcdefghijklmnopqrstuvwxyz ";
    std::string value;
    for (std::size_t index = 0; index < 4u * (length - 128u); ++index) {
        value += pattern[(index * 7 + length) % (sizeof pattern - 1)];
    }
    return value;
}

FormatItem formatItemOf(Bytes& bytes) {
    const std::uint8_t kind = bytes.next();
    const std::uint8_t field = bytes.next();
    switch (kind % 4) {
    case 0: {
        FormatItem literal{FormatItem::literal, {}, 1, 0, (kind & 4) != 0 ? '"' : '\''};
        literal.text = bytes.take(field);
        return literal;
    }
    case 1:
        return {FormatItem::skip, {}, field, 0};
    case 2:
        return {FormatItem::edit, {}, kind >> 2 & 3, field % 150};
    default:
        return {FormatItem::recordBreak, {}, field % 4, 0};
    }
}

std::vector<Statement> statementsOf(Bytes& bytes) {
    std::vector<Statement> statements;
    while (!bytes.empty() && statements.size() < maximumStatements) {
        if (bytes.peek() == endOfStatements) {
            bytes.next();
            break;
        }
        const std::uint8_t kind = bytes.next();
        Statement statement{static_cast<Statement::Kind>(kind % 3), {}, {}, 0};
        if (statement.kind == Statement::freeFormWrite) {
            for (int count = bytes.next() % 4; count > 0; --count) {
                statement.values.push_back(valueOf(bytes));
            }
        } else if (statement.kind == Statement::formattedWrite) {
            for (int count = bytes.next() % 16; count > 0; --count) {
                statement.format.push_back(formatItemOf(bytes));
            }
            for (int count = bytes.next() % 5; count > 0; --count) {
                statement.values.push_back(valueOf(bytes));
            }
        } else {
            statement.items = bytes.next() % 3 + 1;
        }
        statements.push_back(statement);
    }
    return statements;
}

bool finiteOrUntouched(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return bits == session::untouched || std::isfinite(value);
}

// The layer against the models; values that the line on which a run ends gives items of a
// statement that never completes are no part of the comparison (see fuzz_reader_model).
void requireModelOutcome(const session::Setup& setup, const std::vector<Statement>& statements,
                         session::Outcome layer) {
    session::ModelEnd end;
    const session::Outcome expected = session::runModels(setup, statements, &end);
    if (end.enteringLine) {
        for (std::size_t index = end.item; index < layer.items.size(); ++index) {
            fuzzcheck::require(finiteOrUntouched(layer.items[index]),
                               "an item holds a value no conversion gives");
            layer.items[index] = expected.items[index];
        }
    }
    fuzzcheck::require(layer == expected, "the layer and the models differ",
                       session::describe(layer, expected));
}

// The write calls before the report; those after it are the final line advance alone.
std::size_t callsBeforeReport() {
    std::size_t count = 0;
    for (const fake::WriteCall& call : fake::writeCalls()) {
        if (call.stream == fake::StandardStream::error) {
            break;
        }
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    Bytes bytes(data + 2, size - 2);
    const std::vector<Statement> statements = statementsOf(bytes);
    const std::string input = bytes.rest();

    session::Setup setup;
    setup.inputIsCharacterDevice = (data[0] & 1) != 0;
    setup.outputIsCharacterDevice = (data[0] & 2) != 0;
    setup.reads = splits::piecesOf(input, static_cast<splits::Split>(data[0] >> 4 & 3), 0);

    const session::Outcome clean = session::runLayer(setup, statements);
    fuzzcheck::requireNothingAfterReport();
    const std::size_t cleanCalls = callsBeforeReport();
    requireModelOutcome(setup, statements, clean);

    const int failureKind = data[0] >> 2 & 3;
    const std::size_t failing = data[1];
    if (failureKind == 0 || failing >= cleanCalls) {
        return 0;
    }
    constexpr fake::WriteOutcome outcomes[] = {fake::WriteOutcome::diskFull,
                                               fake::WriteOutcome::accessDenied,
                                               fake::WriteOutcome::otherFailure};
    const fake::WriteOutcome outcome = outcomes[failureKind - 1];
    setup.writeFailures = {{static_cast<int>(failing), outcome}};
    const session::Outcome failed = session::runLayer(setup, statements);
    fuzzcheck::requireNothingAfterReport();
    requireModelOutcome(setup, statements, failed);

    const bool endsProgram = failed.status != clean.status || failed.error != clean.error;
    if (outcome == fake::WriteOutcome::otherFailure || !endsProgram) {
        fuzzcheck::require(failed == clean, "an ignored write failure changed the outcome",
                           session::describe(failed, clean, "failed", "clean"));
        return 0;
    }
    // Every call up to the failing one is the same; after the report only the final line
    // advance may follow.
    fuzzcheck::require(failed.status == 1, "a failed write ended the program with status 0");
    fuzzcheck::require(failed.output.size() >= failing + 1, "calls before the failure were lost",
                       session::describe(failed, clean, "failed", "clean"));
    for (std::size_t index = 0; index <= failing; ++index) {
        fuzzcheck::require(failed.output[index] == clean.output[index],
                           "a call before the failure changed",
                           session::describe(failed, clean, "failed", "clean"));
    }
    fuzzcheck::require(failed.output.size() <= failing + 2 &&
                           (failed.output.size() == failing + 1 || failed.output.back() == "\r\n"),
                       "output after the failure beyond the final line advance",
                       session::describe(failed, clean, "failed", "clean"));
    return 0;
}
