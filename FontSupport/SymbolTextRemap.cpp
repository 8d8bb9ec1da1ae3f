/*
 * Moves symbol-font text into another code range: UTF-8 is decoded one code point at a time,
 * mapped and encoded again. Both text functions go through RewriteCodePoints and differ only in
 * the mapping they pass. ReadCodePointLenient supplies the code points, so malformed bytes become
 * U+FFFD instead of stopping the rewrite.
 */
#include "FontSupport/SymbolTextRemap.h"

#include "Common/ExceptionKinds.h"
#include "Common/UnicodeUtils.h"
#include "FontSupport/FreeTypeFace.h"

namespace qel {
namespace FontSupport {

namespace {

// The text with every code point replaced by map(code point).
template <class tMap>
void RewriteCodePoints(SmallString<16>& text, tMap map) {
    SmallString<16> rewritten;
    // A view into `text`, so the result is collected apart and swapped in only after the last
    // read.
    const StringRef bytes = text.AsStringRef();
    char buffer[8];
    for (std::uint32_t offset = 0; offset < bytes.Length();) {
        std::uint32_t code_point = 0;
        // At least one byte is left here, so the offset grows on each pass and the loop ends.
        offset += ReadCodePointLenient(bytes.Data() + offset, bytes.Length() - offset, code_point);
        rewritten.Append(Uni::CodePointToUtf8(map(code_point), buffer));
    }
    text.Swap(rewritten);
}

}  // namespace

std::uint32_t MapCodeToSymbolBase(std::uint32_t code, std::uint32_t base) {
    // With base 0xF000, 0x41 gives 0xF041 and U+F1B7 gives 0xF0B7.
    if (code < 256 || (code >= 0xE001 && code <= 0xF8FF)) {
        return base + (code & 0xFF);
    }
    return code;
}

std::uint32_t ReadCodePointLenient(const char* bytes, std::uint32_t count,
                                   std::uint32_t& code_point) {
    std::uint32_t used = 0;
    try {
        CodePoint_from_UTF8(bytes, count, &code_point, &used);
    } catch (const Uni::UnicodeException&) {
        used = 0;
    }
    if (used == 0 || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        code_point = 0xFFFD;
        return count > 0 ? 1 : 0;
    }
    return used;
}

void RemapTextToSymbolRange(SmallString<16>& text, std::uint32_t base) {
    RewriteCodePoints(text, [base](std::uint32_t code) {
        if ((code >= 33 && code <= 255) || (code >= 0xE001 && code <= 0xF8FF)) {
            return base + (code & 0xFF);
        }
        return code;
    });
}

void RemapTextWithRanges(SmallString<16>& text, const FT::FreeTypeFace& face) {
    RewriteCodePoints(text, [&face](std::uint32_t code) { return face.MapSymbolCode(code); });
}

}  // namespace FontSupport
}  // namespace qel
