/*
 * Plays recorded elements by decoding the arguments of each and calling the matching handler
 * method. There are three levels, path, basic and full; the path and basic levels step over valid
 * elements of kinds they do not play. A dispatch function returns the element's size, which Replay
 * adds to its index to reach the next header. Many arguments point straight into the stream, so
 * they are good only as long as its units are. FindNextReplacement plays nothing; it cuts a span
 * at a replacement point.
 */
#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"

#include <algorithm>

#include "Common/Matrix2D.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ContentStream/ContentStreamImpl";

std::uint32_t Kind(const uStreamContent* el) {
    // Unsigned, so that a negative kind fails the one test against eNumElementTypes.
    return static_cast<std::uint32_t>(el->m_op_and_int.m_element_type);
}

// The string of m_int bytes from unit 1.
StringRef Text(const uStreamContent* el) {
    // Needs an element that has passed CheckedElementSize: for the kinds that use this, a negative
    // length has size 0 and is raised there, before the cast.
    return UnitText(el + 1, static_cast<std::uint32_t>(el->m_op_and_int.m_int));
}

void PlayPath(iPathContentHandler& handler, const uStreamContent* el) {
    // Expects one of the seven path kinds, because the default case plays whatever is left as a
    // rectangle. PlayBasic ensures this by its case labels and DispatchPathElement by IsPathKind.
    switch (Kind(el)) {
        case eMoveRelative:
            handler.MoveRelative(ReadWord(el, 2), ReadWord(el, 3));
            break;
        case eLineRelative:
            handler.LineRelative(ReadWord(el, 2), ReadWord(el, 3));
            break;
        case eCurveRelative: {
            std::int32_t values[6];
            // The six words are the element's three payload units. The array is local, so the
            // pointer given to the handler ends with the call.
            std::memcpy(values, el + 1, sizeof values);
            handler.CurveRelative(values);
            break;
        }
        case eQuadCurveRelative: {
            std::int32_t values[4];
            std::memcpy(values, el + 1, sizeof values);
            handler.QuadCurveRelative(values);
            break;
        }
        case eArcRelative: {
            ArcSegment arc;
            arc.m_rx = ReadWord(el, 2);
            arc.m_ry = ReadWord(el, 3);
            arc.m_dx = ReadWord(el, 4);
            arc.m_dy = ReadWord(el, 5);
            // The four words before it fill units 1 and 2, so the rotation has unit 3 to itself.
            arc.m_rotation = ReadDouble(el + 3);
            arc.m_arc_kind = el->m_op_and_int.m_int;
            handler.ArcRelative(arc);
            break;
        }
        case eClosePath:
            handler.ClosePath();
            break;
        default:  // eRectRelative
            handler.RectRelative(ReadWord(el, 2), ReadWord(el, 3), ReadWord(el, 4),
                                 ReadWord(el, 5));
            break;
    }
}

void PlayState(iDrawingContentHandler& handler, const uStreamContent* el) {
    // Can be read before the sub-kind is known, since eSetState has one payload unit whatever its
    // integer. The miter limit takes that whole unit as a double, of which this word is just one
    // half.
    const std::int32_t value = ReadWord(el, 2);
    switch (el->m_op_and_int.m_int) {
        case eStateLineWidth:
            handler.SetLineWidth(value);
            break;
        case eStateStrokeColor:
            handler.SetStrokeColor(static_cast<std::uint32_t>(value));
            break;
        case eStateFillColor:
            handler.SetFillColor(static_cast<std::uint32_t>(value));
            break;
        case eStateLineStartCap:
            handler.SetLineStartCap(value);
            break;
        case eStateLineEndCap:
            handler.SetLineEndCap(value);
            break;
        case eStateLineJoin:
            handler.SetLineJoin(value);
            break;
        case eStateMiterLimit:
            handler.SetMiterLimit(ReadDouble(el + 1));
            break;
        case eStateFillRule:
            handler.SetFillRule(value);
            break;
        case eStateBlendMode:
            handler.SetBlendMode(value);
            break;
        default:  // sub-kind 6 and unknown sub-kinds set nothing
            break;
    }
}

