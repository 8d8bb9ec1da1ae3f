// The interfaces of what draws around a box: the drawable box and the box border with its four
// sides and background.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

class iBorder;
class iContentHandler;
class iTreeSerializer;

// Something that draws itself around a box given as edge distances.
class iDrawableBox {
public:
    virtual ~iDrawableBox() = default;
    virtual void Draw(iContentHandler& handler, const PaddingX4& box) const = 0;
};

// The borders of a box: one border per direction (0 left, 1 up, 2 right, 3 down) and a
// background colour (0xAARRGGBB, 0 none); a property receiver for reading them back.
class iBoxBorder : public iDrawableBox, public iSettableProperties {
public:
    ~iBoxBorder() override = default;

    virtual void CopyFrom(const iBoxBorder& other) = 0;
    // Whether the sides (their offsets included) and the backgrounds are equal.
    virtual bool Equals(const iBoxBorder& other) const = 0;
    // Writes the sides and the background with the flags (0x1 also writes default values).
    virtual void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const = 0;
    // The border of a direction 0 to 3.
    virtual iBorder& GetSide(std::uint8_t direction) = 0;
    virtual const iBorder& GetSide(std::uint8_t direction) const = 0;
    virtual std::uint32_t GetBackgroundColor() const = 0;
    virtual void SetBackgroundColor(std::uint32_t color) = 0;
};

// The border side of a table style: its box borders and the inside borders between rows (index
// 0, horizontal) and between columns (index 1, vertical).
class iTableBorderStyle : public iSettableProperties {
public:
    // The style's box borders, made on first use with all four sides present.
    virtual iBoxBorder& GetOrCreateBorders() = 0;
    virtual bool HasBorder(std::uint8_t direction) const = 0;
    // The inside border of an index, which is then present.
    virtual iBorder& GetInsideBorder(std::int32_t index) = 0;
    virtual void ClearInsideBorder(std::int32_t index) = 0;
    virtual bool HasInsideBorder(std::int32_t index) const = 0;

    // 82 "InsideHorizontalBorder" and 83 "InsideVerticalBorder" mark the inside border of index
    // 0 or 1 absent, whatever the value; other ids are not handled.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 81 "Borders": the box borders (made); 82 and 83: the inside border, made present.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;
    // Whether a side (0 to 3) has a border, else the inside border of index 1, then of index 0.
    bool HasAnyBorder() const;
};

// A table style: its border side and the rest of the table style's settings.
class iTableStyle : public iTableBorderStyle {};

}  // namespace Layout
}  // namespace qel
