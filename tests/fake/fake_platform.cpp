#include "fake_platform.h"

#include "console_line.h"
#include "format_text.h"
#include "formatted_write.h"
#include "free_form_reader.h"
#include "process_frame.h"
#include "record_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fake {

namespace {
Script currentScript;
std::vector<WriteCall> calls;
std::vector<int> readsBeforeWrites;
std::size_t nextRead = 0;
int reads = 0;
bool traps = false;
bool signalsIgnored = false;
console::platform::RaisedExceptions flags{};

// Puts every process-wide record of the layer back to the value it has when a process starts,
// so that a run depends on nothing an earlier run of the same test process left behind. The
// parsed format text is reached through the parser, which hands out the one static pool.
// The switch of the reader's fast path is left as the test set it.
void resetLayerRecords() {
    console::consoleLine = console::ConsoleLine{};
    console::recordWriter = console::RecordWriter{};
    console::freeFormReader = console::FreeFormReader{};
    console::formattedWrite = console::FormattedWrite{};
    auto& pool = const_cast<console::FormatText&>(console::parseFormatText(nullptr, 0));
    pool = console::FormatText{};
}

} // namespace

void reset(const Script& script) {
    resetLayerRecords();
    currentScript = script;
    calls.clear();
    readsBeforeWrites.clear();
    nextRead = 0;
    reads = 0;
    traps = false;
    signalsIgnored = false;
    flags = {};
}

const std::vector<WriteCall>& writeCalls() {
    return calls;
}

std::vector<std::string> outputCalls() {
    std::vector<std::string> output;
    for (const WriteCall& call : calls) {
        if (call.stream == StandardStream::output) {
            output.push_back(call.bytes);
        }
    }
    return output;
}

std::string written(StandardStream stream) {
    std::string all;
    for (const WriteCall& call : calls) {
        if (call.stream == stream) {
            all += call.bytes;
        }
    }
    return all;
}

int readCalls() {
    return reads;
}
const std::vector<int>& readCallsBeforeWrites() {
    return readsBeforeWrites;
}
bool trapsEnabled() {
    return traps;
}
bool writeSignalsIgnored() {
    return signalsIgnored;
}

void raiseExceptionFlags(console::platform::RaisedExceptions raised) {
    flags.invalid |= raised.invalid;
    flags.divideByZero |= raised.divideByZero;
    flags.overflow |= raised.overflow;
}

int runFramed(void (*body)(void*), void* context) {
    try {
        console::startConsoleLayer();
        body(context);
        console::endProcess(0);
    } catch (const ProcessExit& exit) {
        return exit.status;
    }
}

} // namespace fake

namespace console::platform {

void ignoreWriteSignals() {
    fake::signalsIgnored = true;
}

StandardClassification classifyStandardHandles() {
    return {fake::currentScript.inputIsCharacterDevice,
            fake::currentScript.outputIsCharacterDevice};
}

int readBlock(unsigned char* buffer) {
    ++fake::reads;
    if (fake::nextRead >= fake::currentScript.reads.size()) {
        return 0;
    }
    const fake::ReadBlock& block = fake::currentScript.reads[fake::nextRead++];
    if (block.failure) {
        return readFailed;
    }
    const std::size_t count = std::min<std::size_t>(block.bytes.size(), blockCapacity);
    std::copy_n(block.bytes.begin(), count, buffer);
    return static_cast<int>(count);
}

WriteResult writeBytes(StandardStream stream, const unsigned char* bytes, std::size_t count) {
    // No test makes nearly this many: a layer that writes without end is stopped here, before
    // the record of its calls fills the memory.
    constexpr std::size_t runawayCalls = 1000000;
    if (fake::calls.size() == runawayCalls) {
        std::fputs("fake platform: a write call without end\n", stderr);
        std::abort();
    }
    const int index = static_cast<int>(fake::calls.size());
    fake::calls.push_back({stream, std::string(reinterpret_cast<const char*>(bytes), count)});
    fake::readsBeforeWrites.push_back(fake::reads);
    for (const fake::WriteFailure& failure : fake::currentScript.writeFailures) {
        if (failure.call == index) {
            return {failure.outcome, std::min(failure.moved, count - 1)};
        }
    }
    return {WriteOutcome::written, count};
}

void exitProcess(int status) {
    throw fake::ProcessExit{status};
}

void enableFloatingPointTraps(TrapHandler) {
    fake::traps = true;
}

RaisedExceptions takeRaisedExceptions() {
    if (fake::currentScript.processorTraps) {
        return {};
    }
    const RaisedExceptions raised = fake::flags;
    fake::flags = {};
    return raised;
}

} // namespace console::platform
