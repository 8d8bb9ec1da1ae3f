#include "Filters/PredictorRow.h"

#include <cstdlib>
#include <cstring>

#include "Common/Exception.h"

namespace qel {
namespace Filters {

namespace {

// The PNG Paeth predictor: the one of left, above and upper-left nearest to
// left + above - upper-left, ties going to left, then above.
std::uint8_t Paeth(int left, int above, int upper_left) {
    const int estimate = left + above - upper_left;
    const int to_left = std::abs(estimate - left);
    const int to_above = std::abs(estimate - above);
    const int to_upper_left = std::abs(estimate - upper_left);
    if (to_left <= to_above && to_left <= to_upper_left) {
        return static_cast<std::uint8_t>(left);
    }
    return static_cast<std::uint8_t>(to_above <= to_upper_left ? above : upper_left);
}

// The prediction of byte i of row from the bytes before it and the previous row. The bytes of
// the first pixel have no left neighbour: left and upper-left count as 0 there.
std::uint8_t Predict(std::uint8_t type, const std::uint8_t* row, const std::uint8_t* prior,
                     std::uint32_t i, std::uint32_t pixel_bytes) {
    const int left = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
    switch (type) {
        case 1:
            return static_cast<std::uint8_t>(left);
        case 2:
            return prior[i];
        case 3:
            return static_cast<std::uint8_t>((left + prior[i]) / 2);
        case 4:
            return Paeth(left, prior[i], i >= pixel_bytes ? prior[i - pixel_bytes] : 0);
        default:
            return 0;
    }
}

}  // namespace

PredictorRow::PredictorRow(std::int32_t columns, std::int32_t colors,
                           std::int32_t bits_per_component, const char* file,
                           const char* function) {
    const bool valid_parameters = columns >= 1 && colors >= 1 && colors <= kMaxColors &&
                                  bits_per_component >= 1 && bits_per_component <= 32;
    const std::uint64_t pixel_bits =
        valid_parameters ? static_cast<std::uint64_t>(colors) * bits_per_component : 0;
    const std::uint64_t row_bits = pixel_bits * static_cast<std::uint64_t>(columns);
    if (!valid_parameters || row_bits > 0xFFFFFFFFu) {
        throw Common::FormatException(
            "columns >= 1 && 1 <= colors <= 256 && 1 <= bpc <= 32 && row_bits <= 0xFFFFFFFF", 56,
            file, function,
            "Predictor parameters are out of range (Columns %d, Colors %d, BitsPerComponent %d)",
            columns, colors, bits_per_component);
    }
    row_bytes = static_cast<std::uint32_t>((row_bits + 7) / 8);
    pixel_bytes = static_cast<std::uint32_t>((pixel_bits + 7) / 8);
}

void UnfilterPNGRow(std::uint8_t type, std::uint8_t* row, const std::uint8_t* prior,
                    std::uint32_t n, std::uint32_t pixel_bytes) {
    if (type < 1 || type > 4) {
        return;
    }
    // In place and from the front, so that each prediction sees the decoded bytes before it.
    for (std::uint32_t i = 0; i < n; ++i) {
        row[i] = static_cast<std::uint8_t>(row[i] + Predict(type, row, prior, i, pixel_bytes));
    }
}

void FilterPNGRow(std::uint8_t type, std::uint8_t* out, const std::uint8_t* row,
                  const std::uint8_t* prior, std::uint32_t n, std::uint32_t pixel_bytes) {
    if (type < 1 || type > 4) {
        std::memcpy(out, row, n);
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - Predict(type, row, prior, i, pixel_bytes));
    }
}

}  // namespace Filters
}  // namespace qel
