// Fuzz target: read statements of 1 to 4 items through the layer and through the plain model
// of the free-form rules, from a console (shared with standard output or not) and redirected,
// under four ways of cutting the input into reads. Every item's bits, the error and its
// report, the exit status, each write call to standard output with the number of reads made
// before it (which shows when beginRead and endInputLine acted on a shared console), and the
// reads made must be the same. The layer runs once more with the blank-run fast path off,
// which must change nothing, the reads made before each write included.
//
// The one allowed difference: the model looks at a line of redirected input whole when it
// enters it, so a Ctrl+Z line, or a read that fails before the line's end, ends its run before
// any value on the line is used. The layer, which holds one block, finds either at the point
// it reaches it, and reports no fault of a value before it has read the value's line to its
// end, so the report, the status and the output are the same; but values on that line may
// have reached items that the model leaves untouched. No program sees them, since the
// statement never returns.
//
// Input layout:
//   byte 0   options: bit 0 standard input is a character device; bit 1 standard output is
//            one; bits 2-3 the split (132-byte blocks, lines, random pieces, single bytes).
//   byte 1   shape: bits 0-1 items per statement less one; bits 2-3 statements less one;
//            bits 4-7 a free-form prompt before statement 1 to 4.
//   byte 2   seed of the random split.
//   byte 3   bits 0-4: 0, or the number of a read that fails.
//   then the bytes of standard input.
#include "fuzz_checks.h"
#include "redirected_input.h"
#include "session.h"
#include "splits.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t headerSize = 4;

std::vector<session::Statement> statementsOf(std::uint8_t shape) {
    std::vector<session::Statement> statements;
    const int statementCount = (shape >> 2 & 3) + 1;
    const int items = (shape & 3) + 1;
    for (int index = 0; index < statementCount; ++index) {
        if ((shape >> (4 + index) & 1) != 0) {
            statements.push_back({session::Statement::freeFormWrite, {"p"}, {}, 0});
        }
        statements.push_back({session::Statement::read, {}, {}, items});
    }
    return statements;
}

bool finiteOrUntouched(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return bits == session::untouched || std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < headerSize) {
        return 0;
    }
    const auto split = static_cast<splits::Split>(data[0] >> 2 & 3);
    const std::vector<session::Statement> statements = statementsOf(data[1]);
    const std::string input(reinterpret_cast<const char*>(data + headerSize), size - headerSize);

    session::Setup setup;
    setup.inputIsCharacterDevice = (data[0] & 1) != 0;
    setup.outputIsCharacterDevice = (data[0] & 2) != 0;
    setup.reads = splits::piecesOf(input, split, data[2]);
    const std::size_t failingRead = data[3] & 31;
    if (failingRead > 0) {
        setup.reads.resize(std::max(setup.reads.size(), failingRead));
        setup.reads[failingRead - 1] = {{}, true};
    }

    console::fastBlankSkip = false;
    const session::Outcome byteWise = session::runLayer(setup, statements);
    console::fastBlankSkip = true;
    session::Outcome layer = session::runLayer(setup, statements);
    fuzzcheck::requireNothingAfterReport();
    fuzzcheck::require(layer == byteWise, "the outcome differs without the blank-run fast path",
                       session::describe(layer, byteWise));
    session::ModelEnd end;
    const session::Outcome expected = session::runModels(setup, statements, &end);
    if (end.enteringLine) {
        for (std::size_t index = end.item; index < layer.items.size(); ++index) {
            fuzzcheck::require(finiteOrUntouched(layer.items[index]),
                               "an item holds a value no conversion gives");
            layer.items[index] = expected.items[index];
        }
    }
    fuzzcheck::require(layer == expected, "the layer and the model differ",
                       session::describe(layer, expected));
    return 0;
}
