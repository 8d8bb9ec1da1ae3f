#include "PDF/PNGImageStandIn.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace Img {

namespace {

// The largest chunk libpng may allocate for.
constexpr png_alloc_size_t kChunkMallocMax = 16000000;

struct ReadContext {
    Filters::FilterReader reader;
    bool end_of_data = false;
};

// Fills libpng's buffer; what the input does not deliver reads as zeros. No exception may
// pass through libpng, so a failing input counts as ended.
void ReadFromFilter(png_structp png, png_bytep data, png_size_t length) {
    ReadContext& context = *static_cast<ReadContext*>(png_get_io_ptr(png));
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
    std::memset(data + done, 0, length - done);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's structures for one decode, released on every way out.
struct ReadStructs {
    ReadStructs() : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~ReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }

    png_structp png;
    png_infop info = nullptr;
};

}  // namespace

PNGImage::PNGImage(std::unique_ptr<Filters::Filter>& input) {
    if (input != nullptr) {
        Decode(*input);
    }
}

// Only plain data live in this frame across the jump back from a libpng error: the samples are
// a member, and nothing with a destructor is made between setjmp and the end of the reading.
void PNGImage::Decode(Filters::Filter& input) {
    ReadStructs structs;
    if (structs.info == nullptr) {
        return;
    }
    ReadContext context{Filters::FilterReader(&input)};
    png_set_read_fn(structs.png, &context, ReadFromFilter);
    if (setjmp(png_jmpbuf(structs.png)) != 0) {
        m_samples.Resize(0);
        m_width = 0;
        m_height = 0;
        return;
    }
    png_set_error_fn(structs.png, nullptr, nullptr, IgnoreWarning);
    png_set_crc_action(structs.png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
    png_set_chunk_malloc_max(structs.png, kChunkMallocMax);
    png_read_info(structs.png, structs.info);
    const png_uint_32 width = png_get_image_width(structs.png, structs.info);
    const png_uint_32 height = png_get_image_height(structs.png, structs.info);
    // The private encoding stores RGB images as palettes: their samples are the colours.
    if (png_get_color_type(structs.png, structs.info) == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(structs.png);
    }
    const int passes = png_set_interlace_handling(structs.png);
    png_read_update_info(structs.png, structs.info);
    const std::uint64_t row_bytes = png_get_rowbytes(structs.png, structs.info);
    if (row_bytes == 0 || row_bytes * height > kMaxBlockBytes) {
        png_error(structs.png, "image too large");
    }
    m_samples.Resize(static_cast<std::uint32_t>(row_bytes * height));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height && !context.end_of_data; ++y) {
            png_read_row(structs.png, m_samples.GetData() + y * row_bytes, nullptr);
        }
    }
    png_set_read_fn(structs.png, nullptr, nullptr);
    m_width = width;
    m_height = height;
}

std::unique_ptr<Filters::MemoryFilter> PNGImage::GetDecodedData() const {
    auto data = std::make_unique<Filters::MemoryFilter>(m_samples.GetCount(), false);
    Filters::FilterWriter writer(data.get());
    writer.WriteBuffer(m_samples.GetData(), m_samples.GetCount());
    writer.Flush();
    data->SetAsInputFilter();
    return data;
}

}  // namespace Img
}  // namespace qel
