/*
 * Holds the default behaviour of the document's elements: validation, skipping, flags, the sibling
 * link and serialization. Flag changes made through SetFlags and ClearFlags meet in ChangeFlags,
 * which decides whether FlagsChanged is called. Text-styled elements write their style first and
 * then the shared element properties.
 */
#include "Layout/FlowDocument/impl/Element.h"

#include "Layout/FlowDocument/TreeSerializer.h"
#include "Layout/FlowDocument/impl/ContentNode.h"
#include "Layout/FlowDocument/impl/PropertyIds.h"

namespace qel {
namespace Layout {

bool iConstElement::Validate(std::vector<std::string>*) const {
    return true;
}

bool iConstElement::IsSkipped(const PlacementContext*) const {
    return false;
}

void iConstElement::SerializeTree(iTreeSerializer&) const {}

void iConstElement::Serialize(StringRef type_value, KeyValueSerializerBase& output) const {
    SerializeAsTree(type_value, output, [this](iTreeSerializer& serializer, std::uint8_t) {
        SerializeTree(serializer);
    });
}

bool iContentElement::IsSkipped(const PlacementContext* context) const {
    // The flags are tested before the context, so a skipped or hidden element is reported as such
    // even when no context is given.
    if ((m_flags & (kSkipped | kHidden)) != 0) {
        return true;
    }
    if (context == nullptr) {
        return false;
    }
    if ((GetTypeMask() & TypeBit::kParagraph) != 0) {
        return IsSkippedParagraph(context);
    }
    return false;
}

bool iContentElement::IsSkippedParagraph(const PlacementContext*) const {
    return false;
}

void iContentElement::InsertAfter(iContentElement* other) {
    // The new element's own link is overwritten, so elements chained behind it would drop out of
    // the list; it must not be null.
    other->m_next = m_next;
    m_next = other;
}

std::uint16_t iContentElement::ChangeFlags(std::uint16_t flags, std::uint16_t bits) {
    if (flags == m_flags) {
        return m_flags;
    }
    m_flags = flags;
    // The test is on the bits asked for, not on those that changed: setting a notifying bit that
    // is already set together with a plain one that is new still calls FlagsChanged.
    if ((bits & kNotifyingBits) != 0) {
        FlagsChanged();
    }
    return m_flags;
}

std::uint16_t iContentElement::SetFlags(std::uint16_t bits) {
    return ChangeFlags(static_cast<std::uint16_t>(m_flags | bits), bits);
}

std::uint16_t iContentElement::ClearFlags(std::uint16_t bits) {
    return ChangeFlags(static_cast<std::uint16_t>(m_flags & ~bits), bits);
}

bool iContentElement::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropFlags:
            // A value read back is stored directly, without FlagsChanged, and cut to 16 bits:
            // 0x10001 becomes 0x0001.
            m_flags = static_cast<std::uint16_t>(value.UInt32OrZero());
            return true;
        case kPropTrackedInsertion:
        case kPropTrackedDeletion:
        case kPropTrackedStyleChange:
            // A scalar drops the element's tracked changes; a document keeps none yet.
            return true;
        default:
            return false;
    }
}

void iContentElement::SerializeTrackedChanges(iTreeSerializer& serializer,
                                              std::uint32_t flags) const {
    // Flag 0x20 suppresses the element flags even when flag 0x1 asks for default values.
    if ((flags & 0x20) == 0 && (m_flags != 0 || (flags & 1) != 0)) {
        serializer.PutInt32At(kPropFlags, m_flags);
    }
}

void iTextStyledElement::SerializeStyledProperties(iTreeSerializer& serializer,
                                                   std::uint32_t flags) const {
    if (const iParagraphStyle* style = GetStyleHandle().Resolve()) {
        serializer.BeginPropertyNode("TStyle", kPropStyle);
        SerializeNodeStyle(*style, serializer, flags);
        serializer.EndNode();
    } else if ((flags & 1) != 0) {
        serializer.PutNullAt(kPropStyle);
    }
    SerializeTrackedChanges(serializer, flags);
}

}  // namespace Layout
}  // namespace qel
