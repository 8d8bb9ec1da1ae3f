// The FreeType and provider substitutes.
#include "PDF/Font/FreeTypeSubstitutes.h"

#include <algorithm>
#include <utility>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "FontSupport/FreeTypeError.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "FontSupport/TestingFontProvider.h"
#include "FontSupport/WebFontProvider.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/GlyphOutline.h"
#include "PDF/Font/SubstituteDescriptor.h"
#include "PDF/Font/SubstituteNames.h"
#include "SDF/CompanionObjects.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Font/FontSubstFreetype";
// Size (1/64 point) and resolution of provider faces: 1000 units per em.
constexpr std::int32_t kFaceSize = 64000;
// 64000 / 64 is 1000 points, and at 72 dpi a point is one pixel, so an em is 1000 pixels and
// GetAdvance can report a scaled advance as 1/1000 em.
constexpr std::int32_t kFaceResolution = 72;
// Unscaled, unhinted outlines without bitmaps in linear design units.
constexpr FT_Int32 kOutlineLoad =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_LINEAR_DESIGN;

// The bytes of a face's program, read while the filter keeps the face alive.
class FaceDataFilter : public Filters::ExtBufInputFilter {
public:
    // The base is initialised before m_face, so the data reference is read from `face` before it
    // is moved from.
    explicit FaceDataFilter(std::shared_ptr<FT::FreeTypeFace> face)
        : ExtBufInputFilter(face->GetDataRef()), m_face(std::move(face)) {}

    std::unique_ptr<Filters::Filter> CreateInputIterator() override {
        // The new filter takes its own share of the face, so it can outlive this one.
        auto iterator = std::make_unique<FaceDataFilter>(m_face);
        CopyPositionTo(*iterator);
        return iterator;
    }

private:
    std::shared_ptr<FT::FreeTypeFace> m_face;
};

// Whether a face's coverage shows the code point; control characters, U+FEFF, U+200B and
// U+F8FF always count as shown.
bool Shows(FT::FreeTypeFace& face, std::uint32_t code_point) {
    // The space, 0x20, lies just past the exempt control range and has to be in the coverage like
    // other characters.
    return code_point <= 0x1F || code_point == 0xFEFF || code_point == 0x200B ||
           code_point == 0xF8FF || face.GetCoverage().Contains(code_point);
}

}  // namespace

std::unique_ptr<Filters::Filter> MakeFaceDataFilter(std::shared_ptr<FT::FreeTypeFace> face) {
    return std::make_unique<FaceDataFilter>(std::move(face));
}

FontSubstFreetypeAdaptor::FontSubstFreetypeAdaptor(const FontSupport::FontRequest& request,
                                                   FontImpl* font)
    : m_request(request), m_font(font) {}

FontSubstFreetypeAdaptor::FontSubstFreetypeAdaptor(std::shared_ptr<FT::FreeTypeFace> face,
                                                   const FontSupport::FontRequest& request,
                                                   FontImpl* font)
    : m_request(request), m_face(std::move(face)), m_font(font) {
    // A face without an FT_Face leaves m_units_per_em at 1000, the value for which GetGlyphPath
    // does no scaling.
    if (m_face != nullptr && m_face->GetFTFace() != nullptr) {
        m_units_per_em = m_face->GetFTFace()->units_per_EM;
    }
}

// Needs a face, which the callers check first. It takes the FreeType lock itself, so GetAdvance
// and Select call it before they take theirs.
bool FontSubstFreetypeAdaptor::FaceIsRequestedFamily() const {
    const FT::LockFreeType lock;
    return FaceMatchesFamily(m_face->GetFamilyNameRef(), m_face->GetStyleNameRef(),
                             m_request.GetFamilyName());
}

bool FontSubstFreetypeAdaptor::InitFontDescriptor(SDF::Obj* descriptor) {
    if (m_face == nullptr || m_face->GetFTFace() == nullptr) {
        return false;
    }
    return FreeTypeInitFontDescriptor(m_face->GetFTFace(), descriptor);
}

SDF::Obj* FontSubstFreetypeAdaptor::GetFontDescriptor() {
    SDF::Obj* const parent_obj = m_font != nullptr ? m_font->GetSDFObj() : nullptr;
    if (parent_obj == nullptr || parent_obj->GetDoc() == nullptr) {
        throw Common::FormatException("parent_obj && parent_obj->GetDoc()", 181, kFile,
                                      "GetFontDescriptor", "Invalid parent font");
    }
    SDF::Obj* descriptor = parent_obj->FindObj(SDF::Name("FontDescriptor"));
    if (descriptor == nullptr) {
        descriptor = SDF::GetCompanionDict(*parent_obj->GetDoc(), *parent_obj);
    }
    // The entries are written into the resolved dictionary, but the object returned is the one
    // found under the key, which may be a reference to it. They are written again on each call.
    SDF::Obj* const dict = descriptor->GetDirectObj(true);
    if (dict == nullptr || !dict->IsDict()) {
        return nullptr;
    }
    return InitFontDescriptor(dict) ? descriptor : nullptr;
}

