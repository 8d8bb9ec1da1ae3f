/*
 * Works out how a border is drawn and carries its values between borders, property values and
 * serializers. The shared code sits in iBorder and reaches its data through the virtual accessors,
 * so it works for any implementation; SimpleBorder adds plain storage and a gradient it owns. The
 * style number drives the geometry: GetLineCount bounds the line index, a table gives offset and
 * width factors, and the thickness scales them. That table, GetLineCount and BorderEdgeDrawnWidth
 * describe the same styles and have to change together.
 */
#include "Layout/FlowDocument/Styles/SimpleBorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/IntegerPart.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// round(factor × thickness), halves to even; a result beyond the 32-bit range gives its nearest
// end, since a thickness comes from the caller's or a file's numbers.
std::int32_t Scaled(double factor, std::int32_t thickness) {
    // The product is formed in double, so it cannot overflow before the conversion. 0.625 × 20 =
    // 12.5 gives 12, and -12.5 gives -12, in the default rounding mode that nearbyint follows.
    return IntegerPart(std::nearbyint(factor * thickness));
}

// The offset factors of the lines of a multi-line style; style 8 is handled apart.
struct LineGeometry {
    std::int32_t m_style;
    double m_offsets[3];
    double m_widths[3];
};

// Factors of the thickness, measured from the centre of the border. Style 10 at thickness 20 puts
// a line of width 5 at 12 (from 12.5) and one of width 20 at -5. A two-line style still fills its
// third place, with offset 0 and width 1, as padding.
constexpr LineGeometry kGeometry[] = {
    {1, {1, -1, 0}, {1, 1, 1}},
    {2, {2, 0, -2}, {1, 1, 1}},
    {10, {0.625, -0.25, 0}, {0.25, 1, 1}},
    {11, {0.25, -0.625, 0}, {1, 0.25, 1}},
    {12, {0.875, 0, -0.875}, {0.25, 1, 0.25}},
    {13, {0.75, -0.5, 0}, {0.5, 1, 1}},
    {14, {0.5, -0.75, 0}, {1, 0.5, 1}},
    {15, {1.25, 0, -1.25}, {0.5, 1, 0.5}},
};

// Null means that the style has no row, which callers take as full-thickness lines; style 8 is
// among these.
const LineGeometry* FindGeometry(std::int32_t style) {
    for (const LineGeometry& g : kGeometry) {
        if (g.m_style == style) {
            return &g;
        }
    }
    return nullptr;
}

// Halves a channel and adds the base. With base 0, 255 becomes 128 (127.5 rounded to even); with
// base 127.5, 0 becomes 128 and 255 stays 255, so the result always fits a byte.
std::uint8_t Darkened(std::uint32_t byte, double base) {
    return static_cast<std::uint8_t>(std::nearbyint(base + byte * 0.5));
}

}  // namespace

// A known id returns true even when the value does not convert and 0 is stored; false is kept for
// ids that are not a border's.
bool iBorder::SetProperty(std::uint16_t id, const PropertyValue& value) {
    switch (id) {
        case kPropStyle:
            SetStyle(static_cast<std::int32_t>(value.UInt32OrZero()));
            return true;
        case kPropColor:
            SetColor(value.UInt32OrZero());
            return true;
        case kPropThickness:
            SetThickness(value.Int32OrZero());
            return true;
        case kPropOffset:
            SetOffset(value.Int32OrZero());
            return true;
        case kPropGradientColor:
            SetGradient(nullptr);
            return true;
        default:
            return false;
    }
}

bool iBorder::Equals(const iBorder& other) const {
    const GradientFill* a = GetGradient();
    const GradientFill* b = other.GetGradient();
    if ((a == nullptr) != (b == nullptr)) {
        return false;
    }
    // Both pointers are null or both are set by now, so testing one is enough before the other is
    // dereferenced. The same record skips the deep comparison.
    if (a != nullptr && a != b && !a->Equals(*b)) {
        return false;
    }
    return GetColor() == other.GetColor() && GetThickness() == other.GetThickness() &&
           GetStyle() == other.GetStyle();
}

