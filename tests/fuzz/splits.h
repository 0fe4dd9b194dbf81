// How the fuzz targets cut standard input into reads: as a file gives it (132-byte blocks),
// as a typed or line-buffered input gives it (a line a read), in random short pieces as a pipe
// may, or one byte a read. A failed read may follow a given number of bytes.
#pragma once

#include "reader_model.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace splits {

enum class Split { blocks, lines, random, bytes };

constexpr std::size_t blockCapacity = 132;

// A small generator of piece lengths, so a seed byte stands for a whole split.
class Lengths {
  public:
    explicit Lengths(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::size_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Mostly short pieces, now and then up to a whole block.
        const std::uint32_t pick = state_ % 8;
        return pick < 5 ? 1 + state_ / 8 % 8 : 1 + state_ / 8 % blockCapacity;
    }

  private:
    std::uint32_t state_;
};

inline std::vector<model::Read> piecesOf(const std::string& input, Split split,
                                         std::uint32_t seed) {
    std::vector<model::Read> reads;
    Lengths lengths(seed);
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t length = blockCapacity;
        if (split == Split::lines) {
            const std::size_t lineFeed = input.find('\n', at);
            length = lineFeed == std::string::npos ? input.size() - at : lineFeed + 1 - at;
        } else if (split == Split::random) {
            length = lengths.next();
        } else if (split == Split::bytes) {
            length = 1;
        }
        length = std::min({length, blockCapacity, input.size() - at});
        reads.push_back({input.substr(at, length), false});
        at += length;
    }
    return reads;
}

// The pieces of input, with a failed read once failAt bytes have been delivered (after all of
// them, in place of the end of input, when failAt is beyond it).
inline std::vector<model::Read> readsOf(const std::string& input, Split split, std::uint32_t seed,
                                        bool fails, std::size_t failAt) {
    if (!fails) {
        return piecesOf(input, split, seed);
    }
    const std::size_t cut = std::min(failAt, input.size());
    std::vector<model::Read> reads = piecesOf(input.substr(0, cut), split, seed);
    reads.push_back({{}, true});
    return reads;
}

} // namespace splits
