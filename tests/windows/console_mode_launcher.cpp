// Sets the input mode of the console, as a program run before may leave it, then starts a
// program on the same console with the launcher's standard handles.
//   console_mode_launcher MODE PROGRAM [TYPED]
// MODE is the console input mode in hexadecimal (0 is raw: no line input, no echo, no
// processed input). TYPED, where \r, \n and \\ stand for CR, LF and a backslash, is put
// into the console's input as key presses before the program starts, characters a terminal
// cannot type into Wine's console among them (Ctrl+Z). The launcher ends with the program's exit
// status, or 2; or, when the program has left the console in another input mode, with 3 and a line
// saying so.
#include <cstdio>
#include <cstdlib>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "launcher_support.h"

namespace {

// Each byte of text as the press and the release of a key that types it.
bool typeAhead(HANDLE input, const std::string& text) {
    for (const char character : text) {
        INPUT_RECORD keys[2] = {};
        for (int index = 0; index < 2; ++index) {
            keys[index].EventType = KEY_EVENT;
            KEY_EVENT_RECORD& key = keys[index].Event.KeyEvent;
            key.bKeyDown = index == 0;
            key.wRepeatCount = 1;
            key.wVirtualKeyCode = character == '\r' ? VK_RETURN : 0;
            key.uChar.AsciiChar = character;
        }
        DWORD written = 0;
        if (!WriteConsoleInputA(input, keys, 2, &written) || written != 2) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        return 2;
    }
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const DWORD mode = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 16));
    if (!SetConsoleMode(input, mode) ||
        (argc == 4 && !typeAhead(input, launcher::unescaped(argv[3])))) {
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
    DWORD left = mode;
    if (!GetConsoleMode(input, &left) || left != mode) {
        char line[96];
        const int length = std::snprintf(
            line, sizeof line, "console_mode_launcher: input mode left 0x%lX, not 0x%lX\r\n",
            static_cast<unsigned long>(left), static_cast<unsigned long>(mode));
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written,
                  nullptr);
        return 3;
    }
    return static_cast<int>(status);
}
