// The node interfaces of the flow document: the node part with its ordered child list, borders,
// style handle and structure properties, and the content node that joins a node part and an
// element part in one object.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Common/Allocator.h"
#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"

namespace qel {
namespace Layout {

class IndirectContentStream;
class iResourceProvider;
class FrugalStyleManager;
class SimpleBox;
class SimpleFixedContentElement;
class SimpleGroup;
class SimpleImage;
class SimpleParagraph;
class SimpleReference;
class SimpleTextRun;
class SimpleHyperLinkTextRun;
class SimpleField;

// The record that ties an element to an entry of the output's structure tree: read back under
// 122 "Id" (a number truncated toward zero, 0 for another tag) and 123 "Alias" (a string, empty
// for another tag).
struct ElementStructureProps : public iSettableProperties {
    std::int32_t m_id = 0;
    std::string m_alias;

    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
};

// The borders of an element: accessors of its box border.
class iElementBorders {
public:
    virtual ~iElementBorders() = default;

    virtual iBoxBorder* GetBorders() = 0;
    virtual const iBoxBorder* GetBorders() const = 0;
    // Copies `borders`, when given, into GetOrCreateBorders.
    virtual void SetBorders(const iBoxBorder* borders) = 0;
    // The borders, made empty on first use; `copy_from`, when given, is copied into them.
    virtual iBoxBorder& GetOrCreateBorders(const iBoxBorder* copy_from) = 0;
    iBoxBorder& GetOrCreateBorders() { return GetOrCreateBorders(nullptr); }
    // Whether the element has borders.
    virtual bool HasBorders() const { return GetBorders() != nullptr; }
    // When the element has borders, they write their properties with the flags.
    void SerializeBorders(iTreeSerializer& serializer, std::uint32_t flags) const;
};

// Element borders held in a field, none until first asked for.
class OptionalElementBorders : public iElementBorders {
public:
    iBoxBorder* GetBorders() override { return m_borders; }
    const iBoxBorder* GetBorders() const override { return m_borders; }

protected:
    iBoxBorder* m_borders = nullptr;
};

// The node part: an ordered, singly linked list of children, the document's resource provider,
// the style handle and the optional structure properties.
class iContentNodeBase : public OptionalElementBorders {
public:
    // The deepest a child may sit below a root: a creation, insertion or move that would go
    // deeper raises Layout::LayoutException "(depth <= kMaxTreeDepth)", so that every walk of a
    // tree stays within the stack.
    static constexpr std::int32_t kMaxTreeDepth = 1000;

    iContentNodeBase(const iContentNodeBase&) = delete;
    iContentNodeBase& operator=(const iContentNodeBase&) = delete;
    // Destroys every child (reporting each that is not a node removed), then the borders.
    ~iContentNodeBase() override;

    // The element part of the object.
    virtual iContentElement& ElementPart() = 0;
    virtual const iContentElement& ElementPart() const = 0;

    void SetBorders(const iBoxBorder* borders) override;
    iBoxBorder& GetOrCreateBorders(const iBoxBorder* copy_from) override;
    using iElementBorders::GetOrCreateBorders;
    BasicAllocator& GetAllocator() const;
    iResourceProvider& GetResourceProvider() const { return *m_provider; }
    FrugalStyleManager& GetStyleManager() const;
    // The style of the own handle, else the style manager's default style.
    const iParagraphStyle& GetStyle() const;
    // As the const form, but a node without a handle first takes one on a new paragraph style.
    iParagraphStyle& GetStyle();
    StyleHandle& GetStyleHandle() { return m_style; }
    const StyleHandle& GetStyleHandle() const { return m_style; }
    // A handle on a new paragraph style equal to the own one, so that a change of either style
    // leaves the other alone; empty when the node has no handle.
    StyleHandle CopyOfStyle() const;

    // The structure properties, none by default.
    std::vector<ElementStructureProps>* GetStructureProps() { return m_struct_props.get(); }
    const std::vector<ElementStructureProps>* GetStructureProps() const {
        return m_struct_props.get();
    }
    // Appends an empty record, making the list on first use.
    ElementStructureProps& AddStructureProps();

