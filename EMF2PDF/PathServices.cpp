// The metafile converter's path services: path data replayed into a builder, the outlines of
// path and text elements, and the start, close and finish of the converter's pending path
// element.
#include "EMF2PDF/PathServices.h"

#include "EMF2PDF/EMF_ConvertBase.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// The coordinates a segment code takes; -1 for a code that is skipped.
int CoordinatesOf(std::uint8_t code) {
    switch (code) {
        case 1:
        case 2:
            return 2;
        case 3:
            return 6;
        case 5:
            return 4;
        // Zero is a real count: a close takes no coordinates but is still replayed, unlike the
        // codes that give -1.
        case 6:
            return 0;
        default:
            return -1;
    }
}

}  // namespace

void AppendPathData(ElementBuilder& target, const PathData& data) {
    // A lone close without any coordinates is dropped here too.
    if (data.m_coordinates.empty() || data.m_codes.empty()) {
        return;
    }
    ElementBuilderImpl& builder = target.GetImpl();
    const double* const c = data.m_coordinates.data();
    const std::size_t count = data.m_coordinates.size();
    std::size_t at = 0;
    for (const std::uint8_t code : data.m_codes) {
        const int needed = CoordinatesOf(code);
        if (needed < 0) {
            continue;
        }
        // The position never passes the count, so the subtraction cannot wrap. Segments replayed
        // before the stop stay in the builder: with codes 1, 2, 3 and eight coordinates, the move
        // and the line take four, the curve finds four of its six and the replay ends.
        if (count - at < static_cast<std::size_t>(needed)) {
            return;
        }
        const double* const p = c + at;
        switch (code) {
            case 1:
                builder.PathMoveTo(p[0], p[1]);
                break;
            case 2:
                builder.PathLineTo(p[0], p[1]);
                break;
            case 3:
                builder.PathCurveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
                break;
            case 5:
                // The four values are a corner, a width and a height: 10, 20, 30, 5 runs through
                // (10, 20), (40, 20), (40, 25) and (10, 25), then closes.
                builder.PathMoveTo(p[0], p[1]);
                builder.PathLineTo(p[0] + p[2], p[1]);
                builder.PathLineTo(p[0] + p[2], p[1] + p[3]);
                builder.PathLineTo(p[0], p[1] + p[3]);
                builder.PathClosePath();
                break;
            // Only code 6 gets here, as the codes without a count were skipped above.
            default:
                builder.PathClosePath();
                break;
        }
        at += static_cast<std::size_t>(needed);
    }
}

// Adds the outline of a path or text element to the target's path; other types add nothing. The
// text advance lives in the converter between calls, so the elements of a text object must come in
// order: the begin sets it to zero and each run moves it on for the next one.
void EMF_ConvertBase::AppendElementOutline(ElementBuilder& target, Element& element) {
    switch (element.GetType()) {
        case Element::e_path: {
            PathData data;
            const double* const coordinates = element.GetPathCoordinates();
            const std::uint8_t* const codes = element.GetSegmentCodes();
            if (coordinates != nullptr) {
                data.m_coordinates.assign(coordinates,
                                          coordinates + element.GetPathCoordinateCount());
            }
            if (codes != nullptr) {
                data.m_codes.assign(codes, codes + element.GetSegmentCodeCount());
            }
            AppendPathData(target, data);
            return;
        }
        case Element::e_text_begin:
            m_in_text = true;
            m_text_advance = 0;
            return;
        case Element::e_text_end:
            m_in_text = false;
            return;
        case Element::e_text:
            break;
        default:
            return;
    }
    const GState& gs = *element.GetGState();
    // The element's own font measures and draws its glyphs, whatever font the converter
    // selected.
    const Font font = gs.GetFont();
    if (font.GetImpl() == nullptr) {
        return;
    }
    const double units = font.GetUnitsPerEm();
    // Units per em divide the size below, so a font that gives none draws nothing and leaves the
    // advance as it was.
    if (units <= 0) {
        return;
    }
    const double size = gs.GetFontSize();
    // Takes outlines from font units to text size and flips y. At size 12 with 2048 units, the
    // point (1024, 2048) becomes (6, -12).
    const Matrix2D scale(size / units, 0, 0, -size / units, 0, 0);
    const Matrix2D& text_matrix = element.GetTextMatrix();
    // The run's adjustment places the run once, before its first glyph, as TJ does.
    m_text_advance -= element.GetPosAdjustment() * size / 1000;
    std::vector<std::uint8_t> codes;
    std::vector<double> points;
    for (CharCodeIterator it = element.CharactersBegin(); it != element.CharactersEnd();
         it.Next()) {
        const std::uint32_t code = it.GetCode();
        // The width the font's dictionary gives the code, as a reader advances the same run
        // written as text (a run of one glyph, placed by the record's advances, takes its own
        // text matrix).
        const double advance = font.GetWidth(code);
        // The advance is already in text space, scaled by the font size, so its shift sits between
        // the text matrix and the glyph scale.
        Matrix2D glyph_matrix = text_matrix;
        glyph_matrix.Concat(Matrix2D(1, 0, 0, 1, m_text_advance, 0));
        glyph_matrix.Concat(scale);
        // Moved on before the outline is asked for, so a glyph without one, such as a space, still
        // takes its room. A width of 500 at size 12 adds 6.
        m_text_advance += advance * size / 1000;
        codes.clear();
        points.clear();
        if (font.GetGlyphPathWithMatrix(code, codes, points, &glyph_matrix, false)) {
            PathData data;
            data.m_coordinates.swap(points);
            data.m_codes.swap(codes);
            AppendPathData(target, data);
            // Swapping the vectors back lets the next glyph reuse their storage.
            points.swap(data.m_coordinates);
            codes.swap(data.m_codes);
        }
    }
}

