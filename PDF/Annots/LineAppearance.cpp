// The appearance of line annotations: the line moved sideways by its leader lines, its two
// endings, the leader lines and the caption, inline (the line interrupted by the text) or above
// the line.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/StyleString.h"
#include "Common/Tolerance.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/LineCaption.h"
#include "PDF/Annots/LineEndings.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/Font.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

using Point = Annot::Point;
using Style = Line::EndingStyle;

// How far the baseline of a caption above the line sits from it.
constexpr double kCaptionLift = 1.894;
// The length of the tails of arrows drawn outside the points.
constexpr double kOutsideTail = 20;

// The callers pass the unit vectors u or n, so k is a distance, and a negative k goes the other
// way.
Point Along(const Point& p, double k, const Point& v) {
    return Point{p.x + k * v.x, p.y + k * v.y};
}

// Styles with values 0 to 4 count as shapes, for which an uncaptioned line is shortened; other
// values leave its end in place.
bool IsDrawnShape(Style style) {
    return static_cast<std::int32_t>(style) >= 0 && static_cast<std::int32_t>(style) <= 4;
}

// The caption's text and where it went: its position, whether the arrows go outside the points
// and the gap of an inline caption.
struct CaptionResult {
    bool top = false;
    bool outside_arrows = false;
    bool gap = false;
    // The ends of the two line halves beside an inline caption, set together with gap and read
    // only when it is true.
    Point s1{0, 0};
    Point s2{0, 0};
};

// Applies the style attributes of the rich text: the one before the paragraph, then the
// paragraph's own.
void ApplyRichTextStyle(const Line& line, CaptionStyle& style) {
    SDF::Obj* rich = line.GetSDFObj()->FindObj(SDF::Name("RC"));
    if (!SDF::ObjIsString(rich)) {
        return;
    }
    const std::string text = rich->GetAsPDFText();
    const std::size_t paragraph = text.find("<p");
    if (paragraph == std::string::npos) {
        return;
    }
    static const std::string kOpening = "style=\"";
    const std::size_t first = text.find(kOpening);
    // A style has to stand before the first paragraph. Without one nothing is applied, not even
    // the paragraph's own style.
    if (first == std::string::npos || first > paragraph) {
        return;
    }
    ParseCaptionStyle(text, first + kOpening.size(), style);
    const std::size_t own = text.find(kOpening, paragraph);
    if (own != std::string::npos) {
        // Parsed second into the same style, so the paragraph wins where both declare a property
        // and the rest of the first style stays.
        ParseCaptionStyle(text, own + kOpening.size(), style);
    }
}

}  // namespace

// Reads the declarations from position, the first character after the opening quote, up to the
// next quote, or to the end of the text if none follows. Properties that are not declared leave
// the style as it was.
void ParseCaptionStyle(const std::string& rich_text, std::size_t position, CaptionStyle& style) {
    if (position > rich_text.size()) {
        return;
    }
    const std::size_t end = rich_text.find('"', position);
    const std::string declarations =
        rich_text.substr(position, end == std::string::npos ? std::string::npos : end - position);
    const StyleMap map = ParseStyleString(StringRef(declarations));
    const StyleDeclarations& d = map.declarations;
    if (const auto size = d.find("font-size"); size != d.end()) {
        const double points = ParsePointSize(StringRef(size->second));
        // A size that is no point size keeps the size it was.
        if (points != -1) {
            style.m_font_size = points;
        }
    }
    if (const auto family = d.find("font-family"); family != d.end()) {
        style.m_font_name = family->second;
    }
    const StyleColor color = GetStyleColor(d);
    if (color.valid) {
        // Components and colour space change together, because the caption's component count is
        // later taken from the space.
        style.m_color = color.components;
        style.m_color_space = ColorSpace::CreateDeviceRGB();
    }
    if (const auto height = d.find("line-height"); height != d.end()) {
        if (height->second == "normal") {
            // Uses the font size settled above, so font-size must be handled before line-height.
            style.m_line_height = style.m_font_size;
        } else {
            // strtod reports overflow through errno but does not clear it on success, so an older
            // ERANGE would be mistaken for a bad value. The number at the front is what counts:
            // "14pt" gives 14.
            errno = 0;
            char* stop = nullptr;
            const double value = std::strtod(height->second.c_str(), &stop);
            if (stop == height->second.c_str() || errno == ERANGE) {
                throw Common::FormatException("false", 0, "PDF/Annots/Line", "ParseCaptionStyle",
                                              "Bad line-height");
            }
            style.m_line_height = value;
        }
    }
}

