// Undoes TIFF horizontal differencing ("Predictor" 2): each sample after a row's first pixel is
// stored as its difference from the same colour component of the pixel before.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/BufFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/PredictorRow.h"

namespace qel {
namespace Filters {

// Delivers one row per window. Samples of any width from 1 to 32 bits are summed modulo 2 to
// the power of their width. A short last row is delivered at the full row length; the samples
// missing from the source count as differences of 0, so they repeat the last decoded value.
class TIFFPredictorDecode : public BufFilter {
public:
    // Takes ownership of source. Raises when the parameters are out of range (PredictorRow).
    TIFFPredictorDecode(std::unique_ptr<Filter> source, std::int32_t columns, std::int32_t colors,
                        std::int32_t bits_per_component);

    const char* GetName() const override { return "TIFFPredictorDecode"; }
    // Replaces the source (the old one is deleted) and starts reading the new one.
    void AttachFilter(std::unique_ptr<Filter> filter) override;
    // Commits to the source the bytes read from it, then flushes the source.
    void Flush() override;
    std::uint32_t Process() override;

private:
    // Decodes the row in the buffer in place.
    void DecodeRow();

    std::uint32_t m_bits_per_component;
    std::uint32_t m_colors;
    std::uint32_t m_columns;
    std::uint32_t m_row_bytes;
    FilterReader m_reader;
    bool m_finished = false;
    // The running value of each colour component, summed in 32-bit arithmetic.
    std::vector<std::uint32_t> m_running;
};

}  // namespace Filters
}  // namespace qel