// Starts a path element and gives 1. The converter's own builder holds at most one unfinished
// element: while it is pending the call gives 0 and keeps its path, so that further segments join
// it. Other builders are prepared afresh on each call and do not touch the pending mark or count.
std::int32_t EMF_ConvertBase::ResetBuilder(ElementBuilder& target) {
    if (IsOwn(target)) {
        if (m_element_pending) {
            return 0;
        }
        target.GetImpl().PrepareNewElement();
        m_element_pending = true;
        ++m_pending_count;
        return 1;
    }
    target.GetImpl().PrepareNewElement();
    return 1;
}

// Writes to the converter's own builder, whatever target the neighbouring methods are given.
void EMF_ConvertBase::MoveToCurrentPosition() {
    m_builder.GetImpl().PathMoveTo(m_dc->m_currentPos.x, m_dc->m_currentPos.y);
}

// Without a pending element the converter's own builder gets no close, so a finished path is not
// altered. Other builders carry no pending mark and are closed each time.
void EMF_ConvertBase::ClosePathIfPending(ElementBuilder& target) {
    if (!IsOwn(target) || m_element_pending) {
        target.GetImpl().PathClosePath();
    }
}

// Keeps a copy of the own builder's path, replacing the one saved before. Both callers run it
// after marking the element ready.
void EMF_ConvertBase::SavePath() {
    ElementBuilderImpl& element = m_builder.GetImpl();
    m_saved_path = PathData();
    // The saved path was cleared first, so a builder without an element leaves it empty, not
    // stale.
    if (element.GetType() == Element::e_null) {
        return;
    }
    const double* const coordinates = element.GetPathCoordinates();
    const std::uint8_t* const codes = element.GetSegmentCodes();
    if (coordinates != nullptr) {
        m_saved_path.m_coordinates.assign(coordinates,
                                          coordinates + element.GetPathCoordinateCount());
    }
    if (codes != nullptr) {
        m_saved_path.m_codes.assign(codes, codes + element.GetSegmentCodeCount());
    }
}

// Adds the four corners in the order given as a closed subpath and finishes the element. If the
// own builder had an element pending, the reset keeps its path and the quadrilateral joins it. The
// reference returned is to the builder's own element, not to a copy.
Element& EMF_ConvertBase::AddQuadrilateral(ElementBuilder& target, const Matrix2D::Point& p1,
                                           const Matrix2D::Point& p2, const Matrix2D::Point& p3,
                                           const Matrix2D::Point& p4) {
    ResetBuilder(target);
    ElementBuilderImpl& element = target.GetImpl();
    element.PathMoveTo(p1.x, p1.y);
    element.PathLineTo(p2.x, p2.y);
    element.PathLineTo(p3.x, p3.y);
    element.PathLineTo(p4.x, p4.y);
    element.PathClosePath();
    element.MarkElementReady();
    // The reset above left the own element pending in either case, so this one decrement matches
    // the one increment made when it was started.
    if (IsOwn(target)) {
        SavePath();
        m_element_pending = false;
        --m_pending_count;
    }
    return element;
}

// Ends the element that ResetBuilder began. On the own builder a repeated call does nothing, so
// the pending count drops once per element.
void EMF_ConvertBase::FinishPathElement(ElementBuilder& target) {
    if (!IsOwn(target)) {
        target.GetImpl().MarkElementReady();
        return;
    }
    if (!m_element_pending) {
        return;
    }
    m_builder.GetImpl().MarkElementReady();
    SavePath();
    m_element_pending = false;
    --m_pending_count;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
