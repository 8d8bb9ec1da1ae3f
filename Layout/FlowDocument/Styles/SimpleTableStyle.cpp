/*
 * Holds table properties that can be inherited. Each setter or mutable accessor records a bit in
 * m_set, and each getter answers its own value when marked, otherwise asks m_parent, and falls
 * back to a fixed default at the end of the chain. The chain must therefore end in a style without
 * a parent.
 */
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"

namespace qel {
namespace Layout {

SimpleTableStyle::SimpleTableStyle() = default;

SimpleTableStyle::~SimpleTableStyle() = default;

// The bits do not follow the direction numbers: direction 1 gives bit 2 and direction 2 gives bit
// 1.
std::uint32_t SimpleTableStyle::EdgeBit(std::uint8_t direction) {
    switch (direction) {
        case 1:
            return 1u << 2;
        case 2:
            return 1u << 1;
        case 3:
            return 1u << 3;
        default:
            return 1u << 0;
    }
}

void SimpleTableStyle::Reset() {
    const SimpleTableStyle fresh;
    CopyFrom(fresh);
}

iBoxBorder& SimpleTableStyle::MutableBoxBorder() {
    if (!m_box) {
        m_box = std::make_unique<SimpleBoxBorder>();
    }
    // The caller may change any edge through the box, so all four are marked (1, 4, 2 and 8,
    // together 15) and stop coming from the parent.
    for (std::uint8_t d = 0; d < 4; ++d) {
        m_set |= EdgeBit(d);
    }
    return *m_box;
}

// Null means that no style in the chain sets this edge.
const iBorder* SimpleTableStyle::GetBorder(std::uint8_t direction) const {
    if (HasBorder(direction) && m_box) {
        return &m_box->GetBorder(direction);
    }
    return m_parent != nullptr ? m_parent->GetBorder(direction) : nullptr;
}

iBorder& SimpleTableStyle::MutableBorder(std::uint8_t direction) {
    m_set |= EdgeBit(direction);
    if (!m_box) {
        m_box = std::make_unique<SimpleBoxBorder>();
    }
    return m_box->MutableBorder(direction);
}

const iBorder* SimpleTableStyle::GetInsideBorder(std::int32_t index) const {
    if (HasInsideBorder(index)) {
        return &m_inside[index == 1 ? 1 : 0];
    }
    return m_parent != nullptr ? m_parent->GetInsideBorder(index) : nullptr;
}

iBorder& SimpleTableStyle::MutableInsideBorder(std::int32_t index) {
    m_set |= InsideBit(index);
    return m_inside[index == 1 ? 1 : 0];
}

double SimpleTableStyle::GetCellSpacing() const {
    if (HasCellSpacing()) {
        return m_cell_spacing;
    }
    return m_parent != nullptr ? m_parent->GetCellSpacing() : 0;
}

// The mark makes an explicit 0 count, so it hides the parent's spacing.
void SimpleTableStyle::SetCellSpacing(double points) {
    m_cell_spacing = points;
    m_set |= kCellSpacingSet;
}

double SimpleTableStyle::GetIndent() const {
    if (HasIndent()) {
        return m_indent;
    }
    return m_parent != nullptr ? m_parent->GetIndent() : 0;
}

void SimpleTableStyle::SetIndent(double points) {
    m_indent = points;
    m_set |= kIndentSet;
}

std::uint8_t SimpleTableStyle::GetHorizontalJustification() const {
    if (HasHorizontalJustification()) {
        return m_justification;
    }
    // Unlike spacing and indent, the final default is 1, not 0.
    return m_parent != nullptr ? m_parent->GetHorizontalJustification() : 1;
}

void SimpleTableStyle::SetHorizontalJustification(std::uint8_t justification) {
    m_justification = justification;
    m_set |= kJustificationSet;
}

}  // namespace Layout
}  // namespace qel
