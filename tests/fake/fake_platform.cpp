#include "fake_platform.h"

#include "process_frame.h"

#include <algorithm>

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
} // namespace

void reset(const Script& script) {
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
