// An input filter over the rows of a bitmap in memory that keeps only chosen channels of each
// pixel, in a chosen order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/StackBackedStorage.h"
#include "Filters/StridedExtBufFilter.h"

namespace qel {
namespace Filters {

// The source bitmap as the filter reads it (not owned): `rows` rows of `columns` pixels of
// `channels` samples, `stride` bytes apart from `data` on.
struct StridedBitmap {
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::uint32_t channels = 0;
    // Bits per sample as stored; BPC() gives 0, 1, 2, 4, 8 or 16, and -16 for any other value.
    std::uint32_t bits_per_sample = 0;
    std::uint32_t stride = 0;
    const std::uint8_t* data = nullptr;

    std::int32_t BPC() const;
};

// One row per window, each pixel made of the selected channels in list order (a negative
// selection, or an index outside the pixel, gives a sample of zeros). Only 8 and 16 bits per
// sample are supported: producing a row of any other depth raises "Unsupported bits per pixel in
// ChannelSelectedBitmapFilter", and the first row is produced at construction. The bitmap must
// outlive the filter and every filter made from it.
class ChannelSelectedBitmapFilter : public StridedExtBufFilter {
public:
    ChannelSelectedBitmapFilter(const StridedBitmap& bitmap,
                                const std::vector<std::int32_t>& selection);

    // A new filter over the same bitmap and selection, at its first row.
    std::unique_ptr<Filter> CreateInputIterator() override;
    std::uint32_t Process() override;
    void ResetBuffer() override;

private:
    // Fills the row buffer with row `row` of the selected channels (zeros past the last row).
    void ReadRow(std::int32_t row);

    StridedBitmap m_original_bitmap;
    std::int32_t m_held_row = -1;
    StackBackedStorage<std::int32_t, 8> m_selection;
    std::uint32_t m_selection_count = 0;
    AlignedBuffer<16> m_row_buffer;
};

}  // namespace Filters
}  // namespace qel
