// Input over the rows of a strided bitmap: the first row_length bytes of each row, one row per
// window, skipping the rest of each stride. The caller keeps the rows alive.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace Filters {

class StridedExtBufFilter : public Filter {
public:
    // row_count rows of row_length bytes each, `stride` bytes apart, starting at rows.
    StridedExtBufFilter(const std::uint8_t* rows, std::uint32_t stride, std::uint32_t row_length,
                        std::uint32_t row_count);

    const char* GetName() const override { return "StrideExtBufFilter"; }
    std::uint8_t* Begin() override;
    std::uint32_t Size() override;
    std::uint64_t Consume(std::uint64_t n) override;
    std::uint64_t Count() override;
    std::uint64_t SetCount(std::uint64_t n) override;
    void Flush() override {}
    bool IsInputFilter() const override { return true; }
    // Moves to the next row: its length, or 0 after the last row.
    std::uint32_t Process() override;

    // Back to the start of the first row.
    virtual void ResetBuffer();

protected:
    // For a derived filter that produces the rows itself: no rows yet and a current row of -1,
    // so that the first Process() (which the derived filter overrides to produce the rows and
    // set the geometry, then calls this class's Process()) moves to row 0.
    explicit StridedExtBufFilter(std::unique_ptr<Filter> attached);

    std::uint8_t* m_rows = nullptr;
    std::uint32_t m_stride = 0;
    std::uint32_t m_row_length = 0;
    std::uint32_t m_offset_in_row = 0;
    std::int32_t m_current_row = -1;
    // Added to the bytes delivered to make Count() what SetCount() asked for.
    std::int64_t m_count_adjustment = 0;
    std::uint32_t m_row_count = 0;
};

}  // namespace Filters
}  // namespace qel
