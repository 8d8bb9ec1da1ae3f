// Where an annotation's appearance is drawn on its page: the rectangle, except for a comment
// icon that keeps its size and stays upright at the displayed upper-left corner.
#include "PDF/Annots/Annots.h"
#include "PDF/Page.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The size of the comment icon on the displayed page.
constexpr double kCommentIconSize = 20;

}  // namespace

Rect GetPlacementRect(const Annot& annot, const Page& page) {
    const Rect rect = annot.GetRect();
    if (annot.GetType() != Annot::e_text ||
        Text(annot.GetSDFObj()).GetIcon() != Text::Icon::e_comment ||
        !annot.GetFlag(Annot::e_no_zoom) || !annot.GetFlag(Annot::e_no_rotate)) {
        return rect;
    }
    Rect crop = page.GetBoxRect(Page::e_crop);
    crop.Normalize();
    // Default user space to the displayed page, origin at its upper-left corner, y downwards.
    const Matrix2D to_display = Page::GetBoxMatrix(page.GetRotation(), true, crop, 0);
    Rect displayed = rect.Transform(to_display);
    if (displayed.Width() == 0 || displayed.Height() == 0) {
        return rect;
    }
    displayed.Set(displayed.m_x1, displayed.m_y1, displayed.m_x1 + kCommentIconSize,
                  displayed.m_y1 + kCommentIconSize);
    return displayed.Transform(to_display.Inverse());
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
