// Stand-in for the box border of the layout styles: four side borders and a background colour,
// written and read under the direction ids.
#pragma once

#include "Layout/FlowDocument/impl/BoxBorder.h"
#include "Layout/FlowDocument/impl/SimpleBorder.h"

namespace qel {
namespace Layout {

class SimpleBoxBorder final : public iBoxBorder {
public:
    SimpleBoxBorder() = default;
    SimpleBoxBorder(const SimpleBoxBorder& other) = default;
    SimpleBoxBorder& operator=(const SimpleBoxBorder&) = delete;

    // Draws nothing; the real box border strokes its sides.
    void Draw(iContentHandler& handler, const PaddingX4& box) const override;
    void CopyFrom(const iBoxBorder& other) override;
    bool Equals(const iBoxBorder& other) const override;
    // Each side with a style (or with flag 0x1) as an object under 11 to 14 holding "Style",
    // "Color", "Thickness" and "Offset" when not 0 (or with flag 0x1); the background under 17
    // when not 0 (or with flag 0x1).
    void SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const override;
    iBorder& GetSide(std::uint8_t direction) override { return m_sides[direction & 3]; }
    const iBorder& GetSide(std::uint8_t direction) const override { return m_sides[direction & 3]; }
    std::uint32_t GetBackgroundColor() const override { return m_background; }
    void SetBackgroundColor(std::uint32_t color) override { m_background = color; }

    // 17 "Background" sets the colour through the unsigned 32-bit conversion.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
    // 11 to 14 give the side of that direction.
    iSettableProperties* GetSubProperties(std::uint16_t id, std::int32_t index) override;

private:
    SimpleBorder m_sides[4];
    std::uint32_t m_background = 0;
};

}  // namespace Layout
}  // namespace qel
