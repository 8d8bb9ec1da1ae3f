/*
 * Copies, sets, writes and clones the settings of a group: its directions, placements, columns,
 * column spacing and the switch for advanced paragraph breaking. iGroup works through its virtual
 * accessors, so CopyFrom and SetProperty need no knowledge of how a group stores its values, while
 * SimpleGroup reads its own fields. SerializeProperties leaves out values equal to the defaults,
 * and SetProperty takes values back one id at a time.
 */
#include "Layout/FlowDocument/Model/SimpleGroup.h"

#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

void iGroup::CopyFrom(const iGroup& group) {
    AssignFlags(group.GetFlags());
    SetHorizontalDirection(group.GetHorizontalDirection());
    SetVerticalDirection(group.GetVerticalDirection());
    SetHorizontalPlacement(group.GetHorizontalPlacement());
    SetVerticalPlacement(group.GetVerticalPlacement());
    SetNumColumns(group.GetNumColumns());
    SetColumnSpacing(group.GetColumnSpacing());
}

// Both directions are cut to their low 8 bits, so 258 is stored as 2. No range is checked here.
// For an id outside the switch the result of the content element is returned unchanged.
bool iGroup::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropNumColumns:
            SetNumColumns(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        case kPropHorizontalPlacement:
            SetHorizontalPlacement(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        case kPropVerticalPlacement:
            SetVerticalPlacement(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        case kPropHorizontalDirection:
            SetHorizontalDirection(static_cast<std::uint8_t>(value.UInt32OrZero()));
            return true;
        case kPropVerticalDirection:
            SetVerticalDirection(static_cast<std::uint8_t>(value.UInt32OrZero()));
            return true;
        case kPropColumnSpacing:
            SetColumnSpacing(value.Int32OrZero());
            return true;
        case kPropAdvancedParagraphBreakingEnabled:
            SetAdvancedParagraphBreakingEnabled(value.BoolOrFalse());
            return true;
        default:
            return iContentElement::SetProperty(id, value);
    }
}

void SimpleGroup::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    // The values compared here and below repeat the member initialisers in the header. The two
    // must change together: a value left out comes back only because a new group starts with the
    // same default.
    if (m_horizontal_direction != 2 || all) {
        serializer.PutInt32At(kPropHorizontalDirection, m_horizontal_direction);
    }
    if (m_vertical_direction != 3 || all) {
        serializer.PutInt32At(kPropVerticalDirection, m_vertical_direction);
    }
    if (m_horizontal_placement != 1 || all) {
        serializer.PutInt32At(kPropHorizontalPlacement, m_horizontal_placement);
    }
    if (m_vertical_placement != 1 || all) {
        serializer.PutInt32At(kPropVerticalPlacement, m_vertical_placement);
    }
    if (m_num_columns != 1 || all) {
        serializer.PutUInt32At(kPropNumColumns, static_cast<std::uint32_t>(m_num_columns));
    }
    if (m_column_spacing != 0 || all) {
        serializer.PutInt32At(kPropColumnSpacing, m_column_spacing);
    }
    if (m_advanced_breaking || all) {
        serializer.PutBoolAt(kPropAdvancedParagraphBreakingEnabled, m_advanced_breaking);
    }
    SerializeNodeProperties(serializer, 0);
    SerializeTrackedChanges(serializer, 0);
}

iContentElement* SimpleGroup::CloneInto(iContentNode& target, std::uint32_t options,
                                        ChildPosition position) const {
    SimpleGroup* copy = target.AddGroup(position);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->CopyFrom(*this);
    FinishCopy(*copy, options);
    // Comes after FinishCopy, so the bits of this group's flag word are set in the copy whatever
    // the steps before left there.
    copy->SetFlags(GetFlags());
    return copy;
}

}  // namespace Layout
}  // namespace qel
