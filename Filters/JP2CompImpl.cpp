/*
 * A JPEG 2000 image is delivered as rows of 8-bit RGB, or RGBA when alpha is asked for, whatever
 * its own components look like. The constructor reads only the header and takes the image's
 * position and size from it. The first Process() call decodes the whole image through Render(),
 * and each successful call then converts one row, counted by m_rows_delivered. Component samples
 * are looked up by reference-grid position and scaled by To8Bits() before any colour conversion.
 */
#include <cmath>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Filters/Private/JP2Impl.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JPXDecode";

// A sample of the component at 8 bits.
std::uint8_t To8Bits(const opj_image_comp_t& comp, std::int32_t sample) {
    if (comp.prec == 0) {
        return 0;
    }
    std::int64_t v = sample;
    if (comp.sgnd != 0) {
        // Signed samples are moved up to start at 0: at 12 bits, -2048 becomes 0 and 2047 becomes
        // 4095.
        v += std::int64_t{1} << (comp.prec - 1);
    }
    const std::int64_t top = (std::int64_t{1} << comp.prec) - 1;
    v = v < 0 ? 0 : v > top ? top : v;
    // Deeper samples drop their low bits, so 4095 at 12 bits gives 255. Shallower ones are
    // stretched to the full range: 10 at 4 bits gives 10 * 255 / 15 = 170.
    if (comp.prec > 8) {
        return static_cast<std::uint8_t>(v >> (comp.prec - 8));
    }
    return static_cast<std::uint8_t>(v * 255 / top);
}

std::uint8_t Clamp(double value) {
    // The range is tested before the cast, because converting an out-of-range value would wrap:
    // 255.4 gives 255 and 127.5 rounds to 128.
    return static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 255 ? 255 : std::lround(value));
}

}  // namespace

JP2CompImpl::JP2CompImpl(std::shared_ptr<JPXSourceBundle> bundle, bool alpha)
    : JP2Impl(std::move(bundle)) {
    m_num_components = alpha ? 4 : 3;
    // The order matters: m_input is built on the raw pointer of m_data, and m_decoding on m_input.
    // bundle has been moved into the base, hence m_jpx_bundle.
    m_data = m_jpx_bundle->m_mem_filter->CreateInputIterator();
    m_input = std::make_unique<KorvaneJP2InputFilter>(m_data.get());
    // Data that did not open as a JP2 file are tried as a raw codestream.
    m_decoding = std::make_unique<JPXDecoding>(*m_input, m_jpx_bundle->Size(),
                                               m_jpx_bundle->m_compositor_set_up, false);
    if (!m_decoding->ReadHeader()) {
        m_decoding->RaiseFailure();
    }
    m_decoding->CheckSize();
    const opj_image_t& image = m_decoding->Image();
    m_x = image.x0;
    m_y = image.y0;
    m_width = image.x1 - image.x0;
    m_height = image.y1 - image.y0;
}

void JP2CompImpl::Render() {
    if (!m_decoding->Decode()) {
        m_decoding->RaiseFailure();
    }
    const opj_image_t& image = m_decoding->Image();
    for (std::uint32_t c = 0; c < image.numcomps; ++c) {
        // Process() clamps sample positions to w - 1 and h - 1, which would wrap for an empty
        // component, so such images are refused here.
        if (image.comps[c].data == nullptr || image.comps[c].w == 0 || image.comps[c].h == 0) {
            throw Common::FormatException(
                "buf", 62, kFile, "GenerateMoreData",
                "NULL composition buffer - could not render JPX image at requested scale.");
        }
    }
}

