// The element interfaces of the flow document: the element every laid-out object is, the
// document element with its sibling and parent links and flag word, and the text-styled element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/KeyValueSerializerBase.h"
#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

class iBoxBorder;
class iContentNode;
class iContentNodeBase;
class iMutableElement;
class iParagraphStyle;
class iStyleManager;
class iTextStyle;
class PlacementContext;
class StyleHandle;
class iTreeSerializer;

// Where a creating or moving operation puts an element among a node's children: mode 0 at an
// index (-1 the end, other negative ones count from the end), 1 before the reference child, 2
// after it.
struct ChildPosition {
    std::int32_t m_mode = 0;
    std::int32_t m_index = -1;
    class iContentElement* m_reference = nullptr;

    static ChildPosition AtIndex(std::int32_t index) { return ChildPosition{0, index, nullptr}; }
    static ChildPosition AtEnd() { return AtIndex(-1); }
    static ChildPosition Before(iContentElement* reference) {
        return ChildPosition{1, 0, reference};
    }
    static ChildPosition After(iContentElement* reference) {
        return ChildPosition{2, 0, reference};
    }
};

// Everything the layout engine lays out: document elements and the layout-time elements made
// from them. Casts go by type mask: As<T>() succeeds when every bit of T's mask is set in the
// object's mask.
class iConstElement : public iSettableProperties {
public:
    static constexpr std::uint64_t kTypeMask = TypeBit::kConstElement;

    ~iConstElement() override = default;

    virtual const iConstElement* Next() const = 0;
    virtual std::uint64_t GetTypeMask() const { return kTypeMask; }
    // Whether the element is sound; messages of what is not go to `messages` when given.
    virtual bool Validate(std::vector<std::string>* messages) const;
    virtual const iBoxBorder* GetBorders() const { return nullptr; }
    // The layout-time element made for this element in the context, linked after `previous`.
    virtual iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) = 0;
    virtual bool IsSkipped(const PlacementContext* context) const;
    virtual iMutableElement* TryMutable() { return nullptr; }
    virtual void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const = 0;
    // Writes the structure-tree description of the element; nothing in the base.
    virtual void SerializeTree(iTreeSerializer& serializer) const;
    // Writes the element as a whole tree (SerializeAsTree): "Type" = type_value, its structure
    // tree under "Children" and the "Resources" of its nodes.
    void Serialize(StringRef type_value, KeyValueSerializerBase& output) const;
    virtual bool IsLeaf() const { return false; }
    virtual iContentNode* AsNode() { return nullptr; }
    virtual const iContentNode* AsNode() const { return nullptr; }
    virtual bool IsFloatAnchored() const { return false; }
    virtual bool IsLineNeutral() const { return IsControlSignal(); }
    virtual bool IsControlSignal() const { return false; }
    virtual bool HasFloatingContent() const { return false; }
    virtual bool IsInlineContent() const { return false; }
    virtual bool IsPageBreak() const { return false; }
    virtual bool IsCarriageReturn() const { return false; }
    virtual const iTextStyle* GetTextStyle() const { return nullptr; }

    template <typename T>
    T* As() {
        return (GetTypeMask() & T::kTypeMask) == T::kTypeMask ? dynamic_cast<T*>(this) : nullptr;
    }
    template <typename T>
    const T* AsConst() const {
        return (GetTypeMask() & T::kTypeMask) == T::kTypeMask ? dynamic_cast<const T*>(this)
                                                              : nullptr;
    }

protected:
    iConstElement() = default;
};

