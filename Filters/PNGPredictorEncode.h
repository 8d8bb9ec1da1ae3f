// Applies one fixed PNG row filter to every row written into it and passes the filtered rows,
// each after its filter-type byte, on to the attached sink.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/AlignedBuffer.h"
#include "Filters/BufFilter.h"
#include "Filters/FilterWriter.h"
#include "Filters/PredictorRow.h"

namespace qel {
namespace Filters {

// Only whole rows are passed on: a partial row left when the producer stops is not written.
class PNGPredictorEncode : public BufFilter {
public:
    // Takes ownership of sink. type is the PNG filter type of every row (1 Sub, 2 Up,
    // 3 Average, 4 Paeth; other values pass rows unchanged). The buffer holds at least one row,
    // whatever buffer_size says. Raises when the parameters are out of range (PredictorRow).
    PNGPredictorEncode(std::unique_ptr<Filter> sink, std::int32_t columns, std::uint8_t type,
                       std::int32_t colors, std::int32_t bits_per_component,
                       std::uint32_t buffer_size);

    const char* GetName() const override { return "PNGPredictorEncode"; }
    // The free part of the buffer, after a partial row kept from the last Process().
    std::uint8_t* Begin() override;
    std::uint32_t Size() override;
    // Replaces the sink (the old one is deleted) and starts writing into the new one.
    void AttachFilter(std::unique_ptr<Filter> filter) override;
    // Passes the whole rows written so far on, then flushes the sink.
    void Flush() override;
    // Filters and writes every whole row in the buffer, moves a partial row to its start and
    // returns the free space after it.
    std::uint32_t Process() override;

private:
    PredictorRow m_row;
    // The previous and the current unfiltered row, one allocation; they swap roles per row.
    AlignedBuffer<16> m_rows;
    std::uint8_t* mp_prior;
    std::uint8_t* mp_current;
    FilterWriter m_writer;
    std::uint8_t m_type;
};

}  // namespace Filters
}  // namespace qel