// Places the line first, then writes the caption, since its position decides how the line is
// drawn: with arrows outside, with a gap or in one piece. Endings and leader lines follow, and
// each part widens the box that becomes the appearance's bounds. Without a colour, with coinciding
// ends or with values that are not finite, nothing is written.
void Line::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid() || GetColorCompNum() == 0) {
        return;
    }
    const Point q0 = GetStartPoint();
    const Point p0 = GetEndPoint();
    // Also keeps the divisions by the length l below from dividing by zero.
    if (AreAlmostEqual(q0.x, p0.x) && AreAlmostEqual(q0.y, p0.y)) {
        return;
    }
    double ll = GetLeaderLineLength();
    double llo = GetLeaderLineOffset();
    double lle = GetLeaderLineExtensionLength();
    // Offset and extension follow the side of the leader line: a length of -10 with offset 2 and
    // extension 3 goes on as -10, -2 and -3.
    if (ll < 0) {
        llo = -llo;
        lle = -lle;
    }
    const double l = std::hypot(p0.x - q0.x, p0.y - q0.y);
    // Comes before the writer is started, so that giving up leaves no half-written stream.
    // Including l catches a length that overflowed from finite coordinates.
    if (!AreFinite({q0.x, q0.y, p0.x, p0.y, ll, llo, lle, l})) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    BeginShapeAppearance(writer, *this, target);

    const Point u{(p0.x - q0.x) / l, (p0.y - q0.y) / l};
    // The direction u turned a quarter counterclockwise: for a line running right, n points up.
    const Point n{-u.y, u.x};
    Point q = q0;
    Point p = p0;
    if (std::fabs(ll) > 0.01 || std::fabs(llo) > 0.01) {
        // Both ends move by the same amount, so u and l stay valid. A line at height 0 with leader
        // length 10 and offset 2 is drawn at height 12.
        q = Along(q0, ll + llo, n);
        p = Along(p0, ll + llo, n);
    }
    const Style start_style = GetStartStyle();
    const Style end_style = GetEndStyle();
    const BorderStyle border = GetBorderStyle();
    const double w = border.m_width;
    // Starts as a single point on the moved line, not at the origin, which would otherwise be part
    // of the bounds.
    Rect box(q.x, q.y, q.x, q.y);

    CaptionResult caption;
    const bool show_caption = GetShowCaption();
    if (show_caption) {
        CaptionStyle style;
        UString text = GetContents();
        std::uint32_t length = text.GetLength();
        // Zero units at the end are cut off before measuring, so text of nothing but zeros counts
        // as empty and opens no gap.
        while (length > 0 && text.GetAt(length - 1) == 0) {
            --length;
        }
        text.Resize(length, 0);
        ApplyRichTextStyle(*this, style);
        const double fs = style.m_font_size;
        // The font is created in the document that owns the stream being written, which need not
        // be the annotation's own when a target is given.
        const Font font =
            Font::CreateByName(target != nullptr ? *target->GetDoc() : *mp_obj->GetDoc(),
                               style.m_font_name.c_str(), &text, 0);
        double depth = 0;
        const Rect measured = MeasureTextBlock(font, fs, text, &depth);
        const double tw = measured.Width();
        const double th = measured.Height();
        // The share of the line before centred text: 0.3 for a text of 40 on a line of 100. A text
        // of 120 gives -0.1 and starts before the line does.
        const double f = 0.5 * (l - tw) / l;
        const Point g{q.x + f * (p.x - q.x), q.y + f * (p.y - q.y)};
        const double h = GetTextHOffset();
        const double v = GetTextVOffset();
        double k = 0;
        caption.top = GetCaptionPosition() == 1;
        if (caption.top) {
            // Offsets below 4 either way, and exactly 4.5, count as no offset of their own. With
            // text shorter than the line, width 1 gives a lift of 1.894 and width 5 gives 11.894;
            // an offset of 10 gives 7.394.
            if (std::fabs(v) < 4 || v == 4.5) {
                k = tw >= l || w >= 4 ? 2 * w + kCaptionLift : kCaptionLift;
            } else {
                k = v - 4.5 + kCaptionLift;
            }
        } else {
            const double q_offset = v - 0.4 * depth;
            // Inline needs free line of at least 26 line widths, a width below 1 counting as 1,
            // and the line must pass through the text's height. On a length of 100, a text of 40
            // leaves 60: enough at width 1, too little at width 3, where the ratio is 20. A
            // sideways offset costs twice its size, as it shortens one side.
            const bool fits = tw < l && (l - tw - 2 * std::fabs(h)) / std::max(w, 1.0) >= 26 &&
                              q_offset <= 0 && th + q_offset >= 0;
            if (fits) {
                k = q_offset;
                if (style.m_line_height > fs) {
                    const double extra = style.m_line_height - fs;
                    // Extra line height raises the text by half of it, rounded up and capped at 3,
                    // and what exceeds 3 lowers it again: an extra of 2 gives +1, of 5 gives +0.5
                    // and of 6 gives 0.
                    k = v + 0.5 * std::min(std::ceil(extra), 3.0) - 0.4 * depth;
                    if (extra > 3) {
                        k -= 0.5 * (extra - 3);
                    }
                }
            } else {
                // A caption that does not fit goes off the line and opens no gap. An offset set in
                // the annotation still decides its place.
                caption.top = true;
                if (v != 0 || h != 0) {
                    k = q_offset;
                } else {
                    k = ll >= 0 ? 2 * w + lle + kCaptionLift : -2 * w - lle - fs + kCaptionLift;
                    // Needs the same arrow style at both ends, and is considered only for a
                    // caption that does not fit and has no offsets.
                    caption.outside_arrows =
                        start_style == end_style && (start_style == Style::e_open_arrow ||
                                                     start_style == Style::e_closed_arrow);
                }
            }
        }
        // The start of the baseline: the centred position shifted by h along the line and by k
        // across it.
        const Point origin = Along(Along(g, h, u), k, n);

        e.PrepareNewElement();
        // The group keeps the caption's fill colour, leading and opacity away from the line drawn
        // after it.
        writer.WriteElement(*builder.CreateGroupBegin());
        Element* begin = builder.CreateTextBeginWithFont(font, fs);
        GStateImpl& gs = e.GetGStateImpl();
        gs.SetFillColorSpace(style.m_color_space);
        ColorComponents caption_color = style.m_color;
        caption_color.SetCount(style.m_color_space.GetComponentNum());
        gs.SetFillColor(caption_color);
        gs.SetLeading(1.2 * fs);
        ApplyOpacityToGState(gs);
        writer.WriteElement(*begin);

        if (!caption.top && f >= 0 && text.GetLength() > 0) {
            caption.gap = true;
            // The gap is the text plus one line width on either side: for length 100, text 40 and
            // width 1 the halves end at 29 and 71. The sideways offset h moves both ends with the
            // text.
            caption.s1 = Point{q.x + f * (p.x - q.x) - w * u.x + h * u.x,
                               q.y + f * (p.y - q.y) - w * u.y + h * u.y};
            caption.s2 = Point{p.x - f * (p.x - q.x) + w * u.x + h * u.x,
                               p.y - f * (p.y - q.y) + w * u.y + h * u.y};
        }
        Element* run = builder.CreateUnicodeTextRun(text, font);
        // The text is turned with the line, so a line drawn from right to left carries its caption
        // upside down.
        run->SetTextMatrix(u.x, u.y, -u.y, u.x, origin.x, origin.y);
        writer.WriteElement(*run);
        Rect run_box;
        if (run->GetBBox(run_box)) {
            box.Union(run_box);
        }
        writer.WriteElement(*builder.CreateTextEnd());
        writer.WriteElement(*builder.CreateGroupEnd());
    }

    const std::int32_t interior_count = GetInteriorColorCompNum();
    const bool fill = interior_count > 0;
    // Starts from a new element, as the caption's settings must not carry over; width, dash and
    // colours are set again for the endings.
    e.PrepareNewElement();
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(w);
    gs.SetDash(border.m_dash, 0);
    if (fill) {
        SetFillColorFromIC(gs, *this);
    }
    SetStrokeColorFromC(gs, *this);
    ApplyOpacityToGState(gs);
    writer.WriteBuilderGState(e);

    const auto ending = [&](const Point& from, const Point& to, bool segment, Style style) {
        box.Union(
            WriteLineEnding(w, from.x, from.y, to.x, to.y, segment, style, shapes, writer, fill));
    };
    if (caption.outside_arrows) {
        // The tails start 20 units beyond the points and run inwards, so that the arrows point at
        // the line's ends from outside.
        ending(Along(q, -kOutsideTail, u), q, true, start_style);
        ending(Along(p, kOutsideTail, u), p, true, end_style);
    } else if (caption.gap) {
        // Each half runs from the edge of the gap out to its point, leaving the stretch under the
        // text undrawn.
        ending(caption.s1, q, true, start_style);
        ending(caption.s2, p, true, end_style);
    } else {
        Point a = q;
        Point b = p;
        // At least two line widths are needed so that the shortened ends cannot pass each other:
        // length 10 and width 2 leave the stretch from 2 to 8 when both ends have shapes.
        if (!show_caption && (a.x != b.x || a.y != b.y) &&
            std::hypot(b.x - a.x, b.y - a.y) >= 2 * w) {
            // The shapes' strokes would reach past the points: the line stops short of them.
            if (IsDrawnShape(start_style)) {
                a = Along(a, w, u);
            }
            if (IsDrawnShape(end_style)) {
                b = Along(b, -w, u);
            }
        }
        ending(a, b, true, end_style);
        // Runs back over the same stretch to place the start ending, and passes false because the
        // call before already asked for the segment.
        ending(b, a, false, start_style);
    }

    if (std::fabs(ll) > 0.01 || std::fabs(lle) > 0.01) {
        e.PrepareNewElement();
        // Measured from the moved ends: with length 10, offset 2 and extension 3 the line lies at
        // 12 and its leaders run from 2 to 15, which leaves the offset free beside the original
        // point.
        const Point q_low = Along(q, -ll, n);
        const Point q_high = Along(q, lle, n);
        const Point p_low = Along(p, -ll, n);
        const Point p_high = Along(p, lle, n);
        e.PathMoveTo(q_low.x, q_low.y);
        e.PathLineTo(q_high.x, q_high.y);
        e.PathMoveTo(p_low.x, p_low.y);
        e.PathLineTo(p_high.x, p_high.y);
        e.MarkElementReady();
        // Both leaders are open lines in one path, so they are stroked and not filled.
        e.SetFillFlag(false);
        e.SetStrokeFlag(true);
        GStateImpl& leader = e.GetGStateImpl();
        leader.SetLineWidth(w);
        leader.SetDash(border.m_dash, 0);
        SetStrokeColorFromC(leader, *this);
        ApplyOpacityToGState(leader);
        Rect leader_box;
        if (e.GetBBox(leader_box)) {
            box.Union(leader_box);
        }
        writer.WriteElement(e);
    }
    // Set once all parts are in the box and before the next call, which reads the bounds back to
    // finish the stream.
    SetAppearanceBBox(box, target);
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
