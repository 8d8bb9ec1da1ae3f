/*
 * Keeps the bytes of a JPEG 2000 file as they came and fills in the image's properties from its
 * headers. The constructor first copies the input into m_data, then GetImageParameters has
 * JPXDecode read the headers from that copy and translates the result into the base class's
 * fields. No pixel is decoded at that point: GetEncodedData gives the stored bytes back, and
 * GetDecodedData puts a JPXDecode filter over them.
 */
#include "Image/JPEG2000Image.h"

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/JPXDecode.h"
#include "Image/Private/ImageBytes.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/JPEG2000Image";
constexpr double kResolution = 96;

}  // namespace

JPEG2000Image::JPEG2000Image(FilterHolder& input) {
    if (input != nullptr) {
        ReadWholeInput(*input, m_data);
    }
    GetImageParameters();
}

void JPEG2000Image::GetImageParameters() {
    Filters::JPXImageProperties properties;
    bool ok = false;
    {
        // The filter is given the address and count of m_data, so m_data has to be filled before
        // this runs. The 0 is the offset at which the headers are looked for.
        Filters::ExtBufInputFilter bytes(m_data.GetData(), m_data.GetCount());
        ok = Filters::JPXDecode::GetImagePropertiesWithOffset(bytes, 0, properties);
    }
    if (!ok) {
        throw Common::FormatException("ok", 0, kFile, "GetImageParameters",
                                      "JPEG2000: failed to get image parameters");
    }
    switch (properties.color_kind) {
        case 1:
            m_color_kind = ColorKind::CMYK;
            m_num_comps = 4;
            break;
        case 2:
            m_color_kind = ColorKind::RGB;
            m_num_comps = 3;
            break;
        case 3:
            m_color_kind = ColorKind::Gray;
            m_num_comps = 1;
            break;
        default:
            m_color_kind = ColorKind::None;
            break;
    }
    // Negative values become 0 before the cast. Without that, a depth of -1 would turn into 65535;
    // height and width below are guarded in the same way.
    m_bpc = static_cast<std::uint16_t>(properties.bit_depth > 0 ? properties.bit_depth : 0);
    m_dpi_x = kResolution;
    m_dpi_y = kResolution;
    m_height = properties.height > 0 ? static_cast<std::uint32_t>(properties.height) : 0;
    m_width = properties.width > 0 ? static_cast<std::uint32_t>(properties.width) : 0;
}

std::unique_ptr<Filters::Filter> JPEG2000Image::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> JPEG2000Image::GetDecodedData() const {
    // Without a known colour the count is 0, which no codestream has: the decoder then composes
    // the image itself.
    return std::make_unique<Filters::JPXDecode>(GetEncodedData(), m_num_comps, m_has_alpha, 8,
                                                false);
}

}  // namespace Img
}  // namespace qel
