/*
 * Turns a font request into an engine font in three steps: settle a family name and style, search
 * a list of providers for a face that covers the text, and embed that face in the bound library
 * document. ipChooseFont decides whether the base font itself or a substituted name drives the
 * search, and ipGetMvtFontFromQelFont finds the face and embeds it. The provider list, the
 * engine's own FreeType library and the set of names already warned about are file-wide state that
 * ipFreeFaceProviders drops together. Until a provider is added, searches find no face and callers
 * get no font.
 */
#include "Morvat/mvd/ipfontchoice.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Common/Warning.h"
#include "FontSupport/FontProvider.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontProvider.h"
#include "Morvat/global/charClass.h"
#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/Private/ipGlobal.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "PDF/Font/DefaultFaceProviders.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Font/SubstituteNames.h"
#include "PDF/PDFDoc.h"

namespace qel {
namespace {

// Includes the terminator, so a family name keeps at most 127 bytes; callers of
// ipSubstituteFontName must hand over a buffer of this size.
constexpr std::size_t kFamilySize = 128;
// The width of one name slot in the substitution table. A pair is two adjacent slots, 200 bytes.
constexpr std::size_t kSubstitutionName = 100;
constexpr std::int32_t kFaceSize = 12;
constexpr std::int32_t kFaceResolution = 72;

// A word is matched anywhere in a name, so one name can hit several rows.
struct Keyword {
    const char* word;
    std::uint16_t style;  // 0: no style value
};

// The keywords of family names in the order their style values are merged.
constexpr Keyword kKeywords[] = {
    {"mono", 128},     {"serif", 64}, {"italic", 16},   {"obliq", 16}, {"semi", 5},
    {"bold", 6},       {"thin", 1},   {"light", 3},     {"medium", 4}, {"black", 8},
    {"ultrablack", 9}, {"heavy", 7},  {"condensed", 0}, {"narrow", 0}, {"wide", 0},
    {"extended", 0},   {"extra", 0},
};

// Null until the first provider is added and again after ipFreeFaceProviders; ipFindFace treats
// null as having no face.
IPFaceProviders* g_providers = nullptr;
// The FreeType library of the library's providers that the engine added; freed after them.
FT::FreeTypeLibrary* g_face_library = nullptr;

const char* Override() {
    IPGlobal* global = ipGlobal();
    return global ? global->fontNameOverride : "";
}

// Asks the providers, and again with a fuzzy name when none has a face.
std::shared_ptr<FT::FreeTypeFace> Ask(FontSupport::FontRequest& request, const char* text) {
    // Changes the caller's request: the text's coverage and the fuzzy-name setting stay in it
    // after the call.
    request.AddCoverageFromText(StringRef(text ? text : ""));
    request.ClearFuzzyName();
    std::shared_ptr<FT::FreeTypeFace> face =
        ipFindFace(g_providers, request, kFaceSize, kFaceResolution);
    // The second pass starts only after the whole list has failed the first, so an exact answer
    // from a late provider wins over a fuzzy one from an early provider.
    if (!face) {
        request.SetFuzzyName();
        face = ipFindFace(g_providers, request, kFaceSize, kFaceResolution);
    }
    return face;
}

void CopyName(char* buffer, const char* name) {
    std::strncpy(buffer, name ? name : "", kFamilySize - 1);
    // strncpy writes no terminator when the source fills the 127 bytes, so the last byte is set by
    // hand.
    buffer[kFamilySize - 1] = '\0';
}

// The family names asked for that the providers answered with another face, each told once.
std::set<std::string>* g_stand_ins_told = nullptr;

// The letters and digits of the text, in lower case: "Noto Sans" and "NotoSans" are one name.
std::string Compact(StringRef text) {
    std::string compact;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        // isalnum and tolower are undefined for negative values, which a plain char can give for
        // bytes above 127.
        const unsigned char c = static_cast<unsigned char>(text.Data()[i]);
        if (std::isalnum(c)) {
            compact += static_cast<char>(std::tolower(c));
        }
    }
    return compact;
}

// Tells through the warning channel, once per family name, that the providers answered a
// family asked by name with a face of another name: its family, or its family and style, is not
// the name asked ("NotoSansRegular" is Noto Sans Regular).
void TellStandIn(const char* family, const FT::FreeTypeFace& face) {
    const std::string asked = Compact(StringRef(family ? family : ""));
    if (asked.empty() || !face.GetFTFace()) {
        return;
    }
    const StringRef faceFamily = face.GetFamilyNameRef();
    const StringRef faceStyle = face.GetStyleNameRef();
    const std::string compactFamily = Compact(faceFamily);
    if (asked == compactFamily || asked == compactFamily + Compact(faceStyle)) {
        return;
    }
    if (!g_stand_ins_told) {
        g_stand_ins_told = new std::set<std::string>();
    }
    // insert reports false for a name already in the set. The key is the compact form, so "Noto
    // Sans" and "notosans" share one warning.
    if (!g_stand_ins_told->insert(asked).second) {
        return;
    }
    const std::string used = std::string(faceFamily.Data(), faceFamily.Length()) + " " +
                             std::string(faceStyle.Data(), faceStyle.Length());
    const std::string message = std::string("No font face \"") + family +
                                "\" among the font providers: \"" + used + "\" stands in for it";
    Common::ReportWarning("", 290, "Morvat/mvd/ipfontchoice", "ipGetQELFontFileFace",
                          message.c_str());
}

}  // namespace

