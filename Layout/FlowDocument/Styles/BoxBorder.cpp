/*
 * Gives a box border its bulk setters, copying, comparison, writing and reading, all built on the
 * accessors for its four edges and two diagonals. Edges are numbered 0 to 3 for left, up, right
 * and down, and the property ids follow the same order from kPropLeft on, so ids and directions
 * convert by adding or subtracting. What SerializeProperties writes comes back by two ways: a
 * nested line object goes to the receiver from GetSubProperties, a plain value to SetProperty.
 */
#include "Layout/FlowDocument/Styles/BoxBorder.h"

#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// Whether a line has nothing to write.
bool IsEmptyLine(const iBorder& line) {
    // These are the five values that ResetLine clears. The two lists must stay in step, so that a
    // line written as null and then reset counts as empty again.
    return line.GetThickness() == 0 && line.GetOffset() == 0 && line.GetColor() == 0 &&
           line.GetStyle() == 0 && line.GetGradient() == nullptr;
}

// No clipping and a clipping whose insets are all 0 are different: the null test comes before the
// insets are compared.
bool PaddingsEqual(const PaddingX4* a, const PaddingX4* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->m_left == b->m_left && a->m_top == b->m_top &&
           a->m_right == b->m_right && a->m_bottom == b->m_bottom;
}

// Serves SetProperty when a plain value, such as a null, arrives under the id of a line instead of
// a nested object.
void ResetLine(iBorder& line) {
    line.SetThickness(0);
    line.SetOffset(0);
    line.SetColor(0);
    line.SetGradient(nullptr);
    line.SetStyle(0);
}

// Bit 0 of the flags decides what happens to an empty line: when it is set, a null is written
// under the id, otherwise nothing. A line with just an offset of 20 is not empty and gets its node
// either way.
void SerializeLine(iTreeSerializer& serializer, std::uint16_t id, const iBorder& line,
                   std::uint32_t flags) {
    if (!IsEmptyLine(line)) {
        serializer.BeginPropertyNode("Border", id);
        line.SerializeProperties(serializer, flags);
        serializer.EndNode();
    } else if ((flags & 1) != 0) {
        serializer.PutNullAt(id);
    }
}

}  // namespace

// Changes the listed edges and leaves the others alone: directions {0, 2} with 20 units set left
// and right to 20. A direction listed twice is just set twice, and a count of 0 changes nothing.
void iBoxBorder::SetEdgesThickness(const std::uint8_t* directions, std::size_t count,
                                   std::int32_t units) {
    for (std::size_t i = 0; i < count; ++i) {
        MutableBorder(directions[i]).SetThickness(units);
    }
}

void iBoxBorder::SetEdgesOffset(const std::uint8_t* directions, std::size_t count,
                                std::int32_t units) {
    for (std::size_t i = 0; i < count; ++i) {
        MutableBorder(directions[i]).SetOffset(units);
    }
}

void iBoxBorder::SetEdgesColor(const std::uint8_t* directions, std::size_t count,
                               std::uint32_t color) {
    for (std::size_t i = 0; i < count; ++i) {
        MutableBorder(directions[i]).SetColor(color);
    }
}

// Covers the four edges; the diagonals keep their thickness and have to be set by index. The same
// split holds for the other setters for all edges.
void iBoxBorder::SetAllThickness(std::int32_t units) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        MutableBorder(d).SetThickness(units);
    }
}

void iBoxBorder::SetAllOffset(std::int32_t units) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        MutableBorder(d).SetOffset(units);
    }
}

void iBoxBorder::SetAllColor(std::uint32_t color) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        MutableBorder(d).SetColor(color);
    }
}

// Taking a reference rules out null, so this call can put a gradient on the edges but not remove
// one.
void iBoxBorder::SetAllGradient(const GradientFill& gradient) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        MutableBorder(d).SetGradient(&gradient);
    }
}

void iBoxBorder::SetAllStyle(std::int32_t style) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        MutableBorder(d).SetStyle(style);
    }
}

void iBoxBorder::SetBorder(std::uint8_t direction, const iBorder& line) {
    MutableBorder(direction).CopyFrom(line);
}

void iBoxBorder::SetDiagonal(std::int32_t index, const iBorder& line) {
    MutableDiagonal(index).CopyFrom(line);
}

std::int32_t iBoxBorder::GetThickness(std::uint8_t direction) const {
    return GetBorder(direction).GetThickness();
}

void iBoxBorder::SetThickness(std::uint8_t direction, std::int32_t units) {
    MutableBorder(direction).SetThickness(units);
}

std::int32_t iBoxBorder::GetOffset(std::uint8_t direction) const {
    return GetBorder(direction).GetOffset();
}

