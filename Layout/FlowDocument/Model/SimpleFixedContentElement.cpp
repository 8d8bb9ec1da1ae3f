#include "Layout/FlowDocument/Model/Private/SimpleFixedContentElement.h"

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFixedContentElement.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

SimpleFixedContentElement::SimpleFixedContentElement(iContentNodeBase& parent)
    : iFixedContentElement(parent),
      m_id(static_cast<std::int32_t>(parent.GetResourceProvider().NextElementId())) {}

iMutableElement* SimpleFixedContentElement::AsMutable(iMutableElement* previous,
                                                      PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    const ElementSpan recorded =
        static_cast<const ContentBufferSink&>(m_content).SavedStream(false);
    PaddingX4 drawing = m_bounds;
    if (!m_has_bounds) {
        BBoxFindingStream measure(false);
        measure.AddElements(recorded);
        const IntBox& box = measure.GetBox();
        drawing = PaddingX4{-box.x, -box.y, box.x + box.width, box.y + box.height};
    }
    // The drawing moves so that its lower corner is the origin.
    const std::int32_t x = -drawing.m_left;
    const std::int32_t y = -drawing.m_top;
    const PaddingX4 extent{0, 0, drawing.m_left + drawing.m_right,
                           drawing.m_top + drawing.m_bottom};
    iMutableElement* content = FirstChildAsMutable(context);
    const bool padded = m_margin.m_left != 0 || m_margin.m_top != 0 || m_margin.m_right != 0 ||
                        m_margin.m_bottom != 0;
    MutableFixedContentElement* figure = context->GetPools().Make<MutableFixedContentElement>(
        *context, recorded, extent, -x, -y, content, padded ? nullptr : previous,
        StringRef(m_alias));
    if (!padded) {
        figure->SetSibling(Next());
        return figure;
    }
    // A margin puts the figure in a box of its size.
    MutableBox* box = context->GetPools().Make<MutableBox>(*context, previous);
    box->m_declared = extent;
    box->m_margin = m_margin;
    box->m_justification[0] = m_horizontal;
    box->m_justification[1] = m_vertical;
    box->m_child = figure;
    box->SetSibling(Next());
    return box;
}

void SimpleFixedContentElement::SerializeProperties(iTreeSerializer& serializer,
                                                    std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    const bool any_margin = m_margin.m_left != 0 || m_margin.m_top != 0 || m_margin.m_right != 0 ||
                            m_margin.m_bottom != 0;
    if (any_margin || all) {
        serializer.BeginObjectAt(kPropMargin);
        for (std::uint8_t d = 0; d < 4; ++d) {
            if (m_margin.At(d) != 0 || all) {
                serializer.PutInt32At(kPropLeft + d, m_margin.At(d));
            }
        }
        serializer.EndObject();
    }
    if (m_horizontal != 1 || all) {
        serializer.PutInt32At(kPropHorizontalJustification, m_horizontal);
    }
    if (m_vertical != 1 || all) {
        serializer.PutInt32At(kPropVerticalJustification, m_vertical);
    }
    if (!m_alias.empty() || all) {
        serializer.PutStringAt(kPropAlias, m_alias);
    }
    SerializeNodeProperties(serializer, flags);
    SerializeTrackedChanges(serializer, flags);
}

iContentElement* SimpleFixedContentElement::CloneInto(iContentNode& target, std::uint32_t options,
                                                      ChildPosition position) const {
    SimpleFixedContentElement* copy = target.AddFixedContentElement(position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->CopyFrom(*this);
    WriteContentTo(copy->m_content);
    FinishCopy(*copy, options);
    return copy;
}

void SimpleFixedContentElement::WriteContentTo(iContentHandler& handler) const {
    handler.AddElements(m_content.SavedStream(false));
}

void SimpleFixedContentElement::CopyFrom(const iFixedContentElement& element) {
    AssignFlags(element.GetFlags());
    for (std::uint8_t d = 0; d < 4; ++d) {
        SetMargin(d, element.GetMargin(d));
    }
    SetHorizontalJustification(element.GetHorizontalJustification());
    SetVerticalJustification(element.GetVerticalJustification());
    SetAlias(element.GetAlias());
    if (const PaddingX4* bounds = element.GetBoundsRecord()) {
        SetBoundsRecord(bounds);
    }
}

void SimpleFixedContentElement::SetBoundsRecord(const PaddingX4* record) {
    m_has_bounds = record != nullptr;
    if (record != nullptr) {
        m_bounds = *record;
    }
}

}  // namespace Layout
}  // namespace qel
