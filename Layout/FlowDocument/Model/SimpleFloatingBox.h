// The floating box: content taken out of the flow and placed relative to a page area, with the
// text flowing around it as its flow obstruction mode says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/ContentStream/SimplePolygon.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/FloatAreas.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

// A setting of the two axes.
struct AxisPair {
    bool m_x = true;
    bool m_y = true;
};

class iFloatingBox : public iContentNode {
public:
    static constexpr std::uint64_t kTypeMask = iContentNode::kTypeMask | TypeBit::kFloatingBox;

    virtual std::int32_t GetId() const = 0;
    // Appends the points to the bounding polygon, which is not cleared first.
    virtual void AddBoundingPolygonPoints(PointSpan points) = 0;
    virtual iPolygon2D& GetBoundingPolygon() = 0;
    virtual const iPolygon2D& GetBoundingPolygon() const = 0;
    // Appends every point of `polygon` to the bounding polygon.
    void AddBoundingPolygonPointsFrom(const iPolygon2D& polygon) {
        AddBoundingPolygonPoints(polygon.GetPoints());
    }
    virtual double GetExtraNumber() const = 0;
    virtual void SetExtraNumber(double value) = 0;
    // Copies the flag word and every placement setting, appending the source's polygon
    // points; the id, the extra number and flags A and B stay.
    virtual void CopyFrom(const iFloatingBox& source) = 0;
    // Writes every placement setting under its text key, defaults included, then the node's
    // properties and the flag word with the tracked changes.
    virtual void WriteFloatProperties(iTreeSerializer& serializer) const = 0;

    virtual std::int32_t GetSpaceFillingMode() const = 0;
    virtual void SetSpaceFillingMode(std::int32_t mode) = 0;
    virtual std::int32_t GetZHeight() const = 0;
    virtual void SetZHeight(std::int32_t value) = 0;
    virtual std::int32_t GetXPosition() const = 0;
    virtual void SetXPosition(std::int32_t units) = 0;
    virtual std::int32_t GetYPosition() const = 0;
    virtual void SetYPosition(std::int32_t units) = 0;
    virtual double GetXRelativeOffset() const = 0;
    virtual void SetXRelativeOffset(double value) = 0;
    virtual double GetYRelativeOffset() const = 0;
    virtual void SetYRelativeOffset(double value) = 0;
    // In units, direction 0 to 3.
    virtual std::int32_t GetExtraOuterPadding(std::uint8_t direction) const = 0;
    virtual void SetExtraOuterPadding(std::uint8_t direction, std::int32_t units) = 0;
    // The ranges and size limits are PageArea values, the alignments ContentAlignment values
    // (Layout/FlowDocument/Model/FloatAreas.h).
    virtual std::int32_t GetHorizontalRange() const = 0;
    virtual void SetHorizontalRange(std::int32_t area) = 0;
    virtual std::int32_t GetVerticalRange() const = 0;
    virtual void SetVerticalRange(std::int32_t area) = 0;
    virtual std::int32_t GetHorizontalSizeLimit() const = 0;
    virtual void SetHorizontalSizeLimit(std::int32_t area) = 0;
    virtual std::int32_t GetVerticalSizeLimit() const = 0;
    virtual void SetVerticalSizeLimit(std::int32_t area) = 0;
    virtual std::uint8_t GetHorizontalAlignment() const = 0;
    virtual void SetHorizontalAlignment(std::uint8_t alignment) = 0;
    virtual std::uint8_t GetVerticalAlignment() const = 0;
    virtual void SetVerticalAlignment(std::uint8_t alignment) = 0;
    virtual bool GetIsBehindText() const = 0;
    virtual void SetIsBehindText(bool value) = 0;
    virtual bool GetFlagA() const = 0;
    virtual void SetFlagA(bool value) = 0;
    virtual bool GetFlagB() const = 0;
    virtual void SetFlagB(bool value) = 0;
    virtual AxisPair GetShouldConstrainToPage() const = 0;
    virtual void SetShouldConstrainToPage(AxisPair pair) = 0;
    virtual AxisPair GetAllowsNegativeMovement() const = 0;
    virtual void SetAllowsNegativeMovement(AxisPair pair) = 0;
    virtual bool GetIsPageSpanning() const = 0;
    virtual void SetIsPageSpanning(bool value) = 0;
    virtual bool GetPositionNestedFloatsLocally() const = 0;
    virtual void SetPositionNestedFloatsLocally(bool value) = 0;
    virtual bool GetFlagC() const = 0;
    virtual void SetFlagC(bool value) = 0;

    bool IsLineNeutral() const override { return true; }
    // Whether the horizontal or the vertical range is the last placed element.
    bool IsFloatAnchored() const override;
    bool IsLeaf() const override { return false; }
    // Only for a float of a mode that obstructs the flow (every mode but 1).
    bool HasFloatingContent() const override { return GetSpaceFillingMode() != 1; }
    // A document float is never placed itself: raises Layout::LayoutAssertException
    // "(!\"don't do this\")".
    void PlaceContent();
    // (0, 0, width, height) of a box that is the first child, in units; else all 0.
    PaddingX4 GetContentSize() const;

protected:
    using iContentNode::iContentNode;
};

class SimpleFloatingBox final : public iFloatingBox {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kSimpleFloatingBox;

    // A float with its defaults and the document's next element id, made in `node` at the
    // position; none when the mode is not 0 to 2. An id of 0xCDCDCDCD raises
    // Layout::LayoutAssertException "(m_id_num != 0xcdcdcdcd)" after the float is destroyed.
    static SimpleFloatingBox* Create(iContentNode& node, ChildPosition position);

