/*
 * Gives the element classes their default behaviour: links to the next sibling, the flag word,
 * tracked changes reached by property id, and the writing of styles and change records. Flag edits
 * through SetFlags and ClearFlags meet in ChangeFlags, which decides whether FlagsChanged runs,
 * while a write through SetProperty stores the word directly. Tracked changes are not held by the
 * element; they are looked up in the document's manager through the parent node, so an element
 * without a parent has none to read, remove or write.
 */
#include "Layout/FlowDocument/Model/Element.h"

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/StyleManager.h"
#include "Layout/FlowDocument/TreeSerializer.h"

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
    // The flags are tested before the context, so a skipped or hidden element is reported even
    // when no context is given. The bit 0x0800 alone does not count here.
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
    // The old successor is handed to `other` before m_next is overwritten; the other way round the
    // rest of the chain would be lost. Whatever `other` linked to before is replaced, and its
    // parent is not set here.
    other->m_next = m_next;
    m_next = other;
}

std::uint16_t iContentElement::ChangeFlags(std::uint16_t flags, std::uint16_t bits) {
    // Setting bits that are already set, or clearing bits that are not, ends here without a
    // notification.
    if (flags == m_flags) {
        return m_flags;
    }
    m_flags = flags;
    // `bits` are those the caller asked for, not those that differ. With the word 0x0040,
    // SetFlags(0x0042) adds only 0x0002, which is not a notifying bit, yet it notifies because
    // 0x0040 is among the bits passed.
    if ((bits & kNotifyingBits) != 0) {
        FlagsChanged();
    }
    // Read again after FlagsChanged, so a change made by an override shows in the result.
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
            // Replaces the word without calling FlagsChanged. The cast keeps the low 16 bits:
            // 0x10002 is stored as 0x0002.
            m_flags = static_cast<std::uint16_t>(value.UInt32OrZero());
            return true;
        case kPropTrackedInsertion:
        case kPropTrackedDeletion:
        case kPropTrackedStyleChange:
            // A scalar (null, say) drops the element's tracked changes.
            if (m_parent != nullptr) {
                m_parent->GetResourceProvider()
                    .GetDocument()
                    .GetTrackChangesManager()
                    .RemoveAllChanges(*this);
            }
            // The id counts as taken even without a parent, when there was nothing to remove.
            return true;
        default:
            return false;
    }
}

iSettableProperties* iContentElement::GetSubProperties(std::uint16_t id, std::int32_t /*index*/) {
    std::uint8_t kind = 0;
    if (id == kPropTrackedInsertion) {
        kind = 1;
    } else if (id == kPropTrackedDeletion) {
        kind = 2;
    } else if (id == kPropTrackedStyleChange) {
        kind = 5;
    }
    if (kind == 0 || m_parent == nullptr) {
        return nullptr;
    }
    return &m_parent->GetResourceProvider().GetDocument().GetTrackChangesManager().MakeReader(*this,
                                                                                              kind);
}

void iContentElement::SerializeTrackedChanges(iTreeSerializer& serializer,
                                              std::uint32_t flags) const {
    // Bit 0x1 asks for complete output, with nulls for what is absent. For the flag word 0x20 wins
    // over it: flags 0x21 write no word even when it is not 0.
    const bool all = (flags & 1) != 0;
    if ((flags & 0x20) == 0 && (m_flags != 0 || all)) {
        serializer.PutInt32At(kPropFlags, m_flags);
    }
    if ((flags & 0x40) != 0) {
        return;
    }
    if (m_parent == nullptr) {
        if (all) {
            serializer.PutNullAt(kPropTrackedInsertion);
            serializer.PutNullAt(kPropTrackedDeletion);
            serializer.PutNullAt(kPropTrackedStyleChange);
        }
        return;
    }
    const SimpleTrackChangesManager& changes =
        m_parent->GetResourceProvider().GetDocument().GetTrackChangesManager();
    const struct {
        std::uint16_t m_id;
        const iTrackedChange* m_record;
    } sides[] = {
        {kPropTrackedInsertion, changes.GetInsertion(*this)},
        {kPropTrackedDeletion, changes.GetDeletion(*this)},
        {kPropTrackedStyleChange, changes.GetPropertyChange(*this)},
    };
    for (const auto& side : sides) {
        if (side.m_record != nullptr) {
            serializer.BeginObjectAt(side.m_id);
            side.m_record->Serialize(serializer, flags);
            serializer.EndObject();
        } else if (all) {
            serializer.PutNullAt(side.m_id);
        }
    }
}

void iTextStyledElement::SerializeStyledProperties(iTreeSerializer& serializer,
                                                   std::uint32_t flags) const {
    if (const iTextStyle* style = GetStyleHandle().ResolveText()) {
        serializer.BeginPropertyNode("TStyle", kPropStyle);
        style->SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if ((flags & 1) != 0) {
        serializer.PutNullAt(kPropStyle);
    }
    SerializeTrackedChanges(serializer, flags);
}

StyleHandle CopyTextStyleHandle(const StyleHandle& style, iStyleManager& store) {
    // The copy takes the style's values, not its parents: those are records of the style's own
    // store (a run's style follows its paragraph's), which the copy, in another node or another
    // document, must neither follow nor outlive.
    const iTextStyle* source = style.ResolveText();
    if (source == nullptr) {
        return StyleHandle();
    }
    // Both kinds of style resolve as text, so it is Resolve() that tells a paragraph style from a
    // plain text style and keeps the copy of the same kind.
    const StyleHandle copy =
        style.Resolve() != nullptr ? store.CreateParagraphStyle() : store.CreateTextStyle();
    // The handle is const, but the style it refers to is not; the values go into the record just
    // created in `store`.
    copy.ResolveText()->CopyFrom(*source);
    return copy;
}

}  // namespace Layout
}  // namespace qel
