/*
 * Carries a signal from the document model into layout. AsMutable turns a signal node into a
 * pooled element: a NullElement when the node is skipped, otherwise a MutableSignal that keeps a
 * pointer to its node. Either one runs on into the node's next sibling. A signal placed as
 * ordinary content adds nothing to the box and passes control to its next element, so a stray
 * signal does not stop placement.
 */
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"

#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/RunInfoSink.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"

namespace qel {
namespace Layout {

MutableSignal::MutableSignal(ObjectPool& pool, PlacementContext& context,
                             const SimpleSignal& source, iConstElement* previous)
    : iMutableElement(pool, context, previous), m_kind(source.GetSignalKind()), m_source(&source) {
    SetStyle(source.GetStyleHandle());
}

MutableSignal::MutableSignal(ObjectPool& pool, PlacementContext& context, std::int32_t kind,
                             const iTextStyle* style, iConstElement* previous)
    : iMutableElement(pool, context, previous), m_kind(kind), m_style(style) {}

bool MutableSignal::IsBlankSelf() const {
    return m_kind == 8 || m_kind == 9 || m_kind == 10 || m_kind == 16;
}

void MutableSignal::SetStyle(const StyleHandle& handle) {
    // An empty handle has no manager to resolve against, so it clears the style instead of keeping
    // the old one.
    m_style = handle.GetManager() != nullptr ? handle.ResolveText() : nullptr;
}

iMutableElement* MutableSignal::Clone(PlacementContext& context, iMutableElement* previous) {
    // A signal without a node has only its stored kind to copy. Its style is passed as null here
    // because the assignment below sets it in both cases.
    MutableSignal* copy =
        m_source != nullptr
            ? context.GetPools().Make<MutableSignal>(context, *m_source, previous)
            : context.GetPools().Make<MutableSignal>(context, m_kind, nullptr, previous);
    // Overwrites the style the constructor resolved from the node, so a style changed since then
    // survives in the copy. The next sibling is not copied.
    copy->m_style = m_style;
    copy->m_extra[0] = m_extra[0];
    copy->m_extra[1] = m_extra[1];
    copy->m_link = m_link;
    copy->AddFlags(GetFlags());
    return copy;
}

ResultBox& MutableSignal::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    if (RunInfoSink* sink = context.GetPaginationContext().GetRunInfoSink()) {
        sink->Report("Attempting to place signal element outside of paragraph", 4, 169,
                     "SimpleSignal", RunInfoSink::kWarning);
    }
    box.m_last_element = this;
    box.m_next_element = Next();
    return box;
}

iMutableElement* SimpleSignal::AsMutable(iMutableElement* previous, PlacementContext* context) {
    // Must come first, since both branches below dereference the context to reach its pools.
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    return MakeMutableSignal(previous, *context);
}

MutableSignal* SimpleSignal::MakeMutableSignal(iMutableElement* previous,
                                               PlacementContext& context) {
    MutableSignal* signal = context.GetPools().Make<MutableSignal>(context, *this, previous);
    signal->SetSibling(Next());
    return signal;
}

}  // namespace Layout
}  // namespace qel
