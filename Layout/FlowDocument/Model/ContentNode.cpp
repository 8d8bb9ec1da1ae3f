/*
 * Keeps the children of a layout tree node and carries out the edits on them: insert, remove,
 * move, split, merge, wrap and copy. Children form a singly linked chain from m_first to m_last
 * and point back to their parent, so finding a previous sibling takes a scan. Insertion checks the
 * tree depth before it links anything, and Changed() reports edits to the resource provider.
 * Elements lie in blocks of the provider's allocator and are released through FreeElement. The Add
 * and Insert methods place new content in the innermost indirect stream when the node starts with
 * one.
 */
#include "Layout/FlowDocument/Model/ContentNode.h"

#include <utility>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleField.h"
#include "Layout/FlowDocument/Model/SimpleFixedContentElement.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TreeWriting.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/iContentNode";

// The number of levels of the subtree under `element`, itself included (1 for an element that
// is not a node or has no children).
std::int32_t SubtreeHeight(const iContentElement& element) {
    std::int32_t height = 0;
    // An explicit stack of element and level replaces recursion, so a deep subtree costs heap
    // memory and not call stack.
    std::vector<std::pair<const iContentElement*, std::int32_t>> stack{{&element, 1}};
    while (!stack.empty()) {
        auto [current, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        if (const iContentNode* node = current->AsNode()) {
            for (const iContentElement* c = node->FirstChild(); c != nullptr;
                 c = c->NextElement()) {
                stack.emplace_back(c, level + 1);
            }
        }
    }
    return height;
}
}  // namespace

// False tells the caller that the id is none of this record's properties and nothing was stored.
bool ElementStructureProps::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropId:
            m_id = value.Int32OrZero();
            return true;
        case kPropAlias:
            m_alias = value.StringOrEmpty().ToString();
            return true;
        default:
            return false;
    }
}

void iElementBorders::SerializeBorders(iTreeSerializer& serializer, std::uint32_t flags) const {
    if (const iBoxBorder* borders = GetBorders()) {
        borders->SerializeProperties(serializer, flags);
    }
}

// Stepping through an iterator that has no current child raises an assertion error instead of
// reading a null pointer.
iContentElement* ChildIterator::operator->() const {
    if (m_current == nullptr) {
        throw LayoutAssertException("(m_current)", 52, kFile, "operator->", "m_current");
    }
    return m_current;
}

// Splits the second entry from the top of the stack behind `current` and puts the new half into
// the third. The top entry itself is not looked at, but the stack must hold at least three.
SimpleParagraph* SplitBuilderNode(const std::vector<iContentElement*>& stack,
                                  iContentElement* current) {
    if (stack.size() < 3) {
        return nullptr;
    }
    iContentNode* node = stack[stack.size() - 2]->AsNode();
    iContentNode* parent = stack[stack.size() - 3]->AsNode();
    if (node == nullptr || parent == nullptr) {
        return nullptr;
    }
    iContentNode* half = node->SplitAt(ChildPosition::After(current), *parent, 0);
    node->SetFlags(0x1000);
    // SplitAt answers with the node itself when it could not split, which counts as no new half
    // here. The flag above is set in either case.
    return half != nullptr && half != node ? half->As<SimpleParagraph>() : nullptr;
}

// The test starts with `element` itself, and an empty rest of the chain counts as true.
bool AllFollowingAnswer(const iContentElement* element) {
    for (const iContentElement* e = element; e != nullptr; e = e->NextElement()) {
        if (!e->IsControlSignal()) {
            return false;
        }
    }
    return true;
}

// The element pointer need not be the start of its memory block. The offset is read before the
// destructor runs, since the object can't be asked afterwards; with an offset of 16 the block
// begins 16 bytes below the element.
void FreeElement(iContentElement* element, BasicAllocator& allocator) {
    char* memory = reinterpret_cast<char*>(element) - element->GetAllocationOffset();
    element->~iContentElement();
    allocator.Free(memory);
}

iContentNodeBase::iContentNodeBase(iResourceProvider& provider) : m_provider(&provider) {}

// Takes over the provider and a copy of the parent's style, but neither its children nor its
// borders. The constructor below uses the given style handle instead.
iContentNodeBase::iContentNodeBase(iContentNodeBase& parent)
    : m_style(parent.CopyOfStyle()), m_provider(parent.m_provider) {}

