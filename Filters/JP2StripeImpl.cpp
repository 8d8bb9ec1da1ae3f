/*
 * Delivers the components of a JPEG 2000 codestream as they are, interleaved row by row, at 1 to 8
 * bits each. The constructor reads only the header and decides whether this direct path fits;
 * where it does not, m_ok becomes false and JPXDecode falls back to the composed image. The first
 * Process call decodes the whole image, and each call then converts one stripe of rows, with
 * m_rows_remaining carrying the position between calls.
 */
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Private/JP2Boxes.h"
#include "Filters/Private/JP2Impl.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JPXDecode";

// A sample of a component of precision `from` (signed or not) at the precision `to`.
std::int64_t ToPrecision(std::int32_t sample, std::uint32_t from, bool is_signed,
                         std::uint32_t to) {
    // Without this return the shift by from - 1 below would be negative for a signed sample.
    if (from == 0) {
        return 0;
    }
    std::int64_t v = sample;
    // A signed sample is moved to start at 0: with from = 8, -128 becomes 0 and 127 becomes 255.
    if (is_signed) {
        v += std::int64_t{1} << (from - 1);
    }
    const std::int64_t top = (std::int64_t{1} << from) - 1;
    v = v < 0 ? 0 : v > top ? top : v;
    // Widening leaves the low bits zero, so 15 at 4 bits becomes 240 at 8; narrowing drops them,
    // so 4095 at 12 bits becomes 255.
    return from > to ? v >> (from - to) : v << (to - from);
}

}  // namespace

JP2StripeImpl::JP2StripeImpl(std::shared_ptr<JPXSourceBundle> bundle, std::int32_t components,
                             std::int32_t precision, bool scale)
    : JP2Impl(std::move(bundle)),
      m_precision(precision >= 1 && precision <= 8 ? static_cast<std::uint32_t>(precision) : 8),
      m_scale(scale) {
    if (!m_jpx_bundle) {
        throw Common::FormatException("m_jpx_bundle", 34, kFile, "JP2StripeImpl", "NULL stream");
    }
    m_data = m_jpx_bundle->m_mem_filter->CreateInputIterator();
    m_input = std::make_unique<KorvaneJP2InputFilter>(m_data.get());
    const std::uint64_t size = m_jpx_bundle->Size();
    const bool jp2 =
        HasJP2Signature(m_jpx_bundle->m_mem_filter->GetBuffer(), static_cast<std::uint32_t>(size));
    m_decoding = std::make_unique<JPXDecoding>(*m_input, size, jp2, true);
    if (!m_decoding->ReadHeader()) {
        m_decoding->RaiseFailure();
    }
    const opj_image_t& image = m_decoding->Image();
    if (components < 1 || image.numcomps < static_cast<std::uint32_t>(components)) {
        m_ok = false;
        return;
    }
    // Process reads one sample of each component per pixel, which works only if they share the
    // same subsampling.
    for (std::uint32_t c = 1; c < static_cast<std::uint32_t>(components); ++c) {
        if (image.comps[c].dx != image.comps[0].dx || image.comps[c].dy != image.comps[0].dy) {
            m_ok = false;
            return;
        }
    }
    const JP2Colour colour =
        FindJP2Colour(m_jpx_bundle->m_mem_filter->GetBuffer(), static_cast<std::size_t>(size));
    // When the bundle read the JP2 header, three components are delivered directly only if the
    // colour box says enumerated sRGB (16).
    if (m_jpx_bundle->m_compositor_set_up && components == 3 &&
        !(colour.found && colour.method == 1 && colour.enumerated == 16)) {
        m_ok = false;
        return;
    }
    m_decoding->CheckSize();
    m_num_components = static_cast<std::uint32_t>(components);
    m_width = ComponentWidth(image, 0);
    m_height = ComponentHeight(image, 0);
    m_rows_remaining = m_height;
    m_jpx_bundle.reset();
}

bool JP2StripeImpl::Process(std::uint8_t* buffer, std::uint32_t& produced) {
    produced = 0;
    if (!m_decoded) {
        // Set before decoding, so that a failed decode is not tried again on the next call.
        m_decoded = true;
        bool decoded = false;
        try {
            decoded = m_decoding->Decode();
            m_input->RethrowFilterError();
        } catch (const Common::Exception&) {
            decoded = false;
        }
        if (!decoded) {
            Common::ReportWarning("false", 84, kFile, "Process", "Bad JPX stream");
            m_rows_remaining = 0;
            return false;
        }
    }
    if (m_rows_remaining == 0) {
        return false;
    }
    const std::uint32_t rows = m_rows_remaining < StripeRows() ? m_rows_remaining : StripeRows();
    // With a height of 100 and 36 rows remaining, the stripe starts at row 64.
    const std::uint32_t first_row = m_height - m_rows_remaining;
    const opj_image_t& image = m_decoding->Image();
    std::uint8_t* out = buffer;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint32_t y = first_row + r;
        for (std::uint32_t x = 0; x < m_width; ++x) {
            for (std::uint32_t c = 0; c < m_num_components; ++c) {
                const opj_image_comp_t& comp = image.comps[c];
                std::int64_t v = 0;
                // A position outside the component's decoded samples counts as 0.
                if (comp.data != nullptr && x < comp.w && y < comp.h) {
                    v = ToPrecision(comp.data[std::size_t{y} * comp.w + x], comp.prec,
                                    comp.sgnd != 0, m_precision);
                }
                if (m_scale && m_precision <= 7) {
                    // With m_precision 4, 0 becomes 15 and 15 becomes 255.
                    v = (256 >> m_precision) * (v + 1) - 1;
                }
                *out++ = static_cast<std::uint8_t>(v);
            }
        }
    }
    m_rows_remaining -= rows;
    produced = static_cast<std::uint32_t>(out - buffer);
    // False may come with the last rows, so the caller must still use produced.
    return m_rows_remaining > 0;
}

}  // namespace Filters
}  // namespace qel
