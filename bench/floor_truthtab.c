/* The floor for truthtab: a static C program making the same nine writes and nothing else. */
#include <unistd.h>

int main(void) {
    static const char* const parts[] = {"a=T",     "\r\nb=F", "\r\nc=F", "\r\nd=T", "\r\ne=F",
                                        "\r\nf=T", "\r\ng=T", "\r\nh=T", "\r\n"};
    static const unsigned lengths[] = {3, 5, 5, 5, 5, 5, 5, 5, 2};
    for (int i = 0; i < 9; ++i) {
        if (write(1, parts[i], lengths[i]) < 0) {
            return 1;
        }
    }
    return 0;
}
