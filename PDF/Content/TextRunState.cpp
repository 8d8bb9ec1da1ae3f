// The measures of one text run: the text-to-user matrix and its factors, the baseline
// direction, sizes, ascent and descent, fill colour.
#include "PDF/Content/TextRunState.h"

#include <algorithm>
#include <cmath>

#include "Common/ColorComponents.h"
#include "Common/Warning.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/GState.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Text/TextExtractorImpl";
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kOffsetEpsilon = 0.0001;

// The baseline's sector of 9 degrees, shifted by 4 degrees so that sector 0 is centred on 0.
std::uint8_t OrientationSector(double theta) {
    // atan2 gives -pi to pi; negative angles are moved up a full turn so that the unsigned cast
    // gets a non-negative value.
    if (theta < 0) {
        theta += kTwoPi;
    }
    // 90 degrees becomes 94, and 94 / 9 truncates to sector 10. 357 becomes 361, wraps to 1 and
    // lands in sector 0 with the angles just above zero.
    float degrees = static_cast<float>(theta * kDegreesPerRadian) + 4.0f;
    if (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    return static_cast<std::uint8_t>(static_cast<double>(degrees) * 0.1111111111111111);
}

double DropTiny(double value) {
    return std::fabs(value) <= kOffsetEpsilon ? 0 : value;
}

std::uint8_t ToByte(double component) {
    const double scaled = component * 255;
    // Written as a negated comparison so that NaN also ends as 0 and never reaches the cast.
    if (!(scaled > 0)) {
        return 0;
    }
    return scaled >= 255 ? 255 : static_cast<std::uint8_t>(scaled);
}

// The /FontBBox of a Type 3 font's dictionary; empty when it is not four numbers.
Fnt::FontRect Type3FontBBox(const Font& font) {
    Fnt::FontRect box;
    const SDF::Obj* const dict = font.GetSDFObj();
    const SDF::Obj* const array =
        SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name("FontBBox")) : nullptr;
    if (!SDF::ObjIsArray(array) || array->Size() != 4) {
        return box;
    }
    // The corners are gathered apart from the box, so a non-number found late still returns an
    // empty box, not a half-filled one.
    double corners[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        const SDF::Obj* const value = array->GetAt(i);
        if (!SDF::ObjIsNumber(value)) {
            return box;
        }
        corners[i] = value->GetNumber();
    }
    // The array may name either pair of opposite corners: 0, 900, 1000, -200 gives y1 = -200 and
    // y2 = 900.
    box.x1 = std::min(corners[0], corners[2]);
    box.y1 = std::min(corners[1], corners[3]);
    box.x2 = std::max(corners[0], corners[2]);
    box.y2 = std::max(corners[1], corners[3]);
    return box;
}

}  // namespace

// Font, font type, writing mode and matrix are set before the only early return, so they are
// already new when the result is 0. Without `detail` the direction, offsets, unrotated matrix and
// fill colour are not touched; a reused `state` keeps those of the earlier run.
std::int32_t ComposeTRunState(const Element& element, const GState& gs, TRunState& state,
                              bool detail) {
    state.font = gs.GetFont();
    state.font_type = state.font.GetType();
    state.horizontal = state.font.IsHorizontalMode();
    const Matrix2D m = Matrix2D::Product(element.GetCTM(), element.GetTextMatrix());
    state.text_to_user = m;
    if (detail) {
        // The length of the x column turns it into a unit direction, so zero has to be ruled out
        // before the divisions. A column of (0, 2) gives r = 2, cos = 0, sin = 1 and orientation
        // 10.
        const double r = std::sqrt(m.m_a * m.m_a + m.m_b * m.m_b);
        if (r == 0) {
            return 0;
        }
        const double cos = m.m_a / r;
        const double sin = m.m_b / r;
        state.cos = cos;
        state.minus_sin = -sin;
        state.orientation = OrientationSector(std::atan2(sin, cos));
        state.offset_x = DropTiny(m.m_h);
        state.offset_y = DropTiny(m.m_v);
        // An exact test: an unrotated run keeps its matrix bit for bit. Otherwise the translation
        // is turned back along with the axes, so it differs from `offset_x` and `offset_y`.
        if (cos == 1 && sin == 0) {
            state.unrotated = m;
        } else {
            // The rotation turned back: its transpose applied after the matrix.
            state.unrotated = Matrix2D::Product(Matrix2D(cos, -sin, sin, cos, 0, 0), m);
        }
    }
    const double size = gs.GetFontSize();
    state.horizontal_scale = gs.GetHorizontalScale() / 100;
    state.font_size = size;
    // The squares drop the sign, so a mirrored matrix or a negative font size still gives a
    // positive size: a y column of (0, -2) at size 12 gives 24.
    state.effective_size =
        std::sqrt((m.m_c * size) * (m.m_c * size) + (m.m_d * size) * (m.m_d * size));
    state.pos_adjustment = element.GetPosAdjustment();

    // Cleared first because a Type 3 font with a flat box or a matrix that does not factorise sets
    // none of them below.
    state.type3_scale = 0;
    state.ascent = 0;
    state.descent = 0;
    if (state.font_type == Font::e_Type3) {
        const Fnt::FontRect box = Type3FontBBox(state.font);
        Matrix2D scale;
        Matrix2D skew;
        Matrix2D rotation;
        Matrix2D translation;
        // The order matters: DecomposeBasic fills `scale`, which the last two tests read.
        if (box.Width() != 0 && box.Height() != 0 &&
            state.font.GetType3FontMatrix().DecomposeBasic(scale, skew, rotation, translation) &&
            scale.m_a != 0 && scale.m_d != 0) {
            state.type3_scale = scale.m_a;
            // The font matrix already carries the reduction to text space, so nothing is divided
            // by 1000: a top of 800 with y scale 0.001 at size 10 gives 8.
            state.ascent = box.y2 * size * scale.m_d;
            state.descent = box.y1 * size * scale.m_d;
        }
    } else {
        double ascent = state.font.GetAscent();
        double descent = state.font.GetDescent();
        // Ascent and descent this close would give the run practically no height. The substitutes
        // make it 9.5 and -3.5 at size 10.
        if (std::fabs(ascent - descent) < 1) {
            Common::ReportWarning("false", 0, kFile, "ComposeTRunState", "Bad bbox");
            ascent = 950;
            descent = -350;
        }
        state.ascent = ascent * size / 1000;
        state.descent = descent * size / 1000;
    }

    if (detail) {
        const ColorSpace space = gs.GetFillColorSpace();
        // A pattern has no single colour to convert. In that case, or without a colour space,
        // `fill_rgb` keeps its value, which is black in a fresh state.
        if (space.GetImpl() != nullptr && space.GetType() != ColorSpace::e_pattern) {
            ColorComponents rgb(0, 0, 0, 0);
            space.Convert2RGB(gs.GetFillColor(), rgb);
            for (std::uint32_t i = 0; i < 3; ++i) {
                state.fill_rgb[i] = ToByte(rgb.GetAt(i));
            }
        }
    }
    return 1;
}

}  // namespace PDF
}  // namespace qel