IPFaceProviders* ipFaceProviders() {
    return g_providers;
}

// Order of adding is order of asking, since ipFindFace stops at the first face it gets.
void ipAddFaceProvider(std::shared_ptr<FontSupport::iFontProvider> provider) {
    if (!g_providers) {
        g_providers = new IPFaceProviders();
    }
    g_providers->push_back(std::move(provider));
}

void ipAddLibraryFaceProviders() {
    const FT::FreeTypeLibrary* process = FT::GetFreeTypeLibrary();
    // The engine's own library doubles as the mark that the defaults are in place, so a repeated
    // call adds nothing until ipFreeFaceProviders has run.
    if (!process || !PDF::HasFontConfigSetupStarted() || g_face_library) {
        return;
    }
    try {
        g_face_library = new FT::FreeTypeLibrary(process->GetCacheFolder(), nullptr);
        // Set before the providers are installed, so that they get a library which already uses
        // the process-wide FreeType mutex.
        g_face_library->SetExternalMutex(&FT::GetFreeTypeMutex());
        PDF::InstallDefaultFaceProviders(*g_face_library, ipAddFaceProvider);
    } catch (const std::exception& e) {
        // The engine then works without faces, as with no providers: nothing fails, so the
        // reason goes to the library's warning channel.
        const std::string message =
            std::string("No font providers for the text-editing engine: ") + e.what();
        Common::ReportWarning("", 97, "Morvat/mvd/ipfontchoice", "ipAddLibraryFaceProviders",
                              message.c_str());
        // Installation may have stopped halfway, so everything is dropped, including providers
        // added earlier through ipAddFaceProvider. The library pointer is null again, and a later
        // call can retry.
        ipFreeFaceProviders();
    }
}

// Can be called repeatedly: deleting null does nothing and each pointer is reset. The providers go
// before the FreeType library they were installed over.
void ipFreeFaceProviders() {
    delete g_providers;
    g_providers = nullptr;
    delete g_stand_ins_told;
    g_stand_ins_told = nullptr;
    delete g_face_library;
    g_face_library = nullptr;
}

std::shared_ptr<FT::FreeTypeFace> ipFindFace(const IPFaceProviders* providers,
                                             const FontSupport::FontRequest& request,
                                             std::int32_t a, std::int32_t b) {
    if (!providers) {
        return nullptr;
    }
    for (const auto& provider : *providers) {
        if (provider) {
            if (std::shared_ptr<FT::FreeTypeFace> face = provider->GetFace(request, a, b)) {
                return face;
            }
        }
    }
    return nullptr;
}

