/*
 * Runs a Type 3 glyph procedure only as far as its first element and looks at what the operators
 * before it left in the graphics state. GetType3GlyphMetrics tells d0 from d1 by the length of the
 * glyph-metric list. AreAllType3GlyphsEmpty needs only to know whether an element came; it scans
 * the codes 0 to 255 once and keeps its answer in the FontImpl.
 */
#include "PDF/Text/Type3GlyphMetrics.h"

#include <vector>

#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// Reads the glyph procedure up to its first element: whether it gave one, and the glyph-metric
// list of the state of that element or of the procedure's end.
bool ReadUpToFirstElement(const Font& font, SDF::Obj* procedure, std::vector<double>* metrics) {
    SDF::Obj* dict = font.GetSDFObj();
    SDF::Obj* resources = dict != nullptr ? dict->FindObj(SDF::Name("Resources")) : nullptr;
    ElementReader reader;
    reader.Begin(procedure, resources, nullptr, true);
    // Ends the reader on every way out, also when Next raises; it is made after Begin, so a Begin
    // that raises is not followed by End.
    struct EndGuard {
        ElementReader& reader;
        ~EndGuard() { reader.End(); }
    } guard{reader};
    Element* element = reader.Next();
    // Without an element the reader's own state is read, as it stands at the procedure's end.
    if (metrics != nullptr) {
        *metrics = element != nullptr ? element->GetGState()->GetGlyphMetrics()
                                      : reader.GetCurrentGState().GetGlyphMetrics();
    }
    return element != nullptr;
}

bool IsEmptyCheckMarked(const Font& font) {
    FontImpl* impl = font.GetImpl();
    if (impl == nullptr || font.GetType() != Font::e_Type3) {
        return false;
    }
    const Fnt::FontRect& box = impl->GetRawBBox();
    return box.x1 == 0 && box.y1 == 0 && box.x2 == 0 && box.y2 == 0;
}

}  // namespace

bool GetType3GlyphMetrics(const Font& font, std::uint32_t char_code, double advance[2], Rect& box,
                          bool& coloured) {
    if (font.GetImpl() == nullptr || font.GetType() != Font::e_Type3) {
        return false;
    }
    SDF::Obj* procedure = font.GetType3GlyphStream(char_code);
    if (procedure == nullptr) {
        return false;
    }
    std::vector<double> metrics;
    ReadUpToFirstElement(font, procedure, &metrics);
    // Two numbers are d0's wx and wy, six are d1's: 500 0 10 -20 480 700 gives the advance (500,
    // 0) and the box (10, -20, 480, 700).
    if (metrics.size() == 2) {
        advance[0] = metrics[0];
        advance[1] = metrics[1];
        box = Rect(0, 0, 0, 0);
        coloured = true;
        return true;
    }
    if (metrics.size() == 6) {
        advance[0] = metrics[0];
        advance[1] = metrics[1];
        box = Rect(metrics[2], metrics[3], metrics[4], metrics[5]);
        coloured = false;
        return true;
    }
    return false;
}

bool AreAllType3GlyphsEmpty(const Font& font) {
    if (!IsEmptyCheckMarked(font)) {
        return false;
    }
    using Scan = FontImpl::EmptyGlyphScan;
    FontImpl& impl = *font.GetImpl();
    if (impl.m_empty_glyph_scan != Scan::e_not_made) {
        return impl.m_empty_glyph_scan == Scan::e_all_empty;
    }
    // Marked before reading: a failure leaves the answer false for good.
    impl.m_empty_glyph_scan = Scan::e_not_all_empty;
    try {
        for (std::uint32_t code = 0; code < 256; ++code) {
            SDF::Obj* procedure = font.GetType3GlyphStream(code);
            // One code that gives an element settles the answer; the mark set above already says
            // so.
            if (procedure != nullptr && ReadUpToFirstElement(font, procedure, nullptr)) {
                return false;
            }
        }
    } catch (...) {
        // Whatever stops the scan leaves the font drawn as a font with glyphs.
        return false;
    }
    impl.m_empty_glyph_scan = Scan::e_all_empty;
    return true;
}

}  // namespace PDF
}  // namespace qel
