// Reading the font descriptor into the font's members, the choice of the embedded font file, and
// the metric queries that fall back on the descriptor values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Turns a font descriptor into member values, with a default for each entry that is absent or of
// the wrong kind. ReadDescriptorValues sets the defaults and hands the descriptor to ReadValuesOf,
// which also decides m_embedded; GetEmbeddedFont and the buffer size rest on that flag. The ascent
// and descent queries prefer the face that LoadFont gives and use the members otherwise, so the
// descriptor has to be read before they are called. The box comes from the descriptor, and GetBBox
// may still fill m_bbox later, under m_font_mutex.
constexpr const char* kFile = "PDF/Font/FontImpl";

// The number truncated to a 64-bit integer (saturating at its ends; a NaN gives 0), kept to its
// low 32 bits.
std::uint32_t FlagsFromNumber(double value) {
    // The range is tested before the cast because converting a NaN or a value outside the 64-bit
    // range is undefined in C++. For example -1 gives 0xFFFFFFFF, and 4294967300 gives 4, since
    // the upper 32 bits are dropped.
    std::int64_t whole = 0;
    if (std::isnan(value)) {
        whole = 0;
    } else if (value >= 9223372036854775807.0) {
        whole = std::numeric_limits<std::int64_t>::max();
    } else if (value <= -9223372036854775808.0) {
        whole = std::numeric_limits<std::int64_t>::min();
    } else {
        whole = static_cast<std::int64_t>(value);
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
}

// Whether a font file stream fits the font kind.
bool FontFileMatches(const char* key, SDF::Obj& stream, Font::Type type) {
    // The first two keys settle the question by themselves. For the remaining key, FontFile3, the
    // program's format is in the stream's Subtype, and an unknown Subtype fits no font kind.
    if (std::strcmp(key, "FontFile") == 0) {
        return type == Font::e_Type1 || type == Font::e_MMType1;
    }
    if (std::strcmp(key, "FontFile2") == 0) {
        return type == Font::e_TrueType || type == Font::e_CIDType2;
    }
    const char* const subtype = stream.Get(SDF::Name("Subtype")).Value()->GetName();
    if (std::strcmp(subtype, "Type1") == 0 || std::strcmp(subtype, "Type1C") == 0) {
        return type == Font::e_Type1 || type == Font::e_MMType1;
    }
    if (std::strcmp(subtype, "TrueType") == 0) {
        return type == Font::e_TrueType || type == Font::e_CIDType2;
    }
    if (std::strcmp(subtype, "OpenType") == 0) {
        return type == Font::e_Type1 || type == Font::e_TrueType || type == Font::e_CIDType0 ||
               type == Font::e_CIDType2;
    }
    if (std::strcmp(subtype, "CIDFontType0C") == 0) {
        return type == Font::e_CIDType0;
    }
    return false;
}

// A signed 32-bit sum that stays at the ends of the range.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow: 2000000000 +
    // 2000000000 is computed exactly and then kept to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (sum < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(sum);
}

}  // namespace

// Puts every value back to its default before reading, so a second call keeps nothing of an
// earlier descriptor. Without a font dictionary or a descriptor the font is left with ascent 950,
// descent -350 and an empty box.
void FontImpl::ReadDescriptorValues() {
    mp_font_descriptor = nullptr;
    m_embedded = false;
    m_flags = 0;
    m_missing_width = 0;
    m_ascent = 950;
    m_descent = -350;
    m_has_ascent_descent = false;
    m_bbox = Fnt::FontRect();
    if (m_font_dict == nullptr) {
        return;
    }
    ReadValuesOf(m_font_dict->FindObj(SDF::Name("FontDescriptor")));
}

