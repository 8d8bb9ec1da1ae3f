/*
 * Measures recorded elements and turns those with structured arguments into records and back.
 * ElementSize works from the header alone, so a writer must store the integer that the kind's size
 * rule expects. A reading constructor and its writing method agree on word positions, and a change
 * to one needs the same change in the other. The size methods tell how many units the write
 * methods need. Names, targets and inline data are partly kept as views into the element, so its
 * units must outlive such records.
 */
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"

#include <algorithm>

#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

// Passed to RaiseLayoutAssert by LinkDescription. The line numbers beside it are literals and do
// not follow edits to this code.
constexpr const char* kFile = "Layout/FlowDocument/ContentStreamTypes";
constexpr const char* kImplFile = "Layout/FlowDocument/impl/ContentStream/ContentStreamImpl";

// How an element's integer adds to its base count of units.
enum SizeRule : std::uint8_t {
    // The integer plays no part in the size, so a kind may use it freely, as eArcRelative does for
    // the arc kind.
    e_fixed,
    // The integer counts whole units: ePushTransform with 2 takes 7 + 2 = 9.
    e_plus_count,
    // The integer is a byte length, rounded up to units: eBeginTag with 9 bytes takes 1 + 2 = 3.
    e_plus_bytes,
    // The integer counts 32-bit words, two to a unit: 3 dashes take 1 + 2 = 3 units.
    e_plus_halves,
};

// The base counts the header too. A base of 0 with e_plus_count means that the integer is already
// the size of the whole element.
struct SizeEntry {
    std::uint8_t base;
    SizeRule rule;
};

// Indexed by element type, so the rows must keep the order of ElementType. A kind added to the
// enum without a row here gets a zero entry, and ElementSize then returns 0 for it.
constexpr SizeEntry kSizes[eNumElementTypes] = {
    {0, e_fixed},        // eInvalidElement
    {2, e_fixed},        // eMoveRelative
    {2, e_fixed},        // eLineRelative
    {4, e_fixed},        // eCurveRelative
    {3, e_fixed},        // eQuadCurveRelative
    {4, e_fixed},        // eArcRelative
    {1, e_fixed},        // eClosePath
    {3, e_fixed},        // eRectRelative
    {2, e_fixed},        // eSetState
    {1, e_plus_count},   // eFillGradient
    {1, e_plus_count},   // eStrokeGradient
    {1, e_plus_halves},  // eDashArray
    {0, e_plus_count},   // eTextStyle
    {4, e_plus_bytes},   // eFont
    {0, e_plus_count},   // eGlyphs
    {2, e_fixed},        // eBeginPage
    {1, e_fixed},        // eEndPage
    {3, e_fixed},        // eBoundingBox
    {0, e_plus_count},   // eLink
    {1, e_fixed},        // eBeginDocument
    {1, e_fixed},        // eEndDocument
    {1, e_plus_bytes},   // eSignal
    {1, e_plus_bytes},   // eMarker
    {1, e_fixed},        // eContentFlag
    {0, e_plus_count},   // eObject
    {3, e_fixed},        // eRefPosition
    {2, e_plus_count},   // eCallback
    {3, e_fixed},        // eInternalData
    {1, e_plus_bytes},   // eBeginTag
    {1, e_plus_bytes},   // eEndTag
    {2, e_plus_bytes},   // eKeyValue
    {1, e_plus_count},   // eSetClipPath
    {2, e_plus_count},   // ePushClipPath
    {1, e_plus_bytes},   // ePopClipPath
    {7, e_plus_count},   // ePushTransform
    {1, e_plus_bytes},   // ePopTransform
    {2, e_fixed},        // ePushDepthLevel
    {2, e_fixed},        // ePopDepthLevel
    {2, e_plus_count},   // ePushReferenceClip
    {1, e_fixed},        // eNestedBuffer
    {2, e_fixed},        // eFootnoteReference
};

// The units of a middle gradient stop: its offset, then its colour and four zero bytes.
constexpr std::uint32_t kStopUnits = 2;
// The gradient payload's fixed part: geometry, kind, the two end colours and the middle count.
constexpr std::uint32_t kGradientFixedUnits = 4;

}  // namespace

