#include "Filters/ChannelSelectedBitmapFilter.h"

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"

namespace qel {
namespace Filters {

namespace {

// Whether a selected index names a channel of the pixel; -1 (and any index outside the pixel)
// gives a channel of zeros, so that no byte outside the pixel is read.
bool IsInPixel(std::int32_t index, const SourceBitmap& bitmap) {
    return index >= 0 && static_cast<std::uint32_t>(index) < bitmap.channels;
}

}  // namespace

ChannelSelectedBitmapFilter::ChannelSelectedBitmapFilter(const SourceBitmap& bitmap,
                                                         const std::vector<std::int32_t>& selection)
    : StridedExtBufFilter(nullptr), m_original_bitmap(bitmap) {
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(
        selection.size(), StackBackedStorage<std::int32_t, 8>::kMaxItems + 1));
    if (count > 8) {
        m_selection.GrowHeapArray(0, count);
    }
    std::memcpy(m_selection.GetData(), selection.data(), count * sizeof(std::int32_t));
    m_selection_count = count;

    const std::uint64_t row_bits =
        static_cast<std::uint64_t>(bitmap.width) * bitmap.bits_per_component * m_selection_count;
    const std::uint64_t row_bytes = (row_bits + 7) / 8;
    if (row_bytes > kMaxBlockBytes) {
        AlignedBufferDetail::ThrowAllocationFailure(row_bytes);
    }
    m_row_buffer.Allocate(static_cast<std::uint32_t>(row_bytes));
    m_rows = m_row_buffer.GetData();
    m_stride = 0;  // every row is shown in the one buffer
    m_row_length = static_cast<std::uint32_t>(row_bytes);
    m_row_count = bitmap.rows;
    m_current_row = 0;
    ProduceRow(0);
}

void ChannelSelectedBitmapFilter::ProduceRow(std::int32_t r) {
    std::uint8_t* out = m_row_buffer.GetData();
    if (r < 0 || static_cast<std::uint32_t>(r) >= m_original_bitmap.rows) {
        if (out != nullptr) {
            std::memset(out, 0, m_row_length);
        }
        m_produced_row = r;
        return;
    }
    const SourceBitmap& b = m_original_bitmap;
    const std::uint8_t* pixel =
        b.first_row + static_cast<std::size_t>(r) * static_cast<std::size_t>(b.stride);
    const std::int32_t* selection = m_selection.GetData();
    if (b.BPC() == 8) {
        for (std::uint32_t x = 0; x < b.width; ++x, pixel += b.channels) {
            for (std::uint32_t s = 0; s < m_selection_count; ++s) {
                *out++ = IsInPixel(selection[s], b) ? pixel[selection[s]] : 0;
            }
        }
    } else if (b.BPC() == 16) {
        for (std::uint32_t x = 0; x < b.width; ++x, pixel += 2 * b.channels) {
            for (std::uint32_t s = 0; s < m_selection_count; ++s) {
                if (IsInPixel(selection[s], b)) {
                    std::memcpy(out, pixel + 2 * selection[s], 2);
                } else {
                    out[0] = out[1] = 0;
                }
                out += 2;
            }
        }
    } else {
        throw Common::FormatException(
            "m_original_bitmap.BPC() == 16 || m_original_bitmap.BPC() == 8", 78,
            "Filters/ChannelSelectedBitmapFilter", "ProduceRow",
            "Unsupported bits per pixel in ChannelSelectedBitmapFilter");
    }
    m_produced_row = r;
}

std::uint32_t ChannelSelectedBitmapFilter::Process() {
    const std::uint32_t size = StridedExtBufFilter::Process();
    if (size != 0 && m_current_row != m_produced_row) {
        ProduceRow(m_current_row);
    }
    return size;
}

void ChannelSelectedBitmapFilter::ResetBuffer() {
    StridedExtBufFilter::ResetBuffer();
    if (m_produced_row != 0) {
        ProduceRow(0);
    }
}

}  // namespace Filters
}  // namespace qel
