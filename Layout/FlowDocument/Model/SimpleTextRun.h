// Text runs: leaves holding a stretch of UTF-8 text with one text style, the hyperlink run with
// its link target, and the classification of control characters at the start of a text.
#pragma once

#include <cstdint>
#include <string>

#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"

namespace qel {
namespace Layout {

class iResourceProvider;

// The signal a text starts with: its kind (1 plain text, 2 tab, 3 line break, 4 form feed, 5
// carriage return, 7 byte-order mark) and its length in bytes.
struct TextSignal {
    std::int32_t m_kind = 1;
    std::uint32_t m_length = 0;
};

// The signal at the start of a text, which must not be empty: raises
// Layout::LayoutAssertException "(str.size() > 0)" for an empty one.
TextSignal GetTextSignal(StringRef text);

// Scans `rest` for the first signal: `text` receives the bytes before it, `rest` advances past it
// and its kind is given; without a signal `text` takes all of `rest`, which becomes empty, and
// the result is 1.
std::int32_t SplitAtSignal(StringRef& text, StringRef& rest);

// Whether the text is well-formed UTF-8 to its end; an overlong form or a surrogate is not.
bool IsValidUtf8(StringRef text);

class iTextRun : public iTextStyledElement {
public:
    static constexpr std::uint64_t kTypeMask = iTextStyledElement::kTypeMask | TypeBit::kTextRun;

    virtual StringRef GetText() const = 0;
    virtual void SetText(StringRef text) = 0;
    virtual void InsertText(StringRef text, std::uint32_t position) = 0;
    virtual void EraseText(std::uint32_t position, std::uint32_t count) = 0;
    virtual StringRef GetLinkTarget() const { return StringRef(); }

protected:
    using iTextStyledElement::iTextStyledElement;
};

// A run whose text lives in the document's allocator.
class SimpleTextRun : public iTextRun {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleTextRun;

    // A run in `parent` taking a reference on `style`, with `text`.
    SimpleTextRun(iContentNodeBase& parent, const StyleHandle& style, StringRef text);
    ~SimpleTextRun() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // 4 "Text" sets the text; others to the content element.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 3 "Style": the resolved text style (none when the handle is empty).
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // False, with "Bad text run! Not valid utf8.", when the text is not valid UTF-8.
    bool Validate(std::vector<std::string>* messages) const override;
    // "Text" always, then the text style and the flag word.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // An unnamed object with "Type" = "TextRun" and "Text".
    void SerializeTree(iTreeSerializer& serializer) const override;
    // A null element when skipped, else MakeLayoutElements; none without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // The layout-time runs of this run and of the following runs merged into it (linked after
    // `previous`, running on into the run where the merge stopped): runs join while they are
    // empty or skipped, or while their text keeps the merged text below 511 bytes (below the
    // buffer's capacity less one) and their style, locale and link target are this run's; a
    // field (SimpleField) never joins.
    // Skipped runs, and runs whose tracked insertion or deletion the tracked-change view hides,
    // give no text; text of a style with AllCaps is upper-cased. None without a
    // text style or a parent.
    virtual iMutableElement* MakeLayoutElements(iMutableElement* previous,
                                                PlacementContext& context);
    bool IsLeaf() const override { return true; }
    bool IsInlineContent() const override { return true; }
    bool IsPageBreak() const override { return IsFormFeed(); }
    bool IsCarriageReturn() const override;
    bool IsFormFeed() const;
    // A plain run (never a hyperlink run) with this run's text (none with option 0x1) and style:
    // the same handle with option 0x8, else a copy of the style in the target's store.
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;
    // The style of the run's handle, a text or a paragraph style; none without one.
    const iTextStyle* GetTextStyle() const override;
    StyleHandle& GetStyleHandle() override { return m_style; }
    const StyleHandle& GetStyleHandle() const override { return m_style; }

    StringRef GetText() const override { return StringRef(m_text, m_length); }
    // Nothing for the current text; a longer text gets a new buffer; the style manager is told
    // the text and the changed bit 0x20 is set.
    void SetText(StringRef text) override;
    // Inserts before the byte position (at most the length); nothing for an empty text.
    void InsertText(StringRef text, std::uint32_t position) override;
    // Removes count bytes at the position, or cuts the text there when the range reaches the end.
    void EraseText(std::uint32_t position, std::uint32_t count) override;
    iResourceProvider& GetResourceProvider() const;

private:
    // Tells the style manager the text and sets the changed bit.
    void MarkTextChanged(StringRef text);

    iResourceProvider* m_provider;
    char* m_text = nullptr;
    std::uint32_t m_length = 0;
    // The bytes m_text holds room for: text added at the end grows it by half again at least,
    // so that a run built by many additions costs time and memory in proportion to its length.
    std::uint32_t m_capacity = 0;
    StyleHandle m_style;
};

// Its cast mask holds its own bit, but the object answers the mask of a plain run.
class SimpleHyperLinkTextRun final : public SimpleTextRun {
public:
    static constexpr std::uint64_t kTypeMask =
        TypeMasks::kSimpleTextRun | TypeBit::kHyperLinkTextRun;

    SimpleHyperLinkTextRun(iContentNodeBase& parent, const StyleHandle& style, StringRef text,
                           StringRef link);

    // 6 "HRef" sets the link target.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // As a run, then "HRef" always.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    StringRef GetLinkTarget() const override { return m_link; }
    void SetLinkTarget(StringRef link) { m_link = link.ToString(); }

private:
    std::string m_link;
};

}  // namespace Layout
}  // namespace qel
