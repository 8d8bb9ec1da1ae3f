/*
 * Turns drawing calls into elements at the end of one saved stream of 8-byte units, so that they
 * can be replayed later or moved to another sink. An element starts with a header unit holding its
 * kind and one integer, and its operands follow in whole units. Append makes zeroed room at the
 * end and the operation then fills it in; images and links write themselves into the stream, and
 * ready-made units are added as they are. What the header's integer means depends on the kind: a
 * length in bytes, a number of units, a count, a flag or a plain operand. Code that reads the
 * stream depends on these exact layouts.
 */
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"

#include "Common/AppendingByteStream.h"
#include "Common/Matrix2D.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ContentStream/ContentBufferSink";
// The room of a new sink.
constexpr std::uint32_t kInitialUnits = 64;

// Keeps the bit pattern, so unsigned lengths and colours fit the signed words of an element: the
// ARGB word 0xFF000000 is stored as -16777216 and casts back unchanged.
std::int32_t Signed(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// Copies the units of the span to `to`.
void CopyUnits(uStreamContent* to, ElementSpan units) {
    // An empty span may have no data pointer, and memcpy must not be given a null one even for
    // zero bytes.
    if (!units.IsEmpty()) {
        std::memcpy(to, units.GetData(), sizeof(uStreamContent) * units.GetCount());
    }
}

}  // namespace

ContentBufferSink::ContentBufferSink() {
    m_saved_stream.Reserve(kInitialUnits);
}

void ContentBufferSink::swap(ContentBufferSink& other) {
    if (IsValueTypesOnly() != other.IsValueTypesOnly()) {
        RaiseLayoutAssert("IsValueTypesOnly() == other.IsValueTypesOnly()", 138, kFile, "swap");
    }
    // Nested buffers are allowed only if both sinks may hold them. With just one nestable sink the
    // flag is false, and that sink's SavedStream raises. Both streams are fetched before the
    // exchange, so a raise leaves both as they were.
    const bool allow = IsNestable() && other.IsNestable();
    StreamUnits& theirs = other.SavedStream(allow);
    StreamUnits& mine = SavedStream(allow);
    mine.Swap(theirs);
}

// The pointer holds only until the stream next grows, since growth may move the storage. Callers
// therefore work out the full size first, append once and then fill in. Words they do not write
// stay zero.
uStreamContent* ContentBufferSink::Append(std::uint32_t n) {
    const std::uint32_t start = m_saved_stream.GetCount();
    // The sum is taken in 64 bits and capped, so an oversized request reaches Resize as a huge
    // count and raises there. In 32 bits, 100 units plus 0xFFFFFFFF would wrap to 99 and cut the
    // stream short.
    const std::uint64_t required = static_cast<std::uint64_t>(start) + n;
    m_saved_stream.Resize(required > 0xFFFFFFFFu ? 0xFFFFFFFFu
                                                 : static_cast<std::uint32_t>(required));
    return m_saved_stream.GetData() + start;
}

void ContentBufferSink::AppendText(ElementType kind, StringRef text) {
    uStreamContent* el = Append(1 + UnitsForBytes(text.Length()));
    el->m_op_and_int = {kind, Signed(text.Length())};
    WriteText(el + 1, text);
}

void ContentBufferSink::AppendState(StateKind kind, std::int32_t value) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {eSetState, kind};
    // WriteWord counts 4-byte words from the start of the element. Words 0 and 1 are the header,
    // so word 2 is the first half of the second unit; word 3 stays zero here.
    WriteWord(el, 2, value);
}

// The integer is the payload's size in units, not bytes. PayloadUnits has to agree with what
// WritePayload writes, because the room is fixed before the payload is written.
void ContentBufferSink::AppendGradient(ElementType kind, const Gradient& gradient) {
    const std::uint32_t payload = gradient.PayloadUnits();
    uStreamContent* el = Append(1 + payload);
    el->m_op_and_int = {kind, Signed(payload)};
    gradient.WritePayload(el + 1);
}

void ContentBufferSink::MoveRelative(std::int32_t dx, std::int32_t dy) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {eMoveRelative, 0};
    WriteWord(el, 2, dx);
    WriteWord(el, 3, dy);
}

void ContentBufferSink::LineRelative(std::int32_t dx, std::int32_t dy) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {eLineRelative, 0};
    WriteWord(el, 2, dx);
    WriteWord(el, 3, dy);
}

