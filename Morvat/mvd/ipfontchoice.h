// The engine's font choice: a family name and style for text that has no font or whose font
// cannot show it, a face from the engine's list of face providers that covers the text, and that
// face embedded in the bound library document as a composite TrueType font. Lookups never raise:
// a library exception becomes the engine's error record and no font. A family asked by name that
// the providers answer with a face of another name is told through the warning channel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Morvat/global/ichar.h"

namespace qel {
namespace FontSupport {
class FontRequest;
class iFontProvider;
}  // namespace FontSupport
namespace FT {
class FreeTypeFace;
}
namespace PDF {
class MvtFont;
}

struct IPDoc;

// The engine's request of a font.
struct IPFontRequest {
    const char* family;  // or none
    bool bold;
    bool italic;
    bool monospaced;
    bool sansSerif;
    PDF::MvtFont* baseFont;  // a font to match, or none
};

using IPFaceProviders = std::vector<std::shared_ptr<FontSupport::iFontProvider>>;

// The process-wide list of face providers; none while it is absent.
IPFaceProviders* ipFaceProviders();
// Adds a provider at the end of the list (making the list).
void ipAddFaceProvider(std::shared_ptr<FontSupport::iFontProvider> provider);
// Adds the library's default face providers (the standard fonts, the system fonts through
// fontconfig and the web font list, PDF/Font/DefaultFaceProviders.h) over a FreeType library of
// the engine's own, which lives until the providers are freed, so that the library's stop
// leaves the engine's faces alone. The engine's start calls it; nothing before the library's
// start has set up its fonts (the process-wide FreeType library and the fontconfig set-up, as
// PDF::Initialize does before it starts the engine) or when the providers were added already.
void ipAddLibraryFaceProviders();
// Releases every provider, and the engine's FreeType library, and marks the list absent; the
// families told as standing in are forgotten.
void ipFreeFaceProviders();
// The first face a provider gives for the request with the two values; none for no list.
std::shared_ptr<FT::FreeTypeFace> ipFindFace(const IPFaceProviders* providers,
                                             const FontSupport::FontRequest& request,
                                             std::int32_t a, std::int32_t b);
// Gives the root address to the first provider named "TextEditWebFontProvider".
void ipSetWebFontRoot(const IPFaceProviders* providers, const char* url);
// The family name to use for the name: the second name of the substitution pair whose first
// name is its compact form, else the override when set, else the name. Into the 128-byte
// buffer.
const char* ipSubstituteFontName(const char* name, char* buffer);
// The style values of the keywords in the name, in the order they are merged (mono 128,
// serif 64, italic and obliq 16, semi 5, bold 6, thin 1, light 3, medium 4, black 8,
// ultrablack 9, heavy 7).
std::vector<std::uint16_t> ipFontNameKeywords(const char* name);
// An engine font that can show the UTF-8 text; none when no face covers it.
PDF::MvtFont* ipChooseFont(IPDoc* document, const char* family, bool bold, bool italic,
                           const char* text, PDF::MvtFont* baseFont);
// ipChooseFont for the wide text with the base font only.
PDF::MvtFont* ipChooseFontForText(IPDoc* document, PDF::MvtFont* baseFont, const ichar* text);
// The engine font of the embedded face that the request and text find; none without a face or a
// bound document.
PDF::MvtFont* ipGetMvtFontFromQelFont(IPDoc* document, const IPFontRequest& request,
                                      const char* text, const char* providerRoot);
// The face for a request without a usable base font; none when no provider has one. A face whose
// family (or family and style) is not the family asked, letters and digits compared without
// case, is reported once per family through Common::ReportWarning, naming the family asked and
// the face used.
std::shared_ptr<FT::FreeTypeFace> ipGetQELFontFileFace(const IPFontRequest& request,
                                                       const char* text, const char* providerRoot);

}  // namespace qel
