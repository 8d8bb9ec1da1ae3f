// The layout-time image: placed when it fits (always, the first two times), it writes the
// signal that names the image, the template-box marker when it fills one, and then either the
// QR code of its data drawn as rectangles or the draw-object record of its picture.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

class ContentBlock;
class iContentHandler;
class QRCodeModules;

class MutableImage final : public COWElement<SimpleImage> {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableImage;
    static constexpr std::int32_t kPoolPosition = eImagePool;

    MutableImage(ObjectPool& pool, PlacementContext& context, SimpleImage& node,
                 iConstElement* previous = nullptr)
        : COWElement<SimpleImage>(pool, context, node, previous) {}

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* FirstChild() const override { return nullptr; }
    // A new image of the same node after `previous`, placed no time yet; its next stays none.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    // CheckFit with the image's extent (none for the first two placements).
    bool FitTest(PlacementContext& context, std::uint16_t refusal, ResultBox& box);
    // The image's content: its signal, its template-box marker, then its QR code or picture.
    void DrawContent(iContentHandler& handler) const;
    std::uint32_t GetPlacementCount() const { return m_placements; }
    // The size the image is placed and drawn at, in points: the node's unless set (a picture
    // bullet is scaled to its symbol's font size).
    void SetSize(double width, double height);
    double GetWidth() const;
    double GetHeight() const;

private:
    std::uint32_t m_placements = 0;
    bool m_sized = false;
    double m_width = 0;
    double m_height = 0;
};

// Draws the code's modules on the handler: a square of `size` points in the background colour,
// then, past a quiet zone of `border` modules, the dark modules in the foreground colour,
// turned by `rotation` quarter turns (other values count as 0). The origin comes back after.
void DrawQRCode(iContentHandler& handler, const QRCodeModules& code, double size,
                std::uint32_t background, std::uint32_t foreground, std::uint32_t rotation,
                std::uint32_t border);

// The draw-object record of an image of that width and height in points: flags and values for
// a rotation, an embedded rotation, an opacity other than 1, a name, and the provider through
// which the output reads the named bytes (none: the output's own).
ObjectDescription ImageDrawRecord(const iImage::Data& data, double width, double height,
                                  double rotation, double embedded_rotation, double opacity,
                                  StringRef name, Filters::iDataProvider* provider);

}  // namespace Layout
}  // namespace qel
