/*
 * Keeps recorded drawing content together with its margin, justifications, alias and optional
 * bounds, and writes or copies that state. Cloning runs in two separate steps: the settings go
 * through CopyFrom, the recording is replayed from one buffer into the other. Serialization leaves
 * out values equal to their defaults unless flag 1 asks for all of them.
 */
#include "Layout/FlowDocument/Model/SimpleFixedContentElement.h"

#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

SimpleFixedContentElement::SimpleFixedContentElement(iContentNodeBase& parent)
    : iFixedContentElement(parent),
      m_id(static_cast<std::int32_t>(parent.GetResourceProvider().NextElementId())) {}

void SimpleFixedContentElement::SerializeProperties(iTreeSerializer& serializer,
                                                    std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    const bool any_margin = m_margin.m_left != 0 || m_margin.m_top != 0 || m_margin.m_right != 0 ||
                            m_margin.m_bottom != 0;
    if (any_margin || all) {
        serializer.BeginObjectAt(kPropMargin);
        for (std::uint8_t d = 0; d < 4; ++d) {
            if (m_margin.At(d) != 0 || all) {
                // Relies on four consecutive property ids in the order left, up, right, down: a
                // margin of 20 at the top alone is written as the single entry kPropLeft + 1.
                serializer.PutInt32At(kPropLeft + d, m_margin.At(d));
            }
        }
        serializer.EndObject();
    }
    // 1 is the initial value of both justifications, so a missing entry means 1.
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
    // CopyFrom leaves the recording alone, hence this separate replay into the copy's own buffer.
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
    // A source without bounds leaves those already held here in place; the id is not copied
    // either.
    if (const PaddingX4* bounds = element.GetBoundsRecord()) {
        SetBoundsRecord(bounds);
    }
}

// Null only clears the mark: the old values stay in m_bounds, but GetBoundsRecord then returns
// null.
void SimpleFixedContentElement::SetBoundsRecord(const PaddingX4* record) {
    m_has_bounds = record != nullptr;
    if (record != nullptr) {
        m_bounds = *record;
    }
}

}  // namespace Layout
}  // namespace qel