    iContentElement* FirstChild() { return m_first; }
    const iContentElement* FirstChild() const { return m_first; }
    iContentElement* LastChild() { return m_last; }
    const iContentElement* LastChild() const { return m_last; }

    // Appends; the element's parent link is the caller's. Notifies.
    void AppendChild(iContentElement* element);
    // Inserts at the index (see ChildPosition), notifying.
    void InsertChildAt(iContentElement* element, std::int32_t index);
    // Inserts at the position and gives the element; a mode outside 0 to 2 inserts nothing and
    // gives none.
    iContentElement* InsertChild(iContentElement* element, ChildPosition position);
    // The child before `child`: none for the first, the last child for none (and for an element
    // that is not a child).
    iContentElement* PrevSiblingOf(const iContentElement* child);
    // Mode 0: the child at the index (none past the end); mode 2: the reference's next; else
    // the reference's previous sibling.
    virtual iContentElement* ChildAt(ChildPosition position);
    // The children not skipped without context, or every child with count_all, or those not
    // skipped in the context.
    std::int32_t CountChildren(bool count_all = false,
                               const PlacementContext* context = nullptr) const;
    bool HasChildren(bool count_all, const PlacementContext* context) const;
    // The children before `element` (with count_all) or those not skipped in the context; 0 for
    // the first child and for an element that is not a child.
    std::int32_t IndexOfChild(const iContentElement* element, bool count_all,
                              const PlacementContext* context) const;
    // Whether some child carries flag 0x0400 or 0x0800.
    bool HasFlaggedChild() const;
    // Unlinks without destroying; tells the document the element was detached; an element with
    // flag 0x0040 also loses its parent link.
    void RemoveChild(iContentElement* element, iContentElement* previous);
    // RemoveChild, then (unless flag 0x0040) destroys the element; notifies. Node kinds that keep
    // records of their children (table rows and cells) drop them first.
    virtual void DeleteChild(iContentElement* element, iContentElement* previous);
    // Nothing for none, for a node without children and for an element that is not a child.
    void DeleteChild(iContentElement* element);
    // Moves a child to `target` at the position; without target it stays detached.
    void MoveChild(iContentElement* element, iContentNodeBase* target, ChildPosition position);
    // `node` becomes the only child and takes every former child, in order.
    void WrapChildrenIn(iContentNode& node);
    // Exchanges the children and flag words of two nodes.
    void SwapChildren(iContentNodeBase& other);
    // The next sibling (a node) gives its children to this node and is deleted from `parent`.
    void MergeNext(iContentNodeBase& parent);

    // True for the base; a content node answers !IsLeaf().
    virtual bool CanHaveChildren() const { return true; }
    // The structure type name ("Section" for sections); empty for the base.
    virtual StringRef GetStructureType() const { return StringRef(); }
    // The structure tag; empty for the base.
    virtual StringRef GetStructureTag() const { return StringRef(); }
    // AsMutable(none, context) of the first child, none without children.
    iMutableElement* FirstChildAsMutable(PlacementContext* context);
    // Copies every child into `target` (appended); with option 0x1 text runs are left out.
    void CopyChildrenInto(iContentNode& target, std::uint32_t options) const;
    // Counts a change with the document; a content node also sets its flag 0x0020.
    virtual void Changed();

    // Writes the borders (unless flag 0x2), the structure properties and the children (unless
    // flag 0x4; only with flag 0x1 or when there are children).
    void SerializeNodeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;

    // The depth of this node below its root (0 for a root).
    std::int32_t Depth() const;

protected:
    // A root node over the document's resource provider: no parent, no style.
    explicit iContentNodeBase(iResourceProvider& provider);
    // A node made in `parent`: its provider and a handle on a copy of its style.
    explicit iContentNodeBase(iContentNodeBase& parent);
    // A node made in `parent` with a reference on `style`.
    iContentNodeBase(iContentNodeBase& parent, const StyleHandle& style);

    // Raises when `element`, put below this node, would sit deeper than kMaxTreeDepth.
    void CheckDepthFor(const iContentElement& element) const;
    // Destroys an element of the document and gives its memory back, reporting one that is not
    // a node removed.
    void DestroyChild(iContentElement* element);
    // Ends the child list after `keep_last` (none: empties it) without touching the children.
    void TruncateAfter(iContentElement* keep_last);

