/*
 * Decodes the first frame of a GIF with giflib onto an RGBA canvas that covers both the logical
 * screen and the frame. The constructor reads the whole input and InitData then takes giflib
 * through its required order: open, records up to the first image descriptor, the descriptor, and
 * the frame's lines. giflib pulls its bytes through ReadBytes from a cursor over the stored file.
 * Failures on the way are raised as one exception, and the alpha channel stays only if some pixel
 * is not opaque.
 */
#include "Image/GIFImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Image/Private/ImageBytes.h"
#include "Image/Private/LibGIF.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/GIFImage";

// Where giflib reads the file from.
struct ReadCursor {
    // Borrowed from the image's stored file, not owned.
    const std::uint8_t* bytes;
    std::size_t count;
    // Never passes `count`, since ReadBytes advances it by at most what is left.
    std::size_t position;
};

// Hands out fewer bytes than asked at the end of the data, which giflib treats as a read error;
// that is how a truncated file is noticed.
int ReadBytes(GifFileType* gif, GifByteType* target, int wanted) {
    ReadCursor& cursor = *static_cast<ReadCursor*>(gif->UserData);
    const std::size_t left = cursor.count - cursor.position;
    const std::size_t n =
        std::min<std::size_t>(left, wanted > 0 ? static_cast<std::size_t>(wanted) : 0);
    std::memcpy(target, cursor.bytes + cursor.position, n);
    cursor.position += n;
    return static_cast<int>(n);
}

[[noreturn]] void ThrowDecodingFailed() {
    throw Common::FormatException("result == GIF_OK", 0, kFile, "InitData", "GIF decoding failed!");
}

// Closes the decoder on every way out.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        // Required by the call but dropped, as a deleter has no way to report it.
        int error = 0;
        LibGIF().DGifCloseFile(gif, &error);
    }
};

// The colours of a frame: its own map, else the screen's, else black and white. Indices beyond
// the map are transparent black.
struct Palette {
    explicit Palette(const ColorMapObject* map) {
        // Clearing all 256 entries first makes every byte value a valid index: with a map of 4
        // colours, index 7 yields 0, 0, 0, 0.
        std::memset(rgba, 0, sizeof rgba);
        if (map == nullptr || map->Colors == nullptr) {
            static const std::uint8_t kDefault[8] = {0, 0, 0, 255, 255, 255, 255, 255};
            std::memcpy(rgba, kDefault, sizeof kDefault);
            return;
        }
        const int count = std::min(std::max(map->ColorCount, 0), 256);
        for (int i = 0; i < count; ++i) {
            rgba[4 * i] = map->Colors[i].Red;
            rgba[4 * i + 1] = map->Colors[i].Green;
            rgba[4 * i + 2] = map->Colors[i].Blue;
            rgba[4 * i + 3] = 255;
        }
    }
    std::uint8_t rgba[4 * 256];
};

}  // namespace

// A null or empty input is not a special case: giflib finds no signature to read and InitData
// raises the decoding error.
GIFImage::GIFImage(FilterHolder& input) {
    if (input != nullptr) {
        ReadWholeInput(*input, m_data);
    }
    InitData();
}

