// Starts a program with some of its standard handles absent, as only CreateProcess can (a
// closed descriptor under Wine is not an absent handle: Wine reuses the descriptor).
//   std_handle_launcher INPUT OUTPUT ERROR PROGRAM [ARGUMENT...]
// INPUT, OUTPUT and ERROR are each "absent" (the child gets a NULL handle), "stale" (a handle
// value that names nothing in the child, as a handle the parent closed or did not let it
// inherit) or "inherit" (the child gets the launcher's own). The launcher ends with the
// child's exit status.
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

enum class Choice { inherit, absent, stale };

bool parseChoice(const char* text, Choice& choice) {
    const std::string name = text;
    choice = name == "absent" ? Choice::absent : name == "stale" ? Choice::stale : Choice::inherit;
    return choice != Choice::inherit || name == "inherit";
}

// A handle value far above the few handles a new process holds, so that it names nothing.
const HANDLE staleHandle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FF0));

// The launcher's own handle made inheritable, NULL for an absent one, or the stale value.
HANDLE childHandle(DWORD which, Choice choice) {
    if (choice == Choice::absent) {
        return nullptr;
    }
    if (choice == Choice::stale) {
        return staleHandle;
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
    Choice choices[3] = {};
    if (argc < 5 || !parseChoice(argv[1], choices[0]) || !parseChoice(argv[2], choices[1]) ||
        !parseChoice(argv[3], choices[2])) {
        complain("usage: INPUT OUTPUT ERROR PROGRAM [ARGUMENT...], each handle "
                 "absent|stale|inherit");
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
    startup.hStdInput = childHandle(STD_INPUT_HANDLE, choices[0]);
    startup.hStdOutput = childHandle(STD_OUTPUT_HANDLE, choices[1]);
    startup.hStdError = childHandle(STD_ERROR_HANDLE, choices[2]);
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