bool FontSubstFreetypeAdaptor::GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) {
    if (m_face == nullptr || m_face->GetFTFace() == nullptr) {
        return false;
    }
    // Glyph ids belong to one particular font, so they are refused for a face of another family.
    // `width` stays untouched whenever the answer is false.
    if (gid_mode && (code == 0 || !FaceIsRequestedFamily())) {
        return false;
    }
    const FT::LockFreeType lock;
    FT_Face face = m_face->GetFTFace();
    const FT_UInt glyph =
        gid_mode ? code : FontSupport::LibFreeType().FT_Get_Char_Index(face, code);
    if (glyph == 0 || FontSupport::LibFreeType().FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    // The advance is in 1/64 pixel and the division drops the fraction: 35616 / 64 is 556.5 and
    // gives 556.
    width = static_cast<std::int32_t>(face->glyph->advance.x / 64);
    return true;
}

bool FontSubstFreetypeAdaptor::LoadGlyphOutline(FT_Face face, std::uint32_t code,
                                                bool code_is_glyph_id, double width,
                                                std::vector<std::uint8_t>& operators,
                                                std::vector<double>& points, bool conics_to_cubics,
                                                bool fail_when_missing) {
    // Both values are copied out while the lock is held, because the face's glyph slot is
    // overwritten by the next load. The arithmetic below then runs without the lock.
    double advance = 0;
    FT_UShort units_per_em = 0;
    {
        const FT::LockFreeType lock;
        const FT_UInt glyph =
            code_is_glyph_id ? code : FontSupport::LibFreeType().FT_Get_Char_Index(face, code);
        // Glyph 0 is the missing-glyph shape. Without `fail_when_missing` it is loaded and drawn
        // like any other glyph.
        if (glyph == 0 && fail_when_missing) {
            return false;
        }
        if (glyph >= static_cast<FT_UInt>(face->num_glyphs) ||
            FontSupport::LibFreeType().FT_Load_Glyph(face, glyph, kOutlineLoad) != 0) {
            return false;
        }
        FT_Glyph copy = nullptr;
        const FT_Error error = FontSupport::LibFreeType().FT_Get_Glyph(face->glyph, &copy);
        if (error != 0) {
            throw FT::FreeTypeError("Failed to load glyph", kFile, 293, error);
        }
        bool decomposed = false;
        if (copy->format == FT_GLYPH_FORMAT_OUTLINE) {
            decomposed = DecomposeOutline(reinterpret_cast<FT_OutlineGlyph>(copy)->outline,
                                          operators, points, conics_to_cubics);
        }
        // The copy belongs to this function, so it is released before the result is tested and
        // both outcomes free it.
        FontSupport::LibFreeType().FT_Done_Glyph(copy);
        if (!decomposed) {
            return false;
        }
        advance = static_cast<double>(face->glyph->metrics.horiAdvance);
        units_per_em = face->units_per_EM;
    }
    if (units_per_em == 0) {
        return false;
    }
    if (advance > 0) {
        // Compares the wanted width with the glyph's own, both in em. With width 500, advance 1200
        // and 2000 units per em the ratio is 0.5 / 0.6, about 0.83, and the glyph is narrowed;
        // with width 700 it is about 1.17 and the glyph stays as it is.
        const double ratio = (width / 1000) / (advance / units_per_em);
        if (ratio < 1) {
            // The list alternates x and y, so a step of 2 changes x alone and the height is kept.
            for (std::size_t i = 0; i < points.size(); i += 2) {
                points[i] *= ratio;
            }
        }
    }
    return true;
}

bool FontSubstFreetypeAdaptor::GetGlyphPath(std::uint32_t code, double width,
                                            std::uint32_t glyph_id,
                                            std::vector<std::uint8_t>& operators,
                                            std::vector<double>& points, bool conics_to_cubics) {
    if (m_face == nullptr || m_face->GetFTFace() == nullptr) {
        return false;
    }
    bool loaded;
    if (code != 0) {
        // The family name takes part in the mapping, so the code looked up in the face can differ
        // from the one passed in. A code the face lacks makes the call fail.
        const std::uint32_t adjusted = m_face->MapCodePoint(code, m_request.GetFamilyName());
        loaded = LoadGlyphOutline(m_face->GetFTFace(), adjusted, false, width, operators, points,
                                  conics_to_cubics, true);
    } else {
        // A glyph id is used only in the requested family. For another face it becomes glyph 0,
        // which is drawn because `fail_when_missing` is false here.
        const std::uint32_t glyph = FaceIsRequestedFamily() ? glyph_id : 0;
        loaded = LoadGlyphOutline(m_face->GetFTFace(), glyph, true, width, operators, points,
                                  conics_to_cubics, false);
    }
    if (!loaded) {
        return false;
    }
    if (m_units_per_em != 1000 && m_units_per_em != 0) {
        // Brings font units to 1/1000 em in both directions: with 2048 units per em, 1024 becomes
        // 500. m_units_per_em therefore has to change together with m_face.
        const double scale = 1000.0 / m_units_per_em;
        for (double& value : points) {
            value *= scale;
        }
    }
    return true;
}

std::unique_ptr<Filters::Filter> FontSubstFreetypeAdaptor::GetFontData() {
    if (m_face == nullptr) {
        return nullptr;
    }
    return MakeFaceDataFilter(m_face);
}

bool FontSubstFreetypeAdaptor::Select(CodePointSpan span, bool gid_mode) {
    if (m_face == nullptr) {
        return false;
    }
    // The span is not looked at in this mode.
    if (gid_mode) {
        return FaceIsRequestedFamily();
    }
    const FT::LockFreeType lock;
    // An empty span gives true, since no code point fails the test.
    return std::all_of(span.begin(), span.end(),
                       [this](std::uint32_t c) { return Shows(*m_face, c); });
}

bool FontSubstFreetypeAdaptor::AddCodePoints(CodePointSpan span) {
    // Nothing is checked against the face. The points wait for a provider adaptor's Select, which
    // uses them when its own span is empty.
    m_recorded.insert(m_recorded.end(), span.begin(), span.end());
    return true;
}

// Language 0 makes the next provider Select guess again. The face and its change counter are kept.
void FontSubstFreetypeAdaptor::Reset() {
    m_request.ClearCoverage();
    m_request.SetLanguage(0);
    m_recorded.clear();
}

SmallString<128> FontSubstFreetypeAdaptor::GetFontName() {
    if (m_face == nullptr) {
        return SmallString<128>(StringRef("None"));
    }
    const FT::LockFreeType lock;
    return SmallString<128>(StringRef(m_face->GetPostScriptName()));
}

bool FontSubstProviderAdaptor::Select(CodePointSpan span, bool gid_mode) {
    // An empty span is pointed at this copy, which stays valid when m_recorded is cleared below.
    const std::vector<std::uint32_t> recorded = m_recorded;
    if (span.empty()) {
        span = CodePointSpan(recorded);
    }
    // Without a face the provider is asked even for an empty span, so that a first face can be
    // found.
    if (m_face != nullptr && (gid_mode || span.empty())) {
        return false;
    }
    if (!IsAvailable()) {
        return false;
    }
    FontSupport::iFontProvider* const provider = GetProvider();
    if (provider == nullptr) {
        return false;
    }
    // Glyph ids are not code points and must not enter the request's coverage. Points added here
    // stay in the request, also after a refusal, until Reset.
    if (!gid_mode) {
        m_request.AddCodePoints(span.data, span.count);
    }
    // The guess comes after the new points have joined the request, and it is kept for later
    // selections until Reset.
    if (m_request.GetLanguage() == 0) {
        m_request.SetLanguage(m_request.GuessLanguage());
    }
    std::shared_ptr<FT::FreeTypeFace> previous = m_face;
    // m_face is replaced before the family test because FaceIsRequestedFamily reads it; both
    // refusals below put the previous face back.
    m_face = provider->GetFace(m_request, kFaceSize, kFaceResolution);
    // The recorded points are dropped even if the provider refuses, whereas the early returns
    // above leave them in place.
    m_recorded.clear();
    if (m_face == nullptr) {
        m_face = std::move(previous);
        return false;
    }
    if (gid_mode && !FaceIsRequestedFamily()) {
        m_face = std::move(previous);
        return false;
    }
    m_units_per_em = m_face->GetFTFace() != nullptr ? m_face->GetFTFace()->units_per_EM : 1000;
    // Getting the same face again does not move the counter, so GetSubstIDNumber changes only with
    // the face. The first face counts as a change from none.
    if (m_face != previous) {
        ++m_face_changes;
    }
    return true;
}

FontSubstFontConfig::FontSubstFontConfig(const FontSupport::FontRequest& request, FontImpl* font)
    : FontSubstProviderAdaptor(request, font) {
    FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
    // If either condition fails, m_provider stays null and Select answers false at its null check,
    // even where IsAvailable says true.
    if (!HasFontConfigFailed() && library != nullptr) {
        m_provider = std::make_shared<FontConfigFontProvider>(library->GetCachedProvider());
    }
}

bool FontSubstFontConfig::IsAvailable() {
    return !HasFontConfigFailed();
}

bool FontSubstWeb::IsAvailable() {
    return FontSupport::WebFontsEnabled() && FontSupport::WebFontsAvailable();
}

FontSupport::iFontProvider* FontSubstWeb::GetProvider() {
    FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
    // The provider is looked up on each call and not stored, so a missing library simply means
    // none.
    return library != nullptr ? library->GetWebFontProvider() : nullptr;
}

bool TestingFontSubst::IsAvailable() {
    return FontSupport::gl_testing_font_provider.load() != nullptr;
}

FontSupport::iFontProvider* TestingFontSubst::GetProvider() {
    // This load is separate from the one in IsAvailable, so the pointer may have become null in
    // between; Select tests it again.
    return FontSupport::gl_testing_font_provider.load();
}

}  // namespace PDF
}  // namespace qel