void ipSetWebFontRoot(const IPFaceProviders* providers, const char* url) {
    if (!providers || !url) {
        return;
    }
    for (const auto& provider : *providers) {
        if (provider && provider->GetName() == StringRef("TextEditWebFontProvider")) {
            if (auto* web = dynamic_cast<FontSupport::WebFontProvider*>(provider.get())) {
                web->SetRootURL(StringRef(url));
            }
            // Ends the search at the first provider with this name, even when the cast fails and
            // no address was set.
            return;
        }
    }
}

const char* ipSubstituteFontName(const char* name, char* buffer) {
    char full[512];
    char family[512];
    // Only the family form is used for the lookup; the full form is filled because the call needs
    // a buffer for it.
    ipFontNameForms(nullptr, full, name ? name : "", family, 0);
    IPGlobal* global = ipGlobal();
    const MvtBuffer* pairs = global ? global->fontNameSubstitutions : nullptr;
    if (pairs && pairs->data) {
        // Counts whole pairs only: a length of 450 gives 2, and the last 50 bytes are ignored.
        const std::size_t count = std::size_t(pairs->length) / (2 * kSubstitutionName);
        for (std::size_t i = 0; i < count; ++i) {
            const auto* first =
                reinterpret_cast<const char*>(pairs->data) + i * 2 * kSubstitutionName;
            // The comparison is case-sensitive and ends at a terminator or after 100 bytes, so a
            // name that fills its slot needs no terminator.
            if (strncmp(first, family, kSubstitutionName) == 0) {
                // One byte longer than a slot, because a full slot has no terminator and CopyName
                // needs one.
                char second[kSubstitutionName + 1];
                std::memcpy(second, first + kSubstitutionName, kSubstitutionName);
                second[kSubstitutionName] = '\0';
                CopyName(buffer, second);
                return buffer;
            }
        }
    }
    const char* override_name = Override();
    // The override applies only when no pair matched; a match has already returned above.
    CopyName(buffer, override_name[0] ? override_name : name);
    return buffer;
}

// Results follow the table, not the name: "notosans-semibolditalic" gives 16, 5, 6. Overlapping
// words each count, so "ultrablack" gives 8 and then 9. Rows with style 0 add nothing, and a null
// name gives an empty list.
std::vector<std::uint16_t> ipFontNameKeywords(const char* name) {
    std::vector<std::uint16_t> styles;
    for (const Keyword& keyword : kKeywords) {
        if (keyword.style != 0 && name && mvtStristr(name, keyword.word)) {
            styles.push_back(keyword.style);
        }
    }
    return styles;
}

