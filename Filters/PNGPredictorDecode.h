// Undoes PNG row prediction ("Predictor" 10 to 15): every row of the source starts with its own
// filter-type byte.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/AlignedBuffer.h"
#include "Filters/BufFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/PredictorRow.h"

namespace qel {
namespace Filters {

// Never fails on data: unknown filter types pass rows unchanged, and a truncated source ends with
// a short last row holding the bytes that were there.
class PNGPredictorDecode : public BufFilter {
public:
    // Takes ownership of source. Raises when the parameters are out of range (PredictorRow).
    PNGPredictorDecode(std::unique_ptr<Filter> source, std::int32_t columns, std::int32_t colors,
                       std::int32_t bits_per_component, std::uint32_t buffer_size);

    const char* GetName() const override { return "PNGPredictorDecode"; }
    // Replaces the source (the old one is deleted) and starts reading the new one.
    void AttachFilter(std::unique_ptr<Filter> filter) override;
    // Commits to the source the bytes read from it, then flushes the source.
    void Flush() override;
    std::uint32_t Process() override;

private:
    // Reads and decodes the next row into the current row buffer; false at the end of data.
    bool DecodeRow();

    PredictorRow m_row;
    // The previous and the current row, one allocation; they swap roles for each row.
    AlignedBuffer<16> m_rows;
    std::uint8_t* mp_prior;
    std::uint8_t* mp_current;
    // The part of the current row not yet handed out.
    const std::uint8_t* mp_pending = nullptr;
    const std::uint8_t* mp_pending_end = nullptr;
    bool m_finished = false;
    FilterReader m_reader;
};

}  // namespace Filters
}  // namespace qel
