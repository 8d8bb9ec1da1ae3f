// The border of one side of a box: line style, thickness, offset, colour and optional gradient,
// with the geometry of its parallel lines and the shading of raised and sunken styles.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"

namespace qel {
namespace Layout {

class iTreeSerializer;

// The line styles of borders that the styles' users name (iBorder::SetStyle); the other styles
// are numbers of the same range (see iBorder).
enum BorderStyle : std::int32_t {
    kBorderSolid = 0,
    kBorderDotted = 3,
};

// The dash lengths of a dash kind (the line styles 3 to 9 of borders) in multiples of `unit`,
// kind 8 in its alternative form when `alternative`, written into `buffer` (at most `capacity`);
// the count, 0 for a kind without dashes.
std::int32_t DashPatternOfKind(std::int32_t kind, std::int32_t unit, bool alternative,
                               std::int32_t* buffer, std::int32_t capacity);

// Thickness and offset are layout units (1/40 point), the colour 0xAARRGGBB; a thickness of 0
// draws nothing. Style 0 is a solid line; styles 1, 2, 8 and 10 to 15 draw two or three lines,
// 16 and 17 shade their sides, 3 to 9 are dashed (3 dotted); every other style draws one line of
// the full thickness at the centre.
class iBorder : public iSettableProperties {
public:
    ~iBorder() override = default;

    // 3 "Style" and 23 "Color" through the unsigned 32-bit conversion, 102 "Thickness" and 103
    // "Offset" truncated to signed 32 bits (0 for another tag), 104 "GradientColor" removes the
    // gradient whatever the value.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

    // Whether the borders draw alike: equal gradients (both none, the same record, or equal
    // headers and stops), colours, thicknesses and styles; the offset is not compared.
    virtual bool Equals(const iBorder& other) const;
    // Copies thickness, offset, colour, gradient (a copy, or none) and style.
    void CopyFrom(const iBorder& other);
    // Writes Thickness, Offset, Color, the gradient (an object under 104 "GradientColor") and
    // Style under their ids, each when it is not 0 or absent, or always with flag 0x1 (an
    // absent gradient as null).
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;

    virtual std::int32_t GetThickness() const = 0;
    virtual void SetThickness(std::int32_t units) = 0;
    virtual std::int32_t GetOffset() const = 0;
    virtual void SetOffset(std::int32_t units) = 0;
    virtual std::uint32_t GetColor() const = 0;
    virtual void SetColor(std::uint32_t color) = 0;
    virtual const GradientFill* GetGradient() const = 0;
    // An owned copy of `gradient` replaces the current one; none removes it.
    virtual void SetGradient(const GradientFill* gradient) = 0;
    virtual std::int32_t GetStyle() const = 0;
    virtual void SetStyle(std::int32_t style) = 0;

    // 2 for styles 1, 8, 10, 11, 13 and 14; 3 for 2, 12 and 15; 1 otherwise.
    std::int32_t GetLineCount() const;
    // The distance of line 0, 1 or 2 from the centre in units (0 for a line the style lacks).
    std::int32_t GetLineOffset(std::int32_t line) const;
    // The width of that line in units.
    std::int32_t GetLineWidth(std::int32_t line) const;
    // The colour of a side (0 left, 1 up, 2 right, 3 down): darkened for style 16 on the right and
    // lower sides and for style 17 on the left and upper ones, else the stored colour.
    std::uint32_t GetEffectiveColor(std::int32_t side) const;
    // The dash lengths of a line in units, written into `buffer` (at most `capacity`); the count,
    // 0 for a solid line.
    std::int32_t GetDashPattern(std::int32_t* buffer, std::int32_t capacity,
                                std::int32_t line) const;
};

class SimpleBorder final : public iBorder {
public:
    SimpleBorder();
    SimpleBorder(const SimpleBorder& other);
    SimpleBorder& operator=(const SimpleBorder& other);
    ~SimpleBorder() override;

    std::int32_t GetThickness() const override { return m_thickness; }
    void SetThickness(std::int32_t units) override { m_thickness = units; }
    std::int32_t GetOffset() const override { return m_offset; }
    void SetOffset(std::int32_t units) override { m_offset = units; }
    std::uint32_t GetColor() const override { return m_color; }
    void SetColor(std::uint32_t color) override { m_color = color; }
    const GradientFill* GetGradient() const override { return m_gradient.get(); }
    void SetGradient(const GradientFill* gradient) override;
    std::int32_t GetStyle() const override { return m_style; }
    void SetStyle(std::int32_t style) override { m_style = style; }

private:
    std::int32_t m_thickness = 0;
    std::int32_t m_offset = 0;
    std::int32_t m_reserve = 0;
    std::uint32_t m_color = 0;
    std::unique_ptr<GradientFill> m_gradient;
    std::int32_t m_style = 0;
};

// The width an edge takes by its line style: 3 times its thickness for styles 1 and 15, 5 times
// for 2, 1.5 times (rounded) for 10 and 11, twice for 12 to 14, the thickness itself otherwise.
std::int32_t BorderEdgeDrawnWidth(const iBorder& edge);

}  // namespace Layout
}  // namespace qel
