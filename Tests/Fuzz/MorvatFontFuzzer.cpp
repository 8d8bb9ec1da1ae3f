// Opens the input as a document and makes each font dictionary of its table an engine font of
// one engine document, then asks it what the editing layers ask: the kind of its program, its
// name and family, the Unicode text of codes and the codes of Unicode values, glyph presence,
// widths and the metric box. Only the first composite font walks its code space for the reverse
// map, since that walk is the one costly step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Common/Exception.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/mvd.h"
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
constexpr std::uint32_t kMaxFonts = 8;
constexpr std::uint32_t kMaxCodes = 48;

bool IsFontDict(const SDF::Obj* obj) {
    if (obj == nullptr || !obj->IsDict()) {
        return false;
    }
    const SDF::Obj* const type = obj->FindObj(SDF::Name("Type"));
    return type != nullptr && type->IsName() && std::strcmp(type->GetName(), "Font") == 0;
}

// Each step on its own: one that raises does not hide the others.
template <class tStep>
void Try(tStep step) {
    try {
        step();
    } catch (const Common::Exception&) {
    }
}

void AskCode(PDF::MvtFont* font, std::uint32_t code) {
    Try([&] { ipFontCodeToUnicode(font, code); });
    Try([&] { ipFontGlyphStatus(font, code); });
    Try([&] {
        std::int32_t flag = 0;
        std::int32_t placeholder = 0;
        ipFontWidth(font, code, code, &flag, &placeholder);
        ipFontWidthByChar(font, code, &flag);
    });
    Try([&] { std::free(ipFontCodeText(font, code, 0)); });
}

void AskFont(PDF::MvtFont* font, bool walk) {
    Try([&] { ipFontGetType(font, 0); });
    Try([&] {
        char name[512];
        if (ipFontGetName(font, name, sizeof name)) {
            char family[512];
            char full[512];
            ipFontFamilyName(font, family, name);
            ipFontNameForms(font, full, name, family, 1);
        }
    });
    Try([&] { ipMvtFontMetricBox(font); });
    Try([&] { ipMvtFontIsIdentity(font); });
    for (std::uint32_t code = 0; code < kMaxCodes; ++code) {
        AskCode(font, code * 6 + (code & 1));
    }
    AskCode(font, 0xA0);
    AskCode(font, 0x3042);
    Try([&] {
        IPGlyph glyphs[4] = {};
        glyphs[0].code = 'f';
        glyphs[1].code = 0x41;
        glyphs[2].code = 0xE501;
        glyphs[3].code = 0x0102;
        const std::unique_ptr<IPString, void (*)(IPString*)> codes(
            ipStringCreate(nullptr, glyphs, 4), &ipStringFree);
        ipStringFree(ipGlyphStringFromCodes(font, codes.get()));
        ipFontMarkMissing(font, codes.get());
    });
    if (!walk) {
        return;
    }
    for (std::uint32_t unicode : {0x20u, 0x41u, 0xE9u, 0x2022u, 0x4E00u}) {
        Try([&] { ipFontUnicodeToCode(font, unicode, 1); });
        Try([&] { ipFontHasChar(font, unicode); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseTestingFacesOnce();
    const RefCountedPtr<SDF::SDFDoc> doc = Fuzz::OpenDocument(data, size, false);
    if (!doc || mvdInit() != 0) {
        return 0;
    }
    IPDoc* engine_doc = ipDocCreate(nullptr);
    if (!engine_doc) {
        return 0;
    }
    std::uint32_t fonts = 0;
    bool walked = false;
    const std::uint32_t count = doc->GetXRef().GetSize();
    for (std::uint32_t n = 1; n < count && n < kMaxObjects && fonts < kMaxFonts; ++n) {
        try {
            SDF::Indirect* const entry = doc->GetEntryOrNull(n);
            if (entry == nullptr || entry->IsFree() || !IsFontDict(entry->GetDirectObj(true))) {
                continue;
            }
            ++fonts;
            PDF::MvtFont* const font = ipMvtFontForDict(engine_doc, entry);
            if (font == nullptr) {
                continue;
            }
            // A simple font answers Unicode values without a walk.
            const bool walk = !walked || ipMvtFontIsSimple(font);
            walked = walked || !ipMvtFontIsSimple(font);
            AskFont(font, walk);
        } catch (const Common::Exception&) {
        }
    }
    ipDocFree(engine_doc);
    return 0;
}
