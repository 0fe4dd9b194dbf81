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

// Where the first line feed of the run word at at stands; -1 for a word of blanks.
int firstLineFeedOf(std::uint64_t word, int at) {
    if (word == blankWord) {
        return -1;
    }
    return word == crLfWord ? at + 1 : at;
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

struct RunStep {
    int length;   // 0: the byte at at is not in the run
    int lineFeed; // the step's first line feed, or -1
};

// One step over the run at at: a whole word of the run, a blank or a TAB, a line feed, or a CR
// and its line feed.
RunStep runStep(const unsigned char* bytes, int at, int end) {
    if (end - at >= wordSize) {
        const std::uint64_t word = loadWord(bytes + at);
        if (isRunWord(word)) {
            return {wordSize, firstLineFeedOf(word, at)};
        }
    }
    const unsigned char byte = bytes[at];
    if (byte == ' ' || byte == '\t') {
        return {1, -1};
    }
    if (byte == '\n') {
        return {1, at};
    }
    if (byte == '\r' && at + 1 < end && bytes[at + 1] == '\n') {
        return {2, at + 1};
    }
    return {0, -1};
}

} // namespace

BlankRun measureBlankRun(const unsigned char* bytes, int at, int end) {
    BlankRun run{at, -1};
    // The usual block of a long run: one word repeated up to the end.
    if (end - at >= wordSize) {
        const std::uint64_t word = loadWord(bytes + at);
        if (isRunWord(word) && continuesToEnd(bytes, at + wordSize, end, word)) {
            return {end, firstLineFeedOf(word, at)};
        }
    }
    while (run.end < end) {
        const RunStep step = runStep(bytes, run.end, end);
        if (step.length == 0) {
            break;
        }
        if (run.firstLineFeed < 0) {
            run.firstLineFeed = step.lineFeed;
        }
        run.end += step.length;
    }
    return run;
}

} // namespace console
