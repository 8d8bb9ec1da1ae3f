// Stand-in for the field elements of the document model: what the text of a field is made from
// (its kind, its own number format and text, and the object that may resolve its text).
#pragma once

#include <cstdint>
#include <string>

namespace qel {
namespace Layout {

// Resolves the text of a field of kind 6.
class iFieldResolver {
public:
    virtual ~iFieldResolver() = default;
    // Whether it supplies a text, written into `text`.
    virtual bool ResolveText(std::string& text) const = 0;
};

// Kinds: 1 page number, 2 the page-numbering record's number, 3 the total page count, 4 the
// second page count, 5 a numbered reference, 6 a resolved text, 9 a style reference.
struct FieldElement {
    std::int32_t m_kind = 0;
    // A number-format code of the list-number formatter; 0 for none.
    std::uint8_t m_format = 0;
    std::string m_text;
    // None when the field has none; it must outlive the field.
    const iFieldResolver* m_resolver = nullptr;
};

}  // namespace Layout
}  // namespace qel
