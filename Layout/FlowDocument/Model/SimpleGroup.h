// The group: a node that arranges its children in a series along a direction, optionally in
// columns; also the root of the document's trees.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/ContentNode.h"

namespace qel {
namespace Layout {

class iGroup : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = iContentNode::kTypeMask | TypeBit::kGroup;

    // Copies the flag word, the directions, the placements, the columns and the spacing.
    virtual void CopyFrom(const iGroup& group);

    virtual std::uint8_t GetHorizontalDirection() const = 0;
    virtual void SetHorizontalDirection(std::uint8_t direction) = 0;
    virtual std::uint8_t GetVerticalDirection() const = 0;
    virtual void SetVerticalDirection(std::uint8_t direction) = 0;
    virtual std::int32_t GetHorizontalPlacement() const = 0;
    virtual void SetHorizontalPlacement(std::int32_t value) = 0;
    virtual std::int32_t GetVerticalPlacement() const = 0;
    virtual void SetVerticalPlacement(std::int32_t value) = 0;
    virtual std::int32_t GetNumColumns() const = 0;
    virtual void SetNumColumns(std::int32_t count) = 0;
    virtual std::int32_t GetColumnSpacing() const = 0;
    virtual void SetColumnSpacing(std::int32_t units) = 0;
    virtual bool GetAdvancedParagraphBreakingEnabled() const = 0;
    virtual void SetAdvancedParagraphBreakingEnabled(bool value) = 0;

    // 143, 161, 162 through the unsigned 32-bit conversion, 159 and 160 kept in 8 bits, 163
    // truncated to signed 32 bits, 164 the boolean; others to the content element.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

protected:
    using iContentNode::iContentNode;
};

class SimpleGroup final : public iGroup {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleGroup;

    // A root group over the document: no parent, no style, no borders.
    explicit SimpleGroup(iResourceProvider& provider) : iGroup(provider) {}
    // A group made in `parent`.
    explicit SimpleGroup(iContentNodeBase& parent) : iGroup(parent) {}

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLeaf() const override { return false; }
    // A layout-time group over the children, running along the vertical then the horizontal
    // direction with the node's placements as its alignment; a null element when skipped, none
    // without a context.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // Non-default settings (all with flag 0x1), then node properties and flag word with flags 0.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    std::uint8_t GetHorizontalDirection() const override { return m_horizontal_direction; }
    void SetHorizontalDirection(std::uint8_t d) override { m_horizontal_direction = d; }
    std::uint8_t GetVerticalDirection() const override { return m_vertical_direction; }
    void SetVerticalDirection(std::uint8_t d) override { m_vertical_direction = d; }
    std::int32_t GetHorizontalPlacement() const override { return m_horizontal_placement; }
    void SetHorizontalPlacement(std::int32_t v) override { m_horizontal_placement = v; }
    std::int32_t GetVerticalPlacement() const override { return m_vertical_placement; }
    void SetVerticalPlacement(std::int32_t v) override { m_vertical_placement = v; }
    std::int32_t GetNumColumns() const override { return m_num_columns; }
    void SetNumColumns(std::int32_t count) override { m_num_columns = count; }
    std::int32_t GetColumnSpacing() const override { return m_column_spacing; }
    void SetColumnSpacing(std::int32_t units) override { m_column_spacing = units; }
    bool GetAdvancedParagraphBreakingEnabled() const override { return m_advanced_breaking; }
    void SetAdvancedParagraphBreakingEnabled(bool v) override { m_advanced_breaking = v; }

private:
    std::int32_t m_horizontal_placement = 1;
    std::int32_t m_vertical_placement = 1;
    std::uint8_t m_horizontal_direction = 2;
    std::uint8_t m_vertical_direction = 3;
    std::int32_t m_num_columns = 1;
    std::int32_t m_column_spacing = 0;
    bool m_advanced_breaking = false;
};

}  // namespace Layout
}  // namespace qel
