// Fuzz target: redirected input gives the same outcome however its reads split it. The same
// bytes run through read statements four times, in 132-byte blocks as a file gives them, a
// line a read, in random short pieces and one byte a read; standard output, standard error,
// the exit status and the bits of every item must be the same each time. A failed read may
// come once a given number of bytes has been delivered, in every split at the same place.
// Every split runs once more with the blank-run fast path off, which must change nothing.
//
// Input layout:
//   byte 0   options: bit 0 standard output is a character device; bits 1-4 a free-form
//            prompt before statement 1 to 4.
//   byte 1   shape: bits 0-1 items per statement less one; bits 2-3 statements less one.
//   byte 2   seed of the random split.
//   byte 3   bit 0 a read fails; bits 1-7 with byte 4, the bytes delivered before it.
//   then the bytes of standard input.
#include "fuzz_checks.h"
#include "redirected_input.h"
#include "session.h"
#include "splits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t headerSize = 5;

std::vector<session::Statement> statementsOf(std::uint8_t options, std::uint8_t shape) {
    std::vector<session::Statement> statements;
    const int statementCount = (shape >> 2 & 3) + 1;
    const int items = (shape & 3) + 1;
    for (int index = 0; index < statementCount; ++index) {
        if ((options >> (1 + index) & 1) != 0) {
            statements.push_back({session::Statement::freeFormWrite, {"uneti broj poena"}, {}, 0});
        }
        statements.push_back({session::Statement::read, {}, {}, items});
    }
    return statements;
}

// Everything but the reads, which the split decides.
bool sameForAUser(const session::Outcome& first, const session::Outcome& second) {
    std::string firstOutput;
    std::string secondOutput;
    for (const std::string& bytes : first.output) {
        firstOutput += bytes;
    }
    for (const std::string& bytes : second.output) {
        secondOutput += bytes;
    }
    return first.status == second.status && first.error == second.error &&
           firstOutput == secondOutput && first.items == second.items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < headerSize) {
        return 0;
    }
    const std::vector<session::Statement> statements = statementsOf(data[0], data[1]);
    const bool fails = (data[3] & 1) != 0;
    const std::size_t failAt = static_cast<std::size_t>(data[3] >> 1) << 8 | data[4];
    const std::string input(reinterpret_cast<const char*>(data + headerSize), size - headerSize);

    session::Setup setup;
    setup.outputIsCharacterDevice = (data[0] & 1) != 0;
    setup.reads = splits::readsOf(input, splits::Split::blocks, data[2], fails, failAt);
    const session::Outcome asAFile = session::runLayer(setup, statements);
    fuzzcheck::requireNothingAfterReport();
    for (splits::Split split : {splits::Split::blocks, splits::Split::lines, splits::Split::random,
                                splits::Split::bytes}) {
        setup.reads = splits::readsOf(input, split, data[2], fails, failAt);
        for (const bool fastSkip : {true, false}) {
            if (split == splits::Split::blocks && fastSkip) {
                continue; // the run compared with
            }
            console::fastBlankSkip = fastSkip;
            const session::Outcome other = session::runLayer(setup, statements);
            console::fastBlankSkip = true;
            fuzzcheck::require(sameForAUser(asAFile, other),
                               fastSkip ? "the split of the reads changed the outcome"
                                        : "the outcome differs without the blank-run fast path",
                               session::describe(asAFile, other, "132-byte blocks", "other split") +
                                   "split " + std::to_string(static_cast<int>(split)));
        }
    }
    return 0;
}
