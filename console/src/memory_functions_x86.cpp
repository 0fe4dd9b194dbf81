// The four C library functions the layer calls, and the compiler calls for copies and
// fills, for programs linked with no C library (the Windows programs). Each is one string
// instruction of x86: the compiler can neither turn them into calls to themselves, as it
// may a plain loop, nor needs a C library for them. The direction flag is clear on entry
// and on return, as both x86 calling conventions require.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
    void* to = destination;
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

// Copies backwards, from the last byte, when the destination starts inside the source.
void* memmove(void* destination, const void* source, std::size_t count) {
    const auto to = reinterpret_cast<std::uintptr_t>(destination);
    const auto from = reinterpret_cast<std::uintptr_t>(source);
    if (to - from >= count) {
        return memcpy(destination, source, count);
    }
    auto* last = static_cast<unsigned char*>(destination) + count - 1;
    const auto* lastSource = static_cast<const unsigned char*>(source) + count - 1;
    __asm__ volatile("std\n\trep movsb\n\tcld"
                     : "+D"(last), "+S"(lastSource), "+c"(count)
                     :
                     : "memory");
    return destination;
}

void* memset(void* destination, int value, std::size_t count) {
    void* to = destination;
    __asm__ volatile("rep stosb"
                     : "+D"(to), "+c"(count)
                     : "a"(static_cast<unsigned char>(value))
                     : "memory");
    return destination;
}

std::size_t strlen(const char* text) {
    const char* at = text;
    std::size_t left = ~std::size_t{0};
    __asm__ volatile("repne scasb" : "+D"(at), "+c"(left) : "a"(0) : "memory");
    return ~left - 1;
}

} // extern "C"
