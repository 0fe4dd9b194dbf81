// Sets the input mode of the console, as a program run before may leave it, then starts a
// program on the same console with the launcher's standard handles.
//   console_mode_launcher MODE PROGRAM
// MODE is the console input mode in hexadecimal (0 is raw: no line input, no echo, no
// processed input). The launcher ends with the program's exit status, or 2.
#include <cstdlib>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const DWORD mode = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 16));
    if (!SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode)) {
        return 2;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = std::string("\"") + argv[2] + "\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
