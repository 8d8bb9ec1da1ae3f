// Fields: runs whose text is made when a page is laid out, such as the page's number and the
// number of pages, from the field's kind, its number format and its own text.
#pragma once

#include <cstdint>
#include <string>

#include "Layout/FlowDocument/Model/SimpleTextRun.h"

namespace qel {
namespace Layout {

// The kinds of field.
namespace FieldKind {
// The page's number, after the heading number of the section's chapter level when it has one.
constexpr std::int32_t kPageNumber = 1;
// The number of the page-numbering record.
constexpr std::int32_t kPageCounter = 2;
// The number of pages of the document.
constexpr std::int32_t kPageCount = 3;
// The second page count that the paginator is given.
constexpr std::int32_t kSecondPageCount = 4;
// The text recorded for a reference number: the own text is a mark and the number.
constexpr std::int32_t kNumberedReference = 5;
// The text of the field's resolver.
constexpr std::int32_t kResolved = 6;
// The latest text of a paragraph style: the own text is the style's name, a form feed and a
// rest.
constexpr std::int32_t kStyleReference = 9;
}  // namespace FieldKind

// The own text of a page count field that the output fills in: a page count that the layout
// does not know yet falls back to its own text, and the PDF output reads this text as its
// page-count signal and shows the number of pages there once the document has ended.
constexpr const char* kPageCountSignal = "{{NumberOfPages}}";

// Resolves the text of a field of kind FieldKind::kResolved.
class iFieldResolver {
public:
    virtual ~iFieldResolver() = default;
    // Whether it supplies a text, written into `text`.
    virtual bool ResolveText(std::string& text) const = 0;
};

// A field: a text run whose text (its own text) is what the field is made from; what the page
// shows is the text that the layout makes of it for that page. It is never merged with the runs
// around it.
class SimpleField final : public SimpleTextRun {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleField;

    // A field of the kind in `parent` taking a reference on `style`, with its own text.
    SimpleField(iContentNodeBase& parent, const StyleHandle& style, std::int32_t kind,
                StringRef text);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    std::int32_t GetKind() const { return m_kind; }
    // A number-format code of the list-number formatter; 0 for none, when the section's format
    // (or decimal) is taken.
    std::uint8_t GetFormat() const { return m_format; }
    void SetFormat(std::uint8_t format) { m_format = format; }
    // None when the field has none; it must outlive the field.
    const iFieldResolver* GetResolver() const { return m_resolver; }
    void SetResolver(const iFieldResolver* resolver) { m_resolver = resolver; }

    // The layout-time runs of the text that the field shows on the page being laid out, in the
    // field's style; never merged with a following run.
    iMutableElement* MakeLayoutElements(iMutableElement* previous,
                                        PlacementContext& context) override;
    // A field of the same kind, format, resolver and own text; with option 0x1 (no text) a plain
    // run without text, the point where text is inserted, not a second field.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

private:
    std::int32_t m_kind;
    std::uint8_t m_format = 0;
    const iFieldResolver* m_resolver = nullptr;
};

}  // namespace Layout
}  // namespace qel
