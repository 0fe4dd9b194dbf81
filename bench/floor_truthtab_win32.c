/* The floor for truthtab.exe: a static C program making the same nine WriteFile calls with the
 * same bytes, and nothing else. */
#include <windows.h>

int main(void) {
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
