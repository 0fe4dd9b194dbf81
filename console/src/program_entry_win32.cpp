// The process entry of a Windows program. The system calls it directly as the image's entry
// point: no C run-time start-up runs before it, so the program imports KERNEL32 alone. The
// layer's start-up sets all the process state the programs depend on (standard handles, the
// x87 and SSE control registers, the trap handler), and endProcess ends the process with
// ExitProcess, which gives the exit status; the entry never returns.
//
// No function is named main in this build: g++ and clang make main call the C run-time's
// constructor runner (__main), which pulls in atexit. The programs have no static
// constructors to run.
#include "console/console.h"
#include "process_frame.h"

// The system may enter with the stack aligned to 4 bytes only on 32-bit x86 (it passes one
// argument, which the programs do not use, and the entry never returns to pop it): the
// stack is realigned for the 16-byte SSE spills the compiler assumes. The symbol is named
// by hand, the same on both targets, since 32-bit x86 would otherwise prefix it with an
// underscore that the linker's --entry does not add.
extern "C" [[noreturn]] __attribute__((force_align_arg_pointer)) void
consoleProgramEntry() __asm__("consoleProgramEntry");

void consoleProgramEntry() {
    console::startConsoleLayer();
    console::endProcess(programMain());
}