void GIFImage::InitData() {
    // Declared before the decoder handle, so it is destroyed after it and giflib's pointer to it
    // holds until the file is closed.
    ReadCursor cursor{m_data.GetData(), m_data.GetCount(), 0};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(
        LibGIF().DGifOpen(&cursor, ReadBytes, &error));
    if (gif == nullptr) {
        ThrowDecodingFailed();
    }
    // Frame 0 and the transparent index of the graphic control block before it.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // Reaching the trailer before an image is a failure too, because there is no frame to
        // decode.
        if (LibGIF().DGifGetRecordType(gif.get(), &type) == GIF_ERROR ||
            type == TERMINATE_RECORD_TYPE) {
            ThrowDecodingFailed();
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            break;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            ThrowDecodingFailed();
        }
        int code = 0;
        GifByteType* extension = nullptr;
        if (LibGIF().DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR) {
            ThrowDecodingFailed();
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && extension != nullptr) {
            GraphicsControlBlock block;
            // The first byte of an extension block is its length and the data follow. A block
            // giflib rejects leaves the earlier index in force, and a later valid one replaces it.
            if (LibGIF().DGifExtensionToGCB(extension[0], extension + 1, &block) == GIF_OK) {
                transparent = block.TransparentColor;
            }
        }
        // The remaining sub-blocks must be read through to the terminator, where giflib sets the
        // pointer to null; otherwise the next record type would be taken from extension data.
        while (extension != nullptr) {
            if (LibGIF().DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) {
                ThrowDecodingFailed();
            }
        }
    }
    // Fills in the frame's rectangle and colour map and prepares the line decoder, so it has to
    // precede both uses.
    if (LibGIF().DGifGetImageDesc(gif.get()) == GIF_ERROR) {
        ThrowDecodingFailed();
    }
    const GifImageDesc& frame = gif->Image;
    if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0) {
        ThrowDecodingFailed();
    }
    const std::uint64_t left = static_cast<std::uint64_t>(frame.Left);
    const std::uint64_t top = static_cast<std::uint64_t>(frame.Top);
    const std::uint64_t frame_width = static_cast<std::uint64_t>(frame.Width);
    const std::uint64_t frame_height = static_cast<std::uint64_t>(frame.Height);
    // The screen grows to hold the frame.
    const std::uint64_t width = std::max<std::uint64_t>(
        static_cast<std::uint64_t>(std::max(gif->SWidth, 0)), left + frame_width);
    const std::uint64_t height = std::max<std::uint64_t>(
        static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), top + frame_height);
    if (width == 0 || height == 0) {
        return;
    }
    // A canvas the decoder cannot allocate fails the decoding.
    if (!StartRGBACanvas(m_samples, width, height)) {
        ThrowDecodingFailed();
    }
    const Palette palette(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
    FlexVector<GifPixelType> line(static_cast<std::uint32_t>(frame_width));
    // Interlaced frames store rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
    static const std::uint32_t kStart[4] = {0, 4, 2, 1};
    static const std::uint32_t kStep[4] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const std::uint64_t start = frame.Interlace ? kStart[pass] : 0;
        const std::uint64_t step = frame.Interlace ? kStep[pass] : 1;
        // giflib delivers lines in stored order, so the passes only choose where each one goes.
        // For 10 interlaced rows they are 0, 8; then 4; then 2, 6; then 1, 3, 5, 7, 9.
        for (std::uint64_t y = start; y < frame_height; y += step) {
            if (frame_width != 0 &&
                LibGIF().DGifGetLine(gif.get(), line.GetData(), static_cast<int>(frame_width)) ==
                    GIF_ERROR) {
                ThrowDecodingFailed();
            }
            std::uint8_t* const row = m_samples.GetData() + ((top + y) * width + left) * 4;
            for (std::uint64_t x = 0; x < frame_width; ++x) {
                const GifPixelType index = line[static_cast<std::uint32_t>(x)];
                // Skipped pixels keep what the canvas started with.
                if (index != transparent) {
                    std::memcpy(row + 4 * x, palette.rgba + 4 * index, 4);
                }
            }
        }
    }
    const std::uint64_t pixels = width * height;
    std::uint8_t* const samples = m_samples.GetData();
    bool opaque = true;
    // Stops at the first pixel that is not opaque, since one is enough to keep the alpha channel.
    for (std::uint64_t p = 0; p < pixels && opaque; ++p) {
        opaque = samples[4 * p + 3] == 255;
    }
    if (!opaque) {
        m_has_alpha = true;
        m_num_comps = 4;
        return;
    }
    DropAlphaSamples(m_samples, pixels);
}

std::unique_ptr<Filters::Filter> GIFImage::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> GIFImage::GetDecodedData() const {
    return MemoryFilterOver(m_samples.GetData(), m_samples.GetCount());
}

}  // namespace Img
}  // namespace qel