    explicit SimpleFloatingBox(iContentNodeBase& parent);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // Without a context none; a null element linked to the next sibling when the context
    // suppresses floats; else a MutableFloatingBox over the layout-time form of the first child,
    // after a bad-float signal when a retry took the float out of the page.
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    // A mode of 0 is reported as "invalid flow obstruction mode"; the children are validated
    // in any case.
    bool Validate(std::vector<std::string>* messages) const override;
    iContentElement* CloneInto(iContentNode& target, std::uint32_t options,
                               ChildPosition position) const override;

    std::int32_t GetId() const override { return m_id; }
    void AddBoundingPolygonPoints(PointSpan points) override;
    iPolygon2D& GetBoundingPolygon() override { return m_polygon; }
    const iPolygon2D& GetBoundingPolygon() const override { return m_polygon; }
    double GetExtraNumber() const override { return m_extra_number; }
    void SetExtraNumber(double value) override { m_extra_number = value; }
    void CopyFrom(const iFloatingBox& source) override;
    void WriteFloatProperties(iTreeSerializer& serializer) const override;

    std::int32_t GetSpaceFillingMode() const override { return m_space_filling_mode; }
    void SetSpaceFillingMode(std::int32_t mode) override { m_space_filling_mode = mode; }
    std::int32_t GetZHeight() const override { return m_z_height; }
    void SetZHeight(std::int32_t value) override { m_z_height = value; }
    std::int32_t GetXPosition() const override { return m_x; }
    void SetXPosition(std::int32_t units) override { m_x = units; }
    std::int32_t GetYPosition() const override { return m_y; }
    void SetYPosition(std::int32_t units) override { m_y = units; }
    double GetXRelativeOffset() const override { return m_x_offset; }
    void SetXRelativeOffset(double value) override { m_x_offset = value; }
    double GetYRelativeOffset() const override { return m_y_offset; }
    void SetYRelativeOffset(double value) override { m_y_offset = value; }
    std::int32_t GetExtraOuterPadding(std::uint8_t direction) const override {
        return m_outer_padding.At(direction);
    }
    void SetExtraOuterPadding(std::uint8_t direction, std::int32_t units) override {
        m_outer_padding.At(direction) = units;
    }
    std::int32_t GetHorizontalRange() const override { return m_horizontal_range; }
    void SetHorizontalRange(std::int32_t area) override { m_horizontal_range = area; }
    std::int32_t GetVerticalRange() const override { return m_vertical_range; }
    void SetVerticalRange(std::int32_t area) override { m_vertical_range = area; }
    std::int32_t GetHorizontalSizeLimit() const override { return m_horizontal_limit; }
    void SetHorizontalSizeLimit(std::int32_t area) override { m_horizontal_limit = area; }
    std::int32_t GetVerticalSizeLimit() const override { return m_vertical_limit; }
    void SetVerticalSizeLimit(std::int32_t area) override { m_vertical_limit = area; }
    std::uint8_t GetHorizontalAlignment() const override { return m_horizontal_alignment; }
    void SetHorizontalAlignment(std::uint8_t a) override { m_horizontal_alignment = a; }
    std::uint8_t GetVerticalAlignment() const override { return m_vertical_alignment; }
    void SetVerticalAlignment(std::uint8_t a) override { m_vertical_alignment = a; }
    bool GetIsBehindText() const override { return m_behind_text; }
    void SetIsBehindText(bool value) override { m_behind_text = value; }
    bool GetFlagA() const override { return m_flag_a; }
    void SetFlagA(bool value) override { m_flag_a = value; }
    bool GetFlagB() const override { return m_flag_b; }
    void SetFlagB(bool value) override { m_flag_b = value; }
    AxisPair GetShouldConstrainToPage() const override { return m_constrain_to_page; }
    void SetShouldConstrainToPage(AxisPair pair) override { m_constrain_to_page = pair; }
    AxisPair GetAllowsNegativeMovement() const override { return m_negative_movement; }
    void SetAllowsNegativeMovement(AxisPair pair) override { m_negative_movement = pair; }
    bool GetIsPageSpanning() const override { return m_page_spanning; }
    void SetIsPageSpanning(bool value) override { m_page_spanning = value; }
    bool GetPositionNestedFloatsLocally() const override { return m_nested_locally; }
    void SetPositionNestedFloatsLocally(bool value) override { m_nested_locally = value; }
    bool GetFlagC() const override { return m_flag_c; }
    void SetFlagC(bool value) override { m_flag_c = value; }

private:
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    double m_x_offset = 0;
    double m_y_offset = 0;
    PaddingX4 m_outer_padding;
    std::int32_t m_horizontal_range = 1;
    std::int32_t m_vertical_range = 1;
    std::int32_t m_horizontal_limit = 1;
    std::int32_t m_vertical_limit = 1;
    std::uint8_t m_horizontal_alignment = 6;
    std::uint8_t m_vertical_alignment = 6;
    std::int32_t m_space_filling_mode = 1;
    SimplePolygon m_polygon;
    double m_extra_number = 0;
    std::int32_t m_z_height = 0;
    std::int32_t m_id;
    AxisPair m_constrain_to_page;
    AxisPair m_negative_movement;
    bool m_behind_text = false;
    bool m_flag_a = true;
    bool m_flag_b = false;
    bool m_page_spanning = false;
    bool m_nested_locally = false;
    bool m_flag_c = true;
};

}  // namespace Layout
}  // namespace qel
