// The writers of the properties that an inheriting style sets itself, under integer keys: for
// output, and folded for the hash by which the style store finds equal styles.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iParagraphStyle;
class iTextStyle;
class iTreeSerializer;

// Serialisation flags of the style writers, passed on unchanged to nested border and tab-stop
// writers.
enum StyleSerializeFlag : std::uint32_t {
    // The "Bases" array even when empty, and a null entry for every property that is not set.
    kSerializeAll = 0x1,
    // The properties kept in the flag words written as one word each.
    kSerializeForHashing = 0x10,
};

// The name (when not empty), then every text property whose inheritance index is set in the
// mask, with the value the style's getters give; with kSerializeAll a null for each one that is
// not.
void SerializeSetTextProperties(const iTextStyle& values, iTreeSerializer& serializer,
                                std::uint64_t set_mask, std::uint32_t flags);
// The text part as above, then the paragraph properties in the same way.
void SerializeSetParagraphProperties(const iParagraphStyle& style, iTreeSerializer& serializer,
                                     std::uint64_t set_mask, std::uint32_t flags);

}  // namespace Layout
}  // namespace qel
