// The primary hint stream of a linearized file: the page offset hint table, the shared object
// hint table and, when the plan has them, the thumbnail, outline and named-destination tables,
// encoded bit by bit and Flate-compressed into the plan's hint stream.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace PDF {

struct LinearizationInfo;

// The number of bits that hold x: 0 for 0, else floor(log2 x) + 1.
std::uint32_t BitsFor(std::uint64_t x);

// The decoded hint tables and the offsets of the tables after the page offset table (/S, and /T,
// /O, /E when written; -1 when not).
struct HintTables {
    std::vector<std::uint8_t> bytes;
    std::int64_t shared_offset = -1;
    std::int64_t thumb_offset = -1;
    std::int64_t outline_offset = -1;
    std::int64_t dest_offset = -1;
};

// The tables of the plan, whose offsets and lengths (per object number) are filled; locations are
// the plan's offsets, which count as if the hint stream were absent.
HintTables EncodeHintTables(const LinearizationInfo& plan);

// Fills the plan's hint stream: its data (Flate-encoded tables) and /S, /T, /O, /E.
void WriteHintStreams(LinearizationInfo& plan);

}  // namespace PDF
}  // namespace qel
