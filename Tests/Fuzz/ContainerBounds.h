// Bounds of the fuzz programs that read chunked resource containers: the payloads of the three
// records, and whether every chunk that an entry names decodes within a bound, so that a small
// input cannot expand to gigabytes when its items are read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace FuzzSupport {

// Items are read only when every chunk decodes to at most this many bytes.
constexpr std::uint64_t kMaxDecodedChunk = 1 << 24;
// and when no LZMA chunk declares a dictionary above this many bytes, which its decoder takes
// before it decodes a byte.
constexpr std::uint32_t kMaxLzmaDictionary = 1 << 26;

struct ContainerBlock {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
};

// The payloads of the three records (entries, names, chunks); false when they do not fit.
bool SplitContainerRecords(const std::uint8_t* data, std::size_t size, ContainerBlock (&blocks)[3]);
// Whether every chunk named by an entry decodes to at most kMaxDecodedChunk bytes, its LZMA
// dictionary at most kMaxLzmaDictionary (a chunk that fails to decode counts as bounded: reading
// it raises).
bool ContainerChunksAreBounded(const ContainerBlock& entries, const ContainerBlock& chunks);

}  // namespace FuzzSupport
}  // namespace qel
