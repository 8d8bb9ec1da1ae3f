// Stand-in for the PNG image of the image import (Image) until it exists: only what the stream
// decode chain needs, through the document services, to turn a stream of the library's private
// "PNGCompress" encoding (a whole PNG file) back into its rows of samples.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"

namespace qel {
namespace Filters {
class Filter;
class MemoryFilter;
}  // namespace Filters

namespace Img {

class PNGImage {
public:
    // Decodes the PNG file the filter in the holder delivers (the filter stays in the holder).
    // Samples are kept as the file stores them, height times the row bytes, except that a
    // palette file gives its colours as 8-bit RGB samples (with its tRNS alpha after each colour
    // when it has one); an interlaced file gives the same rows as a plain one. Input that ends
    // early gives zero rows from there on; a file libpng cannot read gives no samples at all.
    explicit PNGImage(std::unique_ptr<Filters::Filter>& input);

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    // A new input filter over a copy of the samples.
    std::unique_ptr<Filters::MemoryFilter> GetDecodedData() const;

private:
    void Decode(Filters::Filter& input);

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    FlexVector<std::uint8_t> m_samples;
};

}  // namespace Img
}  // namespace qel