iContentNodeBase::iContentNodeBase(iContentNodeBase& parent, const StyleHandle& style)
    : m_style(style), m_provider(parent.m_provider) {}

iContentNodeBase::~iContentNodeBase() {
    iContentElement* child = m_first;
    while (child != nullptr) {
        // Read before the child is destroyed, because the link lies in the memory that is freed.
        iContentElement* next = child->Next();
        DestroyChild(child);
        child = next;
    }
    m_first = nullptr;
    m_last = nullptr;
    m_provider->MarkChanged();
    if (m_borders != nullptr) {
        // The borders were built by placement new in allocator memory, so the destructor call and
        // the release are separate steps.
        m_borders->~iBoxBorder();
        m_provider->GetAllocator().FreeTracked(m_borders, reinterpret_cast<std::uintptr_t>(kFile),
                                               96);
        m_borders = nullptr;
    }
}

void iContentNodeBase::DestroyChild(iContentElement* element) {
    // A content node reports its own removal in its destructor. Reporting it here as well would
    // tell the provider twice.
    if (element->AsNode() == nullptr) {
        m_provider->OnElementRemoved(element);
    }
    FreeElement(element, m_provider->GetAllocator());
}

// Cuts the chain without freeing or detaching what follows, so the caller must already hold the
// first element of the rest. A null argument empties the list.
void iContentNodeBase::TruncateAfter(iContentElement* keep_last) {
    if (keep_last == nullptr) {
        m_first = nullptr;
        m_last = nullptr;
        return;
    }
    keep_last->SetNext(nullptr);
    m_last = keep_last;
}

void iContentNodeBase::SetBorders(const iBoxBorder* borders) {
    if (borders != nullptr) {
        GetOrCreateBorders(borders);
    }
}

// Borders are made on first use. Passing the node's own borders as the source copies nothing.
iBoxBorder& iContentNodeBase::GetOrCreateBorders(const iBoxBorder* copy_from) {
    if (m_borders == nullptr) {
        m_borders =
            new (m_provider->GetAllocator().Allocate(sizeof(SimpleBoxBorder))) SimpleBoxBorder();
    }
    if (copy_from != nullptr && copy_from != m_borders) {
        m_borders->CopyFrom(*copy_from);
    }
    return *m_borders;
}

BasicAllocator& iContentNodeBase::GetAllocator() const {
    return m_provider->GetAllocator();
}

FrugalStyleManager& iContentNodeBase::GetStyleManager() const {
    return m_provider->GetStyleManager();
}

// Reading through the const form creates no style: a node without one answers with the manager's
// default. The non-const form gives the node its own style first, so that a change does not reach
// the default that other nodes share.
const iParagraphStyle& iContentNodeBase::GetStyle() const {
    if (const iParagraphStyle* own = m_style.Resolve()) {
        return *own;
    }
    return GetStyleManager().GetDefaultParagraphStyle();
}

iParagraphStyle& iContentNodeBase::GetStyle() {
    if (m_style.IsEmpty()) {
        m_style = GetStyleManager().CreateParagraphStyle();
    }
    if (iParagraphStyle* own = m_style.Resolve()) {
        return *own;
    }
    return GetStyleManager().GetDefaultParagraphStyle();
}

// The copy is registered with the style manager under a handle of its own; a node without a style
// yields an empty handle.
StyleHandle iContentNodeBase::CopyOfStyle() const {
    if (const iParagraphStyle* own = m_style.Resolve()) {
        return GetStyleManager().AddParagraphStyle(*own);
    }
    return StyleHandle();
}

ElementStructureProps& iContentNodeBase::AddStructureProps() {
    if (!m_struct_props) {
        m_struct_props = std::make_unique<std::vector<ElementStructureProps>>();
    }
    // The reference returned is valid until the next record is added, since the vector may move
    // its contents.
    m_struct_props->emplace_back();
    return m_struct_props->back();
}

// Counts ancestors, so a root has depth 0 and its child depth 1.
std::int32_t iContentNodeBase::Depth() const {
    std::int32_t depth = 0;
    for (const iContentNodeBase* p = ElementPart().GetParent(); p != nullptr;
         p = p->ElementPart().GetParent()) {
        ++depth;
    }
    return depth;
}

