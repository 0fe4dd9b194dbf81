// What the Windows test launchers share: their argument escapes and their one-line complaint.
#pragma once

#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace launcher {

// The bytes of an argument in which \r, \n and \\ stand for CR, LF and a backslash.
inline std::string unescaped(const char* text) {
    std::string bytes;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at == '\\' && (at[1] == 'r' || at[1] == 'n' || at[1] == '\\')) {
            ++at;
            bytes += *at == 'r' ? '\r' : *at == 'n' ? '\n' : '\\';
        } else {
            bytes += *at;
        }
    }
    return bytes;
}

// One line on the launcher's standard error, named after the launcher.
inline void complain(const char* launcherName, const char* text) {
    DWORD written = 0;
    std::string line = launcherName;
    line.append(": ").append(text).append("\n");
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

} // namespace launcher
