// CID fonts: construction, the CID-to-glyph map, the character collection, the program kind and
// the glyphs in use. The widths are in CIDWidths.cpp.
#include "PDF/Font/Private/CIDFont.h"

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/GlyphGeometry.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/CIDFont";

}  // namespace

// The descriptor is checked before anything is read, so a font dictionary without one raises and
// no object comes into being.
CIDFont::CIDFont(SDF::Obj* font_dict) : FontImpl(font_dict) {
    if (mp_font_descriptor == nullptr) {
        throw Common::FormatException("mp_font_descriptor", 64, kFile, "CIDFont",
                                      "The font is missing a FontDescriptor");
    }
    ReadWidths();
    ReadVerticalMetrics();
    ReadCIDToGIDMap();
}

// Reads the map when it is a stream. For a name such as Identity, or no entry, m_cid_to_gid stays
// empty, which GetGlyphIndex takes as "the CID is the glyph index".
void CIDFont::ReadCIDToGIDMap() {
    const SDF::Obj* const map = m_font_dict->FindObj(SDF::Name("CIDToGIDMap"));
    if (map == nullptr || !map->IsStream()) {
        return;
    }
    m_cid_to_gid.reserve(256);
    const std::unique_ptr<Filters::Filter> data = map->GetDecodedStream();
    // The reader works on a plain pointer to the filter, so `data` must live as long as the
    // reader.
    Filters::FilterReader reader(data.get());
    // At most one entry a 16-bit CID; an odd last byte is ignored.
    while (m_cid_to_gid.size() < kMaxCIDToGIDEntries) {
        const int high = reader.Get();
        const int low = high < 0 ? -1 : reader.Get();
        if (low < 0) {
            break;
        }
        // Entry n belongs to CID n, high byte first: bytes 01 2C give glyph 300.
        m_cid_to_gid.push_back(static_cast<std::uint16_t>((high << 8) | low));
    }
}

// Raises on every call. Where CollectUsedGlyphs needs Unicode values, it asks the font passed to
// it instead.
bool CIDFont::MapToUnicode(std::uint32_t, std::uint32_t&, std::uint16_t*, std::int32_t,
                           std::int32_t&, std::uint8_t) {
    throw Common::FormatException("false", 210, kFile, "MapToUnicode",
                                  "MapToUnicode() can't be applied to CIDFont font.");
}

const char* const* CIDFont::GetEncoding() {
    throw Common::FormatException("false", 216, kFile, "GetEncoding",
                                  "GetEncoding() can't be applied to CIDFont font.");
}

// False for a missing entry too, although GetGlyphIndex then also uses the CID as the glyph index.
bool CIDFont::IsIdentityCIDToGIDMap() {
    const SDF::Obj* const map = m_font_dict->FindObj(SDF::Name("CIDToGIDMap"));
    return map != nullptr && map->IsName() && std::string(map->GetName()) == "Identity";
}

std::string CIDFont::GetCIDOrdering() {
    const SDF::Obj* const info = m_font_dict->FindObj(SDF::Name("CIDSystemInfo"));
    const SDF::Obj* const ordering =
        info != nullptr ? info->FindObj(SDF::Name("Ordering")) : nullptr;
    if (ordering == nullptr) {
        return std::string();
    }
    // The string is built from its length, not up to a terminator, because a PDF string may hold
    // zero bytes.
    const std::uint8_t* const bytes = ordering->GetBuffer();
    return std::string(reinterpret_cast<const char*>(bytes), ordering->Size());
}

// True just for a FontFile3 stream whose Subtype is CIDFontType0C. Any other subtype, or a program
// under another key, gives false.
bool CIDFont::IsCFF() {
    if (mp_font_descriptor == nullptr) {
        throw Common::FormatException("mp_font_descriptor", 238, kFile, "IsCFF",
                                      "CIDFont is missing required FontDescriptor");
    }
    const SDF::Obj* const file = mp_font_descriptor->FindObj(SDF::Name("FontFile3"));
    if (file == nullptr || !file->IsStream()) {
        return false;
    }
    const SDF::Obj* const subtype = file->FindObj(SDF::Name("Subtype"));
    return subtype != nullptr && subtype->IsName() &&
           std::string(subtype->GetName()) == "CIDFontType0C";
}

