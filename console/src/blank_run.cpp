#include "blank_run.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace console {

namespace {

constexpr int wordSize = 8;
using Word = std::array<unsigned char, wordSize>;
constexpr std::uint64_t crLfWord =
    std::bit_cast<std::uint64_t>(Word{'\r', '\n', '\r', '\n', '\r', '\n', '\r', '\n'});
constexpr std::uint64_t lfWord =
    std::bit_cast<std::uint64_t>(Word{'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'});
constexpr std::uint64_t blankWord =
    std::bit_cast<std::uint64_t>(Word{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});

std::uint64_t loadWord(const unsigned char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, wordSize);
    return word;
}

bool isRunWord(std::uint64_t word) {
    return word == crLfWord || word == lfWord || word == blankWord;
}

// Where the first line feed of a word of the run stands, counted from the word's start; -1
// for a word of blanks.
int lineFeedOffset(std::uint64_t word) {
    if (word == blankWord) {
        return -1;
    }
    return word == crLfWord ? 1 : 0;
}

// Whether the bytes from at up to end repeat word: whole words, then the last word before
// end, which overlaps the ones compared and shows whether the bytes left continue the run
// (an even number of them, for CR LF lines). Compared with no early exit, since such a run
// usually fills the rest of the buffer.
bool continuesToEnd(const unsigned char* bytes, int at, int end, std::uint64_t word) {
    std::uint64_t difference = 0;
    const int words = (end - at) / wordSize;
    for (int index = 0; index < words; ++index) {
        difference |= loadWord(bytes + at + index * wordSize) ^ word;
    }
    const int left = (end - at) % wordSize;
    if (left > 0) {
        if (word == crLfWord && left % 2 != 0) {
            return false;
        }
        difference |= loadWord(bytes + end - wordSize) ^ word;
    }
    return difference == 0;
}

// The bytes of the run at at, as one step: a whole word of the run, a blank or a TAB, a line
// feed, or a CR and its line feed; 0 when the byte at at is not in the run. lineFeed gets
// where the step's first line feed is, or -1.
int runStep(const unsigned char* bytes, int at, int end, int& lineFeed) {
    lineFeed = -1;
    if (end - at >= wordSize) {
        const std::uint64_t word = loadWord(bytes + at);
        if (isRunWord(word)) {
            const int offset = lineFeedOffset(word);
            lineFeed = offset < 0 ? -1 : at + offset;
            return wordSize;
        }
    }
    const unsigned char byte = bytes[at];
    if (byte == ' ' || byte == '\t') {
        return 1;
    }
    if (byte == '\n') {
        lineFeed = at;
        return 1;
    }
    if (byte == '\r' && at + 1 < end && bytes[at + 1] == '\n') {
        lineFeed = at + 1;
        return 2;
    }
    return 0;
}

} // namespace

BlankRun measureBlankRun(const unsigned char* bytes, int at, int end) {
    BlankRun run{at, -1};
    // The usual block of a long run: one word repeated up to the end.
    if (end - at >= wordSize) {
        const std::uint64_t word = loadWord(bytes + at);
        if (isRunWord(word) && continuesToEnd(bytes, at + wordSize, end, word)) {
            const int offset = lineFeedOffset(word);
            return {end, offset < 0 ? -1 : at + offset};
        }
    }
    while (run.end < end) {
        int lineFeed = -1;
        const int step = runStep(bytes, run.end, end, lineFeed);
        if (step == 0) {
            break;
        }
        if (run.firstLineFeed < 0) {
            run.firstLineFeed = lineFeed;
        }
        run.end += step;
    }
    return run;
}

} // namespace console
