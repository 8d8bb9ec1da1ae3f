// Decodes the input with one of the image decoders, chosen with its parameters by the first bytes:
//   byte 0   the decoder (its value modulo 5): 0 CCITT fax, 1 DCT, 2 JBIG2, 3 JPX, 4 the
//            properties of JPEG 2000 data;
//   bytes 1-7  its parameters (below); the coded data follow from byte 8 on.
// CCITT: K (signed byte), flags (1 EndOfLine, 2 EncodedByteAlign, 4 EndOfBlock, 8 BlackIs1),
//        Columns (signed, 2 bytes), Rows (2 bytes), DamagedRowsBeforeError.
// DCT:   ColorTransform (the byte modulo 3, less 1).
// JBIG2: width and height (2 bytes each, the low 13 bits), then the number of data bytes that are
//        the global segments (2 bytes).
// JPX:   expected components (the byte modulo 6, less 1), flags (1 four components, 2 scale),
//        bits per component (the byte modulo 17).
// The decoded data are read up to a bound. An exception of the library is an answer, not a
// finding.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/CCITTFaxDecode.h"
#include "Filters/DCTDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/JBIG2Decode.h"
#include "Filters/JPXDecode.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using qel::Filters::ExtBufInputFilter;
using qel::Filters::Filter;

constexpr std::size_t kHeader = 8;
constexpr std::uint64_t kMaxDecodedBytes = 16 << 20;

std::unique_ptr<Filter> Over(const std::uint8_t* data, std::size_t size) {
    return std::make_unique<ExtBufInputFilter>(data, static_cast<std::uint32_t>(size));
}

std::int32_t Signed16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] << 8 | p[1]);
}

std::int32_t Unsigned16(const std::uint8_t* p) {
    return p[0] << 8 | p[1];
}

std::unique_ptr<Filter> MakeDecoder(const std::uint8_t* p, const std::uint8_t* data,
                                    std::size_t size) {
    switch (p[0] % 5) {
        case 0:
            return std::make_unique<qel::Filters::CCITTFaxDecode>(
                Over(data, size), static_cast<std::int8_t>(p[1]), (p[2] & 1) != 0, (p[2] & 2) != 0,
                Signed16(p + 3), Unsigned16(p + 5), (p[2] & 4) != 0, (p[2] & 8) != 0,
                static_cast<std::int8_t>(p[7]));
        case 1:
            return std::make_unique<qel::Filters::DCTDecode>(Over(data, size), p[1] % 3 - 1);
        case 2: {
            const std::size_t globals = static_cast<std::size_t>(Unsigned16(p + 5));
            const std::size_t split = globals < size ? globals : size;
            return std::make_unique<qel::Filters::JBIG2Decode>(
                Over(data + split, size - split), Over(data, split), Unsigned16(p + 1) & 0x1FFF,
                Unsigned16(p + 3) & 0x1FFF);
        }
        case 3:
            return std::make_unique<qel::Filters::JPXDecode>(
                Over(data, size), p[1] % 6 - 1, (p[2] & 1) != 0, p[3] % 17, (p[2] & 2) != 0);
        default: {
            ExtBufInputFilter input(data, static_cast<std::uint32_t>(size));
            qel::Filters::JPXImageProperties properties;
            qel::Filters::JPXDecode::GetImagePropertiesWithOffset(input, 0, properties);
            return nullptr;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader || size - kHeader > 0xFFFFFFFFu) {
        return 0;
    }
    try {
        const std::unique_ptr<Filter> decoder = MakeDecoder(data, data + kHeader, size - kHeader);
        if (decoder) {
            qel::Fuzz::DrainFilter(*decoder, kMaxDecodedBytes);
        }
    } catch (const qel::Common::Exception&) {
    }
    return 0;
}
