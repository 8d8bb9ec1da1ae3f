// The second half of a TIFF page's conversion: the samples read by strips or tiles and brought
// into the decoded layout (whole rows, big-endian 16-bit samples, interleaved planes, RGB
// instead of YCbCr or 16-bit palette indices, black-is-zero grey, alpha not premultiplied, only
// the channels the colour model counts), then the resolution and the geometry.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Filters/ChannelSelectedBitmapFilter.h"
#include "Filters/FilterReader.h"
#include "Image/ImageImportUtils.h"
#include "Image/Private/LibTIFF.h"
#include "Image/Private/TIFFPage.h"
#include "Image/Private/TIFFYCbCr.h"
#include "Image/TIFFImage.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/TIFFImage";
constexpr std::uint32_t kReadChunk = 2048;
constexpr double kUnknownResolution = 72;

// `count` items of `item_bytes` as the size of a byte array; raises "Cannot handle tiff images
// larger than 4GB" for more than one array holds (a product beyond 64 bits included: the
// directory's sizes are outside input).
std::uint32_t CheckedSize(std::uint64_t count, std::uint64_t item_bytes = 1) {
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(count, item_bytes, &bytes) || bytes > kMaxBlockBytes) {
        throw Common::FormatException("buf_sz <= UInt32_Max", 0, kFile, "TIFF2Image",
                                      "Cannot handle tiff images larger than 4GB");
    }
    return static_cast<std::uint32_t>(bytes);
}

std::uint64_t RowBytes(std::uint64_t width, std::uint64_t samples, std::uint64_t bits) {
    return (width * samples * bits + 7) / 8;
}

// Every strip one after the other; from a strip libtiff cannot decode on, the bytes stay zero.
void ReadStrips(TIFF* handle, FlexVector<std::uint8_t>& pixels) {
    const tmsize_t strip_size = LibTIFF().TIFFStripSize(handle);
    const std::uint32_t strips = LibTIFF().TIFFNumberOfStrips(handle);
    if (strip_size <= 0) {
        return;
    }
    pixels.Resize(CheckedSize(static_cast<std::uint64_t>(strip_size), strips));
    std::uint64_t offset = 0;
    for (std::uint32_t strip = 0; strip < strips && offset < pixels.GetCount(); ++strip) {
        // libtiff is told the room that is left: a damaged strip may decode to more than the
        // strip size the directory gives.
        const tmsize_t read = LibTIFF().TIFFReadEncodedStrip(
            handle, strip, pixels.GetData() + offset,
            static_cast<tmsize_t>(std::min<std::uint64_t>(pixels.GetCount() - offset,
                                                          std::numeric_limits<tmsize_t>::max())));
        if (read < 0) {
            break;
        }
        offset += static_cast<std::uint64_t>(read);
    }
}

// The tiles copied into rows of the page; a tile libtiff cannot decode leaves zeros.
void ReadTiles(TIFF* handle, FlexVector<std::uint8_t>& pixels, const TIFFPageState& state) {
    const std::uint64_t row_bytes = RowBytes(state.width, state.spp, state.bps);
    pixels.Resize(CheckedSize(row_bytes, state.height));
    const tmsize_t tile_size = LibTIFF().TIFFTileSize(handle);
    std::uint32_t tile_width = 0;
    std::uint32_t tile_length = 0;
    LibTIFF().TIFFGetField(handle, TIFFTAG_TILEWIDTH, &tile_width);
    LibTIFF().TIFFGetField(handle, TIFFTAG_TILELENGTH, &tile_length);
    if (tile_size <= 0 || tile_width == 0 || tile_length == 0) {
        return;
    }
    const auto tile_bytes = static_cast<std::uint64_t>(tile_size);
    FlexVector<std::uint8_t> tile(CheckedSize(tile_bytes));
    const std::uint64_t tile_row_bytes = tile_bytes / tile_length;
    for (std::uint64_t top = 0; top < state.height; top += tile_length) {
        const std::uint64_t rows = std::min<std::uint64_t>(tile_length, state.height - top);
        for (std::uint64_t c = 0; c * tile_width < state.width; ++c) {
            const std::uint64_t left = c * tile_width;
            std::memset(tile.GetData(), 0, tile.GetCount());
            // The tile of that corner, read into the buffer's room only.
            LibTIFF().TIFFReadEncodedTile(
                handle,
                LibTIFF().TIFFComputeTile(handle, static_cast<std::uint32_t>(left),
                                          static_cast<std::uint32_t>(top), 0, 0),
                tile.GetData(), tile_size);
            const std::uint64_t columns = std::min<std::uint64_t>(tile_width, state.width - left);
            const std::uint64_t piece =
                (columns * tile_bytes / tile_width + tile_length - 1) / tile_length;
            const std::uint64_t to_column = c * tile_row_bytes;
            if (to_column >= row_bytes) {
                continue;
            }
            const std::uint64_t copy = std::min({piece, tile_row_bytes, row_bytes - to_column});
            for (std::uint64_t r = 0; r < rows; ++r) {
                std::memcpy(pixels.GetData() + (top + r) * row_bytes + to_column,
                            tile.GetData() + r * tile_row_bytes, static_cast<std::size_t>(copy));
            }
        }
    }
}

