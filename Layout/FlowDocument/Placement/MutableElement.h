// The layout-time element: what placement makes of a document element when it reaches it, linked
// into sibling chains that run on into the document's own elements, copied, marked and swept
// page by page.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/Element.h"

namespace qel {
namespace Layout {

class ObjectPool;
class PlacementContext;
struct PlacementState;
class ResultBox;

// A layout-time element lives in a slot of the pool of its type and goes back there through
// DestroySelf (or the pool's sweep), never through the heap. A chain starts with layout-time
// elements and may run on into document elements, which never point back: copying a chain
// copies its layout-time part and shares the rest. Every broken rule raises
// Layout::LayoutAssertException and leaves the chain as it was at the check.
class iMutableElement : public iConstElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeBit::kConstElement | TypeBit::kMutableElement;
    // Flag bits of the base; the subclasses own the others.
    static constexpr std::uint32_t kKeepAlive = 0x2;
    static constexpr std::uint32_t kDestroyed = 0x4;

    // Takes the id from the pagination context's element counter; with `previous` (which must
    // be a layout-time element) the new element is linked after it.
    iMutableElement(ObjectPool& pool, PlacementContext& context, iConstElement* previous = nullptr);
    iMutableElement(const iMutableElement&) = delete;
    iMutableElement& operator=(const iMutableElement&) = delete;
    ~iMutableElement() override = default;

    const iConstElement* Next() const override { return m_next; }
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    iMutableElement* AsMutable(iMutableElement*, PlacementContext*) override { return this; }
    iMutableElement* TryMutable() override { return this; }
    void SerializeProperties(iTreeSerializer&, std::uint32_t) const override {}

    // The head of the element's child chain; none for leaves.
    virtual const iConstElement* FirstChild() const = 0;
    // A copy in a fresh slot of the pool of its type, linked after `previous` when given.
    virtual iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) = 0;
    // The next child to place after a child of this element could not be placed, or after one
    // that left an out-of-band element; the defaults fail: only parents that can handle it
    // override them.
    virtual const iConstElement* HandleNonPlacement(PlacementState& state, ResultBox& child);
    virtual const iConstElement* HandleOOBContent(PlacementState& state, ResultBox& parent,
                                                  ResultBox& child, std::int32_t index);
    // Whether the element adds nothing visible to a line; its own answer in the base.
    virtual bool IsBlank() const { return IsBlankSelf(); }
    // Whether the element itself takes no room on a line.
    virtual bool IsBlankSelf() const { return false; }
    // Marks what the element owns besides its siblings; nothing in the base.
    virtual void KeepChildrenAlive() {}
    // Places the element into the box's content block and reports through the box.
    virtual ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) = 0;

    std::int32_t GetId() const { return m_id; }
    std::uint32_t GetFlags() const { return m_flags; }
    bool IsValid() const { return (m_flags & kDestroyed) == 0; }
    bool IsMarked() const { return (m_flags & kKeepAlive) != 0; }
    iMutableElement* ConstPrev() const { return m_prev; }
    ObjectPool* GetPool() const { return m_pool_of_tears; }

    // Makes `sibling` the next element, unlinking the old next one.
    void SetSibling(const iConstElement* sibling);
    // Unlinks the element from both neighbours; gives the former previous element.
    iMutableElement* BreakBonds();
    // Gives the element back to its pool; an element already destroyed is left alone. Links are
    // not touched.
    void DestroySelf();
    // A copy of the layout-time part of the chain from this element, running on into the same
    // document elements.
    iMutableElement* CloneMutablePart(PlacementContext& context);
    // The next sibling as a layout-time element, made (and linked after this one) when it is a
    // document element; none at the end of the chain.
    iMutableElement* SourceMutable(PlacementContext& context);

    // Sets flag bits of a subclass (the base's own bits are set only by the operations above).
    void AddFlags(std::uint32_t bits) { m_flags |= bits & ~(kKeepAlive | kDestroyed); }
    // Sets the keep-alive mark, which spares the element from one sweep of its pool.
    void Mark() { m_flags |= kKeepAlive; }
    // The pool's sweep: clears the keep-alive mark of a marked element and answers true, destroys
    // an unmarked one and answers false.
    bool SweepOnce();

protected:
    // The record left in a slot whose element is gone: destroyed, unlinked, of `pool`.
    explicit iMutableElement(ObjectPool* pool);

private:
    std::int32_t m_id = 0;
    iConstElement* m_next = nullptr;
    iMutableElement* m_prev = nullptr;
    // The flag word and the pool stay readable after the element is destroyed.
    std::uint32_t m_flags = 0;
    ObjectPool* m_pool_of_tears;

    friend iMutableElement* DetachFromPrev(const iConstElement* element);
};

// The layout-time element of a document element of kind T, which it reads and never owns.
template <class T>
class COWElement : public iMutableElement {
public:
    COWElement(ObjectPool& pool, PlacementContext& context, T& node,
               iConstElement* previous = nullptr)
        : iMutableElement(pool, context, previous), m_node(&node) {}

    T& GetNode() const { return *m_node; }
    // The node's own properties.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t) const override {
        m_node->SerializeProperties(serializer, 0);
    }

private:
    T* m_node;
};

// The layout-time element of `element` when it is one (TryMutable), else none.
iMutableElement* MutableOf(const iConstElement* element);
// Unlinks a layout-time element from its previous element only; gives that element, or none
// (also for none and for document elements).
iMutableElement* DetachFromPrev(const iConstElement* element);
// A copy of the chain that `element` heads: none for none, a document element itself (document
// chains are shared), else the copy of the layout-time part.
const iConstElement* CloneList(const iConstElement* element, PlacementContext& context);
// Marks one element and what it owns.
void KeepSingleAlive(iMutableElement* head);
// Marks the layout-time part of the chain from `element`, each element with what it owns; stops
// at the first document element and at the first destroyed element.
void KeepListAlive(const iConstElement* element);
// Places the element, or reports it passed over (flags exactly 0x4) when the layout skips it.
ResultBox& PlaceOrSkip(iMutableElement& element, PlacementContext& context, ResultBox& box);
// The layout-time chain of a node's children laid out in the node's place: `first` (the first
// child) made after `previous`, with every sibling after it made too, the last running on into
// `next` (what follows the node); none when `first` makes none. A child that makes no
// layout-time element ends the chain there.
iMutableElement* MakeChildrenInPlace(iConstElement& first, iMutableElement* previous,
                                     PlacementContext& context, const iConstElement* next);

}  // namespace Layout
}  // namespace qel
