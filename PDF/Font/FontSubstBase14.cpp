// The standard-font member of the substitution chain.
#include "PDF/Font/FontSubstBase14.h"

#include <algorithm>

#include "Filters/Filter.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/SubstituteNames.h"

namespace qel {
namespace PDF {

// Chooses a standard font from the request but loads none: m_loaded_type stays e_null until the
// first Select or query that needs a face.
FontSubstBase14::FontSubstBase14(const FontSupport::FontRequest& request, FontImpl* font)
    : FontSubstFreetypeAdaptor(request, font),
      m_requested_type(ChooseBase14Type(request)),
      m_loaded_type(Font::e_null),
      m_coverage(FontSupport::CodePointSet::Parse(kBase14Coverage)) {}

std::int32_t FontSubstBase14::ChosenType() const {
    return m_requested_type != Font::e_null ? m_requested_type : HelveticaByStyle(m_request);
}

// Does nothing when n is already loaded. Otherwise the change counter goes up before the load is
// tried, so GetSubstIDNumber gives a new number even after a load that fails.
bool FontSubstBase14::LoadType(std::int32_t n) {
    if (n == m_loaded_type) {
        return n != Font::e_null;
    }
    ++m_face_changes;
    FontImpl* const base = Fnt::GetBase14Face(n);
    if (base != nullptr) {
        std::shared_ptr<FT::FreeTypeFace> face =
            Fnt::MakeBase14Face(FT::GetFreeTypeLibrary(), *base);
        if (face == nullptr) {
            // The face in use and m_loaded_type both stay as they were, so they still belong
            // together.
            return false;
        }
        m_face = std::move(face);
    } else {
        m_face.reset();
    }
    m_loaded_type = n;
    if (m_face == nullptr || m_face->GetFTFace() == nullptr) {
        return false;
    }
    m_units_per_em = m_face->GetFTFace()->units_per_EM;
    return true;
}

bool FontSubstBase14::EnsureLoaded() {
    const std::int32_t n = ChosenType();
    if (n == m_loaded_type && m_face != nullptr) {
        return true;
    }
    return LoadType(n);
}

// With an empty span the request's family alone decides, and there is no fall back to Helvetica.
// With code points, three tests follow one another: the coverage, the family's words, and the
// loading of the face.
bool FontSubstBase14::Select(CodePointSpan span, bool gid_mode) {
    if (gid_mode) {
        return false;
    }
    m_requested_type = ChooseBase14Type(m_request);
    if (span.empty()) {
        return m_requested_type != Font::e_null && LoadType(m_requested_type);
    }
    // Tested before the request is touched, so a refused span adds nothing to it. One code point
    // outside the coverage, such as U+4E2D, refuses the whole span.
    if (!AddCodePoints(span)) {
        return false;
    }
    m_request.AddCodePoints(span.data, span.count);
    m_requested_type = ChooseBase14TypeByWords(m_request);
    if (m_requested_type == Font::e_null) {
        return false;
    }
    return EnsureLoaded();
}

bool FontSubstBase14::AddCodePoints(CodePointSpan span) {
    return std::all_of(span.begin(), span.end(),
                       [this](std::uint32_t c) { return m_coverage.Contains(c); });
}

// Like the queries below, this loads on demand: the member may have been built and never selected,
// or a later Select may have changed the chosen type since the last load.
bool FontSubstBase14::InitFontDescriptor(SDF::Obj* descriptor) {
    EnsureLoaded();
    return FontSubstFreetypeAdaptor::InitFontDescriptor(descriptor);
}

SDF::Obj* FontSubstBase14::GetFontDescriptor() {
    EnsureLoaded();
    return FontSubstFreetypeAdaptor::GetFontDescriptor();
}

bool FontSubstBase14::GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) {
    EnsureLoaded();
    return FontSubstFreetypeAdaptor::GetAdvance(code, gid_mode, width);
}

bool FontSubstBase14::GetGlyphPath(std::uint32_t code, double width, std::uint32_t glyph_id,
                                   std::vector<std::uint8_t>& operators,
                                   std::vector<double>& points, bool conics_to_cubics) {
    EnsureLoaded();
    return FontSubstFreetypeAdaptor::GetGlyphPath(code, width, glyph_id, operators, points,
                                                  conics_to_cubics);
}

std::uint32_t FontSubstBase14::GetUnitsPerEm() {
    EnsureLoaded();
    // Fixed at 1000, whatever LoadType stored in m_units_per_em.
    return 1000;
}

std::unique_ptr<Filters::Filter> FontSubstBase14::GetFontData() {
    EnsureLoaded();
    return FontSubstFreetypeAdaptor::GetFontData();
}

void FontSubstBase14::Reset() {
    m_request.ClearCoverage();
}

SmallString<128> FontSubstBase14::GetFontName() {
    // Goes by the chosen type and not the loaded one, so the name can be asked before there is a
    // face.
    const char* const name = Fnt::GetStandardFontName(ChosenType());
    return SmallString<128>(StringRef(name != nullptr ? name : ""));
}

}  // namespace PDF
}  // namespace qel
