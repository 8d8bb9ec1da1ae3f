// The paragraph: a node whose children are its inline content (runs, signals, boxes and nested
// paragraphs), with its paragraph style, id and status values.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ListStyle.h"

namespace qel {
namespace Layout {

class SimpleField;
class SimpleList;
class SimpleListItemInfo;
class SimpleSignal;
class iTextRun;

class iParagraph : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = iContentNode::kTypeMask | TypeBit::kParagraph;

protected:
    using iContentNode::iContentNode;
};

class SimpleParagraph final : public iParagraph {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleParagraph;

    // A paragraph in `parent` with a reference on `style` and an id from the document.
    SimpleParagraph(iContentNodeBase& parent, const StyleHandle& style);
    // Drops the paragraph's tracked changes, then its list item record.
    ~SimpleParagraph() override;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }
    // The node check; a paragraph that holds a paragraph must also hold a tab in its runs or
    // in those of its nested paragraphs, else "Have a nested paragraphwithout tabs: malformed
    // flow document" is appended (unless it is the last message already).
    bool Validate(std::vector<std::string>* messages) const override;

    // Appends a run whose style is based on the paragraph's (MakeTextStyleHandle).
    SimpleTextRun* AddTextRun(StringRef text);
    // Appends a run with the source's text and a new handle on a copy of its text style (of the
    // same kind, CopyTextStyleHandle), or on MakeTextStyleHandle when the source has none.
    SimpleTextRun* AddTextRunLike(const iTextRun& source);
    // Appends a run without text whose style is based on the paragraph's.
    SimpleTextRun* AddEmptyRun();
    // Appends a field of the kind (FieldKind) whose style is based on the paragraph's; a page
    // count field gets the own text kPageCountSignal, which the output fills in when the layout
    // does not know the count, any other kind none.
    SimpleField* AddField(std::int32_t kind);
    // Appends a child paragraph with a copy of this paragraph's style.
    SimpleParagraph* AddParagraph();
    // A signal of the kind (no style, flags 0) at the position.
    SimpleSignal* InsertSignal(std::int32_t kind, ChildPosition position);
    std::uint32_t GetId() const { return m_id; }
    // A handle on a new style based on the paragraph's: what the run that takes it does not set
    // itself it answers from the paragraph's style as that style is when asked, so that a face,
    // size or locale given to the paragraph after its text reaches the text. A paragraph without
    // a handle first takes one on a new style.
    StyleHandle MakeTextStyleHandle();
    void SetContinuation() { m_continuation = true; }
    bool IsContinuation() const { return m_continuation; }
    // Lines whose origin is their start: what a line reaches behind its origin is laid out ahead
    // of it.
    void SetLinesFromOrigin() { m_lines_from_origin = true; }
    bool GetLinesFromOrigin() const { return m_lines_from_origin; }
    std::uint8_t GetStatus(int index) const { return m_status[index & 3]; }
    void SetStatus(int index, std::uint8_t value) { m_status[index & 3] = value; }

    bool HasListInfo() const { return m_list_info != nullptr; }
    // The list item record, or none.
    SimpleListItemInfo* GetListInfo() const { return m_list_info; }
    // The list item record, else the prior one that the paragraph's tracked property change
    // keeps, or none.
    SimpleListItemInfo* GetEffectiveListInfo() const;
    // Joins the list of the id, made with the style when the document has none, with a new
    // list item record that replaces the old one.
    SimpleListItemInfo& JoinList(std::int32_t id, ListStyleHandle style);
    // Joins a new list of the style, under the id above the largest one of the document.
    SimpleListItemInfo& StartNewList(ListStyleHandle style);
    // Destroys the list item record; the paragraph leaves its list.
    void RemoveListInfo();
    // The list of the record lets the paragraph go; the record stays.
    void DetachFromList();
    // The paragraph is an item of its record's list again.
    void RejoinList();
    // The list goes: the record of that list is destroyed, and a prior record of it no longer
    // names it.
    void LeaveList(const SimpleList& list);
    // Flag 0x0400 turned on or off marks the list of the record changed first.
    std::uint16_t SetFlags(std::uint16_t bits) override;
    std::uint16_t ClearFlags(std::uint16_t bits) override;

    // True with flag 0x0002 or 0x0400; false without context; false when a child is not skipped
    // in the context; else the paragraph skip test.
    bool IsSkipped(const PlacementContext* context) const override;
    // The layout-time paragraph over the paragraph's children, linked after `previous` and
    // running on into the next sibling; a null element when skipped; none without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // The head of the paragraph's layout-time content: the first child's chain (its layout-time
    // elements, else the child itself), with the list item's symbol in front (the record, else
    // the prior record of its tracked property change); after a leading page or column break
    // the symbol follows the break, and it is left out when only control signals (kinds 8, 9,
    // 10 and 16) follow the break. None for a paragraph without children or symbol.
    const iConstElement* MakeLayoutContent(PlacementContext& context);
    // 7 "Flags", 122 "Id", 124 "ListInfo" (drops the list item record), 165 to 167.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 3 the paragraph style, 81 the style's border when it has one, 124 the list item record,
    // made for the paragraph alone when there is none.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // The style "PStyle", "ListInfo" (a null without record with flag 0x1), the id, then the
    // node's properties without borders and the flag word.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    // The borders live in the paragraph style.
    const iBoxBorder* GetBorders() const override;
    iBoxBorder* GetBorders() override;
    void SetBorders(const iBoxBorder* borders) override;
    iBoxBorder& GetOrCreateBorders(const iBoxBorder* copy_from) override;
    using iContentNodeBase::GetOrCreateBorders;

private:
    // A new record of the list, replacing the old one.
    SimpleListItemInfo& ReplaceListInfo(SimpleList& list);

    SimpleListItemInfo* m_list_info = nullptr;
    std::uint32_t m_id;
    std::uint8_t m_status[4] = {0, 0, 0, 0};
    bool m_continuation = false;
    bool m_lines_from_origin = false;
};

// The paragraph's next sibling when it is a paragraph; for the last child of a section, the first
// child of the following section when that is a paragraph; else none.
SimpleParagraph* NextParagraph(SimpleParagraph& paragraph);

// Whether a run of the paragraph, or of a nested paragraph, holds a tab.
bool ContainsTab(const SimpleParagraph& paragraph);

// The first colour with a non-zero alpha from the paragraph up through its parents (each node's
// border background, then its style's background), else the document's user value.
std::uint32_t EffectiveBackgroundColor(const SimpleParagraph& paragraph);

}  // namespace Layout
}  // namespace qel
