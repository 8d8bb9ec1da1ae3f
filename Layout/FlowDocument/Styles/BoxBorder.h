// The interfaces of what draws around a box: the drawable box and the box border with its
// edges, diagonals and background.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

class iBorder;
class iContentHandler;
struct GradientFill;
struct ImageFill;
class iTreeSerializer;

// Something that draws itself around a box given as edge distances.
class iDrawableBox {
public:
    virtual ~iDrawableBox() = default;
    // Draws over the box given as extents {Left, Up, Right, Down} around the current point: what
    // lies behind the box's content on `background`, what lies in front on `foreground`.
    virtual void Draw(const PaddingX4& box, iContentHandler& foreground,
                      iContentHandler& background) const = 0;
};

// What the layout writes into a box border when it places a drawn box: the depth level the box
// is drawn at (relative to the enclosing one or not) and the transformation it is drawn under.
struct BoxPlacement {
    double m_depth_level = 0;
    bool m_depth_is_relative = true;
    bool m_has_transformation = false;
    Matrix2D m_transformation;
};

// Everything drawn around and behind a box: four edges by direction (0 left, 1 up, 2 right,
// 3 down), two diagonals (0 up, 1 down), a background colour (0xAARRGGBB, 0 none), an optional
// background gradient and image fill, optional clipping insets, the floating-obstruction flag and
// the relative arc size of round corners. A property receiver: 11 to 16 reset an edge or
// diagonal, whose properties then arrive through GetSubProperties.
class iBoxBorder : public iDrawableBox, public iSettableProperties {
public:
    ~iBoxBorder() override = default;

    // The background (or, without one, the region of a floating obstruction), the clip, the depth
    // level and the transformation on `background`; their ends, the edges in passes (one outline
    // when the four are equal and solid) and the diagonals on `foreground`. The current point ends
    // where it began.
    void Draw(const PaddingX4& box, iContentHandler& foreground,
              iContentHandler& background) const override;

    // The thickness, offset or colour of the edges of the listed directions.
    void SetEdgesThickness(const std::uint8_t* directions, std::size_t count, std::int32_t units);
    void SetEdgesOffset(const std::uint8_t* directions, std::size_t count, std::int32_t units);
    void SetEdgesColor(const std::uint8_t* directions, std::size_t count, std::uint32_t color);
    // The same of all four edges.
    void SetAllThickness(std::int32_t units);
    void SetAllOffset(std::int32_t units);
    void SetAllColor(std::uint32_t color);
    void SetAllGradient(const GradientFill& gradient);
    void SetAllStyle(std::int32_t style);

    // Copies the edges, diagonals, background, gradient, image fill, clipping, obstruction flag
    // and arc size; the placement attributes stay.
    void CopyFrom(const iBoxBorder& other);
    // Whether everything CopyFrom copies is equal, the edges' offsets included.
    bool Equals(const iBoxBorder& other) const;
    // The edges and diagonals as "Border" nodes, then background, obstruction flag, arc size,
    // image fill, gradient and clipping, each when not default (everything with flag 0x1).
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const;
    // 11 to 16 reset that edge or diagonal; 17 background, 105 obstruction flag, 106 arc size
    // (a number as it is, a boolean as 1 or 0).
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 11 to 16 the edge or diagonal; 107 the clipping insets when there are any.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

    virtual iBorder& MutableBorder(std::uint8_t direction) = 0;
    virtual const iBorder& GetBorder(std::uint8_t direction) const = 0;
    void SetBorder(std::uint8_t direction, const iBorder& line);
    // One property of one edge; a gradient of none leaves the edge's gradient as it is.
    std::int32_t GetThickness(std::uint8_t direction) const;
    void SetThickness(std::uint8_t direction, std::int32_t units);
    std::int32_t GetOffset(std::uint8_t direction) const;
    void SetOffset(std::uint8_t direction, std::int32_t units);
    std::uint32_t GetColor(std::uint8_t direction) const;
    void SetColor(std::uint8_t direction, std::uint32_t color);
    const GradientFill* GetGradient(std::uint8_t direction) const;
    void SetGradient(std::uint8_t direction, const GradientFill* gradient);
    std::int32_t GetStyle(std::uint8_t direction) const;
    void SetStyle(std::uint8_t direction, std::int32_t style);
    virtual iBorder& MutableDiagonal(std::int32_t index) = 0;
    virtual const iBorder& GetDiagonal(std::int32_t index) const = 0;
    void SetDiagonal(std::int32_t index, const iBorder& line);
    // One property of one diagonal; a gradient of none leaves it as it is.
    std::int32_t GetDiagonalThickness(std::int32_t index) const;
    void SetDiagonalThickness(std::int32_t index, std::int32_t units);
    std::uint32_t GetDiagonalColor(std::int32_t index) const;
    void SetDiagonalColor(std::int32_t index, std::uint32_t color);
    const GradientFill* GetDiagonalGradient(std::int32_t index) const;
    void SetDiagonalGradient(std::int32_t index, const GradientFill* gradient);
    std::int32_t GetDiagonalStyle(std::int32_t index) const;
    void SetDiagonalStyle(std::int32_t index, std::int32_t style);
    virtual std::uint32_t GetBackground() const = 0;
    virtual void SetBackground(std::uint32_t color) = 0;
    virtual const GradientFill* GetBackgroundGradient() const = 0;
    // A copy replaces the gradient; none removes it.
    virtual void SetBackgroundGradient(const GradientFill* gradient) = 0;
    virtual const ImageFill* GetBackgroundImage() const = 0;
    // A copy replaces the image fill; none removes it.
    virtual void SetBackgroundImage(const ImageFill* image) = 0;
    // Whether it paints a background: a colour that is not transparent, a gradient or an image.
    bool HasBackground() const {
        return (GetBackground() >> 24) != 0 || GetBackgroundGradient() != nullptr ||
               GetBackgroundImage() != nullptr;
    }
    virtual const PaddingX4* GetClipping() const = 0;
    virtual PaddingX4* GetClipping() = 0;
    // Copies the insets; none removes the clipping.
    virtual void SetClipping(const PaddingX4* clipping) = 0;
    virtual bool IsFloatingObstruction() const = 0;
    virtual void SetFloatingObstruction(bool on) = 0;
    // The corner radius as a fraction of the box's smaller side.
    virtual double GetRelativeArcSize() const = 0;
    virtual void SetRelativeArcSize(double fraction) = 0;
    // The placement attributes of the background record, or none without the record. Neither
    // copied by CopyFrom nor compared nor written: they belong to one placed box.
    virtual const BoxPlacement* GetPlacement() const = 0;
    virtual void SetPlacement(const BoxPlacement& placement) = 0;
};

// Draws the border around the rectangle of `padding` (left = -x, up = -y, right = x + width,
// down = y + height), as its Draw does: what lies behind on `background`, the rest on `main`
// (the two may be one handler).
void DrawBoxBorder(const iBoxBorder& border, const PaddingX4& padding, iContentHandler& main,
                   iContentHandler& background);

}  // namespace Layout
}  // namespace qel