PDF::MvtFont* ipChooseFont(IPDoc* document, const char* family, bool bold, bool italic,
                           const char* text, PDF::MvtFont* baseFont) {
    const bool western = isWesternScriptText(text) != 0;
    char name[kFamilySize];
    CopyName(name, family);
    if (baseFont) {
        bool base_italic = false;
        if (!baseFont->synthetic) {
            try {
                // If the font throws here, base_italic stays false and the font is handled as
                // upright.
                base_italic = baseFont->IsItalic();
            } catch (const Common::Exception&) {
            }
        }
        // The base font drives the search unless it is italic or of styleClass 3 and the text is
        // not western. In that remaining case the search goes by name and weight instead.
        if ((!base_italic && baseFont->styleClass != 3) || western) {
            IPFontRequest request{nullptr, false, false, false, false, baseFont};
            return ipGetMvtFontFromQelFont(document, request, text, Override());
        }
        if (!family) {
            CopyName(name, ipMvtFontGetName(baseFont));
        }
        // The base font's weight replaces the caller's bold, and the italic flag is cleared; style
        // words in the name are still merged later by ipGetQELFontFileFace.
        bold = baseFont->weightClass == 2;
        italic = false;
    } else {
        // Without a base font, italic is asked for only when the text is western.
        italic = italic && western;
    }
    char substituted[kFamilySize];
    ipSubstituteFontName(name, substituted);
    // Lower case lets the two plain strstr tests below match: "NotoSansMono" becomes
    // "notosansmono" and sets both flags. The request carries this lower-case name too.
    for (char* p = substituted; *p; ++p) {
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    const bool monospaced = std::strstr(substituted, "mono") != nullptr;
    const bool sans = std::strstr(substituted, "sans") != nullptr;
    // The request points into the local buffer, so it must not be kept beyond this call.
    IPFontRequest request{substituted, bold, italic, monospaced, sans, nullptr};
    return ipGetMvtFontFromQelFont(document, request, text, Override());
}

PDF::MvtFont* ipChooseFontForText(IPDoc* document, PDF::MvtFont* baseFont, const ichar* text) {
    // The caller of istrtoUTF8Alloc owns the string, which is released with free once the font is
    // chosen. If there is no string, the choice runs on empty text.
    char* utf8 = istrtoUTF8Alloc(text);
    PDF::MvtFont* font = ipChooseFont(document, nullptr, false, false, utf8 ? utf8 : "", baseFont);
    std::free(utf8);
    return font;
}

PDF::MvtFont* ipGetMvtFontFromQelFont(IPDoc* document, const IPFontRequest& request,
                                      const char* text, const char* providerRoot) {
    // Checked first because the face has to be embedded in this document; without one the
    // providers are not asked.
    PDF::PDFDoc* library = ipBindingDoc(document);
    if (!library) {
        return nullptr;
    }
    std::shared_ptr<FT::FreeTypeFace> face;
    // A synthetic base font is not used for matching: the request then goes by its family and
    // flags, which for a request from the base-font branch of ipChooseFont means an empty family.
    if (request.baseFont && !request.baseFont->synthetic) {
        try {
            if (providerRoot && providerRoot[0]) {
                ipSetWebFontRoot(g_providers, providerRoot);
            }
            FontSupport::FontRequest wanted = PDF::SubstituteFamilyFromHandle(*request.baseFont);
            face = Ask(wanted, text);
        } catch (const std::exception& e) {
            mvtSetError("ipfontchoice", 234, MVT_ERR_FONT_DATA, "ipGetQELFontFileFace: %s",
                        e.what());
            return nullptr;
        }
    } else {
        // Needs no try block here, since that function turns library exceptions into an error
        // record and no face itself.
        face = ipGetQELFontFileFace(request, text, providerRoot);
    }
    if (!face) {
        return nullptr;
    }
    try {
        // Runs for every face found; no earlier result is looked up here, so asking twice for the
        // same request creates the font twice.
        const PDF::Font font =
            PDF::Font::CreateCIDTrueTypeFont(library->GetSDFDoc(), *face, true, true, 0);
        return ipMvtFontForFont(document, font);
    } catch (const std::exception& e) {
        mvtSetError("ipfontchoice", 248, MVT_ERR_FONT_DATA, "ipGetMvtFontFromQelFont: %s",
                    e.what());
        return nullptr;
    }
}

std::shared_ptr<FT::FreeTypeFace> ipGetQELFontFileFace(const IPFontRequest& request,
                                                       const char* text, const char* providerRoot) {
    try {
        if (providerRoot && providerRoot[0]) {
            ipSetWebFontRoot(g_providers, providerRoot);
        }
        FontSupport::FontRequest wanted(StringRef(request.family ? request.family : ""));
        if (request.bold) {
            wanted.MergeStyle(6);
        }
        if (request.italic) {
            wanted.MergeStyle(16);
        }
        if (request.monospaced) {
            wanted.MergeStyle(128);
        }
        // Serif is the default: a family without "sans" in its name, such as "georgia", gets style
        // 64.
        if (!request.sansSerif) {
            wanted.MergeStyle(64);
        }
        // Style words in the name add to the flags, so "notosansbold" merges 6 even when bold is
        // false.
        for (std::uint16_t style : ipFontNameKeywords(request.family)) {
            wanted.MergeStyle(style);
        }
        std::shared_ptr<FT::FreeTypeFace> face = Ask(wanted, text);
        if (face) {
            TellStandIn(request.family, *face);
        }
        return face;
    } catch (const std::exception& e) {
        mvtSetError("ipfontchoice", 277, MVT_ERR_FONT_DATA, "ipGetQELFontFileFace: %s", e.what());
        return nullptr;
    }
}

}  // namespace qel
