/*
 * Turns filtered PNG rows back into plain sample bytes. Process() fills the output buffer from the
 * pending part of the current row and calls DecodeRow() when that part runs out, so a row may be
 * spread over several buffers and a buffer may hold several rows. Undoing a row's filter needs the
 * row before it in plain form, so two row buffers are kept and swapped.
 */
#include "Filters/PNGPredictorDecode.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qel {
namespace Filters {

PNGPredictorDecode::PNGPredictorDecode(std::unique_ptr<Filter> source, std::int32_t columns,
                                       std::int32_t colors, std::int32_t bits_per_component,
                                       std::uint32_t buffer_size)
    : BufFilter(std::move(source), buffer_size, true),
      m_row(columns, colors, bits_per_component, "Filters/PNGPredictorDecode",
            "PNGPredictorDecode"),
      m_reader(GetAttachedFilter()) {
    // Two rows of at most 2^29 bytes each: within the limit of one block.
    m_rows.Allocate(2 * m_row.row_bytes);
    std::memset(m_rows.GetData(), 0, 2 * static_cast<std::size_t>(m_row.row_bytes));
    mp_prior = m_rows.GetData();
    mp_current = mp_prior + m_row.row_bytes;
}

void PNGPredictorDecode::AttachFilter(std::unique_ptr<Filter> filter) {
    BufFilter::AttachFilter(std::move(filter));
    m_reader.AttachFilter(GetAttachedFilter());
}

void PNGPredictorDecode::Flush() {
    m_reader.Flush();
    if (Filter* const source = GetAttachedFilter()) {
        source->Flush();
    }
}

std::uint32_t PNGPredictorDecode::Process() {
    std::uint8_t* out = mp_buf_begin;
    while (out != mp_buf_end) {
        if (mp_pending == mp_pending_end && (m_finished || !DecodeRow())) {
            break;
        }
        const std::size_t n = std::min<std::size_t>(mp_pending_end - mp_pending, mp_buf_end - out);
        std::memcpy(out, mp_pending, n);
        out += n;
        mp_pending += n;
    }
    return static_cast<std::uint32_t>(out - mp_buf_begin);
}

bool PNGPredictorDecode::DecodeRow() {
    // The row decoded last becomes the prior one. On the first call that is a zeroed row, so the
    // first row is predicted from zeros.
    std::swap(mp_prior, mp_current);
    const int type = m_reader.Get();
    const std::uint32_t n = m_reader.Read(mp_current, m_row.row_bytes);
    if (n == 0) {
        m_finished = true;
        return false;
    }
    // Row bytes were read, so the type byte before them was there too.
    UnfilterPNGRow(static_cast<std::uint8_t>(type), mp_current, mp_prior, n, m_row.pixel_bytes);
    mp_pending = mp_current;
    mp_pending_end = mp_current + n;
    // A short row is still handed out, but once it is used up Process() stops without reading the
    // source again.
    m_finished = n < m_row.row_bytes;
    return true;
}

}  // namespace Filters
}  // namespace qel
