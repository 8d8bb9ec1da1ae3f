// The recorded form of layout drawing: the 8-byte unit, the element kinds and their sizes, the
// word, double, pointer and text access to units, the read-only views that cross the content-
// handler interface, and the argument records that are rebuilt from elements when they are
// played.
#pragma once

#include <cstdint>
#include <cstring>

#include "Common/FlexVector.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"

namespace qel {
namespace Filters {
class iDataProvider;
}
namespace FontSupport {
class FontRequest;
}

namespace Layout {

// One 8-byte unit of a recorded stream. The first unit of an element is its header: the kind
// and the kind's integer (a sub-kind, a count, a byte length or the element's unit count). The
// other units are payload; their 32-bit words are numbered across the element, words 0 and 1
// being the header.
struct alignas(8) uStreamContent {
    struct OpAndInt {
        std::int32_t m_element_type;
        std::int32_t m_int;
    };
    OpAndInt m_op_and_int;
};
static_assert(sizeof(uStreamContent) == 8, "a unit is 8 bytes");

// The units of a recorded stream, in one growable block.
using StreamUnits = FlexVector<uStreamContent>;

// The element kinds.
enum ElementType : std::int32_t {
    eInvalidElement = 0,
    eMoveRelative = 1,
    eLineRelative = 2,
    eCurveRelative = 3,
    eQuadCurveRelative = 4,
    eArcRelative = 5,
    eClosePath = 6,
    eRectRelative = 7,
    eSetState = 8,
    eFillGradient = 9,
    eStrokeGradient = 10,
    eDashArray = 11,
    eTextStyle = 12,
    eFont = 13,
    eGlyphs = 14,
    eBeginPage = 15,
    eEndPage = 16,
    eBoundingBox = 17,
    eLink = 18,
    eBeginDocument = 19,
    eEndDocument = 20,
    eSignal = 21,
    eMarker = 22,
    eContentFlag = 23,
    eObject = 24,
    eRefPosition = 25,
    eCallback = 26,
    eInternalData = 27,
    eBeginTag = 28,
    eEndTag = 29,
    eKeyValue = 30,
    eSetClipPath = 31,
    ePushClipPath = 32,
    ePopClipPath = 33,
    ePushTransform = 34,
    ePopTransform = 35,
    ePushDepthLevel = 36,
    ePopDepthLevel = 37,
    ePushReferenceClip = 38,
    eNestedBuffer = 39,
    eFootnoteReference = 40,
    eNumElementTypes = 41,
};

// The sub-kinds of eSetState; 6 and every other value play as nothing.
enum StateKind : std::int32_t {
    eStateLineWidth = 1,
    eStateStrokeColor = 2,
    eStateFillColor = 3,
    eStateLineStartCap = 4,
    eStateLineEndCap = 5,
    eStateLineJoin = 7,
    eStateMiterLimit = 8,
    eStateFillRule = 9,
    eStateBlendMode = 10,
};

// The number of units of the element, its header included, by its kind and integer; 0 for
// eInvalidElement, a kind outside 0 to 40, and a negative integer where the size depends on it.
std::uint32_t ElementSize(const uStreamContent* el);

// Units that a string of `length` bytes fills.
inline std::uint32_t UnitsForBytes(std::uint32_t length) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(length) + 7) / 8);
}

