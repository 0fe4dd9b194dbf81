/* The floor for ocena on the input 85: a static C program making the same writes and the
 * same one read of at most 132 bytes, and nothing else. */
#include <unistd.h>

int main(void) {
    static const char prompt[] = "uneti broj poena";
    static const char letter[] = "\r\nslovna ocena: B";
    static const char number[] = "\r\nnumericka ocena:  9";
    char block[132];
    if (write(1, prompt, sizeof prompt - 1) < 0 || read(0, block, sizeof block) <= 0 ||
        write(1, letter, sizeof letter - 1) < 0 || write(1, number, sizeof number - 1) < 0 ||
        write(1, "\r\n", 2) < 0) {
        return 1;
    }
    return 0;
}
