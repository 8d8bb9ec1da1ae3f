// What the two halves of a TIFF page's conversion share: the tags read, the colour samples and
// the channels to drop or invert, and the libtiff handle's read state.
#pragma once

#include <cstdint>
#include <vector>

struct tiff;

namespace qel {
namespace Img {

// The client data libtiff hands back to the read procedures: the file's bytes in memory.
struct TiffDataManager {
    const std::uint8_t* data = nullptr;
    std::uint64_t pos = 0;
    std::uint64_t img_size = 0;
    // Set by a read request at least as large as the file; the libtiff call then fails and the
    // caller raises "Corrupt TIFF image\n".
    bool read_failed = false;
};

// Raises "Corrupt TIFF image\n" when a read of `handle` (whose client data is a
// TiffDataManager) failed that way.
void CheckTiffReads(const TiffDataManager& manager);
void CheckTiffReads(::tiff* handle);

struct TIFFPageState {
    std::uint16_t compression = 1;
    std::uint16_t spp = 1;
    std::uint16_t photometric = 0;
    std::uint16_t sample_format = 1;
    std::uint16_t bps = 1;
    std::uint16_t planar = 1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float x_resolution = 96;
    float y_resolution = 96;
    // The ExtraSamples kinds (0 unspecified, 1 associated alpha, 2 unassociated alpha); a
    // separated page may have lowered their count.
    std::vector<std::uint16_t> extra_kinds;
    // Samples per pixel minus the extra samples the tag lists.
    std::uint32_t colour_samples = 0;
    bool ycbcr = false;
    // Channels removed from every pixel, and channels inverted.
    std::vector<std::uint32_t> drop;
    std::vector<std::uint32_t> inverted;
};

}  // namespace Img
}  // namespace qel
