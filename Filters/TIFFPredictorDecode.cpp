#include "Filters/TIFFPredictorDecode.h"

#include <cstring>
#include <utility>

#include "Filters/BitStreamReader.h"
#include "Filters/ExtBufInputFilter.h"

namespace qel {
namespace Filters {

namespace {

// Packs samples, most significant bit first, into the bytes at `out`: 32 bits are gathered in a
// word and stored byte by byte, high byte first. Writing the decoded row over the differences
// is safe because a sample is written only after it has been read.
class RowBitWriter {
public:
    explicit RowBitWriter(std::uint8_t* out) : mp_out(out) {}

    void Put(std::uint32_t sample, std::uint32_t width) {
        if (width >= m_free_bits) {
            const std::uint32_t rest = width - m_free_bits;
            // m_free_bits is 1 to 32 here; a shift by 32 would be undefined.
            m_word = m_free_bits == 32 ? 0 : m_word << m_free_bits;
            m_word |= rest == 0 ? sample : sample >> rest;
            StoreBytes(4);
            m_word = rest == 0 ? 0 : sample & ((1u << rest) - 1);
            m_free_bits = 32 - rest;
        } else {
            m_word = (m_word << width) | sample;
            m_free_bits -= width;
        }
    }

    // Stores the bytes that hold pending bits, the last one padded with 0 bits.
    void Finish() {
        const std::uint32_t pending = 32 - m_free_bits;
        if (pending == 0) {
            return;
        }
        m_word <<= m_free_bits;
        StoreBytes((pending + 7) / 8);
    }

private:
    void StoreBytes(std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            *mp_out++ = static_cast<std::uint8_t>(m_word >> (24 - 8 * i));
        }
    }

    std::uint8_t* mp_out;
    std::uint32_t m_word = 0;
    std::uint32_t m_free_bits = 32;
};

}  // namespace

TIFFPredictorDecode::TIFFPredictorDecode(std::unique_ptr<Filter> source, std::int32_t columns,
                                         std::int32_t colors, std::int32_t bits_per_component)
    : BufFilter(std::move(source),
                PredictorRow(columns, colors, bits_per_component, "Filters/TIFFPredictorDecode",
                             "TIFFPredictorDecode")
                    .row_bytes,
                true),
      m_bits_per_component(static_cast<std::uint32_t>(bits_per_component)),
      m_colors(static_cast<std::uint32_t>(colors)),
      m_columns(static_cast<std::uint32_t>(columns)),
      m_row_bytes(m_buf_size),
      m_reader(GetAttachedFilter()),
      m_running(m_colors) {}

void TIFFPredictorDecode::AttachFilter(std::unique_ptr<Filter> filter) {
    BufFilter::AttachFilter(std::move(filter));
    m_reader.AttachFilter(GetAttachedFilter());
}

void TIFFPredictorDecode::Flush() {
    m_reader.Flush();
    if (Filter* const source = GetAttachedFilter()) {
        source->Flush();
    }
}

std::uint32_t TIFFPredictorDecode::Process() {
    if (m_finished) {
        return 0;
    }
    const std::uint32_t n = m_reader.Read(mp_buf_begin, m_row_bytes);
    if (n == 0) {
        m_finished = true;
        return 0;
    }
    // The differences missing from a short last row are zeros.
    std::memset(mp_buf_begin + n, 0, m_row_bytes - n);
    DecodeRow();
    return m_row_bytes;
}

void TIFFPredictorDecode::DecodeRow() {
    ExtBufInputFilter row(mp_buf_begin, m_row_bytes);
    BitStreamReader samples(&row, m_bits_per_component);
    RowBitWriter out(mp_buf_begin);
    const std::uint32_t mask =
        m_bits_per_component == 32 ? 0xFFFFFFFFu : (1u << m_bits_per_component) - 1;
    for (std::uint32_t c = 0; c < m_colors; ++c) {
        m_running[c] = samples.GetSample();
        out.Put(m_running[c], m_bits_per_component);
    }
    for (std::uint32_t x = 1; x < m_columns; ++x) {
        for (std::uint32_t c = 0; c < m_colors; ++c) {
            m_running[c] += samples.GetSample();
            out.Put(m_running[c] & mask, m_bits_per_component);
        }
    }
    out.Finish();
}

}  // namespace Filters
}  // namespace qel
