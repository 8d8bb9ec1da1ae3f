#include "Filters/ChannelSelectedBitmapFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Common/Exception.h"

namespace qel {
namespace Filters {

namespace {

// Whether a selected index names a channel of the pixel; -1 (and any index outside the pixel)
// gives a channel of zeros, so that no byte outside the pixel is read.
bool IsInPixel(std::int32_t index, const StridedBitmap& bitmap) {
    return index >= 0 && static_cast<std::uint32_t>(index) < bitmap.channels;
}

}  // namespace

std::int32_t StridedBitmap::BPC() const {
    switch (bits_per_sample) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
            return static_cast<std::int32_t>(bits_per_sample);
        default:
            return -16;
    }
}

ChannelSelectedBitmapFilter::ChannelSelectedBitmapFilter(const StridedBitmap& bitmap,
                                                         const std::vector<std::int32_t>& selection)
    : StridedExtBufFilter(nullptr), m_original_bitmap(bitmap) {
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(
        selection.size(), StackBackedStorage<std::int32_t, 8>::kMaxItems + 1));
    if (count > 8) {
        m_selection.GrowHeapArray(0, count);
    }
    std::memcpy(m_selection.GetData(), selection.data(), count * sizeof(std::int32_t));
    m_selection_count = count;

    // An invalid depth sizes the row as 16 bits; no row of it is ever produced.
    const std::uint64_t depth = static_cast<std::uint64_t>(std::abs(bitmap.BPC()));
    const std::uint64_t row_bits =
        static_cast<std::uint64_t>(bitmap.columns) * depth * m_selection_count;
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
    ReadRow(0);
}

std::unique_ptr<Filter> ChannelSelectedBitmapFilter::CreateInputIterator() {
    const std::int32_t* selection = m_selection.GetData();
    return std::make_unique<ChannelSelectedBitmapFilter>(
        m_original_bitmap, std::vector<std::int32_t>(selection, selection + m_selection_count));
}

void ChannelSelectedBitmapFilter::ReadRow(std::int32_t r) {
    std::uint8_t* out = m_row_buffer.GetData();
    if (r < 0 || static_cast<std::uint32_t>(r) >= m_original_bitmap.rows) {
        if (out != nullptr) {
            std::memset(out, 0, m_row_length);
        }
        m_held_row = r;
        return;
    }
    const StridedBitmap& b = m_original_bitmap;
    const std::uint8_t* pixel =
        b.data + static_cast<std::size_t>(r) * static_cast<std::size_t>(b.stride);
    const std::int32_t* selection = m_selection.GetData();
    if (b.BPC() == 8) {
        for (std::uint32_t x = 0; x < b.columns; ++x, pixel += b.channels) {
            for (std::uint32_t s = 0; s < m_selection_count; ++s) {
                *out++ = IsInPixel(selection[s], b) ? pixel[selection[s]] : 0;
            }
        }
    } else if (b.BPC() == 16) {
        for (std::uint32_t x = 0; x < b.columns; ++x, pixel += 2 * b.channels) {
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
            "Filters/ChannelSelectedBitmapFilter", "ReadRow",
            "Unsupported bits per pixel in ChannelSelectedBitmapFilter");
    }
    m_held_row = r;
}

std::uint32_t ChannelSelectedBitmapFilter::Process() {
    const std::uint32_t size = StridedExtBufFilter::Process();
    if (size != 0 && m_current_row != m_held_row) {
        ReadRow(m_current_row);
    }
    return size;
}

void ChannelSelectedBitmapFilter::ResetBuffer() {
    StridedExtBufFilter::ResetBuffer();
    if (m_held_row != 0) {
        ReadRow(0);
    }
}

}  // namespace Filters
}  // namespace qel
