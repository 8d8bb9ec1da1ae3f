/*
 * Handles the borders of a table style, four sides and two inside lines, together with its
 * spacing, indent and justification. Every one of these can be absent, so the code asks a Has
 * method before reading a value, and copying clears what the source lacks. When properties are
 * read in, border contents arrive through the nested receivers of GetSubProperties, while
 * SetProperty handles plain values and clearing. The table style adds its own ids and passes the
 * rest to the border class.
 */
#include "Layout/FlowDocument/Styles/TableStyle.h"

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// A null `line` means that the border is absent: it gives a null entry with flag 0x1 and no entry
// otherwise.
void SerializeLineOrNull(iTreeSerializer& serializer, std::uint16_t id, const iBorder* line,
                         std::uint32_t flags) {
    if (line != nullptr) {
        serializer.BeginPropertyNode("Border", id);
        line->SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if ((flags & 1) != 0) {
        serializer.PutNullAt(id);
    }
}

}  // namespace

// The value is not looked at: a plain value under one of the two inside border ids clears that
// line, as its contents come through GetSubProperties. Index 0 is the horizontal line and 1 the
// vertical one, here and in the rest of the class.
bool iTableBorderStyle::SetProperty(std::uint16_t id, const PropertyValue&) {
    if (id != kPropInsideHorizontalBorder && id != kPropInsideVerticalBorder) {
        return false;
    }
    ClearInsideBorder(id == kPropInsideHorizontalBorder ? 0 : 1);
    return true;
}

// Hands out the object that receives the nested properties, or null for an id that has none. The
// Mutable accessors return references, so the returned pointer refers to an object reached through
// this style and must not be used after it.
iSettableProperties* iTableBorderStyle::GetSubProperties(std::uint16_t id, std::int32_t) {
    switch (id) {
        case kPropBorders:
            return &MutableBoxBorder();
        case kPropInsideHorizontalBorder:
            return &MutableInsideBorder(0);
        case kPropInsideVerticalBorder:
            return &MutableInsideBorder(1);
        default:
            return nullptr;
    }
}

void iTableBorderStyle::SetBorder(std::uint8_t direction, const iBorder& line) {
    MutableBorder(direction).CopyFrom(line);
}

void iTableBorderStyle::SetInsideBorder(std::int32_t index, const iBorder& line) {
    MutableInsideBorder(index).CopyFrom(line);
}

bool iTableBorderStyle::HasAnyBorder() const {
    return HasBorder(0) || HasBorder(1) || HasBorder(2) || HasBorder(3) || HasInsideBorder(1) ||
           HasInsideBorder(0);
}

// Makes the borders match the other style's, absences included: a line that the other lacks is
// cleared here, not kept. Copying a style onto itself returns at once.
void iTableBorderStyle::CopyBordersFrom(const iTableBorderStyle& other) {
    if (this == &other) {
        return;
    }
    for (std::uint8_t d = 0; d < 4; ++d) {
        // Both the Has test and the pointer must agree that there is a line; if either says no,
        // the side is cleared.
        const iBorder* line = other.HasBorder(d) ? other.GetBorder(d) : nullptr;
        if (line != nullptr) {
            SetBorder(d, *line);
        } else {
            ClearBorder(d);
        }
    }
    for (const std::int32_t index : {1, 0}) {
        const iBorder* line = other.HasInsideBorder(index) ? other.GetInsideBorder(index) : nullptr;
        if (line != nullptr) {
            SetInsideBorder(index, *line);
        } else {
            ClearInsideBorder(index);
        }
    }
}