void iBorder::CopyFrom(const iBorder& other) {
    if (this == &other) {
        return;
    }
    // Copied through the accessors, so source and destination may be different implementations.
    SetThickness(other.GetThickness());
    SetOffset(other.GetOffset());
    SetColor(other.GetColor());
    SetGradient(other.GetGradient());
    SetStyle(other.GetStyle());
}

std::int32_t DashPatternOfKind(std::int32_t kind, std::int32_t unit, bool alternative,
                               std::int32_t* buffer, std::int32_t capacity) {
    // The dashes of each dashed kind in multiples of the unit.
    static constexpr std::int32_t kDotted[] = {1};
    // A single length stands for a kind with one repeated measure; the longer tables hold several
    // lengths in sequence.
    static constexpr std::int32_t kDashed[] = {3};
    static constexpr std::int32_t kShortDashed[] = {2};
    static constexpr std::int32_t kDashDot[] = {9, 3, 3, 3};
    static constexpr std::int32_t kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    // Both forms of kind 8 add up to 18 units, so the two parallel lines repeat over the same
    // distance.
    static constexpr std::int32_t kDoubleFirst[] = {10, 2, 4, 2};
    static constexpr std::int32_t kDoubleSecond[] = {11, 1, 5, 1};
    static constexpr std::int32_t kLongDot[] = {4, 1};
    const std::int32_t* dashes = nullptr;
    std::int32_t count = 0;
    switch (kind) {
        case 3:
            dashes = kDotted;
            count = 1;
            break;
        case 4:
            dashes = kDashed;
            count = 1;
            break;
        case 5:
            dashes = kShortDashed;
            count = 1;
            break;
        case 6:
            dashes = kDashDot;
            count = 4;
            break;
        case 7:
            dashes = kDashDotDot;
            count = 6;
            break;
        case 8:
            dashes = alternative ? kDoubleSecond : kDoubleFirst;
            count = 4;
            break;
        case 9:
            dashes = kLongDot;
            count = 2;
            break;
        default:
            return 0;
    }
    // The count is cut to what fits, so a caller cannot tell a shortened pattern from a whole one;
    // room for 6 takes the longest. A capacity of 0 or less leaves the buffer untouched.
    if (count > capacity) {
        count = capacity > 0 ? capacity : 0;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // Multiplied in 64 bits and then clamped, because a large thickness times 11 can leave the
        // 32-bit range. Kind 6 with unit 20 gives 180, 60, 60, 60.
        buffer[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(dashes[i]) * unit, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
    }
    return count;
}

std::int32_t iBorder::GetDashPattern(std::int32_t* buffer, std::int32_t capacity,
                                     std::int32_t line) const {
    return DashPatternOfKind(GetStyle(), GetThickness(), line == 1, buffer, capacity);
}

std::int32_t iBorder::GetLineCount() const {
    switch (GetStyle()) {
        case 1:
        case 8:
        case 10:
        case 11:
        case 13:
        case 14:
            return 2;
        case 2:
        case 12:
        case 15:
            return 3;
        default:
            return 1;
    }
}

std::int32_t iBorder::GetLineOffset(std::int32_t line) const {
    const std::int32_t t = GetThickness();
    // Checked before the table is indexed: a line count of at most 3 keeps the index inside the
    // offsets.
    if (line < 0 || line >= GetLineCount()) {
        return 0;
    }
    if (GetStyle() == 8) {
        // Halving first and negating after keeps the lines symmetric for odd thicknesses: 5 gives
        // 2 and -2.
        return line == 0 ? t / 2 : -(t / 2);
    }
    const LineGeometry* g = FindGeometry(GetStyle());
    return g != nullptr ? Scaled(g->m_offsets[line], t) : 0;
}

std::int32_t iBorder::GetLineWidth(std::int32_t line) const {
    const std::int32_t t = GetThickness();
    const LineGeometry* g = FindGeometry(GetStyle());
    // Unlike GetLineOffset, this checks against the table's three places and not the style's line
    // count, so a line the style lacks gets the full thickness and not 0.
    if (g == nullptr || line < 0 || line > 2) {
        return t;
    }
    return g->m_widths[line] == 1 ? t : Scaled(g->m_widths[line], t);
}

std::uint32_t iBorder::GetEffectiveColor(std::int32_t side) const {
    const std::int32_t style = GetStyle();
    const bool dark =
        (style == 16 && (side == 2 || side == 3)) || (style == 17 && (side == 0 || side == 1));
    const std::uint32_t color = GetColor();
    if (!dark) {
        return color;
    }
    // Colour channels are halved while alpha moves halfway towards opaque. Style 16 on side 2
    // turns 0xFF804020 into 0xFF402010.
    const std::uint32_t alpha = Darkened(color >> 24, 127.5);
    const std::uint32_t red = Darkened((color >> 16) & 0xFF, 0);
    const std::uint32_t green = Darkened((color >> 8) & 0xFF, 0);
    const std::uint32_t blue = Darkened(color & 0xFF, 0);
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

void iBorder::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    const bool all = (flags & 1) != 0;
    // Zero values are left out because a new SimpleBorder already holds them; reading into a
    // border that is already filled would keep its old values for these.
    if (GetThickness() != 0 || all) {
        serializer.PutInt32At(kPropThickness, GetThickness());
    }
    if (GetOffset() != 0 || all) {
        serializer.PutInt32At(kPropOffset, GetOffset());
    }
    if (GetColor() != 0 || all) {
        serializer.PutUInt32At(kPropColor, GetColor());
    }
    if (const GradientFill* gradient = GetGradient()) {
        serializer.BeginObjectAt(kPropGradientColor);
        gradient->Serialize(serializer);
        serializer.EndObject();
    } else if (all) {
        serializer.PutNullAt(kPropGradientColor);
    }
    if (GetStyle() != 0 || all) {
        serializer.PutInt32At(kPropStyle, GetStyle());
    }
}

SimpleBorder::SimpleBorder() = default;

// The gradient is duplicated, so neither border depends on the other's lifetime.
SimpleBorder::SimpleBorder(const SimpleBorder& other)
    : iBorder(other),
      m_thickness(other.m_thickness),
      m_offset(other.m_offset),
      m_reserve(other.m_reserve),
      m_color(other.m_color),
      m_gradient(other.m_gradient ? std::make_unique<GradientFill>(*other.m_gradient) : nullptr),
      m_style(other.m_style) {}

SimpleBorder& SimpleBorder::operator=(const SimpleBorder& other) {
    if (this != &other) {
        m_thickness = other.m_thickness;
        m_offset = other.m_offset;
        m_reserve = other.m_reserve;
        m_color = other.m_color;
        SetGradient(other.m_gradient.get());
        m_style = other.m_style;
    }
    return *this;
}

SimpleBorder::~SimpleBorder() = default;

void SimpleBorder::SetGradient(const GradientFill* gradient) {
    // Passing back the pointer from GetGradient, or null when there is none, changes nothing.
    if (gradient == m_gradient.get()) {
        return;
    }
    // The copy is made before the old gradient is released. Pointers obtained earlier from
    // GetGradient dangle afterwards.
    m_gradient = gradient != nullptr ? std::make_unique<GradientFill>(*gradient) : nullptr;
}

// The factors match the outer edges of the line table: style 10 at thickness 20 reaches from -15
// to 15, which is 30. Products are taken in 64 bits, so that 5 times a large thickness is clamped
// at the end and does not overflow.
std::int32_t BorderEdgeDrawnWidth(const iBorder& edge) {
    const std::int64_t thickness = edge.GetThickness();
    std::int64_t width = thickness;
    switch (edge.GetStyle()) {
        case 1:
        case 15:
            width = 3 * thickness;
            break;
        case 2:
            width = 5 * thickness;
            break;
        case 10:
        case 11:
            width = RoundUnits(1.5 * double(thickness));
            break;
        case 12:
        case 13:
        case 14:
            width = 2 * thickness;
            break;
        default:
            break;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
}

}  // namespace Layout
}  // namespace qel
