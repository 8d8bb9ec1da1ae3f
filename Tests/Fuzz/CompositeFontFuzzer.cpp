// Opens the input as a document and makes every Type 0, CID and Type 3 font dictionary of its
// table a font through the factory, then asks it for the codes and CIDs of its bytes, the
// Unicode text, widths and vertical metrics of codes, and the glyph boxes of the codes through
// the document's glyph-box cache (Type 3 glyph content walked with the element reader), and
// shapes a short Latin and Arabic text with it. A CID font without program is drawn, measured
// and shaped with its substitute, over the testing faces only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/ShapedText.h"
#include "PDF/Text/GlyphBboxCache.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxObjects = 4096;
constexpr std::uint32_t kMaxFonts = 16;
constexpr std::uint32_t kMaxCodes = 64;
constexpr std::int32_t kUnicodeCapacity = 8;

bool IsCompositeOrType3Dict(const SDF::Obj* obj) {
    if (obj == nullptr || !obj->IsDict()) {
        return false;
    }
    const SDF::Obj* const subtype = obj->FindObj(SDF::Name("Subtype"));
    if (subtype == nullptr || !subtype->IsName()) {
        return false;
    }
    static const char* const kKinds[] = {"Type0", "CIDFontType0", "CIDFontType2", "Type3"};
    for (const char* name : kKinds) {
        if (std::strcmp(subtype->GetName(), name) == 0) {
            return true;
        }
    }
    return false;
}

// Each step on its own: one that raises does not hide the others.
template <class tStep>
void Try(tStep step) {
    try {
        step();
    } catch (const Common::Exception&) {
    }
}

void ReadCode(const PDF::Font& font, PDF::GlyphBboxCache& cache, std::uint32_t code) {
    Try([&] { font.GetWidth(code); });
    Try([&] {
        std::uint16_t units[kUnicodeCapacity];
        std::int32_t count = 0;
        font.MapToUnicode(code, units, kUnicodeCapacity, count, 1);
        font.MapToUnicode(code, units, 1, count, 0);
    });
    Try([&] {
        double vx = 0;
        double vy = 0;
        font.GetVerticalAdvance(code, vx, vy);
    });
    Try([&] {
        std::uint32_t glyph = 0;
        font.GetGlyphIndex(code, glyph);
    });
    Try([&] {
        PDF::GlyphVisitingSet visiting;
        PDF::Rect box;
        PDF::GetGlyphBBox(cache, font, code, box, visiting, (code & 1) != 0);
    });
}

// What the substitute of a font without program answers: the characters of a text handed to
// it, its descriptor, name and widths (of the descendant for a Type 0 font).
void ReadSubstitute(const PDF::Font& font) {
    const std::uint8_t text[] = {0x00, 0x41, 0x30, 0x42, 0x4E, 0x00, 0xD8, 0x3D, 0xDE, 0x00};
    Try([&] { font.GetImpl()->PrepareSubstChars(text, text + sizeof text, 2, nullptr); });
    Try([&] { font.GetImpl()->InitSubstFontDescriptor(); });
    PDF::Font cid_font = font;
    Try([&] {
        if (font.GetType() == PDF::Font::e_Type0) {
            cid_font = font.GetDescendant();
        }
    });
    PDF::FontImpl* const impl = cid_font.GetImpl();
    Try([&] { impl->GetSubstFontName(); });
    for (const std::uint32_t code : {0x20u, 0x41u, 0x3042u, 0x4E00u, 0x1F600u}) {
        Try([&] { impl->GetSubstGlyphWidth(code); });
    }
}

void ReadFont(SDF::SDFDoc& doc, SDF::Obj* dict) {
    const PDF::Font font(dict);
    PDF::GlyphBboxCache& cache = PDF::GlyphBboxCache::Of(doc);
    Try([&] { font.GetMaxWidth(); });
    Try([&] { font.GetMissingWidth(); });
    Try([&] { font.IsHorizontalMode(); });
    Try([&] { font.GetBBox(); });
    Try([&] { font.GetType3FontMatrix(); });
    Try([&] { font.GetImpl()->GetCIDOrdering(); });
    const std::uint8_t bytes[] = {0x00, 0x41, 0x20, 0x81, 0x40, 0xFF, 0xFF, 0x12, 0x34, 0x56};
    Try([&] {
        std::int32_t at = 0;
        while (at < static_cast<std::int32_t>(sizeof bytes)) {
            std::uint32_t code = 0;
            std::uint32_t cid = 0;
            const std::uint32_t n =
                font.MapToCID(bytes + at, static_cast<std::int32_t>(sizeof bytes) - at, code, cid);
            font.MapToCID(code);
            at += n > 0 ? static_cast<std::int32_t>(n) : 1;
        }
    });
    for (std::uint32_t code = 0; code < kMaxCodes; ++code) {
        ReadCode(font, cache, code * 4 + (code & 3));
    }
    ReadCode(font, cache, 0x3042);
    ReadCode(font, cache, 0x1F600);
    Try([&] {
        const Unicode units[] = {'f', 'i', ' ', 0x0644, 0x0627, 0x0628, 0x064E};
        const RefCountedPtr<PDF::iShapedText> run =
            font.GetShapedText(UString(units, static_cast<std::int32_t>(std::size(units))));
        for (std::uint32_t i = 0; i < run->GetGlyphCount(); ++i) {
            run->GetGlyph(i);
            run->GetGlyphXPos(i);
            run->GetGlyphYPos(i);
        }
    });
    bool embedded = true;
    Try([&] { embedded = font.GetType() == PDF::Font::e_Type3 || font.IsEmbedded(); });
    if (!embedded) {
        ReadSubstitute(font);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseTestingFacesOnce();
    const RefCountedPtr<SDF::SDFDoc> doc = Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    std::uint32_t fonts = 0;
    const std::uint32_t count = doc->GetXRef().GetSize();
    for (std::uint32_t n = 1; n < count && n < kMaxObjects && fonts < kMaxFonts; ++n) {
        try {
            SDF::Indirect* const entry = doc->GetEntryOrNull(n);
            if (entry == nullptr || entry->IsFree() ||
                !IsCompositeOrType3Dict(entry->GetDirectObj(true))) {
                continue;
            }
            ++fonts;
            ReadFont(*doc, entry);
        } catch (const Common::Exception&) {
        }
    }
    return 0;
}
