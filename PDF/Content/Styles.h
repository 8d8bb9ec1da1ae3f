// The survey of the styles a content stream uses (its fonts, effective text sizes, text colours
// and the colours of its filled and stroked rectangles), colours as "#RRGGBB" texts, and the
// matrix with which a drawn object is placed.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Common/Matrix2D.h"

namespace qel {

class ColorComponents;

namespace SDF {
class Obj;
}

namespace PDF {

class ColorSpace;
class ElementReader;

// What CollectContentStyles counts; the caller owns them, and the survey adds to them.
struct ContentStyles {
    // Text elements per font object, per effective size and per fill colour text.
    std::map<const SDF::Obj*, std::int32_t> font_counts;
    std::map<double, std::int32_t> size_counts;
    std::map<std::string, std::int32_t> colour_counts;
    // The fill colour texts of filled rectangles, and the stroke colour texts of stroked ones.
    std::set<std::string> rectangle_fills;
    std::set<std::string> rectangle_strokes;
};

// Forms entered by one survey at most; further forms are skipped.
constexpr std::int32_t kMaxSurveyedForms = 4096;

// Reads `reader`'s content (begun at the start of a stream or page) to its end, entering
// forms (at most kMaxSurveyedForms), and counts into `styles`: a text element's font, its effective
// size (the font size times `scale` and the y scales of its text matrix and CTM) and its fill
// colour; the colours of every rectangle of filled and stroked paths. The reader's errors pass.
void CollectContentStyles(ElementReader& reader, ContentStyles& styles, double scale);

// "#" and the colour's red, green and blue through `space`, two upper-case hexadecimal digits
// each (components times 255, truncated). Colour errors pass ("NULL ColorSpace").
std::string ColorToHexString(const ColorSpace& space, const ColorComponents& colour);

// The matrix that maps q to p + m(S(q) - (p - o)), S the scale by `sx` and `sy`: an object
// drawn at origin `o`, scaled and then transformed by `m` about the anchor `p`.
Matrix2D ObjectPlacementMatrix(const Matrix2D::Point& o, double sx, double sy,
                               const Matrix2D::Point& p, const Matrix2D& m);

}  // namespace PDF
}  // namespace qel
