// Starts a program whose standard input is a message-mode named pipe, and sends it each
// MESSAGE as one message; a message longer than the reader's block arrives over several
// reads, each but the last failing with ERROR_MORE_DATA after delivering its bytes.
//   message_pipe_launcher PROGRAM [MESSAGE...]
// In a MESSAGE, \r, \n and \\ stand for CR, LF and a backslash. Standard output and error
// are the launcher's own; it ends with the child's exit status.
#include <string>

#include "launcher_support.h"

namespace {

void complain(const char* text) {
    launcher::complain("message_pipe_launcher", text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        complain("usage: PROGRAM [MESSAGE...]");
        return 2;
    }
    const std::string name =
        "\\\\.\\pipe\\console-message-pipe-" + std::to_string(GetCurrentProcessId());
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE reading = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND,
                                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                            1, 4096, 4096, 0, &inherited);
    if (reading == INVALID_HANDLE_VALUE) {
        complain("CreateNamedPipe failed");
        return 2;
    }
    const HANDLE writing = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr); // not inherited: the end of input is ours
    if (writing == INVALID_HANDLE_VALUE) {
        complain("opening the pipe for writing failed");
        return 2;
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = reading;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(startup.hStdOutput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(startup.hStdError, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[1], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        complain("CreateProcess failed");
        return 2;
    }
    CloseHandle(reading);
    for (int index = 2; index < argc; ++index) {
        const std::string message = launcher::unescaped(argv[index]);
        DWORD written = 0;
        WriteFile(writing, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
    }
    CloseHandle(writing);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