void ContentBufferSink::CurveRelative(const std::int32_t (&values)[6]) {
    // Six 4-byte values fill three units, which with the header makes four.
    uStreamContent* el = Append(4);
    el->m_op_and_int = {eCurveRelative, 0};
    std::memcpy(el + 1, values, sizeof values);
}

void ContentBufferSink::QuadCurveRelative(const std::int32_t (&values)[4]) {
    uStreamContent* el = Append(3);
    el->m_op_and_int = {eQuadCurveRelative, 0};
    std::memcpy(el + 1, values, sizeof values);
}

void ContentBufferSink::ArcRelative(const ArcSegment& arc) {
    uStreamContent* el = Append(4);
    el->m_op_and_int = {eArcRelative, arc.m_arc_kind};
    WriteWord(el, 2, arc.m_rx);
    WriteWord(el, 3, arc.m_ry);
    WriteWord(el, 4, arc.m_dx);
    WriteWord(el, 5, arc.m_dy);
    // The four words before it fill units 1 and 2, so the rotation takes unit 3 as a whole double.
    WriteDouble(el + 3, arc.m_rotation);
}

// Recorded as one element of three units. The interface's default body would instead record a
// move, four lines, a close and a move back, 2 + 8 + 1 + 2 = 13 units.
void ContentBufferSink::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) {
    uStreamContent* el = Append(3);
    el->m_op_and_int = {eRectRelative, 7};
    WriteWord(el, 2, x);
    WriteWord(el, 3, y);
    WriteWord(el, 4, w);
    WriteWord(el, 5, h);
}

void ContentBufferSink::ClosePath() {
    Append(1)->m_op_and_int = {eClosePath, 0};
}

void ContentBufferSink::SetLineWidth(std::int32_t width) {
    AppendState(eStateLineWidth, width);
}

void ContentBufferSink::SetStrokeGradient(const Gradient& gradient) {
    AppendGradient(eStrokeGradient, gradient);
}

void ContentBufferSink::SetStrokeColor(std::uint32_t argb) {
    AppendState(eStateStrokeColor, Signed(argb));
}

void ContentBufferSink::SetFillColor(std::uint32_t argb) {
    AppendState(eStateFillColor, Signed(argb));
}

void ContentBufferSink::SetFillGradient(const Gradient& gradient) {
    AppendGradient(eFillGradient, gradient);
}

void ContentBufferSink::SetLineStartCap(std::int32_t cap) {
    AppendState(eStateLineStartCap, cap);
}

void ContentBufferSink::SetLineEndCap(std::int32_t cap) {
    AppendState(eStateLineEndCap, cap);
}

void ContentBufferSink::SetLineJoin(std::int32_t join) {
    AppendState(eStateLineJoin, join);
}

// Shares the eSetState kind with the integer states, but its value is a double filling the whole
// second unit. A reader must check the state kind before it reads the value.
void ContentBufferSink::SetMiterLimit(double limit) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {eSetState, eStateMiterLimit};
    WriteDouble(el + 1, limit);
}

void ContentBufferSink::SetDashArray(Int32Span dashes) {
    const std::uint32_t n = dashes.GetCount();
    // Two dashes share a unit, rounded up: three dashes take a header and two units, with the last
    // word left zero. The header keeps the exact count, so that padding is not taken for a dash.
    // With no dashes the element is the header alone.
    uStreamContent* el = Append(1 + (n + 1) / 2);
    el->m_op_and_int = {eDashArray, Signed(n)};
    if (n != 0) {
        std::memcpy(el + 1, dashes.GetData(), sizeof(std::int32_t) * n);
    }
}

void ContentBufferSink::SetFillRule(std::int32_t rule) {
    AppendState(eStateFillRule, rule);
}

void ContentBufferSink::SetBlendMode(std::int32_t mode) {
    AppendState(eStateBlendMode, mode);
}

void ContentBufferSink::HandleSignal(StringRef text) {
    AppendText(eSignal, text);
}

void ContentBufferSink::BeginTag(StringRef tag) {
    AppendText(eBeginTag, tag);
}

void ContentBufferSink::EndTag(StringRef tag) {
    AppendText(eEndTag, tag);
}

void ContentBufferSink::SetTextStyle(const TextStyleRecord& style) {
    style.WriteElement(Append(style.NumStreamElementsRequired()));
}

