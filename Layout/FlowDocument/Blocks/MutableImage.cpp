/*
 * Turns image nodes into placeable elements and draws them. AsMutable makes the element for a
 * node; PlaceContentImpl tests the fit and, once that succeeds, has DrawContent write into the
 * box's block. DrawContent ends in DrawQRCode when the node carries QR data, and otherwise fills a
 * record through ImageDrawRecord and passes it to the block. Sizes are scaled by 40 into integer
 * coordinates, and m_placements carries state from one placement to the next.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableImage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/Model/Private/QRCodeEncoding.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::uint16_t kRefuseBoth = 0x0101;
// The flip flags of the draw-object record.
constexpr std::uint32_t kFlipVertical = 0x4;
constexpr std::uint32_t kFlipHorizontal = 0x8;

// Rounded to the nearest, ties to even, within 32 bits.
std::int32_t Nearest(double value) {
    const double rounded = std::nearbyint(value);
    // The negated test also catches NaN, which fails every comparison and so ends as 0; casting it
    // to an integer would be undefined.
    if (!(rounded > INT32_MIN)) {
        return rounded < 0 ? INT32_MIN : 0;
    }
    return rounded >= INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(rounded);
}

// A numeric property as an unsigned 32-bit value: `absent` without it, 0 when of another kind.
std::uint32_t NumberProperty(const SimpleImage& node, std::uint16_t id, std::uint32_t absent) {
    const PropertyValue value = node.FindProperty(id);
    if (value.m_tag == PropertyValue::kEmpty) {
        return absent;
    }
    return value.IsNumber() ? value.UInt32OrZero() : 0;
}

}  // namespace

// Hands over the size override but not m_placements. Without the m_sized guard, an element that
// takes its size from the node would be frozen at whatever m_width and m_height hold.
iMutableElement* MutableImage::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableImage* copy = context.GetPools().Make<MutableImage>(context, GetNode(), previous);
    if (m_sized) {
        copy->SetSize(m_width, m_height);
    }
    return copy;
}

// From here on GetWidth and GetHeight ignore the node, so fit test and drawing both follow the new
// size.
void MutableImage::SetSize(double width, double height) {
    m_sized = true;
    m_width = width;
    m_height = height;
}

double MutableImage::GetWidth() const {
    return m_sized ? m_width : GetNode().GetWidth();
}

double MutableImage::GetHeight() const {
    return m_sized ? m_height : GetNode().GetHeight();
}

// The first two placements see counts 0 and 1 and pass the extent as constructed; from the third
// on the extent carries the image's own size, so a width of 10 gives a right edge of 400.
bool MutableImage::FitTest(PlacementContext& context, std::uint16_t refusal, ResultBox& box) {
    FixedExtent extent;
    if (m_placements >= 2) {
        extent.m_content.m_right = Nearest(40 * GetWidth());
        extent.m_content.m_bottom = Nearest(40 * GetHeight());
    }
    return CheckFit(*this, context, &extent, refusal, box);
}

ResultBox& MutableImage::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    if (FitTest(context, kRefuseBoth, box)) {
        DrawContent(box.Block());
        box.m_last_element = this;
        // The chain goes on with the node's sibling where the element names none.
        box.m_next_element = Next() != nullptr ? Next() : GetNode().Next();
        box.m_decoration = GetNode().GetBorders();
    }
    // Counted whether or not the image fitted, and after FitTest, which reads the count of earlier
    // attempts.
    ++m_placements;
    return box;
}

void MutableImage::DrawContent(iContentHandler& block) const {
    const SimpleImage& node = GetNode();
    block.HandleSignal("{{ImageID}}" + std::to_string(node.GetImageId()));
    if (!node.GetTemplateBoxText().empty()) {
        block.HandleSignal("{{template_box}} " + node.GetTemplateBoxText());
        // Rounding at 20 and then doubling keeps the box even and equal to the image drawn below:
        // a width of 10.03 gives 200.6, then 201, then 402, where rounding 401.2 directly would
        // give 401.
        block.OnBoundingBox(0, 0, 2 * Nearest(20 * GetWidth()), 2 * Nearest(20 * GetHeight()), 4);
    }
    const PropertyValue data = node.FindProperty(kPropQRCodeData);
    // An empty string still counts as QR data here, since the test is on the property's tag. This
    // branch returns early, so flips, crop and the image record do not apply to a QR code.
    if (data.m_tag != PropertyValue::kEmpty) {
        const std::uint32_t level = NumberProperty(node, kPropECCLevel, 2);
        const QRCodeModules code = EncodeQRCode(data.StringOrEmpty().ToString(), level);
        // The mask keeps the low byte of the rotation, so 257 acts as 1. The defaults apply to
        // absent properties; one of a non-numeric kind gives 0 instead.
        DrawQRCode(block, code, GetWidth(), NumberProperty(node, kPropBackground, 0xFFFFFFFF),
                   NumberProperty(node, kPropForeground, 0xFF000000),
                   NumberProperty(node, kPropRotation, 0) & 0xFF,
                   NumberProperty(node, kPropBorders, 4));
        return;
    }
    // Snapped to twentieths so that scaling by 40 in ImageDrawRecord lands on the same even number
    // as the template box: 10.03 becomes 10.05 and then 402.
    const double width = Nearest(20 * GetWidth()) / 20.0;
    const double height = Nearest(20 * GetHeight()) / 20.0;
    ObjectDescription record =
        ImageDrawRecord(node.GetData(), width, height, node.GetRotation(),
                        node.GetEmbeddedRotation(), 1.0, node.GetName(), node.GetSourceProvider());
    if (node.GetFlipHorizontal()) {
        record.m_flags |= kFlipHorizontal;
    }
    if (node.GetFlipVertical()) {
        record.m_flags |= kFlipVertical;
    }
    bool cropped = false;
    for (std::uint8_t d = 0; d < 4; ++d) {
        cropped = cropped || node.GetCrop(d) != 0;
    }
    // One nonzero side is enough to send all four, zeros included. Values are capped at 1, so 1.5
    // is sent as 1 and 0.25 is unchanged.
    if (cropped) {
        record.m_flags |= ObjectDescription::kCrop;
        for (std::uint8_t d = 0; d < 4; ++d) {
            record.m_crop[d] = static_cast<float>(std::min(node.GetCrop(d), 1.0));
        }
    }
    block.OnImage(record);
}

// Draws the background square, moves in by the margin, then draws one rectangle per dark module.
// With 21 modules, a border of 4 and a size of 58, a module is 58 / 29 * 40 = 80, the margin 320
// and the square 2320.
void DrawQRCode(iContentHandler& handler, const QRCodeModules& code, double size,
                std::uint32_t background, std::uint32_t foreground, std::uint32_t rotation,
                std::uint32_t border) {
    const std::int64_t n = code.Size();
    handler.SetFillColor(background);
    handler.SetLineWidth(0);
    handler.SetStrokeColor(0);
    const std::int32_t side = Nearest(40 * size);
    if (side != 0) {
        handler.RectRelative(0, 0, side, side);
    }
    const std::int32_t module =
        Nearest(size / static_cast<double>(n + 2 * std::int64_t(border)) * 40);
    // The product is formed in 64 bits and clamped, because a large border from the node could
    // overflow 32 bits.
    const std::int32_t margin = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t(border) * module, INT32_MIN, INT32_MAX));
    handler.MoveRelative(margin, margin);
    handler.SetFillColor(foreground);
    if (module != 0) {
        for (std::int64_t i = 0; i < n; ++i) {
            for (std::int64_t j = 0; j < n; ++j) {
                std::int64_t x = j;
                std::int64_t y = i;
                // Maps the drawn cell at row i, column j back to the module it shows. With n = 21,
                // module (0, 0) is drawn at row 20, column 0 for rotation 1, at row 20, column 20
                // for 2, and at row 0, column 20 for 3. Other values draw the code unturned.
                switch (rotation) {
                    case 1:
                        x = n - 1 - i;
                        y = j;
                        break;
                    case 2:
                        x = n - 1 - j;
                        y = n - 1 - i;
                        break;
                    case 3:
                        x = i;
                        y = n - 1 - j;
                        break;
                    default:
                        break;
                }
                if (code.IsDark(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))) {
                    // Offsets are multiples of the rounded module size, so neighbouring dark
                    // modules meet without gaps.
                    handler.RectRelative(static_cast<std::int32_t>(j * module),
                                         static_cast<std::int32_t>(i * module), module, module);
                }
            }
        }
    }
    handler.SetFillColor(0);
    // Undoes the earlier move, so what is drawn next does not start from the margin offset.
    handler.MoveRelative(-margin, -margin);
}

// Sets a flag together with each optional field, and only where the value differs from its neutral
// one, so the flags tell which of these fields were filled in.
ObjectDescription ImageDrawRecord(const iImage::Data& data, double width, double height,
                                  double rotation, double embedded_rotation, double opacity,
                                  StringRef name, Filters::iDataProvider* provider) {
    ObjectDescription record;
    record.m_data = static_cast<const unsigned char*>(data.first);
    record.m_data_length = data.second;
    record.m_width = Nearest(40 * width);
    record.m_height = Nearest(40 * height);
    if (rotation != 0) {
        record.m_flags |= ObjectDescription::kRotation;
        record.m_rotation = rotation;
    }
    if (embedded_rotation != 0) {
        record.m_flags |= ObjectDescription::kSecondRotation;
        record.m_second_rotation = embedded_rotation;
    }
    // Compared in steps of 1/255: 0.999 rounds to 255 and counts as opaque, while 0.99 gives 252
    // and is recorded.
    if (Nearest(255 * opacity) != 255) {
        record.m_flags |= ObjectDescription::kOpacity;
        record.m_opacity = opacity;
    }
    if (!name.IsEmpty()) {
        record.m_flags |= ObjectDescription::kName;
        record.m_name.Assign(name);
    }
    if (provider != nullptr) {
        record.m_flags |= ObjectDescription::kDataProvider;
        record.m_data_provider = provider;
    }
    return record;
}

// Gives null without a context. A skipped node yields a NullElement linked to previous and Next(),
// so the chain continues past it.
iMutableElement* SimpleImage::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    return context->GetPools().Make<MutableImage>(*context, *this, previous);
}

}  // namespace Layout
}  // namespace qel