    StyleHandle m_style;

private:
    iContentElement* m_first = nullptr;
    iContentElement* m_last = nullptr;
    iResourceProvider* m_provider;
    std::unique_ptr<std::vector<ElementStructureProps>> m_struct_props;
};

// A content node: one object with the node part first and the element part after it.
class iContentNode : public iContentNodeBase, public iContentElement {
public:
    static constexpr std::uint64_t kTypeMask = iContentElement::kTypeMask | TypeBit::kContentNode;

    // Reports the node removed, then the node part destroys the children.
    ~iContentNode() override;

    iContentElement& ElementPart() override { return *this; }
    const iContentElement& ElementPart() const override { return *this; }
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    iContentNode* AsNode() override { return this; }
    const iContentNode* AsNode() const override { return this; }
    const iBoxBorder* GetBorders() const override { return OptionalElementBorders::GetBorders(); }
    iBoxBorder* GetBorders() override { return OptionalElementBorders::GetBorders(); }
    bool CanHaveChildren() const override { return !IsLeaf(); }
    // Every child's Validate; true only when all are.
    bool Validate(std::vector<std::string>* messages) const override;
    bool HasFloatingContent() const override;
    // Node properties, then flag word and tracked changes.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // The structure tree: nothing unless this element or a following sibling holds a text run;
    // a node without structure type writes its children in its place.
    void SerializeTree(iTreeSerializer& serializer) const override;
    void Changed() override;
    // 81 "Borders": the receiver of the existing borders (none without).
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    // The node that content goes into: the innermost content node of a first child that is an
    // indirect content stream, else this node.
    virtual iContentNode& InnermostContentNode();

    // Splits after the split point named by (mode, reference); the children after it move into
    // a copy of this node (without children) made right after this node in `parent`, which is
    // given; with option bit 0 a split before the first child moves every child. Gives this
    // node when nothing splits.
    iContentNode* SplitAt(ChildPosition position, iContentNode& parent, std::uint32_t options);

    // The creating operations: each makes the element in InnermostContentNode(), from the
    // document's allocator, and places it at the position; none when the mode is not 0 to 2.
    SimpleGroup* AddGroup(ChildPosition position);
    // A box with its defaults.
    SimpleBox* AddBox(ChildPosition position);
    // An image with its defaults.
    SimpleImage* AddImage(ChildPosition position);
    // An element of recorded content with its defaults and an id from the document.
    SimpleFixedContentElement* AddFixedContentElement(ChildPosition position);
    // A stream of the chain of `source` (a new chain without source) at the position, after
    // every child of the innermost content node has been deleted.
    IndirectContentStream* AddIndirectContentStream(const IndirectContentStream* source,
                                                    ChildPosition position);
    // A reference of kind 1 or 2 (any other kind makes 2) with an id and an empty target group;
    // its style becomes a copy of this node's style.
    SimpleReference* AddReference(std::int32_t kind, ChildPosition position);
    // A run, link run or field takes a counted copy of `style`: empty, or a text or paragraph
    // style handle of this document's store (any way the store made it). A handle of another
    // document's store raises LayoutException "The style handle belongs to another document's
    // style store.", a list style handle "A text run needs a text or paragraph style handle.";
    // nothing is made then.
    SimpleTextRun* InsertTextRun(StringRef text, const StyleHandle& style, ChildPosition position);
    SimpleHyperLinkTextRun* InsertHyperLinkTextRun(StringRef text, const StyleHandle& style,
                                                   StringRef link, ChildPosition position);
    // A field of the kind (FieldKind) with its own text.
    SimpleField* InsertField(std::int32_t kind, StringRef text, const StyleHandle& style,
                             ChildPosition position);
    // A paragraph with the given style handle (empty, or a paragraph style handle of this
    // document's store) and an id from the document. Another store's handle raises as for a run;
    // a text or list style handle raises LayoutException "A paragraph needs a paragraph style
    // handle."; nothing is made then.
    SimpleParagraph* InsertParagraph(const StyleHandle& style, ChildPosition position);