// Adds this node's depth to the levels of the new subtree: at depth 3, an element with one level
// of children gives 3 + 2 = 5. Callers run it before they touch any link, so the error leaves the
// list unchanged.
void iContentNodeBase::CheckDepthFor(const iContentElement& element) const {
    const std::int64_t depth = std::int64_t(Depth()) + SubtreeHeight(element);
    if (depth > kMaxTreeDepth) {
        throw LayoutException("(depth <= kMaxTreeDepth)", 141, kFile, "CheckDepthFor",
                              "depth <= kMaxTreeDepth");
    }
}

// Links the element behind the last child. The parent link is not set here, which is why MoveChild
// and SplitAt set it before they insert.
void iContentNodeBase::AppendChild(iContentElement* element) {
    CheckDepthFor(*element);
    if (m_last != nullptr) {
        m_last->InsertAfter(element);
    } else {
        m_first = element;
    }
    m_last = element;
    Changed();
}

void iContentNodeBase::InsertChildAt(iContentElement* element, std::int32_t index) {
    if (index == -1) {
        AppendChild(element);
        return;
    }
    CheckDepthFor(*element);
    if (index < 0) {
        // Negative indexes count from the end, with -1 handled above as append. Among three
        // children, -2 becomes 3 - 2 + 1 = 2 and the element lands before the last child. A value
        // still below 0 after this puts it first.
        index = CountChildren() + index + 1;
    }
    // The index counts the child list itself, whatever a node kind answers for its positions.
    iContentElement* after =
        index > 0 ? iContentNodeBase::ChildAt(ChildPosition::AtIndex(index - 1)) : nullptr;
    if (index > 0 && after == nullptr) {
        // An index beyond the children appends.
        after = m_last;
    }
    if (after == nullptr) {
        element->SetNext(m_first);
        m_first = element;
        if (m_last == nullptr) {
            m_last = element;
        }
    } else {
        after->InsertAfter(element);
        if (after == m_last) {
            m_last = element;
        }
    }
    Changed();
}

// Mode 0 inserts by index, mode 1 before the reference and mode 2 behind it. With a null
// reference, mode 1 appends and mode 2 inserts at the front. Any other mode returns null and
// leaves the element unlinked, still in the caller's hands.
iContentElement* iContentNodeBase::InsertChild(iContentElement* element, ChildPosition position) {
    iContentElement* after = nullptr;
    switch (position.m_mode) {
        case 0:
            InsertChildAt(element, position.m_index);
            return element;
        case 1:
            after = PrevSiblingOf(position.m_reference);
            break;
        case 2:
            after = position.m_reference;
            break;
        default:
            return nullptr;
    }
    CheckDepthFor(*element);
    if (after == nullptr) {
        element->SetNext(m_first);
        m_first = element;
        // The first element of an empty list is also its last.
        if (m_last == nullptr) {
            m_last = element;
        }
    } else {
        after->InsertAfter(element);
        if (after == m_last) {
            m_last = element;
        }
    }
    Changed();
    return element;
}

// Null means that `child` comes first or the list is empty. For a child that is not in the list,
// null included, the scan runs through and gives the last element.
iContentElement* iContentNodeBase::PrevSiblingOf(const iContentElement* child) {
    iContentElement* previous = nullptr;
    for (iContentElement* c = m_first; c != nullptr && c != child; c = c->Next()) {
        previous = c;
    }
    return previous;
}

// The position names a neighbour here: mode 0 gives the child at the index, mode 2 the one behind
// the reference and mode 1 the one before it.
iContentElement* iContentNodeBase::ChildAt(ChildPosition position) {
    if (position.m_mode == 0) {
        iContentElement* c = m_first;
        for (std::int32_t i = 0; c != nullptr && i < position.m_index; ++i) {
            c = c->Next();
        }
        return position.m_index < 0 ? nullptr : c;
    }
    if (position.m_mode == 2) {
        return position.m_reference != nullptr ? position.m_reference->Next() : nullptr;
    }
    return PrevSiblingOf(position.m_reference);
}

std::int32_t iContentNodeBase::CountChildren(bool count_all,
                                             const PlacementContext* context) const {
    std::int32_t count = 0;
    for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
        if (count_all || !c->IsSkipped(context)) {
            ++count;
        }
    }
    return count;
}

