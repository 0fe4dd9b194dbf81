// The main of the Windows test programs: GoogleTest's own, except that the process does not end
// while another of its threads is still starting. 32-bit Wine 8 kills a process by SIGSEGV
// when it ends at that moment, after every test has passed; and GoogleTest starts such a
// thread itself, the first time a test touches one of its thread-local values (SCOPED_TRACE
// does), to watch for the end of the test's thread. A thread has started once the loader has
// announced it to this program, which it does before the thread runs any code of its own.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

#include <atomic>

namespace {

// Threads announced to the program and not yet gone: started minus ended.
std::atomic<long> runningThreads{0};

void NTAPI onThreadEvent(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH) {
        ++runningThreads;
    } else if (reason == DLL_THREAD_DETACH) {
        --runningThreads;
    }
}

// The loader calls the callbacks of this section in every thread that starts or ends.
[[gnu::section(".CRT$XLF"), gnu::used]] const PIMAGE_TLS_CALLBACK threadEventCallback =
    onThreadEvent;

// The process's threads other than the calling one, as the system lists them: a thread is
// listed from its creation on, before it has started.
long otherThreads() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    long count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more != FALSE;
         more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self) {
            ++count;
        }
    }
    CloseHandle(snapshot);
    return count;
}

// Returns once every other thread has started (or is gone); a thread takes milliseconds to.
void waitUntilEveryThreadHasStarted() {
    while (runningThreads.load() < otherThreads()) {
        Sleep(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    waitUntilEveryThreadHasStarted();
    return status;
}