// The RGB entries of 16-bit palette indices (host order, as libtiff gives them), 16 bits each.
void ConvertPalette2RGB(TIFF* handle, FlexVector<std::uint8_t>& samples,
                        const TIFFPageState& state) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (LibTIFF().TIFFGetField(handle, TIFFTAG_COLORMAP, &red, &green, &blue) == 0) {
        throw Common::FormatException("false", 0, kFile, "ConvertPalette2RGB",
                                      "Failed to get color map\n");
    }
    const std::uint64_t pixels = std::uint64_t{state.width} * state.height;
    FlexVector<std::uint8_t> out(CheckedSize(pixels, 3 * sizeof(std::uint16_t)));
    const std::uint64_t indices = std::min<std::uint64_t>(pixels, samples.GetCount() / 2);
    for (std::uint64_t i = 0; i < indices; ++i) {
        std::uint16_t index = 0;
        std::memcpy(&index, samples.GetData() + 2 * i, 2);
        const std::uint16_t rgb[3] = {red[index], green[index], blue[index]};
        std::memcpy(out.GetData() + 6 * i, rgb, sizeof rgb);
    }
    samples.Swap(out);
}

// Planes of width times height samples one after the other into interleaved pixels.
void InterleavePlanes(FlexVector<std::uint8_t>& samples, const TIFFPageState& state) {
    const std::uint64_t sample_bytes = state.bps / 8;
    if (sample_bytes == 0 || state.spp < 2) {
        return;
    }
    const std::uint64_t plane = std::uint64_t{state.width} * state.height;
    const std::uint64_t length = samples.GetCount();
    FlexVector<std::uint8_t> out(samples.GetCount());
    for (std::uint64_t p = 0; p < state.spp; ++p) {
        for (std::uint64_t at = 0; at < plane; ++at) {
            const std::uint64_t from = (p * plane + at) * sample_bytes;
            const std::uint64_t to = (at * state.spp + p) * sample_bytes;
            if (from + sample_bytes > length || to + sample_bytes > length) {
                break;
            }
            std::memcpy(out.GetData() + to, samples.GetData() + from,
                        static_cast<std::size_t>(sample_bytes));
        }
    }
    samples.Swap(out);
}

// YCbCr samples that libtiff gave as they are stored, converted to RGB.
void ConvertYCbCr(TIFF* handle, FlexVector<std::uint8_t>& samples, const TIFFPageState& state) {
    if ((state.bps != 8 && state.bps != 16) || state.spp < 3) {
        throw Common::FormatException("(bps == 8 || bps == 16) && spp >= 3", 0, kFile, "TIFF2Image",
                                      "Unexpected YCbCr pixel format");
    }
    std::uint16_t horizontal = 1;
    std::uint16_t vertical = 1;
    LibTIFF().TIFFGetField(handle, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical);
    std::uint16_t positioning = 0;
    if (horizontal != 1 && vertical != 1 &&
        LibTIFF().TIFFGetField(handle, TIFFTAG_YCBCRPOSITIONING, &positioning) != 0 &&
        positioning == YCBCRPOSITION_COSITED) {
        throw Common::FormatException("ycbcr_subsample_layout != YCBCRPOSITION_COSITED", 0, kFile,
                                      "TIFF2Image", "Unexpected YCbCr pixel format");
    }
    ConvertYCbCrToRGB(samples, state.height, state.width, state.bps, horizontal, vertical);
}

