// The border and spacing settings of a table or a row: the outer edges, the inside lines, cell
// spacing, indent, horizontal justification and a base-style name. An unset setting is answered
// by the parent style, and without one by a fixed default.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

class iBorder;
class iBoxBorder;
class iTreeSerializer;

// The border half: edges by direction (0 left, 1 up, 2 right, 3 down) and the inside lines
// (0 horizontal, between rows; 1 vertical, between columns), each set or unset on its own.
class iTableBorderStyle : public iSettableProperties {
public:
    ~iTableBorderStyle() override = default;

    // 82 and 83 unset their inside line, whatever the value (a line read back comes as a child
    // object); other ids are not handled.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 81 "Borders": the box border, all four edges then set; 82, 83: the inside line, set.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    // Sets all four edges and gives the box border (made when absent).
    virtual iBoxBorder& MutableBoxBorder() = 0;
    virtual const iBoxBorder* GetBoxBorder() const = 0;
    // The edge when set here, else the parent's, else none.
    virtual const iBorder* GetBorder(std::uint8_t direction) const = 0;
    // Sets the edge and gives it.
    virtual iBorder& MutableBorder(std::uint8_t direction) = 0;
    void SetBorder(std::uint8_t direction, const iBorder& line);
    // Unsets the edge; the box border keeps its data.
    virtual void ClearBorder(std::uint8_t direction) = 0;
    virtual bool HasBorder(std::uint8_t direction) const = 0;
    // The inside line when set here, else the parent's, else none.
    virtual const iBorder* GetInsideBorder(std::int32_t index) const = 0;
    virtual iBorder& MutableInsideBorder(std::int32_t index) = 0;
    void SetInsideBorder(std::int32_t index, const iBorder& line);
    virtual void ClearInsideBorder(std::int32_t index) = 0;
    virtual bool HasInsideBorder(std::int32_t index) const = 0;
    // Whether an edge is set here (asked left, up, right, down), else the vertical inside line,
    // else the horizontal one.
    bool HasAnyBorder() const;
    // Whether a border is set here (a table style adds its spacing settings).
    virtual bool HasAnyProperty() const { return HasAnyBorder(); }
    // Each edge and then each inside line (vertical, horizontal) set from other's answer where
    // other has it set, unset where it has not.
    void CopyBordersFrom(const iTableBorderStyle& other);
    // The "Borders" node under 81 with the set edges as "Border" nodes, then the set inside
    // lines; unset ones as null with flag 0x1.
    virtual void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
};

// A table style: the border half and the spacing settings.
class iTableStyle : public iTableBorderStyle {
public:
    // 9 "BaseName", 74 "HorizontalJustification" (low byte), 84 "CellSpacing" and 141 "Indent"
    // (layout units, truncated); an empty value unsets; others as the border half.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    bool HasAnyProperty() const override;
    // The border half as written, then the base name and the set spacing settings.
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    // The border half and the spacing settings; the base name stays.
    void CopyFrom(const iTableStyle& other);

    virtual StringRef GetBaseName() const = 0;
    virtual void SetBaseName(StringRef name) = 0;
    // Points: here, else the parent's, else 0.
    virtual double GetCellSpacing() const = 0;
    virtual void SetCellSpacing(double points) = 0;
    virtual void ClearCellSpacing() = 0;
    virtual bool HasCellSpacing() const = 0;
    virtual double GetIndent() const = 0;
    virtual void SetIndent(double points) = 0;
    virtual void ClearIndent() = 0;
    virtual bool HasIndent() const = 0;
    // Here, else the parent's, else 1.
    virtual std::uint8_t GetHorizontalJustification() const = 0;
    virtual void SetHorizontalJustification(std::uint8_t justification) = 0;
    virtual void ClearHorizontalJustification() = 0;
    virtual bool HasHorizontalJustification() const = 0;
};

}  // namespace Layout
}  // namespace qel
