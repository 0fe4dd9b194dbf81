// Fuzz target: free-form read statements over arbitrary input split into arbitrary blocks,
// from a console and redirected, on the fake platform. A run-time error is an expected end;
// a crash, a sanitizer report, a hang, a malformed report, a read past the end of input, an
// item stored as anything but a finite single-precision value, or output the reader may not
// write is a finding.
//
// Input layout:
//   byte 0   options: bit 0 standard input is a character device; bit 1 standard output is
//            one; bit 2 each read statement follows a free-form prompt.
//   byte 1   shape: bits 0-2 items per statement less one; bits 3-4 statements less one.
//   then the read blocks, each a length byte and that many bytes (fewer when the input
//   ends): 255 is a failed read, any other length byte counts modulo 133.
#include "console/console.h"
#include "fake_platform.h"
#include "fuzz_checks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using console::StatementKind;

constexpr std::uint8_t failedReadMark = 255;
constexpr int maximumItems = 8;
constexpr std::uint32_t untouched = 0x7FC0DEAD; // a NaN no conversion produces

std::vector<fake::ReadBlock> blocksOf(const std::uint8_t* data, std::size_t size) {
    std::vector<fake::ReadBlock> blocks;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t mark = data[at++];
        if (mark == failedReadMark) {
            blocks.push_back({{}, true});
            continue;
        }
        const std::size_t length = std::min<std::size_t>(mark % 133, size - at);
        blocks.push_back({std::string(reinterpret_cast<const char*>(data + at), length), false});
        at += length;
    }
    return blocks;
}

float untouchedItem() {
    float item;
    std::memcpy(&item, &untouched, sizeof item);
    return item;
}

bool isUntouched(float item) {
    std::uint32_t bits;
    std::memcpy(&bits, &item, sizeof bits);
    return bits == untouched;
}

struct Shape {
    int statements;
    int items;
    bool prompt;
};

constexpr char prompt[] = "uneti broj poena";

void runStatements(const Shape& shape, float (&items)[maximumItems]) {
    for (int s = 0; s < shape.statements; ++s) {
        if (shape.prompt) {
            console::startWrite(console::WriteForm::freeForm);
            console::putFreeFormText(prompt, sizeof prompt - 1);
            console::endRecord();
        }
        console::beginFreeFormRead();
        for (int i = 0; i < shape.items; ++i) {
            console::readRealItem(items[i]);
        }
        console::endFreeFormRead();
    }
}

// The reader writes nothing itself but the line advance that closes a shared console's
// open line, and only a prompt opens one; everything else on standard output is a prompt.
void requireOnlyPromptsAndAdvances(bool prompted) {
    for (const fake::WriteCall& call : fake::writeCalls()) {
        if (call.stream != fake::StandardStream::output) {
            continue;
        }
        fuzzcheck::require(prompted, "a read statement wrote to standard output", call.bytes);
        fuzzcheck::require(call.bytes == "\r\n" || call.bytes == prompt ||
                               call.bytes == std::string("\r\n") + prompt,
                           "unexpected bytes on standard output", call.bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const Shape shape{((data[1] >> 3) & 3) + 1, (data[1] & 7) + 1, (options & 4) != 0};
    fake::Script script;
    script.inputIsCharacterDevice = (options & 1) != 0;
    script.outputIsCharacterDevice = (options & 2) != 0;
    script.reads = blocksOf(data + 2, size - 2);

    float items[maximumItems];
    for (float& item : items) {
        item = untouchedItem();
    }
    const int status = fake::runProgram(script, [&] { runStatements(shape, items); });

    constexpr StatementKind read = StatementKind::read;
    fuzzcheck::requireCleanEndOrOneReport(status, {{6100, read},
                                                   {6101, read},
                                                   {6102, read},
                                                   {6103, read},
                                                   {6104, read},
                                                   {6105, read},
                                                   {6302, read},
                                                   {6303, read},
                                                   {6407, read},
                                                   {6500, read},
                                                   {6501, read},
                                                   {6502, read},
                                                   {6503, read},
                                                   {6504, read}});
    fuzzcheck::requireNothingAfterReport();
    fuzzcheck::require(fake::readCalls() <= static_cast<int>(script.reads.size()) + 1,
                       "read again after end of file");
    requireOnlyPromptsAndAdvances(shape.prompt);
    for (float item : items) {
        fuzzcheck::require(isUntouched(item) || std::isfinite(item),
                           "an item holds a value no conversion gives");
    }
    return 0;
}
