// What the predictor filters share: the row layout computed from Columns, Colors and
// BitsPerComponent, and the PNG row filters in both directions.
#pragma once

#include <cstdint>

namespace qel {
namespace Filters {

struct PredictorRow {
    // Checks the parameters (Columns 1 or more, Colors 1 to kMaxColors, BitsPerComponent 1 to
    // 32, and a row of fewer than 2^32 bits) and raises "Predictor parameters are out of range"
    // for anything else, naming file and function as the raising filter's. Hostile streams
    // must not make the row size wrap around or ask for absurd amounts of memory.
    PredictorRow(std::int32_t columns, std::int32_t colors, std::int32_t bits_per_component,
                 const char* file, const char* function);

    // More colour components per pixel than any colour space has (DeviceN has at most 32).
    static constexpr std::int32_t kMaxColors = 256;

    // (Columns x Colors x BitsPerComponent + 7) / 8.
    std::uint32_t row_bytes;
    // (Colors x BitsPerComponent + 7) / 8: the distance to the same byte of the pixel before,
    // which PNG filtering uses.
    std::uint32_t pixel_bytes;
};

// Undoes PNG row filter `type` on the n bytes of row, prior being the previous row (all zeros
// for the first): 1 Sub, 2 Up, 3 Average, 4 Paeth. Type 0 and every other value leave the row
// unchanged.
void UnfilterPNGRow(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prior,
                    std::uint32_t n, std::uint32_t pixel_bytes);

// Applies PNG row filter `type` to the n bytes of row, writing the result to out (which must
// not overlap row or prior); an unknown type copies the row unchanged.
void FilterPNGRow(std::uint8_t type, std::uint8_t* out, const std::uint8_t* row,
                  const std::uint8_t* prior, std::uint32_t n, std::uint32_t pixel_bytes);

}  // namespace Filters
}  // namespace qel
