// The identity CMaps "Identity-H" and "Identity-V".
#include "Common/UnicodeUtils.h"
#include "PDF/Font/Private/CMapStm.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::uint32_t CMapIdentity::MapToCID(const std::uint8_t* bytes, std::int32_t count,
                                     std::uint32_t& code, std::uint32_t& cid) const {
    if (bytes == nullptr || count <= 0) {
        code = 0;
        cid = 0;
        return 0;
    }
    std::uint32_t used = count == 1 ? 1 : 2;
    code = count == 1 ? bytes[0] : (static_cast<std::uint32_t>(bytes[0]) << 8) | bytes[1];
    if (IsHighSurrogate(code) && count >= 3) {
        const std::uint32_t low =
            count == 3 ? bytes[2] : (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
        if (IsLowSurrogate(low)) {
            code = (code - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
            used = 4;
        }
    }
    cid = code;
    return used;
}

bool CMapIdentity::MapToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                                std::int32_t& count) const {
    count = 0;
    if (capacity >= 2 && code >= 0xD800 && code <= 0xDFFF) {
        // A lone surrogate used as a code: written as the pair its bits would make.
        out[0] = static_cast<std::uint16_t>((code / 0x400) | 0xD800);
        out[1] = static_cast<std::uint16_t>((code & 0x3FF) | 0xDC00);
        count = 2;
    } else if (capacity >= 2 && code > 0xFFFF && code <= 0x10FFFF) {
        // A code beyond U+10FFFF (a four-byte code of another CMap) is no code point: it takes
        // its low 16 bits below, as a code of 16 bits does.
        std::uint32_t written = 0;
        CodePoint_to_UTF16Nat(code, out, 2, &written);
        count = static_cast<std::int32_t>(written);
    } else if (capacity > 0) {
        out[0] = static_cast<std::uint16_t>(code & 0xFFFF);
        count = 1;
    }
    return true;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
