/*
 * Ranks borders by strength, which is thickness times a style weight, and settles equal strengths
 * by the darker colour. CompareBorders answers 0 when the first border wins, 1 when the second
 * does and 2 when neither does. BorderLess turns that answer into an ordering in which the winning
 * border is the larger one, and NoBorder hands out one shared default border.
 */
#include "Layout/FlowDocument/Tables/Private/TableBorderRules.h"

#include "Layout/FlowDocument/Styles/SimpleBorder.h"

namespace qel {
namespace Layout {
namespace {

constexpr std::uint32_t kStyleWeights[18] = {1, 3,  10, 1,  1,  1,  8,  9, 1,
                                             1, 11, 12, 13, 14, 15, 16, 1, 1};

std::uint64_t Strength(const iBorder& border) {
    const std::int32_t thickness = border.GetThickness();
    if (thickness <= 0) {
        return 1;
    }
    const std::int32_t style = border.GetStyle();
    // A style outside 0 to 17 weighs 1, which keeps the index inside the table. Thickness 8 in
    // style 1 gives 24 and beats thickness 20 in style 0.
    const std::uint64_t weight = style >= 0 && style < 18 ? kStyleWeights[style] : 1;
    return static_cast<std::uint64_t>(thickness) * weight;
}

// -1 when a is smaller, 1 when larger, 0 when equal.
template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::int32_t CompareBorders(const iBorder& a, const iBorder& b) {
    const std::uint64_t sa = Strength(a);
    const std::uint64_t sb = Strength(b);
    if (sa != sb) {
        return sa > sb ? 0 : 1;
    }
    const auto r = [](std::uint32_t c) { return (c >> 16) & 0xFF; };
    const auto g = [](std::uint32_t c) { return (c >> 8) & 0xFF; };
    const auto bl = [](std::uint32_t c) { return c & 0xFF; };
    const std::uint32_t ca = a.GetColor();
    const std::uint32_t cb = b.GetColor();
    const int orders[3] = {
        Order(r(ca) + 2 * g(ca) + bl(ca), r(cb) + 2 * g(cb) + bl(cb)),
        Order(bl(ca) + 2 * g(ca), bl(cb) + 2 * g(cb)),
        Order(g(ca), g(cb)),
    };
    for (const int order : orders) {
        if (order != 0) {
            // The smaller sum wins: 0x000000 against 0x0000FF compares 0 with 255 and returns 0.
            return order < 0 ? 0 : 1;
        }
    }
    return 2;
}

bool BorderLess(const iBorder& x, const iBorder& y) {
    const std::int32_t compared = CompareBorders(x, y);
    if (compared != 2) {
        return compared == 1;
    }
    // Tied borders can still differ: thickness 3 in style 0 and thickness 1 in style 1 both have
    // strength 3.
    if (x.GetThickness() != y.GetThickness()) {
        return x.GetThickness() < y.GetThickness();
    }
    if (x.GetColor() != y.GetColor()) {
        return x.GetColor() < y.GetColor();
    }
    return x.GetStyle() < y.GetStyle();
}

const iBorder& NoBorder() {
    static const SimpleBorder kNone;
    return kNone;
}

}  // namespace Layout
}  // namespace qel
