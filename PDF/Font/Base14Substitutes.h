// The standard fonts as substitutes: the process-wide cache of their font objects with the
// registry of their glyph names, the face provider of the base-14 families, and the outline of a
// named standard glyph narrowed to the width a PDF gives it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Matrix2D.h"
#include "FontSupport/FontProvider.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
class FreeTypeFace;
}  // namespace FT
namespace PDF {

class FontImpl;

namespace Fnt {

// The cached font object of standard font n (0 to 13), made on first use from the built-in
// resources and kept until ReleaseBase14FontCache; none outside 0 to 13 and while the library is
// not started. Runs under the resources lock. Errors of the resources document pass.
FontImpl* GetBase14Face(std::int32_t n);
// A face at 1000 units per em over a copy of the font's program (so that it does not depend on
// the cached font), made through the library; none without library or program. FreeType errors
// raise.
std::shared_ptr<FT::FreeTypeFace> MakeBase14Face(FT::FreeTypeLibrary* library, FontImpl& font);
// ORs `bit` into the registered mask of every glyph name of the font's program.
void RegisterBase14GlyphNames(FontImpl& font, std::uint16_t bit);
// The mask of the standard fonts made so far that have a glyph of the name (bit n for font n).
std::uint16_t GetBase14GlyphMask(const char* glyph_name);
// Drops the cached font objects, last number first, and the glyph names. The terminate
// sequence calls it when no other thread uses the library.
void ReleaseBase14FontCache();

// The outline of the named glyph of standard font n, its x narrowed about the leftmost point when
// the glyph's own width is above `width` (1/1000 em, above 0). True with nothing added for no
// name or "space"; false when the font or the outline is missing.
bool GetBase14GlyphPath(std::int32_t n, const char* glyph_name, double width,
                        std::vector<std::uint8_t>& operators, std::vector<double>& points,
                        bool conics_to_cubics, const Matrix2D* transform);

// The faces of the families Times (or Times-Roman), Helv (or Helvetica), Courier and Symbol
// (upright regular only) from the built-in programs; a face is made once and kept.
class Base14FontProvider : public FontSupport::iFontProvider {
public:
    // The library is not owned and must outlive the provider.
    explicit Base14FontProvider(FT::FreeTypeLibrary* library) : m_library(library) {}

    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override;
    StringRef GetName() const override { return "Base14FontProvider"; }

private:
    FT::FreeTypeLibrary* m_library;
    std::shared_ptr<FT::FreeTypeFace> m_faces[13];
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
