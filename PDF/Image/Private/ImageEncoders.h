// The pieces of image creation that its tests reach: rows that can be read again from the
// first one, and the encoders that hold the whole image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/FilterReader.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Color/ColorSpace.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace ImageCreation {

// The samples of a new image for encoders that may give up after reading some rows: each
// Rewind starts again at the first row. A reader whose filter can seek is sought back; any other
// is read into memory first (`size` bytes, the image's height × row bytes), unless that is more
// than one memory block, and then it cannot rewind.
class RewindableSamples {
public:
    RewindableSamples(Filters::FilterReader& reader, std::uint64_t size);

    bool CanRewind() const { return m_can_rewind; }
    // The reader at the first row; without CanRewind, the reader where it is.
    Filters::FilterReader& Rewind();
    // The reader where it is.
    Filters::FilterReader& Reader() { return m_held != nullptr ? m_held_reader : m_reader; }

private:
    Filters::FilterReader& m_reader;
    std::unique_ptr<Filters::MemoryFilter> m_held;
    Filters::FilterReader m_held_reader;
    std::int64_t m_start = 0;
    bool m_can_rewind = false;
};

// The palette form of `width` × `height` RGB pixels (3 bytes each): indices of the distinct
// colours in order of first appearance, 1, 4 or 8 bits each, rows padded to whole bytes, with a
// palette of 2, 16 or 256 RGB entries (unused ones black); `bits` 0 and the samples as they are
// when there are more than 256 colours.
struct PaletteImage {
    std::vector<std::uint8_t> samples;
    std::vector<std::uint8_t> palette;
    std::int32_t bits = 0;
};
PaletteImage PaletteReduce(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                           std::uint32_t height);

// The new indirect stream of a whole PNG file of the 8-bit RGB rows from `reader`, as a palette
// image when PaletteReduce finds at most 256 colours, without Filter. Raises "Bad Allocation"
// when the image does not fit one memory block; PNG errors pass.
SDF::Obj* TempPNGCompress(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                          std::int32_t height);

// The new indirect stream of a JP2 file (`jp2`) or a JPX file of the 8-bit rows from
// `reader`, without Filter; none for a family JPEG 2000 cannot hold or an encoder error.
SDF::Obj* JPEG2000Compress(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                           std::int32_t height, const ColorSpace& space, bool jp2);

}  // namespace ImageCreation
}  // namespace PDF
}  // namespace qel