void iBoxBorder::SetOffset(std::uint8_t direction, std::int32_t units) {
    MutableBorder(direction).SetOffset(units);
}

std::uint32_t iBoxBorder::GetColor(std::uint8_t direction) const {
    return GetBorder(direction).GetColor();
}

void iBoxBorder::SetColor(std::uint8_t direction, std::uint32_t color) {
    MutableBorder(direction).SetColor(color);
}

const GradientFill* iBoxBorder::GetGradient(std::uint8_t direction) const {
    return GetBorder(direction).GetGradient();
}

void iBoxBorder::SetGradient(std::uint8_t direction, const GradientFill* gradient) {
    // Null is ignored, so a gradient cannot be taken away through this call. ResetLine passes its
    // null straight to the line instead.
    if (gradient != nullptr) {
        MutableBorder(direction).SetGradient(gradient);
    }
}

std::int32_t iBoxBorder::GetStyle(std::uint8_t direction) const {
    return GetBorder(direction).GetStyle();
}

void iBoxBorder::SetStyle(std::uint8_t direction, std::int32_t style) {
    MutableBorder(direction).SetStyle(style);
}

std::int32_t iBoxBorder::GetDiagonalThickness(std::int32_t index) const {
    return GetDiagonal(index).GetThickness();
}

void iBoxBorder::SetDiagonalThickness(std::int32_t index, std::int32_t units) {
    MutableDiagonal(index).SetThickness(units);
}

std::uint32_t iBoxBorder::GetDiagonalColor(std::int32_t index) const {
    return GetDiagonal(index).GetColor();
}

void iBoxBorder::SetDiagonalColor(std::int32_t index, std::uint32_t color) {
    MutableDiagonal(index).SetColor(color);
}

const GradientFill* iBoxBorder::GetDiagonalGradient(std::int32_t index) const {
    return GetDiagonal(index).GetGradient();
}

void iBoxBorder::SetDiagonalGradient(std::int32_t index, const GradientFill* gradient) {
    // Null leaves the diagonal's gradient as it is, just as SetGradient does for an edge.
    if (gradient != nullptr) {
        MutableDiagonal(index).SetGradient(gradient);
    }
}

std::int32_t iBoxBorder::GetDiagonalStyle(std::int32_t index) const {
    return GetDiagonal(index).GetStyle();
}

void iBoxBorder::SetDiagonalStyle(std::int32_t index, std::int32_t style) {
    MutableDiagonal(index).SetStyle(style);
}

void iBoxBorder::CopyFrom(const iBoxBorder& other) {
    // Copying a box onto itself stops here, before the setters below are handed pointers to this
    // object's own records.
    if (this == &other) {
        return;
    }
    for (std::uint8_t d = 0; d < 4; ++d) {
        MutableBorder(d).CopyFrom(other.GetBorder(d));
    }
    for (std::int32_t i = 0; i < 2; ++i) {
        MutableDiagonal(i).CopyFrom(other.GetDiagonal(i));
    }
    SetBackground(other.GetBackground());
    // Gradient, image and clipping may be absent. Their null is passed on to the setter, whereas
    // SetGradient for an edge would skip it.
    SetBackgroundGradient(other.GetBackgroundGradient());
    SetBackgroundImage(other.GetBackgroundImage());
    SetClipping(other.GetClipping());
    SetFloatingObstruction(other.IsFloatingObstruction());
    SetRelativeArcSize(other.GetRelativeArcSize());
}

bool iBoxBorder::Equals(const iBoxBorder& other) const {
    if (IsFloatingObstruction() != other.IsFloatingObstruction()) {
        return false;
    }
    for (std::uint8_t d = 0; d < 4; ++d) {
        const iBorder& a = GetBorder(d);
        const iBorder& b = other.GetBorder(d);
        // The offset is compared beside the line's own Equals, so boxes whose lines differ just in
        // offset are unequal whatever that Equals takes into account.
        if (!a.Equals(b) || a.GetOffset() != b.GetOffset()) {
            return false;
        }
    }
    for (std::int32_t i = 0; i < 2; ++i) {
        const iBorder& a = GetDiagonal(i);
        const iBorder& b = other.GetDiagonal(i);
        if (!a.Equals(b) || a.GetOffset() != b.GetOffset()) {
            return false;
        }
    }
    // Image, gradient and clipping compare by content, so separate records with the same values
    // are equal, while a record against none is not. The arc size must match exactly, without
    // tolerance.
    return GetBackground() == other.GetBackground() &&
           OptionalRecordsEqual(GetBackgroundImage(), other.GetBackgroundImage()) &&
           OptionalRecordsEqual(GetBackgroundGradient(), other.GetBackgroundGradient()) &&
           PaddingsEqual(GetClipping(), other.GetClipping()) &&
           GetRelativeArcSize() == other.GetRelativeArcSize();
}