// A document element: the element part of every object of the flow document's tree, with its
// next sibling, its parent node, the distance from the allocated object to this part and its
// flag word.
class iContentElement : public iConstElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeBit::kConstElement | TypeBit::kContentElement;
    // Flag bits.
    static constexpr std::uint16_t kSkipped = 0x0002;
    static constexpr std::uint16_t kChangedMark = 0x0020;
    static constexpr std::uint16_t kNotOwned = 0x0040;
    static constexpr std::uint16_t kHidden = 0x0400;
    static constexpr std::uint16_t kHiddenToo = 0x0800;
    // Bits whose change notifies the document.
    static constexpr std::uint16_t kNotifyingBits = 0xF3DD;

    ~iContentElement() override = default;

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* Next() const override { return m_next; }
    iContentElement* Next() { return m_next; }
    const iContentElement* NextElement() const { return m_next; }
    iContentNodeBase* GetParent() const { return m_parent; }
    std::uint16_t GetFlags() const { return m_flags; }
    std::int16_t GetAllocationOffset() const { return m_allocation_offset; }
    void SetAllocationOffset(std::int16_t offset) { m_allocation_offset = offset; }

    // True with flag 0x0002 or 0x0400; else false without a context; else for a paragraph
    // IsSkippedParagraph.
    bool IsSkipped(const PlacementContext* context) const override;
    virtual bool IsSkippedParagraph(const PlacementContext* context) const;
    // Links `other` right after this element.
    virtual void InsertAfter(iContentElement* other);
    virtual void SetNext(iContentElement* element) { m_next = element; }
    virtual void SetParent(iContentNodeBase* node) { m_parent = node; }
    // A copy of this element made in `target` at `position`.
    virtual iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                                       ChildPosition position) const = 0;
    // flags |= bits; a change that touches kNotifyingBits notifies. Gives the new word.
    virtual std::uint16_t SetFlags(std::uint16_t bits);
    // flags &= ~bits, notifying likewise. Gives the new word.
    virtual std::uint16_t ClearFlags(std::uint16_t bits);

    // 165 "TrackedInsertion", 166 "TrackedDeletion" and 167 "TrackedStyleChange": a reader of
    // a record of kind 1, 2 or 5 from the document's tracked changes (none without parent).
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // 7 "Flags" sets the whole word from a number; 165 to 167 (tracked changes) are taken.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

    // Writes the flag word under 7 when not 0 or with flag 0x1 (never with flag 0x20), and the
    // element's tracked-change records (unless flag 0x40).
    void SerializeTrackedChanges(iTreeSerializer& serializer, std::uint32_t flags) const;

    // Replaces the flag word without notification.
    void AssignFlags(std::uint16_t flags) { m_flags = flags; }

protected:
    explicit iContentElement(iContentNodeBase* parent) : m_parent(parent) {}
    // Called when a flag change touched kNotifyingBits; nothing in the base.
    virtual void FlagsChanged() {}
    // Changes the word to `flags`, notifying when it differs and `bits` meet kNotifyingBits.
    std::uint16_t ChangeFlags(std::uint16_t flags, std::uint16_t bits);

private:
    iContentElement* m_next = nullptr;
    iContentNodeBase* m_parent = nullptr;
    std::int16_t m_allocation_offset = 0;
    std::uint16_t m_flags = 0;
};

// An element with a text style of its own: text runs and signals.
class iTextStyledElement : public iContentElement {
public:
    static constexpr std::uint64_t kTypeMask =
        iContentElement::kTypeMask | TypeBit::kTextStyledElement;

    virtual StyleHandle& GetStyleHandle() = 0;
    virtual const StyleHandle& GetStyleHandle() const = 0;

protected:
    using iContentElement::iContentElement;
    // The text style as a node "TStyle" under 3 (a null with flag 0x1 when it resolves
    // to none), then the flag word and tracked-change records.
    void SerializeStyledProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
};

// A handle on a new style of `store` with the text properties of the style of a text-styled
// element's handle as its own (none inherited from the source's parents), of the same kind: a
// text style stays a text style, a paragraph style (what a paragraph derives for its runs) a
// paragraph style; the empty handle for an empty or a list style handle.
StyleHandle CopyTextStyleHandle(const StyleHandle& style, iStyleManager& store);

}  // namespace Layout
}  // namespace qel
