#include "Image/PNGImage.h"

#include <csetjmp>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/LibPNG.h"
#include "Image/Private/ImageBytes.h"

namespace qel {
namespace Img {

namespace {

// The largest chunk libpng may allocate for.
constexpr png_alloc_size_t kChunkMallocMax = 16000000;
constexpr double kFallbackDPI = 96;

// How many zero bytes past the end of the input a decode may be given: enough to finish the
// row or chunk that the end cut, far less than the lengths a damaged chunk header can claim
// (skipping such a chunk would otherwise read gigabytes of zeros).
constexpr std::uint64_t kMaxZerosPastEnd = 1 << 20;

struct ReadContext {
    Filters::FilterReader reader;
    bool end_of_data = false;
    std::uint64_t zeros_given = 0;
};

// Fills libpng's buffer; what the input does not deliver reads as zeros, up to
// kMaxZerosPastEnd in all, after which the decode fails. No exception may pass through libpng,
// so a failing input counts as ended.
void ReadFromFilter(png_structp png, png_bytep data, png_size_t length) {
    ReadContext& context = *static_cast<ReadContext*>(Filters::LibPNG().png_get_io_ptr(png));
    std::size_t done = 0;
    try {
        while (done < length && !context.end_of_data) {
            const std::size_t piece = length - done < 0x10000000 ? length - done : 0x10000000;
            const std::uint32_t n =
                context.reader.Read(data + done, static_cast<std::uint32_t>(piece));
            done += n;
            if (n < piece) {
                context.end_of_data = true;
            }
        }
    } catch (...) {
        context.end_of_data = true;
    }
    context.zeros_given += length - done;
    if (context.zeros_given > kMaxZerosPastEnd) {
        Filters::LibPNG().png_error(png, "PNG data ends early");
    }
    std::memset(data + done, 0, length - done);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's structures for one decode, released on every way out.
struct ReadStructs {
    ReadStructs()
        : png(Filters::LibPNG().png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                                       nullptr)) {}
    ~ReadStructs() {
        Filters::LibPNG().png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }

    png_structp png;
    png_infop info = nullptr;
};

// One resolution of pHYs in dots per inch, rounded.
double DotsPerInch(png_uint_32 per_metre) {
    return static_cast<double>(static_cast<std::uint64_t>(per_metre * 0.0254 + 0.5));
}

}  // namespace

PNGImage::PNGImage(FilterHolder& input) {
    if (input != nullptr) {
        Decode(*input);
    }
}

// Between setjmp and the end only members and libpng's own state change: nothing with a
// destructor is made there, and the structures and the context live in this frame before it.
void PNGImage::Decode(Filters::Filter& input) {
    ReadStructs structs;
    if (structs.png == nullptr) {
        return;
    }
    ReadContext context{Filters::FilterReader(&input)};
    Filters::LibPNG().png_set_read_fn(structs.png, &context, ReadFromFilter);
    structs.info = Filters::LibPNG().png_create_info_struct(structs.png);
    if (structs.info == nullptr) {
        return;
    }
    if (setjmp(*Filters::LibPNG().png_set_longjmp_fn(structs.png, std::longjmp,
                                                     sizeof(std::jmp_buf))) != 0) {
        m_samples.Resize(0);
        m_palette.Resize(0);
        m_color_key.Resize(0);
        return;
    }
    Filters::LibPNG().png_set_error_fn(structs.png, nullptr, nullptr, IgnoreWarning);
    Filters::LibPNG().png_set_crc_action(structs.png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
    Filters::LibPNG().png_set_chunk_malloc_max(structs.png, kChunkMallocMax);
    Filters::LibPNG().png_read_info(structs.png, structs.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int type = 0;
    Filters::LibPNG().png_get_IHDR(structs.png, structs.info, &width, &height, &depth, &type,
                                   nullptr, nullptr, nullptr);
    double dpi_x = kFallbackDPI;
    double dpi_y = kFallbackDPI;
    if (Filters::LibPNG().png_get_valid(structs.png, structs.info, PNG_INFO_pHYs) != 0) {
        png_uint_32 x = 0;
        png_uint_32 y = 0;
        int unit = 0;
        Filters::LibPNG().png_get_pHYs(structs.png, structs.info, &x, &y, &unit);
        if (unit == PNG_RESOLUTION_METER && DotsPerInch(x) != 0 && DotsPerInch(y) != 0) {
            dpi_x = DotsPerInch(x);
            dpi_y = DotsPerInch(y);
        }
    }
    const int passes = Filters::LibPNG().png_set_interlace_handling(structs.png);
    Filters::LibPNG().png_read_update_info(structs.png, structs.info);
    const std::uint64_t row_bytes = Filters::LibPNG().png_get_rowbytes(structs.png, structs.info);
    // Checked in 64 bits before the buffer: at most one memory block.
    if (row_bytes == 0 || row_bytes * height > kMaxBlockBytes) {
        Filters::LibPNG().png_error(structs.png, "image too large");
    }
    m_samples.Resize(static_cast<std::uint32_t>(row_bytes * height));
    // Once the input has ended the rows keep what they hold (zeros, or an earlier pass).
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height && !context.end_of_data; ++y) {
            Filters::LibPNG().png_read_row(structs.png, m_samples.GetData() + y * row_bytes,
                                           nullptr);
        }
    }
    const bool transparency =
        Filters::LibPNG().png_get_valid(structs.png, structs.info, PNG_INFO_tRNS) != 0;
    png_bytep trans_alpha = nullptr;
    int trans_count = 0;
    png_color_16p trans_colour = nullptr;
    switch (type) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_RGB:
            m_color_kind = type == PNG_COLOR_TYPE_GRAY ? ColorKind::Gray : ColorKind::RGB;
            m_num_comps = type == PNG_COLOR_TYPE_GRAY ? 1 : 3;
            m_has_alpha = transparency;
            if (transparency) {
                Filters::LibPNG().png_get_tRNS(structs.png, structs.info, nullptr, nullptr,
                                               &trans_colour);
                if (type == PNG_COLOR_TYPE_GRAY) {
                    m_color_key.PushBack(trans_colour->gray);
                } else {
                    m_color_key.PushBack(trans_colour->red);
                    m_color_key.PushBack(trans_colour->green);
                    m_color_key.PushBack(trans_colour->blue);
                }
            }
            break;
        case PNG_COLOR_TYPE_PALETTE: {
            m_color_kind = ColorKind::Indexed;
            m_num_comps = 1;
            m_has_alpha = transparency;
            png_colorp palette = nullptr;
            int entries = 0;
            Filters::LibPNG().png_get_PLTE(structs.png, structs.info, &palette, &entries);
            if (transparency) {
                Filters::LibPNG().png_get_tRNS(structs.png, structs.info, &trans_alpha,
                                               &trans_count, nullptr);
            }
            for (int i = 0; i < entries; ++i) {
                m_palette.PushBack(palette[i].red);
                m_palette.PushBack(palette[i].green);
                m_palette.PushBack(palette[i].blue);
                if (transparency) {
                    m_palette.PushBack(i < trans_count ? trans_alpha[i] : 255);
                }
            }
            break;
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            m_color_kind = type == PNG_COLOR_TYPE_GRAY_ALPHA ? ColorKind::Gray : ColorKind::RGB;
            m_num_comps = type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 4;
            m_has_alpha = true;
            break;
        default:
            Filters::LibPNG().png_error(structs.png, "unsupported colour type");
    }
    Filters::LibPNG().png_set_read_fn(structs.png, nullptr, nullptr);
    m_bpc = static_cast<std::uint16_t>(depth);
    m_dpi_x = dpi_x;
    m_dpi_y = dpi_y;
    m_height = height;
    m_width = width;
}

std::unique_ptr<Filters::Filter> PNGImage::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> PNGImage::GetDecodedData() const {
    return MemoryFilterOver(m_samples.GetData(), m_samples.GetCount());
}

}  // namespace Img
}  // namespace qel
