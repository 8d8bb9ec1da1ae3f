// Glyph runs as text elements, in code-point mode and in glyph-index mode.
#include "PDF/Layout/FlowTextOutput.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/TextPlacementMatrix.h"
#include "Common/UString.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/Font.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

struct Direction {
    std::int32_t x;
    std::int32_t y;
};

// The baseline direction of a rotation code: 0 left, 1 up, 2 right (upright), 3 down, in the
// layout's y-down space.
Direction RotationDirection(std::int32_t code) {
    static const Direction kDirections[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    return kDirections[code & 3];
}

// Halves round away from zero.
double RoundHalfAway(double value) {
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

// Spaces keep their layout advance: their adjustment takes up what the font's width misses.
bool IsSpacing(std::int32_t cp) {
    return (cp >= 1 && cp <= 32) || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x206A && cp <= 0x206F);
}

bool IsIdentityCIDFont(const Font& font) {
    const Font::Type type = font.GetType();
    if (type != Font::e_CIDType0 && type != Font::e_CIDType2) {
        return false;
    }
    SDF::Obj* const dict = font.GetSDFObj();
    SDF::Obj* const map = dict != nullptr ? dict->FindObj(SDF::Name("CIDToGIDMap")) : nullptr;
    return map != nullptr && map->IsName() && std::string(map->GetName()) == "Identity";
}

// Whether every two bytes of a run are one code of the font, drawn horizontally: a Type 0
// font with the Identity-H encoding. Only then do the widths of the glyphs measure the run.
bool HasTwoByteHorizontalCodes(const Font& font) {
    if (font.GetType() != Font::e_Type0) {
        return false;
    }
    SDF::Obj* const dict = font.GetSDFObj();
    SDF::Obj* const encoding = dict != nullptr ? dict->FindObj(SDF::Name("Encoding")) : nullptr;
    return encoding != nullptr && encoding->IsName() &&
           std::string(encoding->GetName()) == "Identity-H";
}

void AppendUtf8(std::string& out, std::int32_t cp) {
    UString text;
    text.AppendCodePoint(static_cast<std::uint32_t>(cp));
    out += text.ConvertToUtf8();
}

// Code-point mode: one element a character, the run fitted to the layout's total advance.
void WriteCodeRun(FlowTextState& state, Layout::GlyphSpan run, Matrix2D base) {
    const double k = 1.0 / (state.m_h_scale * state.m_font_size);
    const double spacing = 0.025 * state.m_char_spacing * k * 1000;
    struct Kept {
        std::int32_t cp;
        double adjustment;
    };
    std::vector<Kept> kept;
    double total = 0;
    double widths = 0;
    for (const Layout::PositionedGlyph& entry : run) {
        total += 0.025 * entry.m_advance * k * 1000;
        if (entry.m_code_point == 0) {
            continue;
        }
        const double n = 0.025 * entry.m_advance * k * 1000;
        const double w = state.m_font.GetWidth(static_cast<std::uint32_t>(entry.m_code_point));
        const double a = IsSpacing(entry.m_code_point) ? n - w + spacing : spacing;
        kept.push_back({entry.m_code_point, a});
        widths += w + a;
    }
    double scale = 1;
    if (widths != 0 && !kept.empty()) {
        const double ratio = total / widths;
        if (kept.size() >= 4) {
            scale = ratio;
        } else {
            const double q = static_cast<double>(kept.size() - 1) / 3.0;
            scale = q * ratio + (1 - q);
        }
    }
    base.PreScale(scale, scale);
    double carry = 0;
    bool first = true;
    for (const Kept& item : kept) {
        Element* const element = state.mp_text_builder->CreateTextRunFromCodePoint(item.cp);
        state.mp_text = element;
        if (first) {
            element->SetTextMatrix(base);
            first = false;
        }
        carry += item.adjustment;
        const double r = RoundHalfAway(carry);
        carry -= r;
        if (r != 0) {
            element->SetPosAdjustment(-r);
        }
        state.mp_writer->WriteElement(*element);
    }
}

// The private Unicode supplement of an unmapped glyph: its code point and those of the
// glyph-less entries after it, read by the font code as an extra Unicode map.
void AddUnicodeSupplement(FlowTextState& state, Layout::GlyphSpan run, std::uint32_t index) {
    const Font& font = state.m_font;
    SDF::Obj* const dict = font.GetSDFObj();
    if (font.GetType() != Font::e_Type0 || dict == nullptr || !dict->IsDict()) {
        return;
    }
    const Layout::PositionedGlyph& entry = run[index];
    std::uint16_t units[8];
    std::int32_t count = 0;
    if (font.MapToUnicode(static_cast<std::uint32_t>(entry.m_glyph), units, 8, count) &&
        count > 0) {
        return;
    }
    std::string text;
    for (std::uint32_t i = index; i < run.GetCount(); ++i) {
        if (i > index && run[i].m_glyph != -1) {
            break;
        }
        if (run[i].m_code_point != 0) {
            AppendUtf8(text, run[i].m_code_point);
        }
    }
    if (text.empty()) {
        return;
    }
    SDF::Obj* supplement = dict->FindObj(SDF::Name("__toUnicodeSup"));
    if (supplement == nullptr || !supplement->IsDict()) {
        supplement = dict->PutDict("__toUnicodeSup");
    }
    char key[16];
    std::snprintf(key, sizeof key, "%04X", static_cast<unsigned>(entry.m_glyph));
    supplement->PutString(key, text.c_str());
}

// The entries that draw one character with several glyphs from `index` on (0: the entry stands
// alone), and the code points they stand for.
std::uint32_t MeasureCluster(Layout::GlyphSpan run, std::uint32_t index, std::string& text) {
    std::uint32_t j = index;
    const std::uint32_t count = run.GetCount();
    while (j < count) {
        const bool has_cp = run[j].m_code_point != 0;
        const bool next_has_cp = j + 1 >= count || run[j + 1].m_code_point != 0;
        if (has_cp && next_has_cp) {
            break;
        }
        if (has_cp) {
            AppendUtf8(text, run[j].m_code_point);
        }
        ++j;
    }
    return j - index;
}

// Glyphs of a glyph-index run waiting to be written: the first may carry a text matrix or a
// position adjustment, the others carry neither. The writer joins glyphs without an adjustment
// into one string, so one element for them gives the same content as one element a glyph, at
// the cost of one element a string. A glyph with a matrix stays an element of its own: the last
// element of a run is the text state that the next run starts from, and it carries a matrix only
// when its last glyph did.
struct PendingGlyphs {
    // Two bytes a glyph, high byte first: the codes as the text element holds them.
    std::vector<std::uint8_t> codes;
    // The font's width of each code, which the element is measured with; none when the codes
    // are not the font's two-byte horizontal codes.
    std::vector<double> widths;
    bool has_matrix = false;
    Matrix2D matrix;
    bool has_adjustment = false;
    double adjustment = 0;
};

void WriteGlyphElement(FlowTextState& state, const std::uint8_t* codes, const double* widths,
                       std::size_t count, const Matrix2D* matrix, const double* adjustment) {
    Element* const element = state.mp_text_builder->CreateTextRun(
        codes, static_cast<std::int32_t>(2 * count), widths, widths != nullptr ? count : 0);
    state.mp_text = element;
    if (matrix != nullptr) {
        element->SetTextMatrix(*matrix);
    } else if (adjustment != nullptr) {
        element->SetPosAdjustment(*adjustment);
    }
    state.mp_writer->WriteElement(*element);
}

void WritePendingGlyphs(FlowTextState& state, PendingGlyphs& pending) {
    const std::size_t count = pending.codes.size() / 2;
    if (count == 0) {
        return;
    }
    const double* const widths = pending.widths.empty() ? nullptr : pending.widths.data();
    if (pending.has_matrix) {
        WriteGlyphElement(state, pending.codes.data(), widths, 1, &pending.matrix, nullptr);
        if (count > 1) {
            WriteGlyphElement(state, pending.codes.data() + 2,
                              widths != nullptr ? widths + 1 : nullptr, count - 1, nullptr,
                              nullptr);
        }
    } else {
        WriteGlyphElement(state, pending.codes.data(), widths, count, nullptr,
                          pending.has_adjustment ? &pending.adjustment : nullptr);
    }
    pending.codes.clear();
    pending.widths.clear();
    pending.has_matrix = false;
    pending.has_adjustment = false;
}

// The font's width of a glyph, through the state's table of the font's widths (none for a font
// without a dictionary).
double GlyphWidth(const Font& font, std::vector<double>* widths, std::int32_t glyph) {
    constexpr std::int32_t kGlyphLimit = 0x10000;
    if (widths == nullptr || glyph < 0 || glyph >= kGlyphLimit) {
        return font.GetWidth(static_cast<std::uint32_t>(glyph));
    }
    const std::size_t index = static_cast<std::size_t>(glyph);
    if (widths->size() <= index) {
        widths->resize(index + 1, std::numeric_limits<double>::quiet_NaN());
    }
    double& width = (*widths)[index];
    if (std::isnan(width)) {
        width = font.GetWidth(static_cast<std::uint32_t>(glyph));
    }
    return width;
}

// Glyph-index mode: a two-byte code a glyph, positioned by TJ adjustments from the previous
// glyph, with a text matrix of its own where the baseline moves.
void WriteIdentityGlyphs(FlowTextState& state, Layout::GlyphSpan run, const Matrix2D& base) {
    const std::int32_t code = state.m_rotation_code & 3;
    const Direction d = RotationDirection(code);
    const Direction p = RotationDirection(code + 1);
    const bool vertical = (code & 1) != 0;
    const double sign = code >= 2 ? 1 : -1;
    const std::uint32_t count = run.GetCount();
    bool along_x = false;
    if (code != 2 && count > 1) {
        const double step = static_cast<double>(run[1].m_x) - run[0].m_x - run[0].m_advance;
        along_x = std::fabs(step) < 0.1 * run[0].m_advance;
    }
    const double unit =
        vertical ? 1.0 / state.m_font_size : 1.0 / (state.m_h_scale * state.m_font_size);
    std::uint32_t cluster_glyphs = 0;
    std::uint32_t written_in_cluster = 0;
    bool have_previous = false;
    double previous_b = 0;
    double previous_coordinate = 0;
    std::int32_t previous_glyph = 0;
    double carry = 0;
    PendingGlyphs pending;
    pending.codes.reserve(2 * static_cast<std::size_t>(count));
    const bool known_widths = HasTwoByteHorizontalCodes(state.m_font);
    if (known_widths) {
        pending.widths.reserve(count);
    }
    SDF::Obj* const font_dict = state.m_font.GetSDFObj();
    std::vector<double>* const widths =
        font_dict != nullptr ? &state.m_glyph_widths[font_dict] : nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Layout::PositionedGlyph& entry = run[i];
        if (entry.m_glyph == -1) {
            continue;
        }
        if (cluster_glyphs == 0) {
            std::string text;
            const std::uint32_t size = MeasureCluster(run, i, text);
            if (size >= 1) {
                WritePendingGlyphs(state, pending);
                std::unique_ptr<SDF::Obj> properties(new SDF::Dict());
                properties->PutText("ActualText", UString(StringRef(text)));
                state.mp_writer->WriteElement(
                    *state.mp_aux_builder->CreateMarkedContentBeginOwned("Span", properties));
                cluster_glyphs = size;
                written_in_cluster = 0;
            } else if (entry.m_marker != 1) {
                AddUnicodeSupplement(state, run, i);
            }
        }
        double t = entry.m_x;
        double u = entry.m_y;
        if (along_x) {
            t = d.x * entry.m_x + p.x * entry.m_y - static_cast<double>(run[count - 1].m_x) * d.x;
            u = d.y * entry.m_x + p.y * entry.m_y - static_cast<double>(run[count - 1].m_x) * d.y;
        }
        const double v = 0.025 * t;
        const double w = 0.025 * u;
        const double b = -(p.x * v + p.y * w) / state.m_v_scale;
        const double coordinate = vertical ? entry.m_y : entry.m_x;
        if (!have_previous || b != previous_b) {
            WritePendingGlyphs(state, pending);
            pending.matrix = base;
            pending.matrix.PreTranslate((v * d.x + w * d.y) / state.m_h_scale, b);
            pending.has_matrix = true;
            carry = 0;
        } else {
            const double g = GlyphWidth(state.m_font, widths, previous_glyph) -
                             sign * (coordinate - previous_coordinate) * 0.025 * unit * 1000 +
                             carry;
            const double r = RoundHalfAway(g);
            carry = g - r;
            if (r != 0) {
                WritePendingGlyphs(state, pending);
                pending.has_adjustment = true;
                pending.adjustment = r;
            }
        }
        const std::uint16_t glyph = static_cast<std::uint16_t>(entry.m_glyph);
        pending.codes.push_back(static_cast<std::uint8_t>(glyph >> 8));
        pending.codes.push_back(static_cast<std::uint8_t>(glyph & 0xFF));
        if (known_widths) {
            pending.widths.push_back(GlyphWidth(state.m_font, widths, glyph));
        }
        have_previous = true;
        previous_b = b;
        previous_coordinate = coordinate;
        previous_glyph = entry.m_glyph;
        if (cluster_glyphs != 0 && ++written_in_cluster == cluster_glyphs) {
            WritePendingGlyphs(state, pending);
            state.mp_writer->WriteElement(*state.mp_aux_builder->CreateMarkedContentEnd());
            cluster_glyphs = 0;
        }
    }
    WritePendingGlyphs(state, pending);
    if (cluster_glyphs != 0) {
        // A cluster cut by the end of the run ends with it: marked content stays balanced.
        state.mp_writer->WriteElement(*state.mp_aux_builder->CreateMarkedContentEnd());
    }
}

}  // namespace

