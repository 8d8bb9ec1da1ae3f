/*
 * On the first read the whole page is decoded into m_bitmap, and from then on the base class
 * serves rows out of it. Decode() joins the globals and the source into one byte vector, runs
 * jbig2dec on it under a memory cap, and copies the page inverted into the bitmap. The base sees
 * the result through m_rows, m_stride, m_row_length and m_row_count, which are filled in only
 * after a successful decode. m_dec_ok, set last, keeps later reads from decoding again.
 */
#include "Filters/JBIG2Decode.h"

// clang-format off
#include <cstdint>
#include <jbig2.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Filters/FilterReader.h"
#include "Filters/Private/DecodeBounds.h"
#include "Filters/Private/LibJBIG2Dec.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JBIG2Decode";
constexpr std::uint32_t kReadStep = 2000;

// jbig2dec's memory over the C heap, refused beyond a total of `limit` bytes. Each block starts
// with its size, so that freeing gives the bytes back to the count.
struct CappedAllocator {
    // Must stay the first member: jbig2dec hands back a pointer to this base, and Of() casts it to
    // the whole struct.
    Jbig2Allocator base;
    std::size_t used;
    std::size_t limit;
};

// One full alignment unit, though the size needs less, so that the pointer given out is aligned
// for every ordinary type, as malloc's is.
constexpr std::size_t kHeader = alignof(std::max_align_t);

CappedAllocator& Of(Jbig2Allocator* allocator) {
    return *reinterpret_cast<CappedAllocator*>(allocator);
}

void* Allocate(Jbig2Allocator* allocator, std::size_t size) {
    CappedAllocator& capped = Of(allocator);
    // Compared by subtraction, since used + size could overflow; used never exceeds limit, so the
    // difference cannot wrap. The header bytes are not counted.
    if (size > capped.limit - capped.used) {
        return nullptr;
    }
    unsigned char* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    capped.used += size;
    return block + kHeader;
}

void Free(Jbig2Allocator* allocator, void* p) {
    if (p == nullptr) {
        return;
    }
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    Of(allocator).used -= size;
    std::free(block);
}

void* Reallocate(Jbig2Allocator* allocator, void* p, std::size_t size) {
    if (p == nullptr) {
        return Allocate(allocator, size);
    }
    CappedAllocator& capped = Of(allocator);
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    std::size_t old_size;
    std::memcpy(&old_size, block, sizeof old_size);
    // Only the growth has to fit. With limit 100 and used 60, growing a block from 20 to 70 needs
    // 50 and is refused, while growing it to 50 needs 30 and brings used to 90.
    if (size > old_size && size - old_size > capped.limit - capped.used) {
        return nullptr;
    }
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(block, kHeader + size));
    // A failed realloc leaves the old block valid, so its stored size and the count stay as they
    // were.
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, &size, sizeof size);
    capped.used = capped.used - old_size + size;
    return grown + kHeader;
}

// jbig2dec's messages are not passed on: its failures show in its results.
void IgnoreMessage(void*, const char*, Jbig2Severity, std::uint32_t) {}

// Appends everything the filter still delivers.
void AppendAll(Filter& filter, std::vector<std::uint8_t>& data) {
    FilterReader reader(&filter);
    for (;;) {
        const std::size_t size = data.size();
        data.resize(size + kReadStep);
        const std::uint32_t n = reader.Read(data.data() + size, kReadStep);
        data.resize(size + n);
        // A short read marks the end. 4500 bytes arrive as 2000, 2000 and 500; 4000 bytes need a
        // third read that returns 0.
        if (n < kReadStep) {
            break;
        }
    }
    reader.Flush();
}

// Decodes the segments; the page image (released by the caller through the context) or none.
Jbig2Image* DecodePage(Jbig2Ctx* ctx, const std::vector<std::uint8_t>& data) {
    if (LibJBIG2Dec().jbig2_data_in(ctx, data.data(), data.size()) < 0) {
        return nullptr;
    }
    Jbig2Image* image = LibJBIG2Dec().jbig2_page_out(ctx);
    // No image may simply mean that the data lack an end-of-page segment, so the page is completed
    // by hand and asked for once more.
    if (image == nullptr && LibJBIG2Dec().jbig2_complete_page(ctx) >= 0) {
        image = LibJBIG2Dec().jbig2_page_out(ctx);
    }
    return image;
}

}  // namespace

JBIG2Decode::JBIG2Decode(std::unique_ptr<Filter> source, std::unique_ptr<Filter> globals,
                         std::int32_t width, std::int32_t height)
    : StridedExtBufFilter(std::move(source)),
      m_globals(std::move(globals)),
      m_width(width),
      m_height(height) {}

std::uint8_t* JBIG2Decode::Begin() {
    if (!m_dec_ok) {
        // Called for its effect, not its value: before the first decode there is no row to point
        // at.
        Size();
    }
    return StridedExtBufFilter::Begin();
}