void iBoxBorder::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    // Bit 0 asks for a complete record: defaults are written as 0, false or null instead of being
    // left out. The flags also go on whole to each line that is written.
    const bool all = (flags & 1) != 0;
    for (std::uint8_t d = 0; d < 4; ++d) {
        // Direction 2, for example, is written under kPropLeft + 2, which SetProperty and
        // GetSubProperties turn back into 2. Reordering the ids would send edges to the wrong
        // side.
        SerializeLine(serializer, static_cast<std::uint16_t>(kPropLeft + d), GetBorder(d), flags);
    }
    SerializeLine(serializer, kPropDiagonalUp, GetDiagonal(0), flags);
    SerializeLine(serializer, kPropDiagonalDown, GetDiagonal(1), flags);
    if (GetBackground() != 0 || all) {
        serializer.PutUInt32At(kPropBackground, GetBackground());
    }
    if (IsFloatingObstruction() || all) {
        serializer.PutBoolAt(kPropIsFloatingObstruction, IsFloatingObstruction());
    }
    if (GetRelativeArcSize() != 0 || all) {
        serializer.PutDoubleAt(kPropRelativeArcSize, GetRelativeArcSize());
    }
    // Fills take no flags, so an image or gradient that is present is written with all its fields
    // even when the rest of the box is written sparsely.
    if (const ImageFill* image = GetBackgroundImage()) {
        serializer.BeginObjectAt(kPropBackgroundImage);
        image->Serialize(serializer);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropBackgroundImage);
    }
    if (const GradientFill* gradient = GetBackgroundGradient()) {
        serializer.BeginObjectAt(kPropBackgroundGradient);
        gradient->Serialize(serializer);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropBackgroundGradient);
    }
    if (const PaddingX4* clipping = GetClipping()) {
        serializer.BeginObjectAt(kPropClipping);
        // The insets reuse the ids of the edges inside the clipping object, so this array must
        // keep the order left, top, right, bottom. With insets {0, 10, 0, 10} and bit 0 clear,
        // just kPropLeft + 1 and kPropLeft + 3 are written.
        const std::int32_t insets[4] = {clipping->m_left, clipping->m_top, clipping->m_right,
                                        clipping->m_bottom};
        for (std::int32_t d = 0; d < 4; ++d) {
            if (insets[d] != 0 || all) {
                serializer.PutInt32At(kPropLeft + d, insets[d]);
            }
        }
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropClipping);
    }
}

bool iBoxBorder::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropLeft:
        case kPropUp:
        case kPropRight:
        case kPropDown:
            // The value itself is not looked at: whatever plain value arrives under an edge's id
            // clears that edge.
            ResetLine(MutableBorder(static_cast<std::uint8_t>(id - kPropLeft)));
            return true;
        case kPropDiagonalUp:
        case kPropDiagonalDown:
            // The up diagonal has index 0 and the down diagonal index 1, as in
            // SerializeProperties, which needs the two ids to be neighbours.
            ResetLine(MutableDiagonal(id - kPropDiagonalUp));
            return true;
        case kPropBackground:
            // A value that is not a number reads as 0, so an empty value clears the background
            // colour.
            SetBackground(value.UInt32OrZero());
            return true;
        case kPropIsFloatingObstruction:
            SetFloatingObstruction(value.BoolOrFalse());
            return true;
        case kPropRelativeArcSize:
            // A number is the fraction itself (as written); a boolean is 1 or 0.
            SetRelativeArcSize(value.m_tag == PropertyValue::kBool ? (value.m_bool ? 1.0 : 0.0)
                                                                   : value.NumberOr0());
            return true;
        default:
            return false;
    }
}

// Hands out the box's own parts, so the properties that follow are set directly on them. No
// ResetLine happens here, and the array index is ignored.
iSettableProperties* iBoxBorder::GetSubProperties(std::uint16_t id, std::int32_t) {
    switch (id) {
        case kPropLeft:
        case kPropUp:
        case kPropRight:
        case kPropDown:
            return &MutableBorder(static_cast<std::uint8_t>(id - kPropLeft));
        case kPropDiagonalUp:
        case kPropDiagonalDown:
            return &MutableDiagonal(id - kPropDiagonalUp);
        case kPropClipping:
            // The clipping record is a receiver itself and takes the inset ids written inside its
            // object.
            return GetClipping();
        default:
            return nullptr;
    }
}

}  // namespace Layout
}  // namespace qel
