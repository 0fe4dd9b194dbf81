/* The floor for truthtab.exe: a static C program making the same nine WriteFile calls with the
 * same bytes, and nothing else; with FLOOR_OWN_ENTRY, one that links no C run-time. */
#include <windows.h>

static int floorMain(void) {
    static const char* const parts[] = {"a=T",     "\r\nb=F", "\r\nc=F", "\r\nd=T", "\r\ne=F",
                                        "\r\nf=T", "\r\ng=T", "\r\nh=T", "\r\n"};
    static const DWORD lengths[] = {3, 5, 5, 5, 5, 5, 5, 5, 2};
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    for (int i = 0; i < 9; ++i) {
        DWORD written;
        if (!WriteFile(output, parts[i], lengths[i], &written, NULL)) {
            return 1;
        }
    }
    return 0;
}

#ifdef FLOOR_OWN_ENTRY
/* Built with no C run-time (-nostdlib -nostartfiles -e floorEntry), as the programs are: the
 * system calls floorEntry, and ExitProcess gives the status. The stack is realigned, since
 * 32-bit Windows enters with 4-byte alignment. */
__attribute__((force_align_arg_pointer, noreturn)) void floorEntry(void) __asm__("floorEntry");
void floorEntry(void) {
    ExitProcess((UINT)floorMain());
}
#else
int main(void) {
    return floorMain();
}
#endif
