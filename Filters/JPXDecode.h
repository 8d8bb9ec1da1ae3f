// The JPXDecode filter: JPEG 2000 data (raw codestreams and JP2 files) decoded by OpenJPEG into
// rows of 8-bit samples, and the properties of such data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

class JP2Impl;

// What the headers of JPEG 2000 data tell.
struct JPXImageProperties {
    // Of component 0 of the codestream.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t num_components = 0;
    // The colours of the JP2 colour space (3 for sRGB and sYCC, 1 grey, 4 CMYK, from the profile
    // for an ICC one, 0 when unknown); 0 for a raw codestream.
    std::int32_t num_channels = 0;
    // Of component 0.
    std::int32_t bit_depth = 0;
    // With n the smaller of channels and components: 1 CMYK (n >= 4), 2 RGB (n = 3, sRGB or an
    // RGB profile), 3 grey (n = 1, sLUM), 4 a JP2 file whose channel and component counts differ
    // with n = 1, 5 a raw codestream, 6 a JP2 file with another colour space or none whose counts
    // differ or that has none, 0 any other JP2 file.
    std::int32_t color_kind = 0;
};

// The whole data are read into memory at construction. When the expected components equal the
// codestream's and the colour kind is not 0, the codestream's components themselves are
// delivered, interleaved, at the given bits per component (with the scale flag, samples of 7 bits
// or fewer are widened to 8: v becomes (256 >> bits) x (v + 1) - 1). Otherwise, or when the
// components cannot be delivered so, the composed image is delivered as RGB (with
// four_components, RGB and opacity).
//
// Raises at construction "null source filter" without a source, "unable to read JPX codestream"
// when the headers cannot be read, and "JPXDecode: An error occurred reading the image" when
// OpenJPEG reports an error there. A failure while decoding ends the data (with the warning "Bad
// JPX stream" for the components).
class JPXDecode : public BufFilter {
public:
    JPXDecode(std::unique_ptr<Filter> source, std::int32_t expected_components,
              bool four_components, std::int32_t bits_per_component, bool scale);
    ~JPXDecode() override;

    const char* GetName() const override { return "JPXDecode"; }
    void Flush() override {}
    std::uint32_t Process() override;

    // The properties of the data that start `offset` bytes after the filter's position; false
    // when they cannot be read. The filter is read forward only.
    static bool GetImagePropertiesWithOffset(Filter& filter, std::uint64_t offset,
                                             JPXImageProperties& properties);

private:
    std::unique_ptr<JP2Impl> m_impl;
    bool m_four_components;
    bool m_finished = false;
    std::vector<std::uint8_t> m_buffer;
};

}  // namespace Filters
}  // namespace qel
