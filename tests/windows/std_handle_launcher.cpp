// Starts a program with some of its standard handles absent, as only CreateProcess can (a
// closed descriptor under Wine is not an absent handle: Wine reuses the descriptor).
//   std_handle_launcher INPUT OUTPUT ERROR PROGRAM [ARGUMENT...]
// INPUT, OUTPUT and ERROR are each "absent" (the child gets a NULL handle) or "inherit" (the
// child gets the launcher's own). The launcher ends with the child's exit status.
#include <string>

#include "launcher_support.h"

namespace {

// One argument quoted for the command line, so that the child's C run-time splits it back.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char character : argument) {
        if (character == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only in front of a quote.
        text.append(character == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += character;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

bool parseChoice(const char* text, bool& absent) {
    const std::string choice = text;
    absent = choice == "absent";
    return absent || choice == "inherit";
}

// The launcher's own handle made inheritable, or NULL for an absent one.
HANDLE childHandle(DWORD which, bool absent) {
    if (absent) {
        return nullptr;
    }
    const HANDLE handle = GetStdHandle(which);
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

void complain(const char* text) {
    launcher::complain("std_handle_launcher", text);
}

} // namespace

int main(int argc, char** argv) {
    bool absent[3] = {};
    if (argc < 5 || !parseChoice(argv[1], absent[0]) || !parseChoice(argv[2], absent[1]) ||
        !parseChoice(argv[3], absent[2])) {
        complain("usage: INPUT OUTPUT ERROR PROGRAM [ARGUMENT...], each handle absent|inherit");
        return 2;
    }
    std::string commandLine = quoted(argv[4]);
    for (int index = 5; index < argc; ++index) {
        commandLine += ' ';
        commandLine += quoted(argv[index]);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childHandle(STD_INPUT_HANDLE, absent[0]);
    startup.hStdOutput = childHandle(STD_OUTPUT_HANDLE, absent[1]);
    startup.hStdError = childHandle(STD_ERROR_HANDLE, absent[2]);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[4], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        complain("CreateProcess failed");
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