bool iContentNodeBase::HasChildren(bool count_all, const PlacementContext* context) const {
    if (m_first == nullptr) {
        return false;
    }
    if (count_all) {
        return true;
    }
    for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
        if (!c->IsSkipped(context)) {
            return true;
        }
    }
    return false;
}

std::int32_t iContentNodeBase::IndexOfChild(const iContentElement* element, bool count_all,
                                            const PlacementContext* context) const {
    std::int32_t index = 0;
    for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
        if (c == element) {
            return index;
        }
        if (count_all || !c->IsSkipped(context)) {
            ++index;
        }
    }
    // An element that is not a child gives 0, just as the first child does, so callers must know
    // that it belongs to this node. Skipped children ahead of the element don't raise the index
    // unless count_all is set.
    return 0;
}

bool iContentNodeBase::HasFlaggedChild() const {
    for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
        if ((c->GetFlags() & (iContentElement::kHidden | iContentElement::kHiddenToo)) != 0) {
            return true;
        }
    }
    return false;
}

// `previous` must be the direct predecessor, or null when the element comes first; otherwise the
// chain is not joined again around the gap. Nothing is freed and Changed() is not called, both
// being left to the caller.
void iContentNodeBase::RemoveChild(iContentElement* element, iContentElement* previous) {
    if (previous != nullptr) {
        previous->SetNext(element->Next());
    }
    if (m_last == element) {
        m_last = previous;
    }
    if (m_first == element) {
        // The head moves on before the element's own link is cleared below, since that link is the
        // way to the rest of the list.
        m_first = element->Next();
    }
    element->SetNext(nullptr);
    m_provider->OnElementDetached(element);
    // An owned element keeps its parent link, so whoever places it elsewhere has to set a new one.
    if ((element->GetFlags() & iContentElement::kNotOwned) != 0) {
        element->SetParent(nullptr);
    }
}

void iContentNodeBase::DeleteChild(iContentElement* element, iContentElement* previous) {
    RemoveChild(element, previous);
    // Elements marked as not owned are only unlinked; their memory is not this node's to free.
    if ((element->GetFlags() & iContentElement::kNotOwned) == 0) {
        DestroyChild(element);
    }
    Changed();
}

// Ignores null and elements of another parent, then looks up the predecessor that the two-argument
// form needs.
void iContentNodeBase::DeleteChild(iContentElement* element) {
    if (element == nullptr || m_first == nullptr || element->GetParent() != this) {
        return;
    }
    DeleteChild(element, PrevSiblingOf(element));
}

// Without a target the element is only detached, not freed. Ignored are null and elements that are
// not children of this node.
void iContentNodeBase::MoveChild(iContentElement* element, iContentNodeBase* target,
                                 ChildPosition position) {
    if (element == nullptr || m_first == nullptr || element->GetParent() != this) {
        return;
    }
    if (target != nullptr) {
        // The climb starts at the target itself, so moving a node into itself is ruled out as
        // well.
        for (const iContentNodeBase* p = target; p != nullptr; p = p->ElementPart().GetParent()) {
            if (&p->ElementPart() == element) {
                // A node moved into its own subtree would be lost to the tree.
                return;
            }
        }
        // The move must fit below the target before anything changes.
        target->CheckDepthFor(*element);
    }
    // The element leaves before the position is applied, so an index counts the remaining
    // children: in A B C, moving A to index 1 of the same node gives B A C.
    RemoveChild(element, PrevSiblingOf(element));
    if (target == nullptr) {
        Changed();
        return;
    }
    element->SetParent(target);
    target->InsertChild(element, position);
}

void iContentNodeBase::WrapChildrenIn(iContentNode& node) {
    iContentElement* child = m_first;
    if (child != nullptr) {
        std::int32_t height = 0;
        for (const iContentElement* c = child; c != nullptr; c = c->NextElement()) {
            height = std::max(height, SubtreeHeight(*c));
        }
        // The wrapper adds one level above the tallest child: at depth 2 with children of height 3
        // the sum is 6. It is tested up front because an error halfway through the loop below
        // would strand the children that are already off this node's list.
        if (std::int64_t(Depth()) + 1 + height > kMaxTreeDepth) {
            throw LayoutException("(depth <= kMaxTreeDepth)", 141, kFile, "CheckDepthFor",
                                  "depth <= kMaxTreeDepth");
        }
    }
    iContentElement& wrapper = node.ElementPart();
    m_first = &wrapper;
    m_last = &wrapper;
    wrapper.SetNext(nullptr);
    while (child != nullptr) {
        // Each child is cut loose before it is appended, so it doesn't drag its former siblings
        // along; the next one must be read first.
        iContentElement* next = child->Next();
        child->SetNext(nullptr);
        node.AppendChild(child);
        child = next;
    }
}

