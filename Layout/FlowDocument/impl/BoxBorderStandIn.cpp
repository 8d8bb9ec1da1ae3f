/*
 * Keeps four side borders and a background colour, and copies, compares, writes and reads them.
 * Direction d corresponds to the property id kPropLeft + d both when writing and when looking up a
 * side, so the two must change together.
 */
#include "Layout/FlowDocument/impl/BoxBorderStandIn.h"

#include "Layout/FlowDocument/TreeSerializer.h"
#include "Layout/FlowDocument/impl/PropertyIds.h"

namespace qel {
namespace Layout {

void SimpleBoxBorder::Draw(iContentHandler&, const PaddingX4&) const {}

void SimpleBoxBorder::CopyFrom(const iBoxBorder& other) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        const iBorder& from = other.GetSide(d);
        iBorder& to = m_sides[d];
        // The other border is known only by its interface, so each value is carried over through
        // getters and setters.
        to.SetStyle(from.GetStyle());
        to.SetColor(from.GetColor());
        to.SetThickness(from.GetThickness());
        to.SetOffset(from.GetOffset());
        to.SetGradient(from.GetGradient());
    }
    m_background = other.GetBackgroundColor();
}

bool SimpleBoxBorder::Equals(const iBoxBorder& other) const {
    for (std::uint8_t d = 0; d < 4; ++d) {
        const iBorder& side = other.GetSide(d);
        if (!m_sides[d].Equals(side) || m_sides[d].GetOffset() != side.GetOffset()) {
            return false;
        }
    }
    return m_background == other.GetBackgroundColor();
}

void SimpleBoxBorder::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    for (std::uint8_t d = 0; d < 4; ++d) {
        const SimpleBorder& side = m_sides[d];
        // Without flag 0x1 a side of style 0 is left out whole, even if it has a colour, a
        // thickness or an offset; these are then missing when the output is read back.
        if (side.GetStyle() == 0 && !all) {
            continue;
        }
        // Direction 2 (right) is written under 11 + 2 = 13.
        serializer.BeginObjectAt(kPropLeft + d);
        if (side.GetStyle() != 0 || all) {
            serializer.PutUInt32At(kPropStyle, static_cast<std::uint32_t>(side.GetStyle()));
        }
        if (side.GetColor() != 0 || all) {
            serializer.PutUInt32At(kPropColor, side.GetColor());
        }
        if (side.GetThickness() != 0 || all) {
            serializer.PutInt32At(kPropThickness, side.GetThickness());
        }
        if (side.GetOffset() != 0 || all) {
            serializer.PutInt32At(kPropOffset, side.GetOffset());
        }
        serializer.EndObject();
    }
    if (m_background != 0 || all) {
        serializer.PutUInt32At(kPropBackground, m_background);
    }
}

bool SimpleBoxBorder::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id == kPropBackground) {
        m_background = value.UInt32OrZero();
        return true;
    }
    return false;
}

iSettableProperties* SimpleBoxBorder::GetSubProperties(std::uint16_t id, std::int32_t) {
    if (id >= kPropLeft && id <= kPropDown) {
        // The range test keeps the index within 0 to 3: id 13 gives side 2, and any id outside 11
        // to 14 gives null.
        return &m_sides[id - kPropLeft];
    }
    return nullptr;
}

}  // namespace Layout
}  // namespace qel