// Plays a kind of the basic level; false for a kind of the full level only.
bool PlayBasic(iBasicContentHandler& handler, const uStreamContent* el, std::uint32_t num_els) {
    // Returning true ends the work on the element, so a kind listed here never reaches PlayFull.
    switch (Kind(el)) {
        case eMoveRelative:
        case eLineRelative:
        case eCurveRelative:
        case eQuadCurveRelative:
        case eArcRelative:
        case eClosePath:
        case eRectRelative:
            PlayPath(handler, el);
            return true;
        case eSetState:
            PlayState(handler, el);
            return true;
        case eFillGradient:
            handler.SetFillGradient(Gradient(el));
            return true;
        case eStrokeGradient:
            handler.SetStrokeGradient(Gradient(el));
            return true;
        case eDashArray:
            // The values are packed two to a unit, matching the halves rule of ElementSize: 3
            // values lie in words 2 to 4 and word 5 is not part of the span.
            handler.SetDashArray(Int32Span(reinterpret_cast<const std::int32_t*>(el + 1),
                                           static_cast<std::uint32_t>(el->m_op_and_int.m_int)));
            return true;
        case eTextStyle:
            handler.SetTextStyle(TextStyleRecord(el));
            return true;
        case eFont: {
            // The metrics are words 2 to 4, the face address is unit 3, and the request's bytes
            // start at unit 4. The address has meaning only in the process that recorded it.
            const std::int32_t metrics[3] = {ReadWord(el, 2), ReadWord(el, 3), ReadWord(el, 4)};
            FT::FreeTypeFace* face =
                static_cast<FT::FreeTypeFace*>(const_cast<void*>(ReadPointer(el + 3)));
            handler.SetFont(RebuildFontRequest(el), metrics, face);
            return true;
        }
        case eGlyphs: {
            // A size of exactly 3 marks a run kept by reference: unit 1 holds the address of the
            // glyph array, which must still exist at replay. Otherwise the glyphs lie in the
            // element from unit 3 on, 3 units each, so two of them make a size of 9. The count is
            // in word 4 in both forms.
            const std::uint32_t count = static_cast<std::uint32_t>(ReadWord(el, 4));
            const PositionedGlyph* glyphs =
                num_els == 3 ? static_cast<const PositionedGlyph*>(ReadPointer(el + 1))
                             : reinterpret_cast<const PositionedGlyph*>(el + 3);
            handler.AddGlyphs(GlyphSpan(glyphs, count));
            return true;
        }
        case eBoundingBox:
            handler.OnBoundingBox(ReadWord(el, 2), ReadWord(el, 3), ReadWord(el, 4),
                                  ReadWord(el, 5), el->m_op_and_int.m_int);
            return true;
        case eSignal:
            handler.HandleSignal(Text(el));
            return true;
        case eContentFlag:
            handler.SetContentFlag(el->m_op_and_int.m_int);
            return true;
        case eObject:
            handler.OnImage(ObjectDescription(el));
            return true;
        case eBeginTag:
            handler.BeginTag(Text(el));
            return true;
        case eEndTag:
            handler.EndTag(Text(el));
            return true;
        default:
            return false;
    }
}

// The label of an ePushTransform element: its bytes from unit 7 without the trailing zeros.
StringRef TransformLabel(const uStreamContent* el) {
    // The integer counts units, so the label's byte length is not recorded and is found by
    // dropping the zero padding. A 5-byte label fills one unit and sheds 3 zeros; with 0 units the
    // two pointers are equal and the label is empty.
    const char* first = reinterpret_cast<const char*>(el + 7);
    const char* last = first + 8 * static_cast<std::uint32_t>(el->m_op_and_int.m_int);
    while (last != first && last[-1] == 0) {
        --last;
    }
    return StringRef(first, last).Normalized();
}

