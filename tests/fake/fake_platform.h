// A platform for the unit tests: scripted read blocks and write failures, a record of every
// write call, and a process exit that unwinds back to the test.
#pragma once

#include "platform.h"

#include <optional>
#include <string>
#include <vector>

namespace fake {

using console::platform::StandardStream;
using console::platform::WriteOutcome;

struct WriteCall {
    StandardStream stream;
    std::string bytes;
    bool operator==(const WriteCall&) const = default;
};

// Thrown by exitProcess; carries the exit status back to runProgram.
struct ProcessExit {
    int status;
};

// Scripted read results: bytes, or readFailed when failure is set.
struct ReadBlock {
    std::string bytes;
    bool failure = false;
};

// A scripted write outcome for the write call of index call, after moved of its bytes (fewer
// than the call has) were written.
struct WriteFailure {
    int call;
    WriteOutcome outcome;
    std::size_t moved = 0;
};

struct Script {
    bool inputIsCharacterDevice = false;
    bool outputIsCharacterDevice = false;
    std::vector<ReadBlock> reads;            // after the last: end of file
    std::vector<WriteFailure> writeFailures; // by index of the write call
    bool processorTraps = true;              // false: the layer takes the sticky exception flags
};

// Installs script and clears what the previous run recorded.
void reset(const Script& script);

const std::vector<WriteCall>& writeCalls();
// The bytes of each write call to standard output, in order.
std::vector<std::string> outputCalls();
// All bytes written to stream, calls concatenated.
std::string written(StandardStream stream);
int readCalls();
// For each write call, in order, the number of reads made before it.
const std::vector<int>& readCallsBeforeWrites();
bool trapsEnabled();

// The program's arithmetic raising exceptions on a processor that cannot trap: their sticky
// flags are set until the layer takes them.
void raiseExceptionFlags(console::platform::RaisedExceptions raised);

// Whether start-up asked for failed writes to return rather than end the process.
bool writeSignalsIgnored();

// Frames body as a process: console::startConsoleLayer, body, console::endProcess(0); gives
// the exit status. body runs between start-up and end like a program's main routine.
template <class Body> int runProgram(const Script& script, Body body);

int runFramed(void (*body)(void*), void* context);

template <class Body> int runProgram(const Script& script, Body body) {
    reset(script);
    return runFramed([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}

} // namespace fake
