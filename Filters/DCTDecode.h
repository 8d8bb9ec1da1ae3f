// The DCTDecode filter: baseline and progressive JPEG data decoded by libjpeg-turbo into rows of
// 8-bit samples, one image row per window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// libjpeg's records of one decoder and the glue between them and the filter.
struct DCTDecompressor;

// A row is output width x output components bytes: 1 component grey, 3 RGB, 4 CMYK, as libjpeg
// delivers them (CMYK and YCCK data are not inverted here). The data are read straight from the
// source's windows; when the source ends early, libjpeg is given an end-of-image marker and
// completes the image itself, so every row of the declared height is delivered. libjpeg's
// warnings are ignored; its fatal errors raise with its message (function "Initialize" at the
// first read, "Process" later), and so does an exception of the source.
//
// Limits against crafted headers, both derived from what the header declares: the whole-image
// buffers of progressive and multi-scan data (two bytes per sample) may need at most
// kMaxImageBufferBytes (Filters/Private/DecodeBounds.h), else the first read raises "JPEG image
// is too large to decode" before they are allocated, and beyond kFreeImageSamples the data must
// be long enough for them (DataCanHoldSamples: the data are read whole into memory to be
// measured), else "JPEG image is too large for its data"; and the data may have at most
// kScansPerComponent scans for each component, the most a valid progression has (each of the
// 64 coefficients in a scan of its own, at each of its 14 bit positions), else "JPEG data with
// more than %d scans".
class DCTDecode : public BufFilter {
public:
    static constexpr int kScansPerComponent = 64 * 14;

    // Takes ownership of source. color_transform: -1 not given, 0 no transform, 1 transform; it
    // counts only for data without an Adobe marker, where -1 means 1 for 3 components and 0
    // otherwise.
    DCTDecode(std::unique_ptr<Filter> source, std::int32_t color_transform);
    ~DCTDecode() override;

    const char* GetName() const override { return "DCTDecode"; }
    void Flush() override {}
    std::uint32_t Process() override;

private:
    void Initialize();
    // Raises the error of the last libjpeg call: the source's own exception when the source
    // failed, else libjpeg's message.
    [[noreturn]] void RaiseError(const char* function, std::int32_t line);

    std::unique_ptr<DCTDecompressor> m_decompressor;
    std::int32_t m_color_transform;
    std::vector<std::uint8_t> m_row;
    bool m_initialized = false;
    bool m_done = false;
};

}  // namespace Filters
}  // namespace qel
