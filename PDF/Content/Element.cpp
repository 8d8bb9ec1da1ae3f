// The element operations that every kind of element shares: the Unicode text of a text run,
// text data given as Unicode, and the soft mask of an image. The box is in ElementBBox.cpp.
#include "PDF/Content/Element.h"

#include <vector>

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

UString Element::GetUnicodeText() {
    UString text;
    CharCodeIterator it = CharactersBegin();
    if (it.AtEnd()) {
        return text;
    }
    // The font's /ToUnicode map first: a simple font whose glyph names say nothing (as
    // LibreOffice writes them) has its text only there.
    const Font font = GetGState()->GetFont();
    for (; !it.AtEnd(); it.Next()) {
        std::uint16_t units[10];
        std::int32_t count = 0;
        if (font.MapToUnicode(it.GetCode(), units, 10, count, 1)) {
            for (std::int32_t i = 0; i < count && i < 10; ++i) {
                text.PushBack(units[i]);
            }
        }
    }
    return text;
}

void Element::SetTextData(const UString& text) {
    std::vector<std::uint8_t> bytes;
    const std::int32_t length = static_cast<std::int32_t>(text.GetLength());
    bytes.reserve(static_cast<std::size_t>(length) * 2);
    for (std::int32_t i = 0; i < length; ++i) {
        const std::uint16_t unit = static_cast<std::uint16_t>(text.GetAt(i));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    SetTextData(bytes.data(), length * 2);
}

SDF::Obj* Element::FindSoftMask() const {
    if (GetType() == e_inline_image) {
        return nullptr;
    }
    SDF::Obj* const xobject = GetXObject();
    return xobject != nullptr ? xobject->FindObj(SDF::Name("SMask")) : nullptr;
}

}  // namespace PDF
}  // namespace qel