void PlayFull(iContentHandler& handler, const uStreamContent* el, std::uint32_t num_els) {
    // Expects a kind that is in range, has a nonzero size and was declined by PlayBasic, the order
    // that DispatchElement follows. The default case rests on this: a new full-level kind without
    // its own case would be played as a footnote reference.
    switch (Kind(el)) {
        case eBeginPage:
            handler.BeginPage(ReadWord(el, 2), ReadWord(el, 3));
            break;
        case eEndPage:
            handler.EndPage();
            break;
        case eLink:
            // ElementSize accepts a link of 1 or 2 units; the constructor raises for those.
            handler.AddLink(LinkDescription(el));
            break;
        case eBeginDocument:
            handler.BeginDocument();
            break;
        case eEndDocument:
            handler.EndDocument();
            break;
        case eMarker:
            handler.HandleMarker(Text(el));
            break;
        case eRefPosition: {
            const std::int32_t box[4] = {ReadWord(el, 2), ReadWord(el, 3), ReadWord(el, 4),
                                         ReadWord(el, 5)};
            handler.MarkRefPosition(el->m_op_and_int.m_int, box);
            break;
        }
        case eCallback:
            // The callback is recorded as an address, so the object must still exist at replay.
            // Its arguments are the m_int units from unit 2 on, handed over undecoded.
            handler.InvokeCallback(
                static_cast<iContentCallback*>(const_cast<void*>(ReadPointer(el + 1))),
                ElementSpan(el + 2, static_cast<std::uint32_t>(el->m_op_and_int.m_int)));
            break;
        case eInternalData:
            // The header integer is the record's type. It does not affect the fixed size, so a
            // type out of range is noticed only in MakeInternalData.
            handler.AddInternalData(MakeInternalData(el->m_op_and_int.m_int, el[1], el[2]));
            break;
        case eKeyValue: {
            // Each text starts on a unit boundary. With lengths 5 and 3 the first is in unit 2 and
            // the second in unit 3, with 3 bytes of padding between them.
            const std::uint32_t length_a = static_cast<std::uint32_t>(ReadWord(el, 2));
            const std::uint32_t length_b = static_cast<std::uint32_t>(ReadWord(el, 3));
            handler.HandleKeyValue(UnitText(el + 2, length_a),
                                   UnitText(el + 2 + UnitsForBytes(length_a), length_b));
            break;
        }
        case eSetClipPath:
            // The path goes to the handler as units and is not played here.
            handler.SetClipPath(
                ElementSpan(el + 1, static_cast<std::uint32_t>(el->m_op_and_int.m_int)));
            break;
        case ePushClipPath: {
            // The path closes the element, behind a label of varying length, so it is found by
            // counting back from the end. A 5-byte label and 4 path units make 2 + 1 + 4 = 7
            // units, with the path from unit 3.
            const std::uint32_t path_units = static_cast<std::uint32_t>(ReadWord(el, 3));
            handler.PushClipPath(UnitText(el + 2, static_cast<std::uint32_t>(ReadWord(el, 2))),
                                 ElementSpan(el + num_els - path_units, path_units));
            break;
        }
        case ePopClipPath:
            handler.PopClipPath(Text(el));
            break;
        case ePushTransform: {
            // The six doubles fill units 1 to 6, which is why the base size is 7 and the label
            // starts at unit 7.
            const Matrix2D matrix(ReadDouble(el + 1), ReadDouble(el + 2), ReadDouble(el + 3),
                                  ReadDouble(el + 4), ReadDouble(el + 5), ReadDouble(el + 6));
            handler.PushTransform(TransformLabel(el), matrix);
            break;
        }
        case ePopTransform:
            handler.PopTransform(Text(el));
            break;
        case ePushDepthLevel:
            handler.PushDepthLevel(ReadDouble(el + 1), el->m_op_and_int.m_int != 0);
            break;
        case ePopDepthLevel:
            handler.PopDepthLevel(ReadDouble(el + 1), el->m_op_and_int.m_int != 0);
            break;
        case ePushReferenceClip: {
            // The corners are the last two units, and their words are numbered from there. A
            // 10-byte label fills units 2 and 3, which gives a size of 6 and corners from unit 4.
            const uStreamContent* corners = el + num_els - 2;
            handler.PushReferenceClip(UnitText(el + 2, static_cast<std::uint32_t>(ReadWord(el, 2))),
                                      ReadWord(corners, 0), ReadWord(corners, 1),
                                      ReadWord(corners, 2), ReadWord(corners, 3));
            break;
        }
        // Raised on the full level only: the basic and path levels step over this kind as one
        // unit.
        case eNestedBuffer:
            RaiseLayoutAssert("false && \"Nested buffers should never reach this place!\"", 449,
                              kFile, "DispatchElement");
        default:  // eFootnoteReference
            handler.AddFootnoteReference(ReadWord(el, 2), el->m_op_and_int.m_int);
            break;
    }
}

bool IsPathKind(std::uint32_t kind) {
    // Relies on the path kinds being the consecutive values 1 to 7. A path kind added outside that
    // range would be skipped by DispatchPathElement.
    return kind >= eMoveRelative && kind <= eRectRelative;
}

// Plays the elements of the span with `dispatch`, checking each against the span's end.
template <class tHandler, class tDispatch>
void Replay(tHandler& handler, ElementSpan els, tDispatch dispatch, const char* function,
            std::int32_t line) {
    const std::uint32_t count = els.GetCount();
    std::uint32_t index = 0;
    while (index < count) {
        const uStreamContent* el = els.GetData() + index;
        // Comes before the dispatch so that no payload is read beyond the span: in a span of 5
        // units, an element of 3 units at index 3 would end at 6 and raises. A size of 0 passes
        // here and is raised by the dispatch function.
        CheckElementInside(index, ElementSize(el), count, function, line);
        index += dispatch(handler, el);
    }
}

}  // namespace

