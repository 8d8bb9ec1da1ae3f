// Stand-in for what reading the Unicode text of a text element needs of the fonts until the
// font handle of text elements exists: a font handle that maps character codes to UTF-16 units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Common/UString.h"

namespace qel {
namespace PDF {

class TextFont {
public:
    // The mapping of one font: code to its UTF-16 units (at most 10 are given).
    using UnicodeMap = std::map<std::uint32_t, std::vector<Unicode>>;

    // An empty handle.
    TextFont() = default;
    explicit TextFont(UnicodeMap map) : mp_impl(std::make_shared<UnicodeMap>(std::move(map))) {}

    bool IsValid() const { return mp_impl != nullptr; }
    const UnicodeMap* GetImpl() const { return mp_impl.get(); }

private:
    std::shared_ptr<const UnicodeMap> mp_impl;
};

// Raises "Bad font" on an empty handle.
void CheckFont(const TextFont& font);
// The number of UTF-16 units (at most 10, 0 for an unmapped code) written to `out` for the
// code. Raises "Bad font" on an empty handle.
std::int32_t MapToUnicode(const TextFont& font, std::uint32_t code, Unicode (&out)[10]);

}  // namespace PDF
}  // namespace qel