bool JP2CompImpl::Process(std::uint8_t* buffer, std::uint32_t& produced) {
    produced = 0;
    if (m_internal_kdu_error) {
        throw Common::FormatException(
            "!m_internal_kdu_error", 72, kFile, "Process",
            "Cannot recover from internal kakadu error - probably corrupt image data");
    }
    // The end of the image: produced stays 0 and the buffer is not touched.
    if (m_rows_delivered >= m_height) {
        return false;
    }
    if (!m_rendered) {
        // Set before rendering and cleared after it, so that if Render() throws the flag remains
        // and later calls raise at once instead of decoding again.
        m_internal_kdu_error = true;
        Render();
        m_internal_kdu_error = false;
        m_rendered = true;
    }
    const opj_image_t& image = m_decoding->Image();
    // The colour channels in order, and the opacity channel.
    std::vector<const opj_image_comp_t*> colours;
    const opj_image_comp_t* opacity = nullptr;
    for (std::uint32_t c = 0; c < image.numcomps; ++c) {
        if (image.comps[c].alpha != 0) {
            // The first opacity component wins; further ones are ignored and do not count as
            // colours.
            if (opacity == nullptr) {
                opacity = &image.comps[c];
            }
        } else {
            colours.push_back(&image.comps[c]);
        }
    }
    // If every component is marked as opacity, the first also serves as grey.
    if (colours.empty()) {
        colours.push_back(&image.comps[0]);
    }
    const bool cmyk = colours.size() >= 4 && image.color_space == OPJ_CLRSPC_CMYK;
    const bool ycc = colours.size() >= 3 &&
                     (image.color_space == OPJ_CLRSPC_SYCC || image.color_space == OPJ_CLRSPC_EYCC);

    const std::uint32_t y = m_y + m_rows_delivered;
    // The sample of the component at the pixel of the reference grid.
    auto sample = [y](const opj_image_comp_t& comp, std::uint32_t x) {
        // A subsampling step of 0 counts as 1, which avoids a division by zero.
        const std::uint32_t dx = comp.dx > 0 ? comp.dx : 1;
        const std::uint32_t dy = comp.dy > 0 ? comp.dy : 1;
        // The test stops an unsigned wrap: for x 3, dx 2 and comp.x0 2, 3 / 2 is 1, below the
        // origin, so sample 0 is used.
        std::uint32_t sx = x / dx > comp.x0 ? x / dx - comp.x0 : 0;
        std::uint32_t sy = y / dy > comp.y0 ? y / dy - comp.y0 : 0;
        // Positions past the component's last column or row repeat its edge sample.
        sx = sx < comp.w ? sx : comp.w - 1;
        sy = sy < comp.h ? sy : comp.h - 1;
        return To8Bits(comp, comp.data[std::size_t{sy} * comp.w + sx]);
    };
    std::uint8_t* out = buffer;
    for (std::uint32_t i = 0; i < m_width; ++i) {
        const std::uint32_t x = m_x + i;
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
        if (cmyk) {
            // k is the light that black lets through. Cyan 55 and black 55 give 200 * 200 / 255 =
            // 156 for red.
            const int k = 255 - sample(*colours[3], x);
            red = static_cast<std::uint8_t>((255 - sample(*colours[0], x)) * k / 255);
            green = static_cast<std::uint8_t>((255 - sample(*colours[1], x)) * k / 255);
            blue = static_cast<std::uint8_t>((255 - sample(*colours[2], x)) * k / 255);
        } else if (ycc) {
            const double luma = sample(*colours[0], x);
            // Chroma is centred on 128. Luma 100, cb 128 and cr 228 give red 240, green 29 and
            // blue 100.
            const double cb = sample(*colours[1], x) - 128.0;
            const double cr = sample(*colours[2], x) - 128.0;
            red = Clamp(luma + 1.402 * cr);
            green = Clamp(luma - 0.344136 * cb - 0.714136 * cr);
            blue = Clamp(luma + 1.772 * cb);
        } else if (colours.size() >= 3) {
            red = sample(*colours[0], x);
            green = sample(*colours[1], x);
            blue = sample(*colours[2], x);
        } else {
            // With one or two colour channels, the first is shown as grey.
            red = green = blue = sample(*colours[0], x);
        }
        *out++ = red;
        *out++ = green;
        *out++ = blue;
        // Without an opacity channel, pixels are fully opaque. The buffer must hold m_width *
        // m_num_components bytes, so 10 pixels with alpha need 40.
        if (m_num_components == 4) {
            *out++ = opacity != nullptr ? sample(*opacity, x) : 255;
        }
    }
    ++m_rows_delivered;
    produced = static_cast<std::uint32_t>(out - buffer);
    return true;
}

}  // namespace Filters
}  // namespace qel
