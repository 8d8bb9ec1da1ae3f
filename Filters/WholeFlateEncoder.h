// A Flate encoder of data that are whole in memory (the text of object streams, the rows of
// cross-reference streams), on libdeflate: about twice as fast as zlib at its fastest level, and
// far faster on the repetitive rows, with smaller output. Data that come in pieces go through
// the FlateEncode filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace qel {
namespace Filters {

class WholeFlateEncoder {
public:
    // Levels 0 (stored) and 1 (fastest) to 12 (smallest); a negative level means the default
    // level 6, and levels above 12 count as 12. The compressor's tables are made at the first
    // Encode and kept for the next ones.
    explicit WholeFlateEncoder(std::int32_t level);
    ~WholeFlateEncoder();
    WholeFlateEncoder(const WholeFlateEncoder&) = delete;
    WholeFlateEncoder& operator=(const WholeFlateEncoder&) = delete;

    // The data as a zlib stream (what a FlateDecode filter reads). Raises "Bad Allocation" when
    // the compressor cannot be made and "Error encoding a Flate stream" when the data cannot be
    // encoded.
    std::vector<std::uint8_t> Encode(const std::uint8_t* data, std::size_t size);

private:
    std::int32_t m_level;
    libdeflate_compressor* m_compressor = nullptr;
    // Where each encoding is written first.
    std::vector<std::uint8_t> m_room;
};

}  // namespace Filters
}  // namespace qel
