// Stand-in for the layout engine's basic content buffer until the layout engine exists: layout
// drawing (paths, drawing state, strings, origin moves) recorded as bytes, which the appearance
// comparisons of the XFDF merge read as a fingerprint.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "PDF/LayoutHandlerStandIn.h"

namespace qel {
namespace PDF {

class BasicContentBuffer : public Layout::iContentHandler {
public:
    // Empties the buffer.
    void Reset() { m_bytes.clear(); }
    // Moves the origin of the later drawing by whole units.
    void OffsetOrigin(std::int32_t dx, std::int32_t dy);
    // A string item of the bytes.
    void AddString(const char* bytes, std::uint32_t length);

    void MoveRel(std::int32_t dx, std::int32_t dy) override;
    void LineRel(std::int32_t dx, std::int32_t dy) override;
    void CubicRel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  std::int32_t x3, std::int32_t y3) override;
    void QuadRel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void ClosePath() override;
    void SetFillColor(std::uint32_t argb) override;
    void SetStrokeColor(std::uint32_t argb) override;
    void SetLineWidth(std::int32_t width) override;
    void SetLineCap(std::int32_t cap) override;
    void SetLineJoin(std::int32_t join) override;
    void SetMiterLimit(double limit) override;
    void SetFillRule(std::int32_t rule) override;

    // The recorded items: an operation byte, then its operands as four-byte little-endian
    // words (a string: its length, then its bytes).
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    void Item(std::uint8_t operation, std::initializer_list<std::uint32_t> words);

    std::vector<std::uint8_t> m_bytes;
};

}  // namespace PDF
}  // namespace qel