// Gets no length, so the caller must make sure that the whole element is readable; Replay does so
// against its span.
std::uint32_t DispatchElement(iContentHandler& handler, const uStreamContent* el) {
    const std::uint32_t op = Kind(el);
    // Kind 0 passes this test and is raised by CheckedElementSize, because its size is 0.
    if (!(op < eNumElementTypes)) {
        RaiseLayoutAssert("op < eNumElementTypes && op != eInvalidElement", 452, kFile,
                          "DispatchElement");
    }
    const std::uint32_t num_els = CheckedElementSize(el, "DispatchElement", 273);
    if (!PlayBasic(handler, el, num_els)) {
        PlayFull(handler, el, num_els);
    }
    return num_els;
}

std::uint32_t DispatchBasicElement(iBasicContentHandler& handler, const uStreamContent* el) {
    if (!(Kind(el) < eNumElementTypes)) {
        RaiseLayoutAssert("op != eInvalidElement", 539, kFile, "DispatchBasicElement");
    }
    const std::uint32_t num_els = CheckedElementSize(el, "DispatchBasicElement", 462);
    // The result is not used: a kind of the full level calls no handler method, yet its size is
    // returned, so a mixed stream stays in step.
    PlayBasic(handler, el, num_els);
    return num_els;
}

std::uint32_t DispatchPathElement(iPathContentHandler& handler, const uStreamContent* el) {
    const std::uint32_t op = Kind(el);
    if (!(op < eNumElementTypes)) {
        RaiseLayoutAssert("op != eInvalidElement", 577, kFile, "DispatchPathElement");
    }
    const std::uint32_t num_els = CheckedElementSize(el, "DispatchPathElement", 550);
    // Other kinds are measured but not decoded, which lets a path be played out of a stream that
    // also holds other elements.
    if (IsPathKind(op)) {
        PlayPath(handler, el);
    }
    return num_els;
}

void ReplayElements(iContentHandler& handler, ElementSpan els) {
    // The name and line go only into the assert for an element that overruns the span;
    // DispatchElement passes its own for the others.
    Replay(handler, els, DispatchElement, "AddElements", 591);
}

void ReplayBasicElements(iBasicContentHandler& handler, ElementSpan els) {
    Replay(handler, els, DispatchBasicElement, "AddBasicElements", 607);
}

void ReplayPathElements(iPathContentHandler& handler, ElementSpan els) {
    Replay(handler, els, DispatchPathElement, "AddPathElements", 628);
}

std::uint32_t CheckedElementSize(const uStreamContent* el, const char* function,
                                 std::int32_t line) {
    const std::uint32_t num_els = ElementSize(el);
    // A size of 0 raises because a step of 0 would keep a walk on the same element for ever.
    if (!(num_els > 0)) {
        RaiseLayoutAssert("num_els > 0", line, kFile, function);
    }
    return num_els;
}

void CheckElementInside(std::uint32_t index, std::uint32_t size, std::uint32_t count,
                        const char* function, std::int32_t line) {
    // Added in 64 bits because a recorded count can be large: 3000000000 + 2000000000 would wrap
    // to 705032704 in 32 bits and could seem to fit.
    if (static_cast<std::uint64_t>(index) + size > count) {
        RaiseLayoutAssert("index == els.size()", line, kFile, function);
    }
}

ReplacementSplit FindNextReplacement(ElementSpan els) {
    // Returned unchanged when there is no replacement point: one span empty, the other the whole
    // input.
    ReplacementSplit split{ElementSpan(), els};
    const std::uint32_t count = els.GetCount();
    std::uint32_t index = 0;
    while (index < count) {
        const uStreamContent* el = els.GetData() + index;
        const std::uint32_t num_els = CheckedElementSize(el, "FindNextReplacement", 254);
        if (Kind(el) == eInternalData &&
            el->m_op_and_int.m_int == InternalStreamData::kReplacementPoint) {
            // The kind and type come from the header, which is inside the span. The last unit,
            // which the split hands out, may not be, hence this check.
            CheckElementInside(index, num_els, count, "FindNextReplacement", 258);
            // The second span starts at the element's last unit, not after it, so that the caller
            // can read word B, with the index of the result box, from its first unit. That unit is
            // no header and must be skipped before the rest is played. With the point at index 4
            // of 10 units, last is 6: units 0 to 3 come before, units 6 to 9 after.
            const std::uint32_t last = index + num_els - 1;
            split.before = ElementSpan(els.GetData(), index);
            split.after = ElementSpan(els.GetData() + last, count - last);
            return split;
        }
        index += num_els;
    }
    return split;
}

}  // namespace Layout
}  // namespace qel