std::uint32_t ElementSize(const uStreamContent* el) {
    // The cast turns a negative kind into a large number (-1 becomes 4294967295), so one
    // comparison rejects both ends of the range.
    const std::uint32_t kind = static_cast<std::uint32_t>(el->m_op_and_int.m_element_type);
    if (kind >= eNumElementTypes) {
        return 0;
    }
    const SizeEntry entry = kSizes[kind];
    const std::int32_t value = el->m_op_and_int.m_int;
    if (entry.rule == e_fixed) {
        return entry.base;
    }
    // Tested after the fixed kinds have returned, because their integer may be negative. Without
    // it a negative count would become a huge unsigned size.
    if (value < 0) {
        return 0;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(value);
    switch (entry.rule) {
        case e_plus_count:
            return entry.base + n;
        case e_plus_bytes:
            return entry.base + UnitsForBytes(n);
        // n is at most 2147483647 here, so n + 1 cannot wrap.
        default:  // e_plus_halves
            return entry.base + (n + 1) / 2;
    }
}

Gradient::Gradient(const uStreamContent* el) {
    // Words are numbered from the payload's start, as in WritePayload: word 0 here is word 2 of
    // the element.
    const uStreamContent* payload = el + 1;
    for (std::uint32_t i = 0; i < 4; ++i) {
        m_geometry[i] = ReadWord(payload, i);
    }
    m_kind = ReadWord(payload, 4);
    const std::int32_t middle = std::max(ReadWord(payload, 7), 0);
    m_stops.PushBack({0.0, static_cast<std::uint32_t>(ReadWord(payload, 5))});
    for (std::int32_t i = 0; i < middle; ++i) {
        // Middle stop i starts at payload unit 4 + 2i. For i = 1 the offset is unit 6 and the
        // colour is the first word of unit 7.
        const uStreamContent* stop = payload + kGradientFixedUnits + kStopUnits * i;
        m_stops.PushBack({ReadDouble(stop), static_cast<std::uint32_t>(ReadWord(stop + 1, 0))});
    }
    m_stops.PushBack({1.0, static_cast<std::uint32_t>(ReadWord(payload, 6))});
    // Middle stops recorded as 0.7 and 0.3 come out as 0, 0.3, 0.7, 1. The two end stops take part
    // in the sort, so a middle offset below 0 would land before the first stop.
    if (middle > 0) {
        std::stable_sort(
            m_stops.begin(), m_stops.end(),
            [](const GradientStop& a, const GradientStop& b) { return a.m_offset < b.m_offset; });
    }
}

std::uint32_t Gradient::PayloadUnits() const {
    const std::uint32_t n = m_stops.GetCount();
    // Three stops give 8 units: four fixed, two for the middle stop and two that WritePayload
    // leaves untouched.
    return n < 2 ? 6 : 2 * n + 2;
}

void Gradient::WritePayload(uStreamContent* payload) const {
    for (std::uint32_t i = 0; i < 4; ++i) {
        WriteWord(payload, i, m_geometry[i]);
    }
    WriteWord(payload, 4, m_kind);
    const std::uint32_t n = m_stops.GetCount();
    if (n == 0) {
        return;
    }
    WriteWord(payload, 5, static_cast<std::int32_t>(m_stops[0].m_color));
    WriteWord(payload, 6, static_cast<std::int32_t>(m_stops[n - 1].m_color));
    // Guards the unsigned subtraction: with one stop, n - 2 would wrap to 4294967295 and the loop
    // would run past the stops.
    const std::uint32_t middle = n < 2 ? 0 : n - 2;
    WriteWord(payload, 7, static_cast<std::int32_t>(middle));
    for (std::uint32_t i = 0; i < middle; ++i) {
        uStreamContent* stop = payload + kGradientFixedUnits + kStopUnits * i;
        WriteDouble(stop, m_stops[i + 1].m_offset);
        WriteWord(stop + 1, 0, static_cast<std::int32_t>(m_stops[i + 1].m_color));
    }
}

// Words 2 to 5 fill units 1 and 2, the width factor fills unit 3, words 8 to 11 fill units 4 and
// 5, and the name starts at unit 6.
TextStyleRecord::TextStyleRecord(const uStreamContent* el)
    : m_word0(ReadWord(el, 2)),
      m_flags(ReadWord(el, 3)),
      m_font_size(ReadWord(el, 4)),
      m_char_spacing(ReadWord(el, 5)),
      m_width_factor(ReadDouble(el + 3)),
      m_fill_color(static_cast<std::uint32_t>(ReadWord(el, 8))),
      m_stroke_color(static_cast<std::uint32_t>(ReadWord(el, 9))),
      m_stroke_width(ReadWord(el, 10)) {
    const std::int32_t length = ReadWord(el, 11);
    // A zero or negative length leaves the name at its default, so the cast below sees positive
    // values only.
    if (length > 0) {
        m_name = UnitText(el + 6, static_cast<std::uint32_t>(length));
    }
}

void TextStyleRecord::WriteElement(uStreamContent* el) const {
    // The base size of eTextStyle is 0, so the integer must be the full unit count: a 10-byte name
    // gives 6 + 2 = 8.
    el->m_op_and_int = {eTextStyle, static_cast<std::int32_t>(NumStreamElementsRequired())};
    WriteWord(el, 2, m_word0);
    WriteWord(el, 3, m_flags);
    WriteWord(el, 4, m_font_size);
    WriteWord(el, 5, m_char_spacing);
    WriteDouble(el + 3, m_width_factor);
    WriteWord(el, 8, static_cast<std::int32_t>(m_fill_color));
    WriteWord(el, 9, static_cast<std::int32_t>(m_stroke_color));
    WriteWord(el, 10, m_stroke_width);
    WriteWord(el, 11, static_cast<std::int32_t>(m_name.Length()));
    WriteText(el + 6, m_name);
}

ObjectDescription::ObjectDescription(const uStreamContent* el)
    : m_data(static_cast<const unsigned char*>(ReadPointer(el + 1))),
      m_data_length(static_cast<std::uint32_t>(ReadWord(el, 4))),
      m_flags(static_cast<std::uint32_t>(ReadWord(el, 5))),
      m_width(ReadWord(el, 6)),
      m_height(ReadWord(el, 7)) {
    // The optional parts follow the four fixed units without gaps, so the place of each depends on
    // the flags of those before it. Their order is the order of these tests, not of the bit
    // values: the axis angles (0x100) precede the opacity (0x10). With kRotation and kOpacity
    // alone, the rotation is unit 4 and the opacity unit 5.
    const uStreamContent* unit = el + 4;
    if ((m_flags & kCrop) != 0) {
        // Four floats are 16 bytes, hence two units.
        std::memcpy(m_crop, unit, sizeof m_crop);
        unit += 2;
    }
    if ((m_flags & kRotation) != 0) {
        m_rotation = ReadDouble(unit++);
    }
    if ((m_flags & kAxisAngles) != 0) {
        for (double& angle : m_axis_angles) {
            angle = ReadDouble(unit++);
        }
    }
    if ((m_flags & kOpacity) != 0) {
        m_opacity = ReadDouble(unit++);
    }
    if ((m_flags & kDataProvider) != 0) {
        m_data_provider =
            static_cast<Filters::iDataProvider*>(const_cast<void*>(ReadPointer(unit++)));
    }
    if ((m_flags & kName) != 0) {
        const std::uint32_t length = static_cast<std::uint32_t>(ReadWord(unit, 0));
        // The text shares its first unit with the length word. A 5-byte name needs 9 bytes and so
        // takes 2 units.
        m_name.Assign(StringRef(reinterpret_cast<const char*>(unit) + 4, length));
        unit += UnitsForBytes(length + 4);
    }
    // Replaces the pointer read from unit 1 with the address of the bytes inside the element. With
    // a length of 0 the pointer stays and no unit is skipped.
    if ((m_flags & kInlineData) != 0 && m_data_length != 0) {
        m_data = reinterpret_cast<const unsigned char*>(unit);
        unit += UnitsForBytes(m_data_length);
    }
    if ((m_flags & kRepeat) != 0) {
        m_repeat_x = ReadWord(unit, 0);
        m_repeat_y = ReadWord(unit, 1);
        ++unit;
    }
    if ((m_flags & kSecondRotation) != 0) {
        m_second_rotation = ReadDouble(unit);
    }
}

std::uint32_t ObjectDescription::NumStreamElementsRequired() const {
    const auto part = [this](std::uint32_t bit, std::uint32_t units) {
        return (m_flags & bit) != 0 ? units : 0;
    };
    // kInlineData adds nothing because SerializeInto records the data by pointer. For a record
    // read from an element with inline data, this is the size when written again, not the size of
    // that element.
    return 4 + part(kCrop, 2) + part(kRotation, 1) + part(kAxisAngles, 3) + part(kOpacity, 1) +
           part(kDataProvider, 1) + part(kName, UnitsForBytes(m_name.Length() + 4)) +
           part(kRepeat, 1) + part(kSecondRotation, 1);
}

void ObjectDescription::SerializeInto(StreamUnits& out_stream) const {
    const std::uint32_t units = NumStreamElementsRequired();
    const std::uint32_t start = out_stream.GetCount();
    out_stream.Resize(start + units);
    // Taken after Resize, since growing the block may move it.
    uStreamContent* el = out_stream.GetData() + start;
    // If the record was read from inline data, m_data points into the source element, which must
    // then outlive the pointer recorded here.
    const std::uint32_t flags = m_flags & ~kInlineData;
    el->m_op_and_int = {eObject, static_cast<std::int32_t>(units)};
    WritePointer(el + 1, m_data);
    WriteWord(el, 4, static_cast<std::int32_t>(m_data_length));
    WriteWord(el, 5, static_cast<std::int32_t>(flags));
    WriteWord(el, 6, m_width);
    WriteWord(el, 7, m_height);
    // The parts must be written in the order in which the constructor reads them, and the steps
    // must add up to NumStreamElementsRequired.
    uStreamContent* unit = el + 4;
    if ((flags & kCrop) != 0) {
        std::memcpy(unit, m_crop, sizeof m_crop);
        unit += 2;
    }
    if ((flags & kRotation) != 0) {
        WriteDouble(unit++, m_rotation);
    }
    if ((flags & kAxisAngles) != 0) {
        for (const double angle : m_axis_angles) {
            WriteDouble(unit++, angle);
        }
    }
    if ((flags & kOpacity) != 0) {
        WriteDouble(unit++, m_opacity);
    }
    if ((flags & kDataProvider) != 0) {
        WritePointer(unit++, m_data_provider);
    }
    if ((flags & kName) != 0) {
        WriteWord(unit, 0, static_cast<std::int32_t>(m_name.Length()));
        WriteText(reinterpret_cast<uStreamContent*>(reinterpret_cast<char*>(unit) + 4),
                  m_name.AsStringRef());
        unit += UnitsForBytes(m_name.Length() + 4);
    }
    if ((flags & kRepeat) != 0) {
        WriteWord(unit, 0, m_repeat_x);
        WriteWord(unit, 1, m_repeat_y);
        ++unit;
    }
    if ((flags & kSecondRotation) != 0) {
        WriteDouble(unit, m_second_rotation);
    }
}

LinkDescription::LinkDescription(const uStreamContent* el) {
    if (el->m_op_and_int.m_element_type != eLink) {
        RaiseLayoutAssert("el->m_op_and_int.m_element_type == eLink", 745, kFile,
                          "LinkDescription");
    }
    // Three units hold the header and the four values read below.
    if (el->m_op_and_int.m_int < 3) {
        RaiseLayoutAssert("el->m_op_and_int.m_int >= 3", 746, kFile, "LinkDescription");
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        m_values[i] = ReadWord(el, 2 + i);
    }
    // Word 6 exists only when there is a fourth unit. The target starts right after it, at byte
    // 28.
    if (el->m_op_and_int.m_int > 3) {
        const std::uint32_t length = static_cast<std::uint32_t>(ReadWord(el, 6));
        m_target = StringRef(reinterpret_cast<const char*>(el) + 4 * 7, length);
    }
}

std::uint32_t LinkDescription::NumStreamElementsRequired() const {
    // A 10-byte target and its length word need 14 bytes, or 2 units, which makes 5 in all. An
    // empty target has no length word, and the size of 3 tells the constructor so.
    return m_target.IsEmpty() ? 3 : 3 + UnitsForBytes(m_target.Length() + 4);
}

void LinkDescription::SerializeInto(StreamUnits& out_stream) const {
    const std::uint32_t start = out_stream.GetCount();
    out_stream.Resize(start + NumStreamElementsRequired());
    uStreamContent* el = out_stream.GetData() + start;
    // Measured from the stream's growth, so that the check at the end compares it with the
    // computed size.
    const std::uint32_t units = out_stream.GetCount() - start;
    el->m_op_and_int = {eLink, static_cast<std::int32_t>(units)};
    for (std::uint32_t i = 0; i < 4; ++i) {
        WriteWord(el, 2 + i, m_values[i]);
    }
    if (!m_target.IsEmpty()) {
        WriteWord(el, 6, static_cast<std::int32_t>(m_target.Length()));
        std::memcpy(reinterpret_cast<char*>(el) + 4 * 7, m_target.Data(), m_target.Length());
    }
    if (units != NumStreamElementsRequired()) {
        RaiseLayoutAssert("out_stream.size() == NumStreamElementsRequired()", 759, kFile,
                          "SerializeInto");
    }
}

InternalStreamData MakeInternalData(std::int32_t data_type, const uStreamContent& a,
                                    const uStreamContent& b) {
    if (!(data_type < InternalStreamData::kNumTypes && data_type >= 0)) {
        RaiseLayoutAssert("data_type < InternalStreamData::kNumTypes && data_type >= 0", 118,
                          kImplFile, "MakeInternalData");
    }
    InternalStreamData data;
    // Both units are copied as 64 raw bits; how they are read depends on the type.
    data.m_word_a = ReadUnitBits(&a);
    data.m_word_b = ReadUnitBits(&b);
    data.m_data_type = data_type;
    return data;
}

FontSupport::FontRequest RebuildFontRequest(const uStreamContent* el) {
    FontSupport::FontRequest request;
    // The integer is the byte length of the serialized request, which starts at unit 4, after the
    // header, the metrics and the face pointer.
    const std::uint32_t length = static_cast<std::uint32_t>(el->m_op_and_int.m_int);
    request.Deserialize(UnitText(el + 4, length));
    return request;
}

}  // namespace Layout
}  // namespace qel
