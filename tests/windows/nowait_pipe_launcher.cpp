// Starts a program whose standard input or standard output is an anonymous pipe in
// PIPE_NOWAIT mode, set on the program's end before it starts: the mode belongs to the
// pipe's file object and comes with the handle, as from a parent that uses such pipes.
//   nowait_pipe_launcher input DELAY PROGRAM [TEXT]
//     The program's standard input is the pipe; TEXT is written into it DELAY milliseconds
//     after the start, then the pipe is closed. Until then a read finds no data.
//   nowait_pipe_launcher output DELAY PROGRAM
//     The program's standard output is the pipe, filled before the start so that it has no
//     room; DELAY milliseconds after the start the launcher reads it, and copies what the
//     program wrote (not its own filling) to its standard output.
// In TEXT, \r, \n and \\ stand for CR, LF and a backslash. Standard error (and, for input,
// standard output) is the launcher's own; it ends with the program's exit status, or 2 when
// it could not set the pipe up.
#include <cstdlib>
#include <string>

#include "launcher_support.h"

namespace {

void complain(const char* text) {
    launcher::complain("nowait_pipe_launcher", text);
}

bool setNoWait(HANDLE pipe) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    return SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr) != FALSE;
}

void inherit(HANDLE handle) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

bool start(const char* program, HANDLE input, HANDLE output, PROCESS_INFORMATION& process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    inherit(startup.hStdInput);
    inherit(startup.hStdOutput);
    inherit(startup.hStdError);
    std::string commandLine = std::string("\"") + program + "\"";
    return CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process) != FALSE;
}

int statusOf(PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int nonBlockingInput(const char* program, DWORD delay, const std::string& text) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 4096) || !setNoWait(reading)) {
        complain("no PIPE_NOWAIT pipe");
        return 2;
    }
    PROCESS_INFORMATION process{};
    if (!start(program, reading, GetStdHandle(STD_OUTPUT_HANDLE), process)) {
        complain("CreateProcess failed");
        return 2;
    }
    CloseHandle(reading);
    Sleep(delay);
    DWORD written = 0;
    if (!text.empty()) {
        WriteFile(writing, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    CloseHandle(writing);
    return statusOf(process);
}

// Writes into the pipe until it takes nothing more: the number of bytes it took, or -1.
long fill(HANDLE writing) {
    const char filling[256] = {};
    long total = 0;
    for (DWORD piece = sizeof filling; piece > 0 && total < (64L << 20);) {
        DWORD written = 0;
        if (!WriteFile(writing, filling, piece, &written, nullptr)) {
            return -1;
        }
        total += static_cast<long>(written);
        if (written < piece) {
            piece = written == 0 ? piece / 2 : piece; // the last room, byte by byte at the end
        }
    }
    return total < (64L << 20) ? total : -1;
}

int nonBlockingOutput(const char* program, DWORD delay) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 4096) || !setNoWait(writing)) {
        complain("no PIPE_NOWAIT pipe");
        return 2;
    }
    const long filled = fill(writing);
    if (filled < 0) {
        complain("the pipe could not be filled");
        return 2;
    }
    PROCESS_INFORMATION process{};
    if (!start(program, GetStdHandle(STD_INPUT_HANDLE), writing, process)) {
        complain("CreateProcess failed");
        return 2;
    }
    CloseHandle(writing); // the program's copy is the last: its end is the end of the pipe
    Sleep(delay);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    long skip = filled;
    for (;;) {
        char block[512];
        DWORD count = 0;
        if (!ReadFile(reading, block, sizeof block, &count, nullptr) || count == 0) {
            break; // the program has ended: ERROR_BROKEN_PIPE
        }
        const long own = count < static_cast<DWORD>(skip) ? static_cast<long>(count) : skip;
        skip -= own;
        DWORD written = 0;
        WriteFile(output, block + own, count - static_cast<DWORD>(own), &written, nullptr);
    }
    CloseHandle(reading);
    return statusOf(process);
}

} // namespace

int main(int argc, char** argv) {
    const std::string direction = argc > 3 ? argv[1] : "";
    if ((direction != "input" && direction != "output") || (direction == "output" && argc != 4)) {
        complain("usage: input DELAY PROGRAM [TEXT] | output DELAY PROGRAM");
        return 2;
    }
    const DWORD delay = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    if (direction == "input") {
        return nonBlockingInput(argv[3], delay,
                                argc > 4 ? launcher::unescaped(argv[4]) : std::string());
    }
    return nonBlockingOutput(argv[3], delay);
}