// The kept channels of every pixel, read through the channel-selecting filter.
void DropChannels(FlexVector<std::uint8_t>& samples, TIFFPageState& state) {
    std::sort(state.drop.begin(), state.drop.end());
    std::vector<std::int32_t> keep;
    for (std::uint32_t channel = 0; channel < state.spp; ++channel) {
        if (!std::binary_search(state.drop.begin(), state.drop.end(), channel)) {
            keep.push_back(static_cast<std::int32_t>(channel));
        }
    }
    const std::uint64_t stride = RowBytes(state.width, state.spp, state.bps);
    // The filter reads whole rows: samples that end early read as zeros.
    const std::uint32_t needed = CheckedSize(stride, state.height);
    if (samples.GetCount() < needed) {
        samples.Resize(needed);
    }
    const Filters::StridedBitmap bitmap{
        state.height,     state.width, state.spp, state.bps, static_cast<std::uint32_t>(stride),
        samples.GetData()};
    Filters::ChannelSelectedBitmapFilter filter(bitmap, keep);
    Filters::FilterReader reader(&filter);
    FlexVector<std::uint8_t> kept;
    FlexVector<std::uint8_t>::ReadAllFromFilter(reader, kept, kReadChunk);
    samples.Swap(kept);
}

}  // namespace

void TIFFImage::ReadSamples(TIFF* handle, TIFFPageState& state) {
    if (state.ycbcr && state.compression == COMPRESSION_JPEG) {
        LibTIFF().TIFFSetField(handle, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (LibTIFF().TIFFIsTiled(handle) != 0) {
        ReadTiles(handle, m_pixels, state);
    } else {
        ReadStrips(handle, m_pixels);
    }
    CheckTiffReads(handle);

    if (state.photometric == PHOTOMETRIC_PALETTE && state.bps == 16) {
        ConvertPalette2RGB(handle, m_pixels, state);
    }
    if (state.bps > 8 && state.bps % 8 == 0 && !IsBigEndianHost()) {
        SwapSampleBytes(m_pixels.GetData(), m_pixels.GetCount(), state.bps);
    }
    if (state.bps != 8 && state.bps != 16 && state.photometric != PHOTOMETRIC_PALETTE &&
        !(state.planar == PLANARCONFIG_CONTIG && state.bps < 8 && 8 % state.bps == 0)) {
        FlexVector<std::uint8_t> bytes;
        ConvertSamplesTo8Bit(bytes, m_pixels.GetData(), m_pixels.GetCount(), state.width, state.bps,
                             state.planar == PLANARCONFIG_CONTIG ? state.spp : 1);
        m_pixels.Swap(bytes);
        state.bps = 8;
    }
    if (state.planar == PLANARCONFIG_SEPARATE) {
        InterleavePlanes(m_pixels, state);
    }
    if (state.ycbcr && state.compression != COMPRESSION_JPEG) {
        ConvertYCbCr(handle, m_pixels, state);
    }

    const std::size_t extra = state.extra_kinds.size();
    if (extra != 0 && state.photometric != PHOTOMETRIC_SEPARATED) {
        const std::uint16_t last = state.extra_kinds.back();
        const bool all_unspecified =
            std::all_of(state.extra_kinds.begin(), state.extra_kinds.end(),
                        [](std::uint16_t kind) { return kind == EXTRASAMPLE_UNSPECIFIED; });
        if (extra == 1) {
            m_has_alpha = true;
        } else if (last != EXTRASAMPLE_UNSPECIFIED || all_unspecified) {
            m_has_alpha = true;
            for (std::size_t i = 0; i + 1 < extra; ++i) {
                if (state.extra_kinds[i] == EXTRASAMPLE_UNSPECIFIED) {
                    state.drop.push_back(state.colour_samples + static_cast<std::uint32_t>(i));
                }
            }
        }
        if (m_has_alpha) {
            if (last == EXTRASAMPLE_ASSOCALPHA) {
                UnpremultiplyAlpha(m_pixels.GetData(), m_pixels.GetCount(), state.width,
                                   state.height, state.bps, state.spp, true);
            }
            ++m_num_comps;
        }
    }
    if (state.photometric == PHOTOMETRIC_MINISWHITE || !state.inverted.empty()) {
        InvertSamples(m_pixels.GetData(), m_pixels.GetCount(), state.height, state.width, state.bps,
                      state.spp, m_has_alpha, state.inverted);
    }

    m_dpi_x = state.x_resolution == 0 ? kUnknownResolution : state.x_resolution;
    m_dpi_y = state.y_resolution == 0 ? kUnknownResolution : state.y_resolution;
    m_width = state.width;
    m_height = state.height;
    m_bpc = state.bps;
    if (!state.drop.empty()) {
        DropChannels(m_pixels, state);
    }
}

}  // namespace Img
}  // namespace qel