void iTableBorderStyle::SerializeProperties(iTreeSerializer& serializer,
                                            std::uint32_t flags) const {
    serializer.BeginPropertyNode("Borders", kPropBorders);
    for (std::uint8_t d = 0; d < 4; ++d) {
        // Relies on the four side ids being consecutive from kPropLeft in the order of the
        // directions, so direction 2 is written under kPropLeft + 2. The sum is an int, hence the
        // cast back to the id type.
        SerializeLineOrNull(serializer, static_cast<std::uint16_t>(kPropLeft + d),
                            HasBorder(d) ? GetBorder(d) : nullptr, flags);
    }
    serializer.EndNode();
    // The inside lines are written after the "Borders" node is closed, as its siblings. This
    // matches GetSubProperties, which answers to their ids at the same level as kPropBorders.
    SerializeLineOrNull(serializer, kPropInsideHorizontalBorder,
                        HasInsideBorder(0) ? GetInsideBorder(0) : nullptr, flags);
    SerializeLineOrNull(serializer, kPropInsideVerticalBorder,
                        HasInsideBorder(1) ? GetInsideBorder(1) : nullptr, flags);
}

// For justification, spacing and indent an empty value clears the property, which is distinct from
// setting it to zero. The base name has no cleared state and takes whatever StringOrEmpty gives.
bool iTableStyle::SetProperty(std::uint16_t id, const PropertyValue& value) {
    const bool empty = value.m_tag == PropertyValue::kEmpty;
    switch (id) {
        case kPropBaseName:
            SetBaseName(value.StringOrEmpty());
            return true;
        case kPropHorizontalJustification:
            if (empty) {
                ClearHorizontalJustification();
            } else {
                // Only the low byte is kept, so 0x102 would be stored as 2.
                SetHorizontalJustification(static_cast<std::uint8_t>(value.UInt32OrZero() & 0xff));
            }
            return true;
        case kPropCellSpacing:
            if (empty) {
                ClearCellSpacing();
            } else {
                // Values arrive in integer units and are kept in points; SerializeProperties
                // converts them back, so both directions have to use the same pair of functions.
                SetCellSpacing(PointsFromUnits(value.Int32OrZero()));
            }
            return true;
        case kPropIndent:
            if (empty) {
                ClearIndent();
            } else {
                SetIndent(PointsFromUnits(value.Int32OrZero()));
            }
            return true;
        default:
            return iTableBorderStyle::SetProperty(id, value);
    }
}

// The base name does not count: a style with nothing but a base name has no property by this test,
// unless the border part reports one.
bool iTableStyle::HasAnyProperty() const {
    return iTableBorderStyle::HasAnyProperty() || HasCellSpacing() || HasIndent() ||
           HasHorizontalJustification();
}

// The border part comes first, then the style's own entries. An absent value is left out, or
// written as null with flag 0x1; a base name that is empty is then written as an empty string, not
// as null.
void iTableStyle::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    iTableBorderStyle::SerializeProperties(serializer, flags);
    if (!GetBaseName().IsEmpty() || all) {
        serializer.PutStringAt(kPropBaseName, GetBaseName());
    }
    if (HasCellSpacing()) {
        serializer.PutInt32At(kPropCellSpacing, UnitsFromPoints(GetCellSpacing()));
    } else if (all) {
        serializer.PutNullAt(kPropCellSpacing);
    }
    if (HasIndent()) {
        serializer.PutInt32At(kPropIndent, UnitsFromPoints(GetIndent()));
    } else if (all) {
        serializer.PutNullAt(kPropIndent);
    }
    if (HasHorizontalJustification()) {
        serializer.PutInt32At(kPropHorizontalJustification, GetHorizontalJustification());
    } else if (all) {
        serializer.PutNullAt(kPropHorizontalJustification);
    }
}

// Takes over borders, spacing, indent and justification, clearing those the other style lacks. The
// base name is not part of the copy and stays as it was.
void iTableStyle::CopyFrom(const iTableStyle& other) {
    if (this == &other) {
        return;
    }
    CopyBordersFrom(other);
    if (other.HasCellSpacing()) {
        SetCellSpacing(other.GetCellSpacing());
    } else {
        ClearCellSpacing();
    }
    if (other.HasIndent()) {
        SetIndent(other.GetIndent());
    } else {
        ClearIndent();
    }
    if (other.HasHorizontalJustification()) {
        SetHorizontalJustification(other.GetHorizontalJustification());
    } else {
        ClearHorizontalJustification();
    }
}

}  // namespace Layout
}  // namespace qel