void ContentBufferSink::SetFont(const FontSupport::FontRequest& request,
                                const std::int32_t (&metrics)[3], FT::FreeTypeFace* face) {
    // The header's position is kept as an index because serializing the request appends to the
    // same stream and may move it; a pointer taken from Append here could dangle.
    const std::uint32_t header = m_saved_stream.GetCount();
    Append(4);
    // Created after the four fixed units are appended, so that the request's bytes start right
    // behind them.
    AppendingByteStream<StreamUnits> bytes(m_saved_stream, m_saved_stream.GetCount());
    request.Serialize(bytes);
    // The header is filled in last, through a fresh pointer, since the request's byte length is
    // known only once it is written.
    uStreamContent* el = m_saved_stream.GetData() + header;
    el->m_op_and_int = {eFont, Signed(bytes.GetContents().Length())};
    WriteWord(el, 2, metrics[0]);
    WriteWord(el, 3, metrics[1]);
    WriteWord(el, 4, metrics[2]);
    WritePointer(el + 3, face);
}

// The element is three units long however many glyphs there are, as only the address and the count
// are stored.
void ContentBufferSink::AddGlyphs(GlyphSpan glyphs) {
    uStreamContent* el = Append(3);
    el->m_op_and_int = {eGlyphs, 3};
    WritePointer(el + 1, glyphs.GetData());
    WriteWord(el, 4, Signed(glyphs.GetCount()));
}

void ContentBufferSink::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                      std::int32_t h, std::int32_t kind) {
    uStreamContent* el = Append(3);
    el->m_op_and_int = {eBoundingBox, kind};
    WriteWord(el, 2, x);
    WriteWord(el, 3, y);
    WriteWord(el, 4, w);
    WriteWord(el, 5, h);
}

void ContentBufferSink::OnImage(const ObjectDescription& object) {
    object.SerializeInto(m_saved_stream);
}

void ContentBufferSink::SetContentFlag(std::int32_t value) {
    Append(1)->m_op_and_int = {eContentFlag, value};
}

void ContentBufferSink::BeginPage(std::int32_t width, std::int32_t height) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {eBeginPage, 0};
    WriteWord(el, 2, width);
    WriteWord(el, 3, height);
}

void ContentBufferSink::EndPage() {
    Append(1)->m_op_and_int = {eEndPage, 0};
}

void ContentBufferSink::BeginDocument() {
    Append(1)->m_op_and_int = {eBeginDocument, 0};
}

void ContentBufferSink::EndDocument() {
    Append(1)->m_op_and_int = {eEndDocument, 0};
}

void ContentBufferSink::AddLink(const LinkDescription& link) {
    link.SerializeInto(m_saved_stream);
}

void ContentBufferSink::SetClipPath(ElementSpan path) {
    uStreamContent* el = Append(1 + path.GetCount());
    el->m_op_and_int = {eSetClipPath, Signed(path.GetCount())};
    CopyUnits(el + 1, path);
}

// The second unit holds the label's byte length and the path's unit count, which lets a reader
// separate the two parts. The header's integer covers both parts but not that unit. With a label
// of one unit and a path of five, eight units are appended, the integer is 6 and the path starts
// at unit 3.
void ContentBufferSink::PushClipPath(StringRef label, ElementSpan path) {
    const std::uint32_t label_units = UnitsForBytes(label.Length());
    uStreamContent* el = Append(2 + label_units + path.GetCount());
    el->m_op_and_int = {ePushClipPath, Signed(label_units + path.GetCount())};
    WriteWord(el, 2, Signed(label.Length()));
    WriteWord(el, 3, Signed(path.GetCount()));
    WriteText(el + 2, label);
    CopyUnits(el + 2 + label_units, path);
}

void ContentBufferSink::PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b,
                                          std::int32_t c, std::int32_t d) {
    const std::uint32_t label_units = UnitsForBytes(label.Length());
    uStreamContent* el = Append(2 + label_units + 2);
    el->m_op_and_int = {ePushReferenceClip, Signed(label_units + 2)};
    WriteWord(el, 2, Signed(label.Length()));
    // Laid out like PushClipPath, with the four corner words standing where the path would be;
    // they take two units, hence the 2.
    WriteWord(el, 3, 2);
    WriteText(el + 2, label);
    uStreamContent* corners = el + 2 + label_units;
    WriteWord(corners, 0, a);
    WriteWord(corners, 1, b);
    WriteWord(corners, 2, c);
    WriteWord(corners, 3, d);
}

