// The DCT encoder of image creation: rows of 8-bit samples compressed to JPEG in memory.
#include <memory>

#include "Filters/FilterReader.h"
#include "Filters/JPEGCompress.h"
#include "PDF/Image/Image.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The components a JPEG file holds for the family, or 0 for a family it cannot hold.
std::int32_t JPEGComponents(const ColorSpace& space) {
    switch (space.GetType()) {
        case ColorSpace::e_device_gray:
        case ColorSpace::e_cal_gray:
        case ColorSpace::e_separation:
            return 1;
        case ColorSpace::e_device_rgb:
        case ColorSpace::e_cal_rgb:
            return 3;
        case ColorSpace::e_device_cmyk:
            return 4;
        case ColorSpace::e_icc:
            return space.GetComponentNum();
        default:
            return 0;
    }
}

}  // namespace

SDF::Obj* Image::JPEGCompress(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                              std::int32_t height, const ColorSpace& space, std::int32_t quality) {
    const std::int32_t components = JPEGComponents(space);
    if (components < 1 || components > 4 || width < 1 || height < 1) {
        return nullptr;
    }
    // The rows are read from the reader's filter, from where the reader stands.
    reader.Flush();
    const std::unique_ptr<Filters::MemoryFilter> jpeg =
        Filters::JPEGCompressRows(*reader.GetFilter(), static_cast<std::uint32_t>(width),
                                  static_cast<std::uint32_t>(height), components, quality);
    if (jpeg == nullptr) {
        return nullptr;
    }
    return doc.CreateIndirectStream(*jpeg);
}

}  // namespace PDF
}  // namespace qel
