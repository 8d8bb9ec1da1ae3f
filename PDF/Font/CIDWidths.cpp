// The widths and vertical metrics of CID fonts: reading /DW, /W, /DW2 and /W2, the width and
// vertical-advance queries, and the writers of /W runs and Unicode CID-to-glyph maps.
#include <cmath>
#include <limits>

#include "Filters/FilterWriter.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/CIDWidthWriters.h"
#include "PDF/Font/Private/CIDFont.h"
#include "PDF/Font/Private/SimpleFont.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// A number read as a CID: toward zero as a 64-bit integer (saturated, NaN 0), of which the low
// 32 bits remain, so that -1 gives 4294967295.
std::uint32_t CIDOf(const SDF::Obj* number) {
    const double value = number->GetNumber();
    // Converting a NaN to an integer is undefined in C++, so it is answered before the cast below.
    if (std::isnan(value)) {
        return 0;
    }
    // As a double this literal rounds up to 2^63, one more than the largest 64-bit integer, hence
    // the >= in the comparison: 2^63 itself must saturate and not reach the cast.
    constexpr double kLimit = 9223372036854775807.0;
    const std::int64_t whole = value >= kLimit    ? std::numeric_limits<std::int64_t>::max()
                               : value <= -kLimit ? std::numeric_limits<std::int64_t>::min()
                                                  : static_cast<std::int64_t>(value);
    // Going through the unsigned 64-bit type makes dropping the high bits well defined: -1 becomes
    // 4294967295 and 4294967297 becomes 1.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
}

// Used for the default width and the vertical metrics. The widths of /W do not pass through here,
// so a width of 600.5 there keeps its fraction.
std::int32_t WidthComponent(const SDF::Obj* number) {
    return SaturatedInt(number->GetNumber());
}

// The advance of a glyph in 1/1000 em, rounded half to even; the caller holds the FreeType lock.
bool GlyphAdvance(FT_Face face, FT_UInt glyph, std::int32_t& width) {
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE asks for the advance in font units, so the result does not depend on a size
    // set on the face. A face without an em size is refused, since the division below needs one.
    if (FontSupport::LibFreeType().FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0 ||
        face->units_per_EM == 0) {
        return false;
    }
    // An advance of 1229 units in an em of 2048 is 600.098 and gives 600. The half-to-even
    // rounding comes from nearbyint under the default floating-point rounding mode.
    width = static_cast<std::int32_t>(
        std::nearbyint(static_cast<double>(advance) * 1000 / face->units_per_EM));
    return true;
}

}  // namespace

// Fills the width map from the two group forms that /W mixes freely: "first last width" for a
// range and "first [w1 w2 ...]" for consecutive CIDs. Without /DW the default width stays as it
// was, and without /W the map gains nothing.
void CIDFont::ReadWidths() {
    if (const SDF::Obj* const dw = m_font_dict->FindObj(SDF::Name("DW"))) {
        m_default_width = WidthComponent(dw);
    }
    const SDF::Obj* const w = m_font_dict->FindObj(SDF::Name("W"));
    if (w == nullptr) {
        return;
    }
    const std::uint32_t n = w->Size();
    std::uint32_t i = 0;
    while (i < n) {
        // The second element of a group decides its form, and with it how far the index moves:
        // three elements for a range, two for a list.
        const SDF::Obj* const second = w->GetAt(i + 1);
        if (second->IsNumber()) {
            const std::uint32_t first = CIDOf(w->GetAt(i));
            const std::uint32_t last = CIDOf(second);
            const double width = w->GetAt(i + 2)->GetNumber();
            // The end of a KeyRange is exclusive, hence the + 1: the group 10 20 500 is inserted
            // as 10 up to but not including 21.
            m_widths.Insert(KeyRange(first, last + 1), width);
            i += 3;
        } else {
            std::uint32_t cid = CIDOf(w->GetAt(i));
            if (!second->IsArray()) {
                SDF::Obj::ThrowUnsupported("GetAt");
            }
            const std::uint32_t count = second->Size();
            // The group 5 [250 600] gives CID 5 the width 250 and CID 6 the width 600; an empty
            // array adds nothing.
            for (std::uint32_t j = 0; j < count; ++j) {
                m_widths.Insert(KeyRange::Single(cid), second->GetAt(j)->GetNumber());
                ++cid;
            }
            i += 2;
        }
    }
}

