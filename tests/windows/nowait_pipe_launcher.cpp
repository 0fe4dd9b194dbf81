// Starts a program whose standard input or standard output is an anonymous pipe in
// PIPE_NOWAIT mode, set on the program's end before it starts: the mode belongs to the
// pipe's file object and comes with the handle, as from a parent that uses such pipes.
//   nowait_pipe_launcher [--tag TAG] input WAIT PROGRAM [PIECE...]
//     The program's standard input is the pipe; each PIECE is written into it after a WAIT,
//     then the pipe is closed. Until then a read finds no data.
//   nowait_pipe_launcher [--tag TAG] input-held WAIT PROGRAM PIECE...
//     As input, but the pipe stays open until the program has ended: a program that still
//     waits 15 s after the last piece is ended, with a complaint and status 3.
//   nowait_pipe_launcher [--tag TAG] output WAIT PROGRAM [ROOM]
//     The program's standard output is the pipe, filled before the start so that it has no
//     room, or ROOM bytes of room (a write of more takes only a part); after a WAIT the
//     launcher reads it, and copies what the program wrote (not its own filling) to its
//     standard output.
// WAIT is a number of milliseconds, or "stdin": until the launcher's own standard input has
// ended. TAG is put on the program's command line, which the programs do not read, so that
// a test can tell the program's process from others of the same program. In a PIECE, \r,
// \n and \\ stand for CR, LF and a backslash. Standard error (and, for input, standard
// output) is the launcher's own; it ends with the program's exit status, or 2 when it could
// not set the pipe up.
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher_support.h"

namespace {

void complain(const char* text) {
    launcher::complain("nowait_pipe_launcher", text);
}

// How long a program may still run after the last piece while its input is held open.
constexpr DWORD heldInputLimit = 15000;

// A WAIT of the command line: milliseconds, or until the launcher's own input has ended.
struct Wait {
    bool untilInputEnds = false;
    DWORD milliseconds = 0;
};

void await(const Wait& wait) {
    if (!wait.untilInputEnds) {
        Sleep(wait.milliseconds);
        return;
    }
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char block[64];
    DWORD count = 0;
    while (ReadFile(input, block, sizeof block, &count, nullptr) && count > 0) {
    }
}

bool setNoWait(HANDLE pipe) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    return SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr) != FALSE;
}

void inherit(HANDLE handle) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

struct Child {
    const char* program;
    std::string tag;
};

bool start(const Child& child, HANDLE input, HANDLE output, PROCESS_INFORMATION& process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    inherit(startup.hStdInput);
    inherit(startup.hStdOutput);
    inherit(startup.hStdError);
    std::string commandLine = std::string("\"") + child.program + "\"";
    if (!child.tag.empty()) {
        commandLine += " " + child.tag;
    }
    return CreateProcessA(child.program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process) != FALSE;
}

int statusOf(PROCESS_INFORMATION& process) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int nonBlockingInput(const Child& child, const Wait& wait, const std::vector<std::string>& pieces,
                     bool held) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 4096) || !setNoWait(reading)) {
        complain("no PIPE_NOWAIT pipe");
        return 2;
    }
    PROCESS_INFORMATION process{};
    if (!start(child, reading, GetStdHandle(STD_OUTPUT_HANDLE), process)) {
        complain("CreateProcess failed");
        return 2;
    }
    CloseHandle(reading);
    for (const std::string& piece : pieces) {
        await(wait);
        DWORD written = 0;
        if (!piece.empty()) {
            WriteFile(writing, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr);
        }
    }
    if (held && WaitForSingleObject(process.hProcess, heldInputLimit) == WAIT_TIMEOUT) {
        complain("the program still waited with all its input there");
        TerminateProcess(process.hProcess, 3);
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

int nonBlockingOutput(const Child& child, const Wait& wait, DWORD room) {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 4096) || !setNoWait(writing)) {
        complain("no PIPE_NOWAIT pipe");
        return 2;
    }
    long filled = fill(writing);
    char roomMade[64];
    DWORD taken = 0;
    if (filled < 0 || room > sizeof roomMade ||
        (room > 0 && (!ReadFile(reading, roomMade, room, &taken, nullptr) || taken != room))) {
        complain("the pipe could not be filled");
        return 2;
    }
    filled -= static_cast<long>(taken);
    PROCESS_INFORMATION process{};
    if (!start(child, GetStdHandle(STD_INPUT_HANDLE), writing, process)) {
        complain("CreateProcess failed");
        return 2;
    }
    CloseHandle(writing); // the program's copy is the last: its end is the end of the pipe
    await(wait);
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
    Child child{nullptr, {}};
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--tag") {
        child.tag = argv[2];
        first = 3;
    }
    const int count = argc - first;
    const std::string direction = count > 2 ? argv[first] : "";
    const bool input = direction == "input" || direction == "input-held";
    if ((!input && direction != "output") || (direction == "output" && count != 3 && count != 4) ||
        (direction == "input-held" && count < 4)) {
        complain("usage: [--tag TAG] input|input-held WAIT PROGRAM [PIECE...] | [--tag TAG] "
                 "output WAIT PROGRAM [ROOM]");
        return 2;
    }
    const std::string waitText = argv[first + 1];
    const Wait wait{waitText == "stdin",
                    static_cast<DWORD>(std::strtoul(waitText.c_str(), nullptr, 10))};
    child.program = argv[first + 2];
    if (!input) {
        const DWORD room =
            count == 4 ? static_cast<DWORD>(std::strtoul(argv[first + 3], nullptr, 10)) : 0;
        return nonBlockingOutput(child, wait, room);
    }
    std::vector<std::string> pieces;
    for (int index = first + 3; index < argc; ++index) {
        pieces.push_back(launcher::unescaped(argv[index]));
    }
    if (pieces.empty()) {
        pieces.emplace_back(); // the wait before the pipe is closed
    }
    return nonBlockingInput(child, wait, pieces, direction == "input-held");
}