void FontImpl::ReadValuesOf(SDF::Obj* descriptor) {
    // A descriptor of another type is damaged and read as absent, as a wrong entry of it is.
    if (descriptor == nullptr || !descriptor->IsDict()) {
        return;
    }
    mp_font_descriptor = descriptor;
    // A refused program counts as absent, so GetEmbeddedFont then gives none instead of the
    // stream. The three keys are the ones GetEmbeddedFont searches; keep both places in step,
    // because that method throws when the flag is set and no key is found.
    m_embedded = !m_program_refused && (descriptor->FindObj(SDF::Name("FontFile")) != nullptr ||
                                        descriptor->FindObj(SDF::Name("FontFile2")) != nullptr ||
                                        descriptor->FindObj(SDF::Name("FontFile3")) != nullptr);
    const SDF::Obj* const flags = descriptor->FindObj(SDF::Name("Flags"));
    if (flags != nullptr && flags->IsNumber()) {
        m_flags = FlagsFromNumber(flags->GetNumber());
    }
    const SDF::Obj* const missing = descriptor->FindObj(SDF::Name("MissingWidth"));
    if (missing != nullptr && missing->IsNumber()) {
        m_missing_width = missing->GetNumber();
    }
    bool has_ascent = false;
    const SDF::Obj* const ascent = descriptor->FindObj(SDF::Name("Ascent"));
    // A zero ascent is treated as not given, so the default of 950 stays.
    if (ascent != nullptr && ascent->IsNumber() && ascent->GetNumber() != 0) {
        m_ascent = ascent->GetNumber();
        has_ascent = true;
    }
    const SDF::Obj* const descent = descriptor->FindObj(SDF::Name("Descent"));
    if (descent != nullptr && descent->IsNumber() && descent->GetNumber() != 0) {
        const double value = descent->GetNumber();
        // The descent is kept at or below zero whatever sign the file uses: 220 is stored as -220.
        m_descent = value > 0 ? -value : value;
        // Set only when the descriptor gave both values; GetBBoxForSelection trusts m_descent as a
        // limit on that condition.
        m_has_ascent_descent = has_ascent;
    }
    const SDF::Obj* const bbox = descriptor->FindObj(SDF::Name("FontBBox"));
    if (bbox != nullptr && bbox->IsArray() && bbox->Size() == 4) {
        double corners[4] = {0, 0, 0, 0};
        for (std::uint32_t i = 0; i < 4; ++i) {
            const SDF::Obj* const value = bbox->GetAt(i);
            if (value == nullptr || !value->IsNumber()) {
                // One corner that is no number discards the whole box. Returning here skips
                // nothing else, as the box is the last entry read; entries added later belong
                // before it.
                return;
            }
            corners[i] = value->GetNumber();
        }
        m_bbox = Fnt::FontRect{corners[0], corners[1], corners[2], corners[3]}.Normalized();
    }
}

void FontImpl::ReadFontDescriptor() {
    ReadDescriptorValues();
}

// Gives the first stream found in the order FontFile, FontFile2, FontFile3, or none when the font
// is not embedded. It throws when m_embedded is set but the descriptor or all three streams are
// missing.
SDF::Obj* FontImpl::GetEmbeddedFont() {
    if (!m_embedded) {
        return nullptr;
    }
    if (mp_font_descriptor == nullptr) {
        throw Common::FormatException("mp_font_descriptor", 131, kFile, "GetEmbeddedFont",
                                      "Missing FontDescriptor.");
    }
    const Font::Type type = GetType();
    const bool level = Fnt::HasActiveConformanceLevel(m_doc);
    static const char* const kKeys[] = {"FontFile", "FontFile2", "FontFile3"};
    for (const char* key : kKeys) {
        SDF::Obj* const stream = mp_font_descriptor->FindObj(SDF::Name(key));
        if (stream == nullptr) {
            continue;
        }
        // A stream that does not fit the font kind is recorded under an active conformance level
        // and still returned, so callers must cope with a program of another format.
        if (!FontFileMatches(key, *stream, type) && level) {
            Fnt::RecordConformance(m_doc, 341, m_font_dict);
        }
        return stream;
    }
    if (level) {
        Fnt::RecordConformance(m_doc, 341, m_font_dict);
    }
    throw Common::FormatException("stm", 152, kFile, "GetEmbeddedFont", "Embedded font not found");
}

// Adds up the lengths that the stream dictionary states, without decoding the stream. A Type 1
// program has three sections, so lengths of 1000, 20000 and 500 give 21500; other kinds use
// Length1 alone. The result is 0 without a stream or a numeric Length1, even if the other lengths
// are there.
std::int32_t FontImpl::GetEmbeddedFontBufSize() {
    SDF::Obj* const stream = GetEmbeddedFont();
    if (stream == nullptr) {
        return 0;
    }
    const SDF::Obj* const length1 = stream->FindObj(SDF::Name("Length1"));
    if (length1 == nullptr || !length1->IsNumber()) {
        return 0;
    }
    std::int32_t size = IntegerPart(length1->GetNumber());
    const Font::Type type = GetType();
    if (type == Font::e_Type1 || type == Font::e_MMType1) {
        for (const char* key : {"Length2", "Length3"}) {
            const SDF::Obj* const length = stream->FindObj(SDF::Name(key));
            if (length != nullptr && length->IsNumber()) {
                size = SaturatingAdd(size, IntegerPart(length->GetNumber()));
            }
        }
    }
    return size;
}