void iContentNodeBase::SwapChildren(iContentNodeBase& other) {
    if (&other == this) {
        return;
    }
    std::int32_t mine = 0;
    std::int32_t theirs = 0;
    for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
        mine = std::max(mine, SubtreeHeight(*c));
    }
    for (const iContentElement* c = other.m_first; c != nullptr; c = c->NextElement()) {
        theirs = std::max(theirs, SubtreeHeight(*c));
    }
    // Both directions are tested before either list changes, so an error leaves the two nodes as
    // they were.
    if (std::int64_t(Depth()) + theirs > kMaxTreeDepth ||
        std::int64_t(other.Depth()) + mine > kMaxTreeDepth) {
        throw LayoutException("(depth <= kMaxTreeDepth)", 141, kFile, "CheckDepthFor",
                              "depth <= kMaxTreeDepth");
    }
    std::swap(m_first, other.m_first);
    std::swap(m_last, other.m_last);
    iContentElement& a = ElementPart();
    iContentElement& b = other.ElementPart();
    // The flags change sides together with the children.
    const std::uint16_t flags = a.GetFlags();
    a.AssignFlags(b.GetFlags());
    b.AssignFlags(flags);
    // After the swap these children still point to the other node, and the depth and ownership
    // tests that climb through the parent would go wrong.
    for (iContentElement* c = m_first; c != nullptr; c = c->Next()) {
        c->SetParent(this);
    }
    for (iContentElement* c = other.m_first; c != nullptr; c = c->Next()) {
        c->SetParent(&other);
    }
    Changed();
}

void iContentNodeBase::MergeNext(iContentNodeBase& parent) {
    iContentElement* next = ElementPart().Next();
    iContentNode* sibling = next != nullptr ? next->AsNode() : nullptr;
    if (sibling == nullptr) {
        return;
    }
    // No depth check is needed, because the two nodes are siblings and the children stay on their
    // level.
    for (iContentElement* c = sibling->m_first; c != nullptr; c = c->Next()) {
        c->SetParent(this);
    }
    if (sibling->m_first != nullptr) {
        if (m_last != nullptr) {
            m_last->SetNext(sibling->m_first);
        } else {
            m_first = sibling->m_first;
        }
        m_last = sibling->m_last;
    }
    // The sibling must be empty before it is deleted, or its destructor would free the children
    // that were just taken over.
    sibling->m_first = nullptr;
    sibling->m_last = nullptr;
    // This node is the sibling's direct predecessor, so no scan is needed to find it.
    parent.DeleteChild(sibling, &ElementPart());
}

iMutableElement* iContentNodeBase::FirstChildAsMutable(PlacementContext* context) {
    return m_first != nullptr ? m_first->AsMutable(nullptr, context) : nullptr;
}

void iContentNodeBase::CopyChildrenInto(iContentNode& target, std::uint32_t options) const {
    for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
        // Option bit 1 leaves out the text runs that are direct children; appending the other
        // copies in turn keeps their order.
        if ((options & 1) != 0 && (c->GetTypeMask() & TypeBit::kTextRun) != 0) {
            continue;
        }
        c->CloneInto(target, options, ChildPosition::AtEnd());
    }
}

void NotifyContentChanged(iResourceProvider& provider, const iContentElement& element) {
    // The paragraph or table that stands in the section (the one a page's chain of elements
    // holds), not one nested in a cell or a box.
    const iContentElement* outermost = nullptr;
    for (const iContentElement* e = &element; e != nullptr;) {
        const std::uint64_t mask = e->GetTypeMask();
        if ((mask & TypeBit::kSection) != 0) {
            break;
        }
        if ((mask & (TypeBit::kParagraph | TypeBit::kTable)) != 0 &&
            (mask & TypeBit::kMutableElement) == 0) {
            // Overwritten on the way up, so the match nearest the section wins: for a run in a
            // paragraph inside a table cell, the table is reported and not the paragraph.
            outermost = e;
        }
        const iContentNodeBase* parent = e->GetParent();
        e = parent != nullptr ? &parent->ElementPart() : nullptr;
    }
    if (outermost != nullptr) {
        provider.OnElementChanged(outermost);
    }
}

