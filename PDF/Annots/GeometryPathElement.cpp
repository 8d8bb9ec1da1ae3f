// Replaying a path element of an appearance as layout drawing: colours, stroke parameters and
// segments in whole layout units.
#include <cmath>
#include <cstdint>

#include "PDF/Annots/GeometryCollector.h"
#include "PDF/Content/Element.h"

namespace qel {
namespace PDF {

namespace {

using Layout::iContentHandler;

// The normal blend mode; any other is not represented.
constexpr std::int32_t kBlendNormal = 1;
// The width of one point in layout units.
constexpr double kLayoutUnitsPerPoint = 40;
// Layout coordinates are kept within this magnitude, so that their differences fit 32 bits.
constexpr double kMaxCoordinate = 1 << 30;

// The segment types of path data.
enum Segment : std::uint8_t {
    e_none = 0,
    e_move = 1,
    e_line = 2,
    e_cubic = 3,
    e_quadratic = 4,
    // Takes four coordinates: x, y, width and height. The other drawing types take x, y pairs: one
    // for a move or line, two for a quadratic, three for a cubic.
    e_rect = 5,
    e_close = 6,
    e_skipped_point = 7,
    e_unrepresentable = 8,
};

// The colour part: 255 × value rounded to the nearest integer (halves to even), kept within
// 0 to 255; a NaN gives 0.
std::uint32_t ColourByte(double value) {
    // An opacity of 0.5 gives 127.5, which rounds to the even 128.
    const double scaled = std::nearbyint(255 * value);
    // The negated test also catches NaN, which would fail every ordinary comparison and must not
    // reach the cast.
    if (!(scaled > 0)) {
        return 0;
    }
    return scaled >= 255 ? 255 : static_cast<std::uint32_t>(scaled);
}

// Packs alpha into the top byte, then red, green and blue. Pure red at opacity 0.5 becomes
// 0x80FF0000.
std::uint32_t ARGB(const ColorComponents& rgb, double opacity) {
    return ColourByte(opacity) << 24 | ColourByte(rgb.GetAt(0)) << 16 |
           ColourByte(rgb.GetAt(1)) << 8 | ColourByte(rgb.GetAt(2));
}

// Judges the rounded byte, not the original opacity: 0.999 rounds to 255 and counts as opaque,
// while 0.001 rounds to 0 and counts as invisible.
bool IsPartlyTransparent(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    return alpha >= 1 && alpha <= 254;
}

// A coordinate in whole units: rounded to the nearest integer (halves to even) and kept within
// the coordinate range; a NaN gives 0.
std::int32_t Whole(double value) {
    const double rounded = std::nearbyint(value);
    // NaN must leave here, since both range tests below are false for it and converting it to an
    // integer is undefined. Infinities are caught by those tests and end at the limits.
    if (std::isnan(rounded)) {
        return 0;
    }
    if (rounded > kMaxCoordinate) {
        return static_cast<std::int32_t>(kMaxCoordinate);
    }
    if (rounded < -kMaxCoordinate) {
        return -static_cast<std::int32_t>(kMaxCoordinate);
    }
    return static_cast<std::int32_t>(rounded);
}

// An absolute position already rounded to whole units. Relative steps are differences of these
// points, so rounding errors do not add up: x values 0.4, 0.8 and 1.2 become 0, 1 and 1, with
// steps 0, 1 and 0, whereas rounding each 0.4 step would never advance.
struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

IntPoint MapPoint(const Matrix2D& t, double x, double y) {
    const Matrix2D::Point p = t.MultPoint({x, y});
    return {Whole(p.x), Whole(p.y)};
}

// The PDF line cap and join (0, 1, 2) as handler codes; any other value as 0.
std::int32_t HandlerCap(std::int32_t cap) {
    return cap == 1 ? iContentHandler::kCapRound
                    : (cap == 2 ? iContentHandler::kCapSquare : iContentHandler::kCapButt);
}
std::int32_t HandlerJoin(std::int32_t join) {
    return join == 1 ? iContentHandler::kJoinRound
                     : (join == 2 ? iContentHandler::kJoinBevel : iContentHandler::kJoinMiter);
}

// The colour in `space` as RGB; false for a pattern colour.
bool ToRGB(const ColorSpace& space, const ColorComponents& colour, ColorComponents& rgb) {
    const ColorSpace::Type type = space.GetType();
    // A pattern has no single RGB value. The output is left unchanged in this case, so callers
    // must test the result before using it.
    if (type == ColorSpace::e_pattern) {
        return false;
    }
    if (type == ColorSpace::e_device_rgb) {
        rgb = colour;
    } else {
        space.Convert2RGB(colour, rgb);
    }
    return true;
}

// The line width in whole layout units, kept within 32 bits.
std::int32_t LineWidth(double width) {
    // A width of 1.5 gives 60 units. A width of 0.01 gives 0.4, which rounds to 0 and so counts as
    // no stroke in the transparency test of ConvertPathElement.
    const double units = std::nearbyint(width * kLayoutUnitsPerPoint);
    if (!(units > 0)) {
        return 0;
    }
    // The limit is tested before the cast because converting a double outside the 32-bit range is
    // undefined.
    return units >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(units);
}

}  // namespace

ColorComponents ElementReaderGeometryCollector::MapColor(const ColorComponents& rgb) const {
    return mp_color_mapper != nullptr ? mp_color_mapper->Map(rgb) : rgb;
}

bool ElementReaderGeometryCollector::ConvertPathElement(const Element& path,
                                                        const Matrix2D& matrix) {
    if (mp_handler == nullptr) {
        return false;
    }
    Layout::iBasicContentHandler& handler = *mp_handler;
    // The graphics state is dereferenced without a test, so the element must have one.
    const GState& gs = *path.GetGState();
    const Matrix2D t = Matrix2D::Product(matrix, path.GetCTM());

    gs.GetDashArray(m_dash_scratch);
    // Tested before the first handler call, so these two refusals leave the handler untouched. The
    // later ones can come after colours, stroke settings or segments have been sent.
    if (!m_dash_scratch.empty() || gs.GetBlendMode() != kBlendNormal) {
        return false;
    }

    bool fill_partly_transparent = false;
    if (path.IsFilled()) {
        ColorComponents rgb(0, 0, 0, 0);
        if (!ToRGB(gs.GetFillColorSpace(), gs.GetFillColor(), rgb)) {
            return false;
        }
        const std::uint32_t argb = ARGB(MapColor(rgb), gs.GetFillOpacity());
        handler.SetFillColor(argb);
        fill_partly_transparent = IsPartlyTransparent(argb);
        // An invisible fill needs no rule. The last rule sent is remembered across paths and sent
        // again only on a change, so the remembered value holds only for the handler that received
        // it.
        if ((argb >> 24) != 0) {
            const std::int32_t rule = path.IsFillNonzero() ? iContentHandler::kFillNonZero
                                                           : iContentHandler::kFillEvenOdd;
            if (rule != m_current_fill_rule) {
                handler.SetFillRule(rule);
                m_current_fill_rule = rule;
            }
        }
    } else {
        // Colour 0 has alpha 0, which replaces the fill colour left by an earlier path.
        handler.SetFillColor(0);
    }

    if (!path.IsStroked()) {
        // Clears the stroke left by an earlier path. A path that is neither filled nor stroked
        // then succeeds without sending its segments.
        handler.SetLineWidth(0);
        handler.SetStrokeColor(0);
        if (!path.IsFilled()) {
            return true;
        }
    } else {
        ColorComponents rgb(0, 0, 0, 0);
        if (!ToRGB(gs.GetStrokeColorSpace(), gs.GetStrokeColor(), rgb)) {
            return false;
        }
        rgb = MapColor(rgb);
        const std::int32_t join = HandlerJoin(gs.GetLineJoin());
        handler.SetLineJoin(join);
        // The limit matters only for miter joins, so other joins leave the handler's value as it
        // was.
        if (join == iContentHandler::kJoinMiter) {
            handler.SetMiterLimit(gs.GetMiterLimit());
        }
        const std::int32_t cap = HandlerCap(gs.GetLineCap());
        // PDF has one cap style for both ends of a line, while the handler takes them separately.
        handler.SetLineStartCap(cap);
        handler.SetLineEndCap(cap);
        const std::uint32_t argb = ARGB(rgb, gs.GetStrokeOpacity());
        handler.SetStrokeColor(argb);
        const std::int32_t width = LineWidth(gs.GetLineWidth());
        handler.SetLineWidth(width);
        // The inner half of a stroke lies over the fill, so two partly transparent paints would
        // mix there. A fill and stroke both at opacity 0.5 with width 1 are refused; a width that
        // rounds to 0, or either paint opaque or invisible, passes.
        if (width > 0 && IsPartlyTransparent(argb) && fill_partly_transparent) {
            return false;
        }
    }

    const std::uint8_t* const codes = path.GetSegmentCodes();
    const std::int32_t code_count = path.GetSegmentCodeCount();
    if (codes == nullptr || code_count <= 0) {
        return true;
    }
    const double* const coordinates = path.GetPathCoordinates();
    // Missing coordinates count as zero, so the first segment that needs any returns false instead
    // of reading through null.
    const std::int32_t coordinate_count =
        coordinates != nullptr ? path.GetPathCoordinateCount() : 0;
    // Index of the next unread value in the flat coordinate array. Each case checks the remaining
    // count before it reads, then advances by what it used.
    std::int32_t next = 0;
    // Whether `n` more coordinates remain.
    const auto has = [&](std::int32_t n) { return coordinate_count - next >= n; };
    const auto point = [&](std::int32_t at) {
        return MapPoint(t, coordinates[at], coordinates[at + 1]);
    };

    // Starts at the origin for each path, which holds only because a successful replay moves the
    // handler back there at the end.
    IntPoint current;
    IntPoint subpath_start;
    // The start value only has to differ from e_rect, so that a leading close is not taken for one
    // that follows a rectangle.
    std::uint8_t previous = e_skipped_point;
    for (std::int32_t i = 0; i < code_count; ++i) {
        const std::uint8_t type = codes[i];
        switch (type) {
            case e_move:
            case e_line: {
                if (!has(2)) {
                    return false;
                }
                const IntPoint p = point(next);
                next += 2;
                if (type == e_move) {
                    handler.MoveRelative(p.x - current.x, p.y - current.y);
                    subpath_start = p;
                } else {
                    handler.LineRelative(p.x - current.x, p.y - current.y);
                }
                current = p;
                break;
            }
            case e_cubic: {
                if (!has(6)) {
                    return false;
                }
                const IntPoint p1 = point(next);
                const IntPoint p2 = point(next + 2);
                const IntPoint p3 = point(next + 4);
                next += 6;
                // All three points are relative to the start of the curve, not to each other. From
                // (10, 10), the points (20, 10), (30, 20) and (40, 20) are sent as 10, 0, 20, 10,
                // 30, 10.
                handler.CurveRelative({p1.x - current.x, p1.y - current.y, p2.x - current.x,
                                       p2.y - current.y, p3.x - current.x, p3.y - current.y});
                current = p3;
                break;
            }
            case e_quadratic: {
                if (!has(4)) {
                    return false;
                }
                const IntPoint p1 = point(next);
                const IntPoint p2 = point(next + 2);
                next += 4;
                handler.QuadCurveRelative(
                    {p1.x - current.x, p1.y - current.y, p2.x - current.x, p2.y - current.y});
                current = p2;
                break;
            }
            case e_rect: {
                if (!has(4)) {
                    return false;
                }
                const double x = coordinates[next];
                const double y = coordinates[next + 1];
                const IntPoint p0 = MapPoint(t, x, y);
                // Width and height are added before mapping. With an identity matrix, 10, 20, 30,
                // 40 gives corners (10, 20) and (40, 60), sent as a move, the lines (30, 0), (0,
                // 40) and (-30, 0), and a close for the last side.
                const IntPoint p1 =
                    MapPoint(t, x + coordinates[next + 2], y + coordinates[next + 3]);
                next += 4;
                handler.MoveRelative(p0.x - current.x, p0.y - current.y);
                handler.LineRelative(p1.x - p0.x, 0);
                handler.LineRelative(0, p1.y - p0.y);
                handler.LineRelative(p0.x - p1.x, 0);
                handler.ClosePath();
                current = p0;
                break;
            }
            case e_close:
                // The rectangle case has already closed its outline, so a close right after it is
                // dropped.
                if (previous != e_rect) {
                    handler.ClosePath();
                    // Closing puts the pen back at the start of the subpath. After a move to (10,
                    // 10), a line to (50, 10) and a close, a move to (60, 10) is sent as (50, 0),
                    // not (10, 0).
                    current = subpath_start;
                }
                break;
            case e_skipped_point:
                if (!has(2)) {
                    return false;
                }
                // The pair is passed over without drawing, but it must be consumed or the later
                // segments would read the wrong coordinates.
                next += 2;
                break;
            case e_unrepresentable:
                return false;
            default:  // e_none and unknown types draw nothing
                break;
        }
        previous = type;
    }
    // Returns the pen to the origin, from which the next path counts its first step. The early
    // false returns skip this, so after a failure the pen may be elsewhere.
    if (current.x != 0 || current.y != 0) {
        handler.MoveRelative(-current.x, -current.y);
    }
    return true;
}

}  // namespace PDF
}  // namespace qel
