/*
 * Implements the stored state of a signal: its kind, an optional structure record and a style
 * handle. Property calls and CopyFrom change the kind and the record through the same setters. The
 * signal owns its record, so a record passed in is duplicated and not kept. Cloning lets a
 * paragraph make a bare signal, fills it with CopyFrom and only then reports the copy to the
 * provider.
 */
#include "Layout/FlowDocument/Model/SimpleSignal.h"

#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

SimpleSignal::SimpleSignal(iContentNodeBase& parent, std::int32_t kind)
    : iSignal(&parent), m_kind(kind) {}

bool SimpleSignal::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropSignalType:
            SetSignalKind(value.Int32OrZero());
            return true;
        case kPropStructProps:
            // The value is not looked at: setting this property to anything removes the record.
            // Its contents are filled through GetSubProperties instead.
            SetStructProps(nullptr);
            return true;
        default:
            return iContentElement::SetProperty(id, value);
    }
}

iSettableProperties* SimpleSignal::GetSubProperties(std::uint16_t id, std::int32_t index) {
    if (id == kPropStructProps) {
        // Not a plain read: each request discards the current id and alias and starts an empty
        // record.
        return &NewStructProps();
    }
    if (id == kPropStyle) {
        return m_style.ResolveText();
    }
    return iContentElement::GetSubProperties(id, index);
}

void SimpleSignal::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    serializer.PutInt32At(kPropSignalType, m_kind);
    if (m_struct_props) {
        serializer.BeginPropertyNode("StructProps", kPropStructProps);
        serializer.PutUInt32At(kPropId, static_cast<std::uint32_t>(m_struct_props->m_id));
        // An empty alias is left out unless flag 0x1 asks for empty values too, as it also does
        // for a missing record below.
        if (!m_struct_props->m_alias.empty() || (flags & 1) != 0) {
            serializer.PutStringAt(kPropAlias, m_struct_props->m_alias);
        }
        serializer.EndNode();
    } else if ((flags & 1) != 0) {
        serializer.PutNullAt(kPropStructProps);
    }
    SerializeStyledProperties(serializer, 0);
}

bool SimpleSignal::IsControlSignal() const {
    return m_kind == 8 || m_kind == 9 || m_kind == 10 || m_kind == 16;
}

const iTextStyle* SimpleSignal::GetTextStyle() const {
    return m_style.ResolveText();
}

iContentElement* SimpleSignal::CloneInto(iContentNode& target, std::uint32_t,
                                         ChildPosition position) const {
    // Only a paragraph can take a signal; for other targets the clone is refused with null. The
    // options are not used.
    SimpleParagraph* paragraph = target.As<SimpleParagraph>();
    if (paragraph == nullptr) {
        return nullptr;
    }
    SimpleSignal* copy = paragraph->InsertSignal(m_kind, position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->CopyFrom(*this);
    // Reported last, so that the provider is given a copy whose flags, record and style are
    // already in place.
    paragraph->GetResourceProvider().OnElementCopied(this, copy);
    return copy;
}

std::uint16_t SimpleSignal::SetFlags(std::uint16_t bits) {
    AssignFlags(static_cast<std::uint16_t>(GetFlags() | bits));
    return GetFlags();
}

std::uint16_t SimpleSignal::ClearFlags(std::uint16_t bits) {
    // The complement is computed as int, hence the cast back to 16 bits: clearing 0x0002 from
    // 0x0006 leaves 0x0004.
    AssignFlags(static_cast<std::uint16_t>(GetFlags() & ~bits));
    return GetFlags();
}

void SimpleSignal::CopyFrom(const SimpleSignal& signal) {
    AssignFlags(signal.GetFlags());
    SetSignalKind(signal.GetSignalKind());
    SetStructProps(signal.GetStructProps());
    m_style = signal.m_style;
}

void SimpleSignal::SetStructProps(const ElementStructureProps* record) {
    // Compares addresses, not contents: the record already held is left alone, while another
    // record with equal values is still copied.
    if (record == m_struct_props.get()) {
        return;
    }
    if (record == nullptr) {
        m_struct_props.reset();
        return;
    }
    // The copy is complete before it replaces the old record.
    auto copy = std::make_unique<ElementStructureProps>();
    copy->m_id = record->m_id;
    copy->m_alias = record->m_alias;
    m_struct_props = std::move(copy);
}

ElementStructureProps& SimpleSignal::NewStructProps() {
    // The reference given out holds until the record is next replaced or removed.
    m_struct_props = std::make_unique<ElementStructureProps>();
    return *m_struct_props;
}

}  // namespace Layout
}  // namespace qel
