// The fast path over blank runs against the byte-wise rules it stands in for: the same end and
// the same first line feed, whatever the run is made of, where it starts and where the bytes
// end. Line feeds stand before the bytes and after their end, so a path that looks at a byte
// outside them takes it for part of the run, and is seen. A look outside that only makes the
// fast path give up gives the same run there; so every run is measured again in a block of
// exactly its bytes, where the sanitizer build sees the read before the first or past the end.
#include "blank_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using console::BlankRun;

// The byte-wise rules: blanks and TABs, LFs, and CRs directly followed by their LF.
BlankRun plainRun(const std::string& bytes, int at, int end) {
    BlankRun run{at, -1};
    while (run.end < end) {
        const char byte = bytes[static_cast<std::size_t>(run.end)];
        int lineFeed = -1;
        if (byte == ' ' || byte == '\t') {
            ++run.end;
            continue;
        }
        if (byte == '\n') {
            lineFeed = run.end;
        } else if (byte == '\r' && run.end + 1 < end &&
                   bytes[static_cast<std::size_t>(run.end + 1)] == '\n') {
            lineFeed = run.end + 1;
        } else {
            break;
        }
        if (run.firstLineFeed < 0) {
            run.firstLineFeed = lineFeed;
        }
        run.end = lineFeed + 1;
    }
    return run;
}

constexpr std::size_t padding = 128; // more than any text here

void expectAsPlain(const std::string& text, int at, int end) {
    const std::string padded = std::string(padding, '\n') +
                               text.substr(0, static_cast<std::size_t>(end)) +
                               std::string(padding, '\n');
    const auto* bytes = reinterpret_cast<const unsigned char*>(padded.data()) + padding;
    const BlankRun fast = console::measureBlankRun(bytes, at, end);
    const BlankRun plain = plainRun(text, at, end);
    ASSERT_EQ(fast.end, plain.end)
        << testing::PrintToString(text) << " from " << at << " to " << end;
    ASSERT_EQ(fast.firstLineFeed, plain.firstLineFeed)
        << testing::PrintToString(text) << " from " << at << " to " << end;
    const std::vector<unsigned char> exact(text.begin(), text.begin() + end);
    const BlankRun bounded = console::measureBlankRun(exact.data(), at, end);
    ASSERT_EQ(bounded.end, plain.end)
        << testing::PrintToString(text) << " from " << at << " to " << end << ", unpadded";
    ASSERT_EQ(bounded.firstLineFeed, plain.firstLineFeed)
        << testing::PrintToString(text) << " from " << at << " to " << end << ", unpadded";
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int index = 0; index < times; ++index) {
        text += piece;
    }
    return text;
}

// Runs of one kind of any length, after a lead-in and before a tail that ends the run or not,
// measured from every start in the lead-in and to the end or one byte short of it.
TEST(BlankRun, RunsOfOneKindMeasureAsTheByteWiseRules) {
    const std::vector<std::string> pieces{"\r\n", "\n", " ", "\t", "\r"};
    const std::vector<std::string> leads{"", "\x1a\r", "x", "\r", " "};
    const std::vector<std::string> tails{"", "x", "\r", "\rx", "\n", " ", "\r\r\n"};
    for (const std::string& piece : pieces) {
        for (int times = 0; times <= 40; ++times) {
            for (const std::string& lead : leads) {
                for (const std::string& tail : tails) {
                    const std::string text = lead + repeated(piece, times) + tail;
                    const int length = static_cast<int>(text.size());
                    for (int at = 0; at <= static_cast<int>(lead.size()); ++at) {
                        expectAsPlain(text, at, length);
                        if (length > at) {
                            expectAsPlain(text, at, length - 1);
                        }
                    }
                }
            }
        }
    }
}

// Mixed runs: a fixed stream of pseudo-random pieces, cut at every start and end.
TEST(BlankRun, MixedRunsMeasureAsTheByteWiseRules) {
    const std::vector<std::string> pieces{"\r\n", "\n",       " ",    "\t",      "\r",
                                          "x",    "\r\n\r\n", "    ", "\n\n\n\n"};
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u; // the same stream on every platform
        return state >> 16;
    };
    for (int sample = 0; sample < 3000; ++sample) {
        std::string text;
        const std::uint32_t count = next() % 24;
        for (std::uint32_t piece = 0; piece < count; ++piece) {
            text += pieces[next() % pieces.size()];
        }
        const int length = static_cast<int>(text.size());
        for (int at = 0; at <= length; at += 1 + static_cast<int>(next() % 3)) {
            for (int end = at; end <= length; ++end) {
                expectAsPlain(text, at, end);
            }
        }
    }
}

} // namespace
