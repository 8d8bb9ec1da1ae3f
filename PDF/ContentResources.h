// The resource dictionaries of content being read: the page's at the bottom (depth 0) and one
// more for each form, pattern or glyph procedure entered, the innermost last, and the lookup of
// a named resource through them.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class ContentResources {
public:
    // Enters nested content with its resource dictionary, which may be none (content without
    // resources of its own); the dictionary stays with its document.
    void Push(SDF::Obj* resources) { m_dicts.push_back(resources); }
    // Leaves the innermost content; nothing when none is entered.
    void Pop();
    // The number of dictionaries entered, the page's included.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_dicts.size()); }

    // The resource `name` of the category `category` ("ColorSpace", "Font", "XObject", ...),
    // searched from the innermost dictionary down to the page's; `depth`, when given, gets the
    // depth of the dictionary that holds it (0 for the page's), or -1 when none does. None
    // when no dictionary has it; a missing entry never raises. A category value that is no
    // dictionary is passed over.
    SDF::Obj* Lookup(const char* category, const char* name, std::int32_t* depth = nullptr) const;
    // As Lookup, in the innermost dictionary only: none for no dictionaries or a missing
    // innermost one.
    SDF::Obj* LookupInnermost(const char* category, const char* name) const;

private:
    std::vector<SDF::Obj*> m_dicts;
};

}  // namespace PDF
}  // namespace qel