// Word `word` of the element (words 0 and 1 are the header).
inline std::int32_t ReadWord(const uStreamContent* el, std::uint32_t word) {
    std::int32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(el) + 4 * word, sizeof value);
    return value;
}
inline void WriteWord(uStreamContent* el, std::uint32_t word, std::int32_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(el) + 4 * word, &value, sizeof value);
}
// The double that fills the unit.
inline double ReadDouble(const uStreamContent* unit) {
    double value;
    std::memcpy(&value, unit, sizeof value);
    return value;
}
inline void WriteDouble(uStreamContent* unit, double value) {
    std::memcpy(unit, &value, sizeof value);
}
// The 64 bits of the unit, its second word the upper half.
inline std::uint64_t ReadUnitBits(const uStreamContent* unit) {
    std::uint64_t bits;
    std::memcpy(&bits, unit, sizeof bits);
    return bits;
}
inline void WriteUnitBits(uStreamContent* unit, std::uint64_t bits) {
    std::memcpy(unit, &bits, sizeof bits);
}
// A pointer fills a whole unit on both architectures (the upper word is 0 on 32-bit x86).
inline const void* ReadPointer(const uStreamContent* unit) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(ReadUnitBits(unit)));
}
inline void WritePointer(uStreamContent* unit, const void* pointer) {
    WriteUnitBits(unit, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}
// The `length` bytes from the first byte of the unit.
inline StringRef UnitText(const uStreamContent* unit, std::uint32_t length) {
    return StringRef(reinterpret_cast<const char*>(unit), length);
}
// Writes the bytes from the first byte of the unit; the units must be zero where the padding
// after the text goes.
inline void WriteText(uStreamContent* unit, StringRef text) {
    if (!text.IsEmpty()) {
        std::memcpy(unit, text.Data(), text.Length());
    }
}

// A read-only view of `count` items from `data`.
template <class T>
class ConstSpan {
public:
    ConstSpan() = default;
    ConstSpan(const T* data, std::uint32_t count) : m_data(data), m_count(count) {}

    const T* GetData() const { return m_data; }
    std::uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    const T& operator[](std::uint32_t index) const { return m_data[index]; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

private:
    const T* m_data = nullptr;
    std::uint32_t m_count = 0;
};

// One glyph of a run: pen position, glyph index (-1: none), advance, code point (0: none) and
// the layout engine's marker; 24 bytes.
struct PositionedGlyph {
    std::int32_t m_x;
    std::int32_t m_y;
    std::int32_t m_glyph;
    std::int32_t m_advance;
    std::int32_t m_code_point;
    std::int32_t m_marker;
};
static_assert(sizeof(PositionedGlyph) == 24, "a glyph record is 24 bytes");

using ElementSpan = ConstSpan<uStreamContent>;
using Int32Span = ConstSpan<std::int32_t>;
using GlyphSpan = ConstSpan<PositionedGlyph>;

// An elliptical arc to the current point + (dx, dy).
struct ArcSegment {
    std::int32_t m_rx = 0;
    std::int32_t m_ry = 0;
    std::int32_t m_dx = 0;
    std::int32_t m_dy = 0;
    double m_rotation = 0;
    std::int32_t m_arc_kind = 0;
};

struct GradientStop {
    double m_offset;
    std::uint32_t m_color;
};

// A gradient paint: its kind, four geometry words and colour stops. Recorded, it keeps the
// first and last colours, which are replayed at offsets 0 and 1, and the middle stops.
struct Gradient {
    Gradient() = default;
    // The gradient of an eFillGradient or eStrokeGradient element: the middle stops (a negative
    // count as none) between the first stop at 0 and the last at 1, sorted by offset (equal
    // offsets keep their order) when there are any.
    explicit Gradient(const uStreamContent* el);

    // Payload units of the element: 2 x stops + 2, and 6 for fewer than 2 stops.
    std::uint32_t PayloadUnits() const;
    // Writes the payload from `payload` on (zero units of PayloadUnits()): the geometry words,
    // the kind, the first and last colours, the middle count and the middle stops. Fewer than
    // two stops are written with no middle stop: one stop as its colour at both ends, none as
    // two colours 0.
    void WritePayload(uStreamContent* payload) const;

    std::int32_t m_kind = 0;
    std::int32_t m_geometry[4] = {0, 0, 0, 0};
    FlexVector<GradientStop, 2> m_stops;
};

// The text style of the glyph runs that follow: words 0 to 3 (the first unread by the output;
// flags, font size, character spacing), the width factor, the fill and stroke colours, the
// stroke width, and the name.
struct TextStyleRecord {
    TextStyleRecord() = default;
    // The record of an eTextStyle element; the name views the element.
    explicit TextStyleRecord(const uStreamContent* el);

    // The element's units: 6 and the name's.
    std::uint32_t NumStreamElementsRequired() const { return 6 + UnitsForBytes(m_name.Length()); }
    // Writes the whole element into zero units of NumStreamElementsRequired().
    void WriteElement(uStreamContent* el) const;

    std::int32_t m_word0 = 0;
    std::int32_t m_flags = 0;
    std::int32_t m_font_size = 0;
    std::int32_t m_char_spacing = 0;
    double m_width_factor = 0;
    std::uint32_t m_fill_color = 0;
    std::uint32_t m_stroke_color = 0;
    std::int32_t m_stroke_width = 0;
    StringRef m_name;
};

// An object to place: a raster image or a vector drawing, given by its bytes or by name.
struct ObjectDescription {
    // The optional parts, each recorded only when its bit is set.
    static constexpr std::uint32_t kCrop = 0x1;
    static constexpr std::uint32_t kRotation = 0x2;
    static constexpr std::uint32_t kOpacity = 0x10;
    static constexpr std::uint32_t kDataProvider = 0x20;
    static constexpr std::uint32_t kName = 0x40;
    static constexpr std::uint32_t kInlineData = 0x80;
    static constexpr std::uint32_t kAxisAngles = 0x100;
    static constexpr std::uint32_t kRepeat = 0x200;
    static constexpr std::uint32_t kSecondRotation = 0x400;

    ObjectDescription() = default;
    // The record of an eObject element. Inline data (kInlineData with a length) is viewed in
    // the element.
    explicit ObjectDescription(const uStreamContent* el);

    // The element's units.
    std::uint32_t NumStreamElementsRequired() const;
    // Appends the element. The data is recorded by pointer, never inline: kInlineData is
    // cleared in the recorded flags, so that the parts after the name are read where they are.
    void SerializeInto(StreamUnits& out_stream) const;

    const unsigned char* m_data = nullptr;
    std::uint32_t m_data_length = 0;
    std::uint32_t m_flags = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    float m_crop[4] = {0, 0, 0, 0};
    double m_opacity = 1.0;
    double m_rotation = 0;
    double m_axis_angles[3] = {0, 0, 0};
    double m_second_rotation = 0;
    Filters::iDataProvider* m_data_provider = nullptr;
    SmallString<128> m_name;
    std::int32_t m_repeat_x = 1;
    std::int32_t m_repeat_y = 1;
};

// A link record: four integers and a target text.
struct LinkDescription {
    LinkDescription() = default;
    // The record of an eLink element; the target views the element. Raises
    // "el->m_op_and_int.m_element_type == eLink" for another kind and
    // "el->m_op_and_int.m_int >= 3" for fewer than 3 units.
    explicit LinkDescription(const uStreamContent* el);

    // 3 units without a target, else 3 and the units of the target's length word and bytes.
    std::uint32_t NumStreamElementsRequired() const;
    // Appends the element.
    void SerializeInto(StreamUnits& out_stream) const;

    std::int32_t m_values[4] = {0, 0, 0, 0};
    StringRef m_target;
};

// A layout-internal record. Type 1 is a tagged marker (word A a tag, word B a value); type 2 a
// replacement point, the upper half of word B the index of the result box that replaces it.
struct InternalStreamData {
    static constexpr std::int32_t kNumTypes = 3;
    static constexpr std::int32_t kReplacementPoint = 2;

    std::uint64_t m_word_a = 0;
    std::uint64_t m_word_b = 0;
    std::int32_t m_data_type = 0;
};

// The record of the type and units; a type outside 0 to 2 raises
// "data_type < InternalStreamData::kNumTypes && data_type >= 0".
InternalStreamData MakeInternalData(std::int32_t data_type, const uStreamContent& a,
                                    const uStreamContent& b);

// The font request of an eFont element: a default request filled from the element's bytes.
FontSupport::FontRequest RebuildFontRequest(const uStreamContent* el);

}  // namespace Layout
}  // namespace qel
