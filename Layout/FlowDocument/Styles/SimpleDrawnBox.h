// The box of a laid-out block: a plain box border that keeps the extents it is drawn over.
#pragma once

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"

namespace qel {
namespace Layout {

// Draws over its own extents, whatever extents the drawing call gives.
class SimpleDrawnBox final : public SimpleBoxBorder {
public:
    explicit SimpleDrawnBox(const PaddingX4& extents) : m_extents(extents) {}

    const PaddingX4& GetExtents() const { return m_extents; }
    void SetExtents(const PaddingX4& extents) { m_extents = extents; }

    void Draw(const PaddingX4& /*box*/, iContentHandler& foreground,
              iContentHandler& background) const override {
        SimpleBoxBorder::Draw(m_extents, foreground, background);
    }

private:
    PaddingX4 m_extents;
};

}  // namespace Layout
}  // namespace qel
