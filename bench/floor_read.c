/* The floor for ocena's reader on a large redirected input: a static C program that reads
 * standard input to its end in 132-byte reads, looking at no byte, between ocena's writes. */
#include <unistd.h>

int main(void) {
    static const char prompt[] = "uneti broj poena";
    static const char letter[] = "\r\nslovna ocena: B";
    static const char number[] = "\r\nnumericka ocena:  9";
    char block[132];
    if (write(1, prompt, sizeof prompt - 1) < 0) {
        return 1;
    }
    while (read(0, block, sizeof block) > 0) {
    }
    if (write(1, letter, sizeof letter - 1) < 0 || write(1, number, sizeof number - 1) < 0 ||
        write(1, "\r\n", 2) < 0) {
        return 1;
    }
    return 0;
}