bool IsIdentityGlyphFont(const Font& font) {
    if (font.GetType() == Font::e_Type0) {
        const Font descendant = font.GetDescendant();
        return descendant.GetImpl() != nullptr && IsIdentityCIDFont(descendant);
    }
    return IsIdentityCIDFont(font);
}

void WriteGlyphRun(FlowTextState& state, Layout::GlyphSpan run, StructTag* tag) {
    if (run.IsEmpty()) {
        return;
    }
    if (state.mp_text != nullptr) {
        state.mp_writer->WriteBuilderGState(*state.mp_text);
    } else {
        BeginTextSpan(state, tag);
    }
    double t = 0;
    double u = 0;
    if (state.m_output_mode == 1) {
        const Direction d = RotationDirection(state.m_rotation_code);
        const Direction p = RotationDirection(state.m_rotation_code + 1);
        t = (static_cast<double>(run[0].m_x) * d.x + static_cast<double>(run[0].m_y) * d.y) * 0.025;
        bool any = false;
        double highest = 0;
        for (const Layout::PositionedGlyph& entry : run) {
            if (entry.m_advance != 0) {
                const double along =
                    static_cast<double>(entry.m_x) * p.x + static_cast<double>(entry.m_y) * p.y;
                highest = any ? std::max(highest, along) : along;
                any = true;
            }
        }
        u = any ? -highest * 0.025 : 0;
    }
    TextRunPlacement placement;
    placement.origin = {state.mp_pen->x, state.mp_pen->y};
    placement.orientation = state.m_rotation_code;
    placement.horizontal_scale = state.m_h_scale;
    placement.vertical_scale = state.m_v_scale;
    placement.extra_horizontal_factor = state.m_width_factor;
    placement.shear = state.m_skew;
    const Matrix2D base = ComputePlacementMatrix(placement, t, u);
    if (state.m_output_mode == 1) {
        WriteCodeRun(state, run, base);
    } else {
        WriteIdentityGlyphs(state, run, base);
    }
}

}  // namespace PDF
}  // namespace qel
