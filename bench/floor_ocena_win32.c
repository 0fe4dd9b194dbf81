/* The floor for ocena.exe on the input 85: a static C program making the same WriteFile calls
 * and the same one ReadFile of at most 132 bytes, and nothing else; with FLOOR_OWN_ENTRY, one
 * that links no C run-time. */
#include <windows.h>

static int put(HANDLE output, const char* text, DWORD length) {
    DWORD written;
    return WriteFile(output, text, length, &written, NULL);
}

static int floorMain(void) {
    static const char prompt[] = "uneti broj poena";
    static const char letter[] = "\r\nslovna ocena: B";
    static const char number[] = "\r\nnumericka ocena:  9";
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    char block[132];
    DWORD got;
    if (!put(output, prompt, sizeof prompt - 1) ||
        !ReadFile(input, block, sizeof block, &got, NULL) || got == 0 ||
        !put(output, letter, sizeof letter - 1) || !put(output, number, sizeof number - 1) ||
        !put(output, "\r\n", 2)) {
        return 1;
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
