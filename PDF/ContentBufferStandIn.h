// Stand-in for the layout engine's basic content buffer until the layout engine exists: layout
// drawing (paths, drawing state, strings, origin moves) recorded as bytes, which the appearance
// comparisons of the XFDF merge read as a fingerprint.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Layout/FlowDocument/NullContentStream.h"

namespace qel {
namespace PDF {

// The drawing it does not record is ignored.
class BasicContentBuffer : public Layout::NullContentStream {
public:
    // Empties the buffer.
    void Reset() { m_bytes.clear(); }
    // Moves the origin of the later drawing by whole units.
    void OffsetOrigin(std::int32_t dx, std::int32_t dy);
    // A string item of the bytes.
    void AddString(const char* bytes, std::uint32_t length);

    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ClosePath() override;
    void SetFillColor(std::uint32_t argb) override;
    void SetStrokeColor(std::uint32_t argb) override;
    void SetLineWidth(std::int32_t width) override;
    void SetLineStartCap(std::int32_t cap) override;
    void SetLineEndCap(std::int32_t cap) override;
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
