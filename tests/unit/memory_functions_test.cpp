// The memory and string functions of the Windows programs, which link no C library, against
// plain byte loops on every length and offset near the ends of a small buffer, every overlap
// of a move in both directions included. The whole buffer is compared: a byte written
// outside the range is a fault too.
#if defined(__x86_64__) || defined(__i386__)

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

// The functions under names of their own, so that the test program keeps its C library's.
#define memcpy testedMemcpy
#define memmove testedMemmove
#define memset testedMemset
#define strlen testedStrlen
#include "memory_functions_x86.cpp"
#undef memcpy
#undef memmove
#undef memset
#undef strlen

namespace {

constexpr std::size_t bufferSize = 80;
using Buffer = std::array<unsigned char, bufferSize>;

Buffer numbered() {
    Buffer buffer{};
    for (std::size_t i = 0; i < bufferSize; ++i) {
        buffer[i] = static_cast<unsigned char>(i + 1);
    }
    return buffer;
}

TEST(MemoryFunctions, MoveMatchesCopyThroughTemporaryForEveryOverlap) {
    for (std::size_t count = 0; count <= 40; ++count) {
        for (std::size_t from = 0; from + count <= bufferSize && from <= 20; ++from) {
            for (std::size_t to = 0; to + count <= bufferSize && to <= 20; ++to) {
                Buffer expected = numbered();
                unsigned char temporary[bufferSize];
                for (std::size_t i = 0; i < count; ++i) {
                    temporary[i] = expected[from + i];
                }
                for (std::size_t i = 0; i < count; ++i) {
                    expected[to + i] = temporary[i];
                }
                Buffer actual = numbered();
                EXPECT_EQ(testedMemmove(actual.data() + to, actual.data() + from, count),
                          actual.data() + to);
                ASSERT_EQ(actual, expected) << count << " bytes from " << from << " to " << to;
            }
        }
    }
}

TEST(MemoryFunctions, CopyAndFillTouchOnlyTheirRange) {
    const Buffer source = numbered();
    for (std::size_t count = 0; count <= 40; ++count) {
        for (std::size_t at = 0; at <= 20; ++at) {
            Buffer copied{};
            Buffer expectedCopy{};
            for (std::size_t i = 0; i < count; ++i) {
                expectedCopy[at + i] = source[i];
            }
            EXPECT_EQ(testedMemcpy(copied.data() + at, source.data(), count), copied.data() + at);
            ASSERT_EQ(copied, expectedCopy) << count << " bytes to " << at;

            Buffer filled = numbered();
            Buffer expectedFill = numbered();
            for (std::size_t i = 0; i < count; ++i) {
                expectedFill[at + i] = 0xA5;
            }
            EXPECT_EQ(testedMemset(filled.data() + at, 0x1A5, count), filled.data() + at);
            ASSERT_EQ(filled, expectedFill) << count << " bytes at " << at;
        }
    }
}

TEST(MemoryFunctions, LengthStopsAtTheFirstZeroByte) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at <= 8; ++at) {
            std::array<char, bufferSize> text{};
            text.fill('x');
            text[at + length] = '\0';
            text[at + length + 2] = '\0';
            ASSERT_EQ(testedStrlen(text.data() + at), length) << "at " << at;
        }
    }
}

} // namespace

#endif