void iContentNodeBase::Changed() {
    m_provider->MarkChanged();
    NotifyContentChanged(*m_provider, ElementPart());
}

// In `flags`, bit 1 also writes absent values, as null borders or an empty child array, bit 2
// leaves out the borders and bit 4 the children.
void iContentNodeBase::SerializeNodeProperties(iTreeSerializer& serializer,
                                               std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    if ((flags & 2) == 0) {
        if (HasBorders()) {
            serializer.BeginPropertyNode("Borders", kPropBorders);
            SerializeBorders(serializer, flags);
            serializer.EndNode();
        } else if (all) {
            serializer.PutNullAt(kPropBorders);
        }
    }
    if (m_struct_props) {
        serializer.BeginNode("StructPropArray", "NestedStructProps");
        serializer.BeginArray("NestedStructProps");
        for (const ElementStructureProps& record : *m_struct_props) {
            serializer.BeginObject(StringRef());
            // Ids are written unsigned, so -1 appears as 4294967295.
            serializer.PutUInt32At(kPropId, static_cast<std::uint32_t>(record.m_id));
            if (!record.m_alias.empty()) {
                serializer.PutStringAt(kPropAlias, record.m_alias);
            }
            serializer.EndObject();
        }
        serializer.EndArray();
        serializer.EndNode();
    }
    if ((flags & 4) == 0 && (all || m_first != nullptr)) {
        serializer.BeginArrayAt(kPropChildren);
        for (const iContentElement* c = m_first; c != nullptr; c = c->NextElement()) {
            serializer.BeginObject(StringRef());
            // Children get flags 0, not the caller's, so the choices made for this node don't
            // reach its subtree.
            WriteTyped(*c, serializer, 0);
            serializer.EndObject();
        }
        serializer.EndArray();
    }
}

// Runs before the base class destroys the children, so the provider hears of the node ahead of its
// contents.
iContentNode::~iContentNode() {
    GetResourceProvider().OnElementRemoved(this);
}

bool iContentNode::Validate(std::vector<std::string>* messages) const {
    bool valid = true;
    for (const iContentElement* c = FirstChild(); c != nullptr; c = c->NextElement()) {
        if (!c->Validate(messages)) {
            // The loop goes on after a failure so that `messages` can gather the findings of all
            // children.
            valid = false;
        }
    }
    return valid;
}

bool iContentNode::HasFloatingContent() const {
    for (const iContentElement* c = FirstChild(); c != nullptr; c = c->NextElement()) {
        if (c->HasFloatingContent()) {
            return true;
        }
    }
    return false;
}

void iContentNode::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    SerializeNodeProperties(serializer, flags);
    SerializeTrackedChanges(serializer, flags);
}

// A subtree without a text run writes nothing. A node without a structure type writes no object of
// its own, and its children land in the array of the nearest typed ancestor.
void iContentNode::SerializeTree(iTreeSerializer& serializer) const {
    if (!ContainsTextRun(this)) {
        return;
    }
    const StringRef type = GetStructureType();
    if (type.IsEmpty()) {
        for (const iContentElement* c = FirstChild(); c != nullptr; c = c->NextElement()) {
            c->SerializeTree(serializer);
        }
        return;
    }
    serializer.BeginObject(StringRef());
    serializer.PutString("Type", type);
    const StringRef tag = GetStructureTag();
    if (!tag.IsEmpty()) {
        serializer.PutString("StructureID", tag);
    }
    serializer.BeginArray("Children");
    for (const iContentElement* c = FirstChild(); c != nullptr; c = c->NextElement()) {
        c->SerializeTree(serializer);
    }
    serializer.EndArray();
    serializer.EndObject();
}

void iContentNode::Changed() {
    iContentNodeBase::Changed();
    SetFlags(kChangedMark);
}

