// The plain box border: four edges, two diagonals, background colour, and the optional clipping
// insets and background record (gradient, image fill, obstruction flag, arc size, placement), each
// owned.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"

namespace qel {
namespace Layout {

// A value type: copies duplicate every owned record, the placement included. The background
// record is made on the first setter that needs it; its getters answer none, false and 0 without
// one.
class SimpleBoxBorder : public iBoxBorder {
public:
    SimpleBoxBorder();
    SimpleBoxBorder(const SimpleBoxBorder& other);
    SimpleBoxBorder& operator=(const SimpleBoxBorder& other);
    ~SimpleBoxBorder() override;

    iBorder& MutableBorder(std::uint8_t direction) override { return m_edges[direction & 3]; }
    const iBorder& GetBorder(std::uint8_t direction) const override {
        return m_edges[direction & 3];
    }
    iBorder& MutableDiagonal(std::int32_t index) override { return m_diagonals[index & 1]; }
    const iBorder& GetDiagonal(std::int32_t index) const override { return m_diagonals[index & 1]; }
    std::uint32_t GetBackground() const override { return m_background; }
    void SetBackground(std::uint32_t color) override { m_background = color; }
    const GradientFill* GetBackgroundGradient() const override;
    void SetBackgroundGradient(const GradientFill* gradient) override;
    const ImageFill* GetBackgroundImage() const override;
    void SetBackgroundImage(const ImageFill* image) override;
    const PaddingX4* GetClipping() const override { return m_clipping.get(); }
    PaddingX4* GetClipping() override { return m_clipping.get(); }
    void SetClipping(const PaddingX4* clipping) override;
    bool IsFloatingObstruction() const override;
    void SetFloatingObstruction(bool on) override;
    double GetRelativeArcSize() const override;
    void SetRelativeArcSize(double fraction) override;
    const BoxPlacement* GetPlacement() const override;
    void SetPlacement(const BoxPlacement& placement) override;

private:
    struct BoxBackground {
        std::unique_ptr<ImageFill> m_image;
        std::unique_ptr<GradientFill> m_gradient;
        bool m_floating_obstruction = false;
        double m_relative_arc_size = 0;
        BoxPlacement m_placement;
    };

    BoxBackground& Background();
    void CopyRecords(const SimpleBoxBorder& other);

    SimpleBorder m_edges[4];
    SimpleBorder m_diagonals[2];
    std::uint32_t m_background = 0;
    std::unique_ptr<PaddingX4> m_clipping;
    std::unique_ptr<BoxBackground> m_box_background;
};

}  // namespace Layout
}  // namespace qel
