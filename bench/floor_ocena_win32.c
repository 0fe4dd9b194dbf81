/* The floor for ocena.exe on the input 85: a static C program making the same WriteFile calls
 * and the same one ReadFile of at most 132 bytes, and nothing else. */
#include <windows.h>

static int put(HANDLE output, const char* text, DWORD length) {
    DWORD written;
    return WriteFile(output, text, length, &written, NULL);
}

int main(void) {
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