iSettableProperties* iContentNode::GetSubProperties(std::uint16_t id, std::int32_t index) {
    if (id == kPropBorders) {
        return OptionalElementBorders::GetBorders();
    }
    return iContentElement::GetSubProperties(id, index);
}

void iContentNode::FinishCopy(iContentNode& copy, std::uint32_t options) const {
    if ((options & 2) == 0) {
        // Option 2 copies the node without children, as SplitAt needs. Option 0x10 stops after one
        // level: it becomes 0x14 with the added 4 and then 6, whose bit 2 keeps a child that
        // finishes its copy here from copying its own children.
        std::uint32_t child_options = options | 4;
        if ((child_options & 0x10) != 0) {
            child_options = (child_options & ~0x10u) | 2;
        }
        CopyChildrenInto(copy, child_options);
    }
    GetResourceProvider().OnElementCopied(this, &copy);
}

// Moves the children behind the split point into a copy of this node, placed right after it in
// `parent`, and returns the copy. When nothing was split the result is this node, so callers must
// compare. Option bit 1 permits a half without children on either side.
iContentNode* iContentNode::SplitAt(ChildPosition position, iContentNode& parent,
                                    std::uint32_t options) {
    iContentElement* split = nullptr;
    if (position.m_mode == 0) {
        iContentElement* at = ChildAt(position);
        // The child at the index is the first to move: index 2 in A B C D makes B the split point
        // and moves C and D. An index without a child splits behind the last one.
        split = at != nullptr ? PrevSiblingOf(at) : LastChild();
    } else if (position.m_mode == 1) {
        split = position.m_reference != nullptr ? PrevSiblingOf(position.m_reference) : LastChild();
    } else {
        split = position.m_reference;
    }
    // A reference from another node can't mark a place in this list.
    if (split != nullptr && split->GetParent() != this) {
        return this;
    }
    iContentElement* first_moved = nullptr;
    if (split != nullptr) {
        first_moved = split->Next();
    } else if ((options & 1) != 0) {
        first_moved = FirstChild();
    } else {
        return this;
    }
    if (first_moved == nullptr && (options & 1) == 0) {
        return this;
    }
    // Option 2 makes the copy without children, because the real ones are moved into it below.
    iContentElement* copied = CloneInto(parent, 2, ChildPosition::After(this));
    iContentNode* half = copied != nullptr ? copied->AsNode() : nullptr;
    if (half == nullptr || half == this) {
        return this;
    }
    // Taken before the cut, which moves m_last back to the split point; the loop ends at this
    // element.
    iContentElement* last = LastChild();
    TruncateAfter(split);
    for (iContentElement* c = first_moved; c != nullptr;) {
        iContentElement* next = (c == last) ? nullptr : c->Next();
        c->SetNext(nullptr);
        // The parent is set first because AppendChild does not set it.
        c->SetParent(half);
        half->AppendChild(c);
        c = next;
    }
    return half;
}

// Only a first child that is an indirect stream is followed, and streams within streams are
// followed in the same way. Otherwise the node itself takes the content.
iContentNode& iContentNode::InnermostContentNode() {
    iContentElement* first = FirstChild();
    if (first != nullptr) {
        if (IndirectContentStream* stream = first->As<IndirectContentStream>()) {
            return stream->InnermostContentNode();
        }
    }
    return *this;
}

IndirectContentStream* iContentNode::AddIndirectContentStream(const IndirectContentStream* source,
                                                              ChildPosition position) {
    // The position is checked for a valid mode but has no further effect.
    if (position.m_mode < 0 || position.m_mode > 2) {
        return nullptr;
    }
    iContentNode& target = InnermostContentNode();
    // The chain is taken before the children go, since the source may be one of them.
    BasicAllocator& allocator = GetAllocator();
    void* memory = allocator.Allocate(sizeof(IndirectContentStream));
    IndirectContentStream* made = source != nullptr ? new (memory)
                                                          IndirectContentStream(target, *source)
                                                    : new (memory) IndirectContentStream(target);
    iContentElement* element = made;
    // FreeElement needs this offset to find the start of the block, so it is set before anything
    // can fail and free the stream.
    element->SetAllocationOffset(
        static_cast<std::int16_t>(reinterpret_cast<char*>(element) - static_cast<char*>(memory)));
    if (target.FirstChild() != nullptr) {
        while (iContentElement* child = target.FirstChild()) {
            // The child is always the first in the list, hence no predecessor.
            target.RemoveChild(child, nullptr);
            if ((child->GetFlags() & kNotOwned) == 0) {
                target.DestroyChild(child);
            }
        }
        target.Changed();
    }
    // The stream is the only child, whatever child the position named.
    try {
        target.InsertChildAt(element, 0);
    } catch (...) {
        // The stream is not linked yet when the insertion fails, for instance on the depth check,
        // so nobody else would release it.
        FreeElement(element, allocator);
        throw;
    }
    return made;
}

