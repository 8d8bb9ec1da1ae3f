// An input filter over the rows of a bitmap in memory that keeps only chosen channels of each
// pixel, in a chosen order.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/StackBackedStorage.h"
#include "Filters/StridedExtBufFilter.h"

namespace qel {
namespace Filters {

// The source bitmap as the filter reads it (not owned): rows of `width` pixels of `channels`
// components of `bits_per_component` bits, `stride` bytes apart from `first_row` on.
struct SourceBitmap {
    std::uint32_t rows = 0;
    std::uint32_t width = 0;
    std::uint32_t channels = 0;
    std::uint32_t bits_per_component = 0;
    std::uint32_t stride = 0;
    const std::uint8_t* first_row = nullptr;

    std::uint32_t BPC() const { return bits_per_component; }
};

// One row per window, each pixel made of the selected channels (a selection of -1, or of an
// index outside the pixel, gives a channel of zeros). Only 8 and 16 bits per component are
// supported: producing a row of any other depth raises "Unsupported bits per pixel in
// ChannelSelectedBitmapFilter", and the first row is produced at construction. The bitmap must
// outlive the filter.
class ChannelSelectedBitmapFilter : public StridedExtBufFilter {
public:
    ChannelSelectedBitmapFilter(const SourceBitmap& bitmap,
                                const std::vector<std::int32_t>& selection);

    const char* GetName() const override { return "ChannelSelectedBitmapFilter"; }
    std::uint32_t Process() override;
    void ResetBuffer() override;

private:
    // Fills the row buffer with row r of the selected channels (zeros past the last row).
    void ProduceRow(std::int32_t r);

    SourceBitmap m_original_bitmap;
    std::int32_t m_produced_row = -1;
    StackBackedStorage<std::int32_t, 8> m_selection;
    std::uint32_t m_selection_count = 0;
    AlignedBuffer<16> m_row_buffer;
};

}  // namespace Filters
}  // namespace qel