void ContentBufferSink::PopClipPath(StringRef label) {
    AppendText(ePopClipPath, label);
}

void ContentBufferSink::PushTransform(StringRef label, const Matrix2D& matrix) {
    const std::uint32_t label_units = UnitsForBytes(label.Length());
    uStreamContent* el = Append(7 + label_units);
    // Here the integer is the label's size in units, whereas PopTransform stores the label's
    // length in bytes. The six coefficients come first, at fixed places, and the label follows
    // from unit 7.
    el->m_op_and_int = {ePushTransform, Signed(label_units)};
    const double coefficients[6] = {matrix.m_a, matrix.m_b, matrix.m_c,
                                    matrix.m_d, matrix.m_h, matrix.m_v};
    for (std::uint32_t i = 0; i < 6; ++i) {
        WriteDouble(el + 1 + i, coefficients[i]);
    }
    WriteText(el + 7, label);
}

void ContentBufferSink::PopTransform(StringRef label) {
    AppendText(ePopTransform, label);
}

void ContentBufferSink::HandleKeyValue(StringRef a, StringRef b) {
    const std::uint32_t units_a = UnitsForBytes(a.Length());
    const std::uint32_t units_b = UnitsForBytes(b.Length());
    uStreamContent* el = Append(2 + units_a + units_b);
    // The integer is the size of both strings in bytes, padding included. Strings of one and two
    // units give 24, with the second string at unit 3; the exact lengths are in the second unit.
    el->m_op_and_int = {eKeyValue, Signed(8 * (units_a + units_b))};
    WriteWord(el, 2, Signed(a.Length()));
    WriteWord(el, 3, Signed(b.Length()));
    WriteText(el + 2, a);
    WriteText(el + 2 + units_a, b);
}

void ContentBufferSink::AddElements(ElementSpan els) {
    m_saved_stream.Append(els.begin(), els.end());
}

void ContentBufferSink::HandleMarker(StringRef text) {
    AppendText(eMarker, text);
}

void ContentBufferSink::MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) {
    uStreamContent* el = Append(3);
    el->m_op_and_int = {eRefPosition, id_and_flags};
    std::memcpy(el + 1, box, sizeof box);
}

void ContentBufferSink::AddInternalData(const InternalStreamData& data) {
    uStreamContent* el = Append(3);
    el->m_op_and_int = {eInternalData, data.m_data_type};
    WriteUnitBits(el + 1, data.m_word_a);
    WriteUnitBits(el + 2, data.m_word_b);
}

// The integer counts the content's units only, so the whole element is two units longer: the
// header and the callback's address.
void ContentBufferSink::InvokeCallback(iContentCallback* callback, ElementSpan content) {
    uStreamContent* el = Append(2 + content.GetCount());
    el->m_op_and_int = {eCallback, Signed(content.GetCount())};
    WritePointer(el + 1, callback);
    CopyUnits(el + 2, content);
}

void ContentBufferSink::AddFootnoteReference(std::int32_t a, std::int32_t b) {
    uStreamContent* el = Append(2);
    // The second argument goes into the header and the first into the unit after it, so a reader
    // has to swap them back.
    el->m_op_and_int = {eFootnoteReference, b};
    WriteWord(el, 2, a);
}

void ContentBufferSink::PushDepthLevel(double value, bool relative) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {ePushDepthLevel, relative ? 1 : 0};
    WriteDouble(el + 1, value);
}

void ContentBufferSink::PopDepthLevel(double value, bool relative) {
    uStreamContent* el = Append(2);
    el->m_op_and_int = {ePopDepthLevel, relative ? 1 : 0};
    WriteDouble(el + 1, value);
}

// A plain sink ignores the flag; it is there for nestable sinks, which override this and may
// refuse access.
StreamUnits& ContentBufferSink::SavedStream(bool /*allow_nested_buffers*/) {
    return m_saved_stream;
}

ElementSpan ContentBufferSink::SavedStream(bool /*allow_nested_buffers*/) const {
    return m_saved_stream.IsEmpty()
               ? ElementSpan()
               : ElementSpan(m_saved_stream.GetData(), m_saved_stream.GetCount());
}

}  // namespace Layout
}  // namespace qel
