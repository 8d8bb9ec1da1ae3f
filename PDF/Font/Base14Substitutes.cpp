// The cache of the standard font objects and their glyph names, the base-14 face provider and
// narrowed standard glyph outlines.
#include "PDF/Font/Base14Substitutes.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/DocumentServices.h"

namespace qel {
namespace PDF {
namespace Fnt {

namespace {

// Size (1/64 point) and resolution of the faces over the built-in programs: 1000 units per em.
constexpr std::int32_t kFaceSize = 64000;
// At 72 dots per inch a point is one pixel, so 64000 / 64 = 1000 points give 1000 pixels per em.
constexpr std::int32_t kFaceResolution = 72;

// Guarded by the resources lock. The fonts are released by ReleaseBase14FontCache only, never
// at the exit of a process that did not end the library: their faces belong to the FreeType
// library, which may be gone by then.
std::unique_ptr<FontImpl> (&gl_base14_fonts)[Font::e_null] =
    *new std::unique_ptr<FontImpl>[1][Font::e_null];
// Glyph name to a mask with bit n for standard font n; the 14 fonts fit in 16 bits. It is filled
// as fonts enter the cache, so a font not yet made has no bits here.
std::unordered_map<std::string, std::uint16_t> gl_base14_glyph_names;

}  // namespace

// The program is copied into data that is handed to the new face, which lets
// ReleaseBase14FontCache drop the FontImpl while the face is still in use.
std::shared_ptr<FT::FreeTypeFace> MakeBase14Face(FT::FreeTypeLibrary* library, FontImpl& font) {
    if (library == nullptr || !font.LoadFont()) {
        return nullptr;
    }
    const std::vector<std::uint8_t>& program = font.GetFontProgram();
    if (program.empty()) {
        return nullptr;
    }
    auto data = std::make_shared<FT::FontData>();
    data->Allocate(static_cast<std::uint32_t>(program.size()));
    std::copy(program.begin(), program.end(), data->GetData());
    // Creating a face changes the shared FreeType library object, which FreeType does not allow
    // from two threads at once.
    const FT::LockFreeType lock;
    return std::make_shared<FT::FreeTypeFace>(library, data, kFaceSize, kFaceResolution);
}

// Opens a face of its own over the program just to list the names, and closes it before returning.
// A font that does not load or open adds no names, and the caller is not told.
void RegisterBase14GlyphNames(FontImpl& font, std::uint16_t bit) {
    if (!font.LoadFont()) {
        return;
    }
    const std::vector<std::uint8_t>& program = font.GetFontProgram();
    FT_Face face = nullptr;
    if (!FontImpl::OpenFace(program.data(), program.size(), 0, face, false) || face == nullptr) {
        return;
    }
    const FT::LockFreeType lock;
    char name[64];
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
        // FreeType cuts a name that does not fit to 63 characters and a terminator. Glyphs whose
        // name cannot be read, or is empty, are passed over.
        if (FontSupport::LibFreeType().FT_Get_Glyph_Name(face, static_cast<FT_UInt>(glyph), name,
                                                         sizeof name) != 0 ||
            name[0] == '\0') {
            continue;
        }
        // A new name starts from 0. A name found in fonts 0 and 4 ends up with 1 | 16 = 17.
        gl_base14_glyph_names[name] |= bit;
    }
    FontSupport::LibFreeType().FT_Done_Face(face);
}

FontImpl* GetBase14Face(std::int32_t n) {
    const SDF::DocumentServices services = SDF::GetDocumentServices();
    if (services.m_use_resources_doc == nullptr || n < 0 || n >= Font::e_null) {
        return nullptr;
    }
    FontImpl* result = nullptr;
    services.m_use_resources_doc([&](SDF::SDFDoc* resources) {
        if (resources == nullptr) {
            return;
        }
        // The slot is filled after the names are registered. If making the font or registering its
        // names raises, the slot stays empty and the next call tries again.
        if (!gl_base14_fonts[n]) {
            std::unique_ptr<FontImpl> font = GetBase14Font(GetStandardFontName(n));
            if (!font) {
                return;
            }
            RegisterBase14GlyphNames(*font, static_cast<std::uint16_t>(1u << n));
            gl_base14_fonts[n] = std::move(font);
        }
        // The cache keeps ownership. The pointer is used after the lock is released and holds
        // until ReleaseBase14FontCache.
        result = gl_base14_fonts[n].get();
    });
    return result;
}

// Does not make fonts itself: a caller that needs font n in the answer must have called
// GetBase14Face(n) before. The document is ignored; the callback serves to read the map under the
// resources lock.
std::uint16_t GetBase14GlyphMask(const char* glyph_name) {
    const SDF::DocumentServices services = SDF::GetDocumentServices();
    if (services.m_use_resources_doc == nullptr || glyph_name == nullptr) {
        return 0;
    }
    std::uint16_t mask = 0;
    services.m_use_resources_doc([&](SDF::SDFDoc*) {
        const auto found = gl_base14_glyph_names.find(glyph_name);
        mask = found != gl_base14_glyph_names.end() ? found->second : 0;
    });
    return mask;
}

// Pointers from GetBase14Face end here. The names are cleared with the fonts, so masks read 0
// until fonts are made again and register their names anew.
void ReleaseBase14FontCache() {
    for (std::int32_t n = Font::e_null - 1; n >= 0; --n) {
        gl_base14_fonts[n].reset();
    }
    gl_base14_glyph_names.clear();
}

bool GetBase14GlyphPath(std::int32_t n, const char* glyph_name, double width,
                        std::vector<std::uint8_t>& operators, std::vector<double>& points,
                        bool conics_to_cubics, const Matrix2D* transform) {
    FontImpl* base = GetBase14Face(n);
    if (base == nullptr) {
        return false;
    }
    // Tested after the font, so a missing font gives false even for "space".
    if (glyph_name == nullptr || std::string(glyph_name) == "space") {
        return true;
    }
    // The caller's vector may already hold other outlines; from here on just the points added for
    // this glyph are counted and moved.
    const std::size_t first = points.size();
    if (!base->GetGlyphPathByName(glyph_name, operators, points, conics_to_cubics, transform) ||
        points.size() == first) {
        return false;
    }
    // The advance in thousandths of an em, as the width the PDF gives is.
    const double units = base->GetUnitsPerEm() != 0 ? base->GetUnitsPerEm() : 1000;
    const double natural = base->GetGlyphWidthByName(glyph_name) * 1000 / units;
    // A glyph without a positive advance gets ratio 1 and keeps its shape, which also avoids
    // dividing by zero.
    const double ratio = natural > 0 ? width / natural : 1;
    // Outlines are narrowed but not stretched. With width 300 and a natural 600 the ratio is 0.5;
    // if the leftmost x is 50, an x of 450 becomes (450 - 50) * 0.5 + 50 = 250.
    if (ratio < 1 && width > 0) {
        double smallest = points[first];
        // Coordinates lie as x, y pairs, so a step of 2 visits x values and leaves y alone.
        for (std::size_t i = first; i < points.size(); i += 2) {
            smallest = std::min(smallest, points[i]);
        }
        for (std::size_t i = first; i < points.size(); i += 2) {
            points[i] = (points[i] - smallest) * ratio + smallest;
        }
    }
    return true;
}

// The requested size and resolution are ignored: the faces have the fixed size set by
// MakeBase14Face.
std::shared_ptr<FT::FreeTypeFace> Base14FontProvider::GetFace(
    const FontSupport::FontRequest& request, std::int32_t, std::int32_t) {
    const StringRef family = request.GetFamilyName();
    std::int32_t base;
    if (family == StringRef("Times") || family == StringRef("Times-Roman")) {
        base = Font::e_times_roman;
    } else if (family == StringRef("Helv") || family == StringRef("Helvetica")) {
        base = Font::e_helvetica;
    } else if (family == StringRef("Courier")) {
        base = Font::e_courier;
    } else if (family == StringRef("Symbol")) {
        base = Font::e_symbol;
    } else {
        return nullptr;
    }
    const bool bold = request.IsBold();
    const bool italic = request.IsItalic();
    // Relies on each family's numbers running regular, bold, italic, bold italic. Times, which
    // starts at 0, gives 3 for bold italic.
    const std::int32_t n = base + (bold && italic ? 3 : bold ? 1 : italic ? 2 : 0);
    // A styled Symbol request lands past e_symbol and gets no face. The test also keeps n inside
    // the 13 elements of m_faces.
    if (n > Font::e_symbol) {
        return nullptr;
    }
    // A failure is not remembered, so a later request tries to make the face again.
    if (!m_faces[n]) {
        FontImpl* font = GetBase14Face(n);
        if (font == nullptr) {
            return nullptr;
        }
        m_faces[n] = MakeBase14Face(m_library, *font);
        if (!m_faces[n]) {
            return nullptr;
        }
    }
    // The coverage is tested on each request, after caching: a face that lacks some wanted code
    // points is refused this time but stays available for other requests.
    const FontSupport::CodePointSet& wanted = request.GetCoverage();
    if (!wanted.IsEmpty()) {
        const FT::LockFreeType lock;
        if (!m_faces[n]->CoversAll(wanted)) {
            return nullptr;
        }
    }
    return m_faces[n];
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