// With a map of {0, 5, 9} in an embedded font, CID 2 gives glyph 9, while CID 3 gives glyph 0 and
// false. A font that does not load also gives 0 and false.
bool CIDFont::GetGlyphIndex(std::uint32_t cid, std::uint32_t& glyph_index) {
    if (!LoadFont()) {
        glyph_index = 0;
        return false;
    }
    // The map numbers the glyphs of the embedded program, so it is not applied when the font is
    // not embedded.
    if (m_embedded && !m_cid_to_gid.empty()) {
        if (cid < m_cid_to_gid.size()) {
            glyph_index = m_cid_to_gid[cid];
            return true;
        }
        glyph_index = 0;
        return false;
    }
    // The index is not compared with the number of glyphs in the face.
    glyph_index = cid;
    return true;
}

// Walks the glyphs of the loaded face and keeps those that draw something, plus the blank ones
// unless skip_blank is set. Without a face the set is empty. m_font_mutex is held throughout, so
// the face cannot be changed by another holder of that mutex.
std::set<std::uint16_t> CIDFont::CollectUsedGlyphs(const Font& unicode_font, bool skip_blank) {
    std::set<std::uint16_t> glyphs;
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (m_font_face == nullptr) {
        return glyphs;
    }
    FT_Long count = 0;
    {
        const FT::LockFreeType ft_lock;
        count = m_font_face->num_glyphs;
    }
    // Glyph 0 is taken without looking at its outline; the loop starts at 1.
    if (count > 0 && !skip_blank) {
        glyphs.insert(0);
    }
    // Glyph indices are 16-bit.
    if (count > 65536) {
        count = 65536;
    }
    for (FT_Long g = 1; g < count; ++g) {
        bool has_outline = false;
        {
            // The FreeType lock is taken for one glyph at a time and released before unicode_font
            // is asked, so it is not held across that call.
            const FT::LockFreeType ft_lock;
            FT_Glyph glyph = nullptr;
            // Loading unscaled needs no size set on the face. A glyph that fails here is left out
            // even if its character is blank.
            if (FontSupport::LibFreeType().FT_Load_Glyph(
                    m_font_face, static_cast<FT_UInt>(g),
                    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
                FontSupport::LibFreeType().FT_Get_Glyph(m_font_face->glyph, &glyph) != 0) {
                continue;
            }
            // The cast to an outline glyph is valid for this format alone; other formats count as
            // having no outline.
            if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                const FT_Outline& outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
                has_outline = outline.n_contours > 0 && outline.n_points > 0;
            }
            // FT_Get_Glyph makes a copy that belongs to the caller and must be freed in each
            // round.
            FontSupport::LibFreeType().FT_Done_Glyph(glyph);
        }
        std::uint16_t unit = 0;
        std::int32_t units = 0;
        // The glyph index is passed as the character code. A blank character is judged before the
        // outline, so skip_blank drops it even if the font draws something for it.
        if (unicode_font.MapToUnicode(static_cast<std::uint32_t>(g), &unit, 1, units) &&
            IsSpaceForGlyphBox(unit)) {
            if (!skip_blank) {
                glyphs.insert(static_cast<std::uint16_t>(g));
            }
        } else if (has_outline) {
            glyphs.insert(static_cast<std::uint16_t>(g));
        }
    }
    return glyphs;
}

// Narrows the result to glyphs that some CID reaches. With {0, 3, 7} from the base and the map {0,
// 7, 7, 9} the result is {0, 7}. An empty map means CIDs are glyph indices, so the base set
// stands.
std::set<std::uint16_t> CIDType2Font::CollectUsedGlyphs(const Font& unicode_font, bool skip_blank) {
    std::set<std::uint16_t> base = CIDFont::CollectUsedGlyphs(unicode_font, skip_blank);
    if (m_cid_to_gid.empty()) {
        return base;
    }
    std::set<std::uint16_t> reached;
    for (const std::uint16_t glyph : m_cid_to_gid) {
        if (base.count(glyph) != 0) {
            reached.insert(glyph);
        }
    }
    return reached;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