// Works as ReadWidths does, but with three numbers per CID in the order w1y, vx, vy. /DW2 holds
// only two, vy first and then w1y, because the default vx is derived from the width in
// GetVerticalAdvance.
void CIDFont::ReadVerticalMetrics() {
    const SDF::Obj* const dw2 = m_font_dict->FindObj(SDF::Name("DW2"));
    // A /DW2 of another type or size is ignored and the defaults stay as they were.
    if (dw2 != nullptr && dw2->IsArray() && dw2->Size() == 2) {
        m_default_vy = WidthComponent(dw2->GetAt(0));
        m_default_w1y = WidthComponent(dw2->GetAt(1));
    }
    const SDF::Obj* const w2 = m_font_dict->FindObj(SDF::Name("W2"));
    if (w2 == nullptr) {
        return;
    }
    const std::uint32_t n = w2->Size();
    std::uint32_t i = 0;
    while (i < n) {
        const SDF::Obj* const second = w2->GetAt(i + 1);
        // The range form takes five elements: first, last, w1y, vx and vy, the same metrics for
        // each CID of the range.
        if (second->IsNumber()) {
            const std::uint32_t first = CIDOf(w2->GetAt(i));
            const std::uint32_t last = CIDOf(second);
            CIDVerticalMetrics metrics;
            metrics.w1y = WidthComponent(w2->GetAt(i + 2));
            metrics.vx = WidthComponent(w2->GetAt(i + 3));
            metrics.vy = WidthComponent(w2->GetAt(i + 4));
            m_vertical_metrics.Insert(KeyRange(first, last + 1), metrics);
            i += 5;
        } else {
            std::uint32_t cid = CIDOf(w2->GetAt(i));
            if (!second->IsArray()) {
                SDF::Obj::ThrowUnsupported("GetAt");
            }
            const std::uint32_t m = second->Size();
            // Only whole triples are read: an array of 7 numbers gives metrics to two CIDs and its
            // last number is left out.
            for (std::uint32_t j = 0; m >= 3 && j + 2 < m; j += 3) {
                CIDVerticalMetrics metrics;
                metrics.w1y = WidthComponent(second->GetAt(j));
                metrics.vx = WidthComponent(second->GetAt(j + 1));
                metrics.vy = WidthComponent(second->GetAt(j + 2));
                m_vertical_metrics.Insert(KeyRange::Single(cid), metrics);
                ++cid;
            }
            i += 2;
        }
    }
}

// The second argument is not used. With no Unicode value passed on, a substituted glyph is looked
// up by the CID itself.
double CIDFont::GetWidth(std::uint32_t cid, std::uint32_t) {
    return GetCIDWidth(cid, nullptr);
}

// Looks first in the width map, then falls back on the default width, or on the substitute font
// when the dictionary has /_CharSet. In that last case the query also changes the font dictionary,
// by adding the measured width to /W.
double CIDFont::GetCIDWidth(std::uint32_t cid, const std::uint32_t* unicode) {
    if (const double* const width = m_widths.Find(cid)) {
        return *width;
    }
    if (m_font_dict->FindObj(SDF::Name("_CharSet")) == nullptr) {
        return m_default_width;
    }
    const double width = GetSubstGlyphWidth(unicode != nullptr ? *unicode : cid);
    // Remembering the width lets the next query for this CID end at the lookup above, so that /W
    // does not get a second group for it.
    m_widths.Insert(KeyRange::Single(cid), width);
    SDF::Obj* w = m_font_dict->FindObj(SDF::Name("W"));
    if (w == nullptr || !w->IsArray()) {
        w = m_font_dict->PutArray("W");
    }
    // Written as "cid [width]", the list form that ReadWidths understands.
    w->PushBackNumber(cid);
    w->PushBackArray()->PushBackNumber(width);
    return width;
}