    // Makes a T in this node's allocator with (this node, args...), places it at the position in
    // this node and gives it; none (the element destroyed) when the position's mode is not 0 to 2.
    template <typename T, typename... Args>
    T* Create(ChildPosition position, Args&&... args);

protected:
    // Raises what InsertTextRun (`paragraph` false) or InsertParagraph (true) says of a style
    // handle that is not theirs, in the name of `function`.
    void CheckStyleHandle(const StyleHandle& style, bool paragraph, const char* function) const;

    explicit iContentNode(iResourceProvider& provider)
        : iContentNodeBase(provider), iContentElement(nullptr) {}
    explicit iContentNode(iContentNodeBase& parent)
        : iContentNodeBase(parent), iContentElement(&parent) {}
    iContentNode(iContentNodeBase& parent, const StyleHandle& style)
        : iContentNodeBase(parent, style), iContentElement(&parent) {}

    void FlagsChanged() override { Changed(); }
    // The copying step shared by every node kind: the children unless option 0x2 (with 0x10
    // turned into 0x2 and 0x4 added), then the document told of the copy.
    void FinishCopy(iContentNode& copy, std::uint32_t options) const;
};

// Walks a child list: advancing takes the current child's next; the end is none.
class ChildIterator {
public:
    explicit ChildIterator(iContentElement* current) : m_current(current) {}

    ChildIterator& operator++() {
        m_current = m_current != nullptr ? m_current->Next() : nullptr;
        return *this;
    }
    bool operator!=(const ChildIterator& other) const { return m_current != other.m_current; }
    bool AtEnd() const { return m_current == m_end; }
    iContentElement& operator*() const { return *operator->(); }
    // The current child; raises Layout::LayoutAssertException "(m_current)" at the end.
    iContentElement* operator->() const;

private:
    iContentElement* m_current;
    iContentElement* m_end = nullptr;
};

// The open elements of a markup builder, innermost last: the entry below the top (a node) is
// split after `current` into `stack[size - 3]`, the split node gets flag 0x1000, and the new
// half is given as a paragraph (none when it is not one, or the stack holds fewer than three
// entries).
SimpleParagraph* SplitBuilderNode(const std::vector<iContentElement*>& stack,
                                  iContentElement* current);

// Whether the element and each of its following siblings are control signals.
bool AllFollowingAnswer(const iContentElement* element);

// Gives an element of the document back: runs its destructor and frees its memory at the
// element's address minus its allocation offset.
void FreeElement(iContentElement* element, BasicAllocator& allocator);

// Makes a root T (a node without parent) in the allocator with (args...).
template <typename T, typename... Args>
T* MakeRootElement(BasicAllocator& allocator, Args&&... args) {
    void* memory = allocator.Allocate(sizeof(T));
    T* made = new (memory) T(std::forward<Args>(args)...);
    iContentElement* element = made;
    element->SetAllocationOffset(
        static_cast<std::int16_t>(reinterpret_cast<char*>(element) - static_cast<char*>(memory)));
    return made;
}

template <typename T, typename... Args>
T* iContentNode::Create(ChildPosition position, Args&&... args) {
    BasicAllocator& allocator = GetAllocator();
    void* memory = allocator.Allocate(sizeof(T));
    T* made = new (memory) T(*this, std::forward<Args>(args)...);
    iContentElement* element = made;
    element->SetAllocationOffset(
        static_cast<std::int16_t>(reinterpret_cast<char*>(element) - static_cast<char*>(memory)));
    try {
        if (InsertChild(element, position) == nullptr) {
            FreeElement(element, allocator);
            return nullptr;
        }
    } catch (...) {
        FreeElement(element, allocator);
        throw;
    }
    return made;
}

// Tells the document's change listeners of an edit of `element` (a child edit or a property
// edit) with the outermost paragraph or table below the section that holds it; nothing when no
// paragraph or table holds it (an edit of the section itself, or of a node not in a document).
void NotifyContentChanged(iResourceProvider& provider, const iContentElement& element);

}  // namespace Layout
}  // namespace qel