// Converts the face's font units to thousandths of an em: an ascender of 1900 in a 2048-unit em
// gives about 927.7. An em of 0 is taken as 1000 to avoid dividing by zero.
double FontImpl::GetAscent() {
    if (LoadFont()) {
        const double em = m_font_face->units_per_EM != 0 ? m_font_face->units_per_EM : 1000;
        return m_font_face->ascender * 1000.0 / em;
    }
    return m_ascent;
}

double FontImpl::GetDescent() {
    if (LoadFont()) {
        const double em = m_font_face->units_per_EM != 0 ? m_font_face->units_per_EM : 1000;
        return m_font_face->descender * 1000.0 / em;
    }
    return m_descent;
}

Fnt::FontRect FontImpl::GetBBox() {
    if (!LoadFont()) {
        SelectSubstitute();
    }
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    // A box without area counts as not read yet and is taken from the descriptor again. If a
    // corner is no number, the box held so far is returned unchanged.
    if (m_bbox.HasZeroArea() && mp_font_descriptor != nullptr) {
        const SDF::Obj* const bbox = mp_font_descriptor->FindObj(SDF::Name("FontBBox"));
        if (bbox != nullptr && bbox->IsArray() && bbox->Size() == 4) {
            double corners[4] = {0, 0, 0, 0};
            for (std::uint32_t i = 0; i < 4; ++i) {
                const SDF::Obj* const value = bbox->GetAt(i);
                if (value == nullptr || !value->IsNumber()) {
                    return m_bbox;
                }
                corners[i] = value->GetNumber();
            }
            m_bbox = Fnt::FontRect{corners[0], corners[1], corners[2], corners[3]}.Normalized();
        }
    }
    return m_bbox;
}

Fnt::FontRect FontImpl::GetBBoxForSelection() {
    Fnt::FontRect box = GetBBox();
    if (LoadFont()) {
        const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
        // Font units per thousandth of an em, so dividing by it converts to the box's unit: 2048
        // units give 2.048. An em of 0 gives 0, which the test below excludes before it divides.
        const double e = m_font_face->units_per_EM / 1000.0;
        double line_height = m_font_face->height;
        double descender = m_font_face->descender;
        {
            // The table belongs to the face, so its values are copied into locals while the
            // FreeType lock is held.
            const FT::LockFreeType ft_lock;
            const auto* const hhea = static_cast<const TT_HoriHeader*>(
                FontSupport::LibFreeType().FT_Get_Sfnt_Table(m_font_face, FT_SFNT_HHEA));
            if (hhea != nullptr) {
                line_height = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
                descender = hhea->Descender;
            }
        }
        // Adding the negative descender takes the part below the baseline off the line height.
        // With hhea values of 1900, -500 and a gap of 0, the height is 2400 and h is 1900, the
        // line's top above the baseline.
        const double h = line_height + descender;
        // The box stays in thousandths of an em, as GetBBox gives it: a font box that does not
        // cover the line is replaced by the line's extent, converted from font units.
        if (e != 0 && !((h / e > 1.1 * box.y1 || descender != 0) && 3 * h / e > box.y2)) {
            // With a nonzero descender this is reached when the box top is at least three times
            // the line's top. For h / e of 928 a top of 3000 is replaced, while one of 1000 stays.
            box.y2 = h / e;
            box.y1 = descender / e;
        }
        // The bottom is raised to the descriptor's descent when the descriptor gave both metrics
        // and the em is 1000 units.
        if (m_has_ascent_descent && m_font_face->units_per_EM == 1000 && box.y1 < m_descent) {
            box.y1 = m_descent;
        }
    }
    const SDF::Obj* const x_height =
        mp_font_descriptor != nullptr ? mp_font_descriptor->FindObj(SDF::Name("XHeight")) : nullptr;
    if (x_height != nullptr && x_height->IsNumber()) {
        const double value = x_height->GetNumber();
        // A box more than three times as high as the x-height is cut down to the proportions of a
        // line: with an x-height of 500, a box higher than 1500 becomes -200 to 1000.
        if (value > 0 && box.y2 - box.y1 > 3 * value) {
            box.y2 = 2 * value;
            box.y1 = -0.4 * value;
        }
    }
    return box;
}

}  // namespace PDF
}  // namespace qel
