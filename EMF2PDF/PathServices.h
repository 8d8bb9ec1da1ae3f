// Path data replayed into an element builder: the record of coordinates and segment codes the
// metafile converter keeps, and its replay.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace PDF {

class ElementBuilder;

namespace EMF {

// Path data: the coordinates, then the segment codes (1 move-to, 2 line-to, 3 curve-to,
// 5 rectangle, 6 close).
struct PathData {
    std::vector<double> m_coordinates;
    std::vector<std::uint8_t> m_codes;
};

// Replays `data` into `target`'s path: a rectangle becomes a move-to, three line-tos and a
// close. Other codes (0, 4, above 6) are skipped without taking coordinates; the replay stops at
// the first segment whose coordinates run out. Nothing for data without coordinates or codes.
void AppendPathData(ElementBuilder& target, const PathData& data);

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