SimpleGroup* iContentNode::AddGroup(ChildPosition position) {
    SimpleGroup* group = InnermostContentNode().Create<SimpleGroup>(position);
    if (group != nullptr) {
        group->SetVerticalPlacement(5);
    }
    return group;
}

SimpleBox* iContentNode::AddBox(ChildPosition position) {
    return InnermostContentNode().Create<SimpleBox>(position);
}

SimpleImage* iContentNode::AddImage(ChildPosition position) {
    return InnermostContentNode().Create<SimpleImage>(position);
}

SimpleFixedContentElement* iContentNode::AddFixedContentElement(ChildPosition position) {
    return InnermostContentNode().Create<SimpleFixedContentElement>(position);
}

SimpleReference* iContentNode::AddReference(std::int32_t kind, ChildPosition position) {
    iContentNode& target = InnermostContentNode();
    // Kind 1 is kept and any other value becomes 2.
    SimpleReference* reference = target.Create<SimpleReference>(position, kind == 1 ? 1 : 2);
    if (reference != nullptr) {
        // The const reference picks the GetStyle that doesn't create a style, so adding a
        // reference leaves the target's own style handle alone. The reference gets its own
        // registered copy.
        const iContentNodeBase& source = target;
        reference->GetStyleHandle() = GetStyleManager().AddParagraphStyle(source.GetStyle());
    }
    return reference;
}

// An empty handle passes, meaning no style of its own. Others must come from this document's style
// manager; a paragraph takes only paragraph handles, a run anything but a list handle. `function`
// names the caller in the error.
void iContentNode::CheckStyleHandle(const StyleHandle& style, bool paragraph,
                                    const char* function) const {
    if (style.IsEmpty()) {
        return;
    }
    if (style.GetManager() != &GetStyleManager()) {
        throw LayoutException("(style.GetManager() == &GetStyleManager())", 753, kFile, function,
                              "The style handle belongs to another document's style store.");
    }
    if (paragraph && style.GetKind() != StyleHandle::kParagraph) {
        throw LayoutException("(style.GetKind() == StyleHandle::kParagraph)", 757, kFile, function,
                              "A paragraph needs a paragraph style handle.");
    }
    if (!paragraph && style.GetKind() == StyleHandle::kList) {
        throw LayoutException("(style.GetKind() != StyleHandle::kList)", 761, kFile, function,
                              "A text run needs a text or paragraph style handle.");
    }
}

SimpleTextRun* iContentNode::InsertTextRun(StringRef text, const StyleHandle& style,
                                           ChildPosition position) {
    // Checked before the run is created, so a wrong handle leaves the tree unchanged; the other
    // Insert methods keep the same order.
    CheckStyleHandle(style, false, "InsertTextRun");
    return InnermostContentNode().Create<SimpleTextRun>(position, style, text);
}

SimpleHyperLinkTextRun* iContentNode::InsertHyperLinkTextRun(StringRef text,
                                                             const StyleHandle& style,
                                                             StringRef link,
                                                             ChildPosition position) {
    CheckStyleHandle(style, false, "InsertHyperLinkTextRun");
    return InnermostContentNode().Create<SimpleHyperLinkTextRun>(position, style, text, link);
}

SimpleField* iContentNode::InsertField(std::int32_t kind, StringRef text, const StyleHandle& style,
                                       ChildPosition position) {
    CheckStyleHandle(style, false, "InsertField");
    return InnermostContentNode().Create<SimpleField>(position, style, kind, text);
}

SimpleParagraph* iContentNode::InsertParagraph(const StyleHandle& style, ChildPosition position) {
    CheckStyleHandle(style, true, "InsertParagraph");
    return InnermostContentNode().Create<SimpleParagraph>(position, style);
}

}  // namespace Layout
}  // namespace qel