// Looks only at the widths held in the map, those added by GetCIDWidth included; the default width
// does not count. An empty map gives 0.
double CIDFont::GetMaxWidth() {
    double largest = 0;
    for (const auto& entry : m_widths) {
        if (entry.second.value > largest) {
            largest = entry.second.value;
        }
    }
    return largest;
}

double CIDFont::GetVerticalAdvance(std::uint32_t cid, double& vx, double& vy) {
    if (const CIDVerticalMetrics* const metrics = m_vertical_metrics.Find(cid)) {
        vx = metrics->vx;
        vy = metrics->vy;
        return metrics->w1y;
    }
    // Without metrics of its own the glyph takes vx from half its horizontal width, cut toward
    // zero: a width of 555 gives 277. This lookup can extend /W, as described at GetCIDWidth.
    const double width = GetWidth(cid, 0);
    vx = std::trunc(width * 0.5);
    vy = m_default_vy;
    return m_default_w1y;
}

void AppendWidthRun(WidthRunBuilder& builder, std::uint32_t cid, double width) {
    // The test for no inner array is needed for the first CID: last_cid starts at 0, so CID 1
    // would otherwise pass for a continuation. CIDs 3, 4, 9 come out as 3 [w w] 9 [w].
    if (builder.inner == nullptr || cid != builder.last_cid + 1) {
        builder.outer->PushBackNumber(cid);
        builder.inner = builder.outer->PushBackArray();
    }
    builder.inner->PushBackNumber(width);
    builder.last_cid = cid;
}

std::int32_t GetFaceMissingWidth(FT_Face face) {
    // GlyphAdvance relies on its caller for this lock.
    const FT::LockFreeType lock;
    std::int32_t width = 0;
    return GlyphAdvance(face, 0, width) ? width : 1000;
}

std::int32_t WriteUnicodeCIDToGIDMap(Filters::FilterWriter& writer, FT_Face face, bool symbolic,
                                     WidthRunBuilder* builder) {
    // Held over the whole loop, for the character lookups as well as for GlyphAdvance.
    const FT::LockFreeType lock;
    std::int32_t largest = 0;
    for (FT_ULong code = 0; code < 65536; ++code) {
        FT_UInt glyph = FontSupport::LibFreeType().FT_Get_Char_Index(face, code);
        if (glyph == 0 && symbolic) {
            // The first offset that yields a glyph wins. If none does, glyph stays 0 and is
            // written as such.
            for (const FT_ULong offset : {0xF000u, 0xF100u, 0xF200u}) {
                glyph = FontSupport::LibFreeType().FT_Get_Char_Index(face, code + offset);
                if (glyph != 0) {
                    break;
                }
            }
        }
        // Both bytes are written even for glyph 0, because the position in the map is the code:
        // the glyph of code c must stand at byte 2c.
        writer.WriteUChar(static_cast<std::uint8_t>(glyph >> 8));
        writer.WriteUChar(static_cast<std::uint8_t>(glyph & 0xFF));
        // Unmapped codes get no width, which also ends the current run in /W.
        if (glyph != 0 && builder != nullptr) {
            std::int32_t width = 0;
            if (!GlyphAdvance(face, glyph, width)) {
                // A mapped code whose advance cannot be had is still appended, with width 0, so it
                // does not fall to the default width.
                width = 0;
            }
            AppendWidthRun(*builder, static_cast<std::uint32_t>(code), width);
            if (width > largest) {
                largest = width;
            }
        }
    }
    writer.Flush();
    return largest;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