std::uint32_t JBIG2Decode::Process() {
    if (!m_dec_ok) {
        Decode();
    }
    return StridedExtBufFilter::Process();
}

void JBIG2Decode::Decode() {
    std::vector<std::uint8_t> data;
    if (m_globals) {
        // The globals go first because the page's segments may refer to them; they are released
        // once read.
        AppendAll(*m_globals, data);
        m_globals->Flush();
        m_globals.reset();
    }
    if (Filter* const source = GetAttachedFilter()) {
        AppendAll(*source, data);
    }

    const std::uint32_t width = m_width > 0 ? static_cast<std::uint32_t>(m_width) : 0;
    const std::uint32_t height = m_height > 0 ? static_cast<std::uint32_t>(m_height) : 0;
    const std::uint32_t row_length = (width + 7) / 8;
    // Rows start on multiples of 8 bytes: a width of 10 gives a row_length of 2 and a stride of 8.
    const std::uint32_t stride = (row_length + 7) & ~7u;
    const std::uint64_t bytes = static_cast<std::uint64_t>(stride) * height;
    // Checked on the 64-bit product, before the size is narrowed to 32 bits for the allocation.
    if (bytes > kMaxBlockBytes) {
        throw Common::BadAllocException("allocated_array == 0", 152, kFile, "Process",
                                        "Bad Allocation");
    }
    try {
        m_bitmap.Allocate(static_cast<std::uint32_t>(bytes));
    } catch (const Common::BadAllocException&) {
        throw Common::BadAllocException("allocated_array == 0", 158, kFile, "Process",
                                        "Bad Allocation", static_cast<std::uint32_t>(bytes));
    }
    m_rows = nullptr;
    m_row_count = 0;

    bool decoded = false;
    if (width > 0 && height > 0) {
        const std::uint64_t wanted = kDecoderMemory + 4 * bytes;
        const std::uint64_t limit = wanted < kMaxImageBufferBytes ? wanted : kMaxImageBufferBytes;
        // Lives on the stack and is used by every jbig2dec allocation and release, so the context
        // must be freed before this block ends.
        CappedAllocator allocator{
            {&Allocate, &Free, &Reallocate}, 0, static_cast<std::size_t>(limit)};
        Jbig2Ctx* ctx = LibJBIG2Dec().jbig2_ctx_new_imp(&allocator.base, JBIG2_OPTIONS_EMBEDDED,
                                                        nullptr, &IgnoreMessage, nullptr,
                                                        JBIG2_VERSION_MAJOR, JBIG2_VERSION_MINOR);
        if (ctx != nullptr) {
            if (Jbig2Image* image = DecodePage(ctx, data)) {
                // White (1 bits) wherever the page gives nothing; the page's 1 bits are black.
                std::uint8_t* const bitmap = m_bitmap.GetData();
                std::memset(bitmap, 0xFF, static_cast<std::size_t>(bytes));
                const std::uint32_t rows = image->height < height ? image->height : height;
                const std::uint32_t pixels = image->width < width ? image->width : width;
                const std::uint32_t full_bytes = pixels / 8;
                // For 10 pixels the remainder is 2: 0xFF00 >> 2 is 0x3FC0, cut to 0xC0, the top
                // two bits. A remainder of 0 gives 0, meaning no part byte.
                const std::uint8_t tail_mask =
                    static_cast<std::uint8_t>(0xFF00 >> (pixels % 8));  // pixels of a part byte
                for (std::uint32_t y = 0; y < rows; ++y) {
                    const std::uint8_t* in =
                        image->data + static_cast<std::size_t>(y) * image->stride;
                    std::uint8_t* out = bitmap + static_cast<std::size_t>(y) * stride;
                    for (std::uint32_t i = 0; i < full_bytes; ++i) {
                        out[i] = static_cast<std::uint8_t>(~in[i]);
                    }
                    if (tail_mask != 0) {
                        // Masking before inverting turns the bits past the page's edge white: 0xB0
                        // with mask 0xC0 becomes 0x80, then 0x7F.
                        out[full_bytes] = static_cast<std::uint8_t>(~(in[full_bytes] & tail_mask));
                    }
                }
                // The image belongs to the context, so it is released first. The copy in m_bitmap
                // no longer depends on either.
                LibJBIG2Dec().jbig2_release_page(ctx, image);
                decoded = true;
            }
            LibJBIG2Dec().jbig2_ctx_free(ctx);
        }
    }
    // Raised only here, after the context has been freed. A zero width or height also arrives
    // here, having skipped the decoder.
    if (!decoded) {
        throw Common::FormatException("m_dec_ok", 196, kFile, "Process",
                                      "An error occurred while decoding JBIG2 stream");
    }
    m_rows = m_bitmap.GetData();
    m_stride = stride;
    m_row_length = row_length;
    m_row_count = height;
    m_dec_ok = true;
}

}  // namespace Filters
}  // namespace qel
