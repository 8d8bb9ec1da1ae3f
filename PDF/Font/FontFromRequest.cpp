// Fonts made from a font request or a family name: a composite font without a program whose
// glyphs come from a substitute face until the pre-save font pass embeds the glyphs used, kept
// in the document's registry so that equal requests share one font.
#include <cstdint>
#include <string>

#include "FontSupport/CharsetDetection.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Windows character sets whose fonts carry their required characters in the descriptor.
bool IsEastAsianCharset(std::int32_t charset) {
    return charset == 128 || charset == 129 || charset == 134 || charset == 136;
}

// The required code points as text.
UString CoverageText(const FontSupport::FontRequest& request) {
    // Expands each range in turn: a range that starts at 65 with a count of 3 adds "ABC".
    UString text;
    const FontSupport::CodePointSet& coverage = request.GetCoverage();
    const FontSupport::CodePointRange* const ranges = coverage.GetRanges();
    for (std::uint32_t i = 0; i < coverage.GetRangeCount(); ++i) {
        for (std::uint32_t k = 0; k < ranges[i].count; ++k) {
            text.AppendCodePoint(ranges[i].first + k);
        }
    }
    return text;
}

// The character set the required characters suggest; 1 (any) without characters.
std::int32_t CharsetOf(const FontSupport::FontRequest& request, const UString& coverage) {
    // Tested before detection, so a request without required characters gets a fixed answer. The
    // text passed in must be the one CoverageText made from this request.
    if (request.GetCoverage().IsEmpty()) {
        return 1;
    }
    return FontSupport::DetectCharset(coverage).charset;
}

// Builds the registry key under which equal requests meet, for example "Arial_1_fuzzy_0" for a
// fuzzy name, character set 1 and mode 0. A negative cid_mode adds nothing. Weight, slant and the
// required characters are not part of the key.
std::string RequestKey(const std::string& name, std::int32_t charset,
                       const FontSupport::FontRequest& request, std::int32_t cid_mode) {
    std::string key = name + "_" + std::to_string(charset);
    if (request.IsFuzzyName()) {
        key += "_fuzzy";
    }
    if (cid_mode >= 0) {
        key += "_" + std::to_string(cid_mode);
    }
    return key;
}

// The descriptor of the composite font's first descendant, or none.
SDF::Obj* DescendantDescriptor(SDF::Obj* type0) {
    // Each level is checked before the next is read, since the registered dictionary may have been
    // changed or damaged after it was made.
    SDF::Obj* const descendants = type0->FindObj(SDF::Name("DescendantFonts"));
    if (descendants == nullptr || !descendants->IsArray() || descendants->Size() == 0) {
        return nullptr;
    }
    SDF::Obj* const cid_font = descendants->GetAt(0);
    if (!SDF::ObjIsDict(cid_font)) {
        return nullptr;
    }
    SDF::Obj* const descriptor = cid_font->FindObj(SDF::Name("FontDescriptor"));
    return SDF::ObjIsDict(descriptor) ? descriptor : nullptr;
}

// Whether the registered font was made for the character set.
bool HasCharset(SDF::Obj* type0, std::int32_t charset) {
    if (!SDF::ObjIsDict(type0)) {
        return false;
    }
    SDF::Obj* const descendants = type0->FindObj(SDF::Name("DescendantFonts"));
    if (descendants == nullptr || !descendants->IsArray() || descendants->Size() == 0) {
        return false;
    }
    SDF::Obj* const cid_font = descendants->GetAt(0);
    SDF::Obj* const value =
        SDF::ObjIsDict(cid_font) ? cid_font->FindObj(SDF::Name("_CharSet")) : nullptr;
    // Compares with the private number that CreateFromRequest writes into the descendant; a font
    // without it does not count as a match.
    return value != nullptr && value->IsNumber() && value->GetNumber() == charset;
}

// Accepts a null descriptor because DescendantDescriptor gives none for a damaged font.
void PutContents(SDF::Obj* descriptor, const UString& coverage) {
    if (descriptor != nullptr) {
        descriptor->PutText("Contents", coverage);
    }
}

}  // namespace

// Computes the name, the required text and the character set, and returns the registered font if
// the resulting key finds a usable one. Otherwise it builds a Type0 dictionary with one
// CIDFontType0 descendant, registers it, and fills in the descriptor. Only then does it make the
// Font, store the request in it and have a substitute prepared for the required characters. A
// negative cid_mode leaves out both optional mappings.
Font Font::CreateFromRequest(SDF::SDFDoc& doc, const FontSupport::FontRequest& request,
                             const UString& base_font, std::int32_t cid_mode) {
    UString postscript = request.GetPostScriptName();
    // The longer of the two names wins, and base_font wins a tie. With "ArialMT" in the request
    // and an empty base_font, "ArialMT" stays.
    if (base_font.GetLength() >= postscript.GetLength()) {
        postscript = base_font;
    }
    const std::string name = postscript.ConvertToUtf8();
    const UString family(request.GetFamilyName());
    const UString coverage = CoverageText(request);
    const std::int32_t charset = CharsetOf(request, coverage);
    const bool east_asian = IsEastAsianCharset(charset);

    const std::string key = RequestKey(name, charset, request, cid_mode);
    SDF::Obj* const registered = doc.FindPrivateFont(StringRef(key));
    // The key already holds the character set, but the entry found is checked again, so a missing
    // or altered font leads to a new one that is registered under the same key.
    if (HasCharset(registered, charset)) {
        Font font(registered);
        if (east_asian) {
            // A shared font takes over the required characters of the latest request.
            PutContents(DescendantDescriptor(registered), coverage);
        }
        return font;
    }

    SDF::Obj* const type0 = doc.AddObj(new SDF::Dict());
    type0->PutName("Type", "Font");
    type0->PutName("Subtype", "Type0");
    type0->PutName("Encoding", "Identity-H");
    type0->PutName("BaseFont", name.c_str());
    type0->PutArray("_Subst");
    SDF::Obj* const cid_font = doc.AddObj(new SDF::Dict());
    type0->PutArray("DescendantFonts")->PushBack(cid_font);
    // Mode 0 adds the ToUnicode name here and mode 1 adds the identity CIDToGIDMap further down;
    // other values add neither.
    if (cid_mode == 0) {
        type0->PutName("ToUnicode", "Identity-H");
    }
    cid_font->PutName("Type", "Font");
    cid_font->PutName("Subtype", "CIDFontType0");
    cid_font->PutName("BaseFont", name.c_str());
    cid_font->PutNumber("_CharSet", charset);
    SDF::Obj* const system_info = doc.AddObj(new SDF::Dict());
    system_info->PutString("Registry", "Adobe");
    system_info->PutString("Ordering", "Identity");
    system_info->PutNumber("Supplement", 0);
    cid_font->Put(SDF::Name("CIDSystemInfo"), system_info);
    if (cid_mode == 1) {
        cid_font->PutName("CIDToGIDMap", "Identity");
    }
    doc.PutPrivateFont(StringRef(key), type0);
    SDF::Obj* const descriptor = cid_font->PutDict("FontDescriptor");
    descriptor->PutName("Type", "FontDescriptor");
    descriptor->PutName("FontName", name.c_str());
    descriptor->PutText("FontFamily", family);
    descriptor->PutNumber("FontWeight", request.GetWeight());
    // Italic adds 64 to the 4 that both cases carry.
    descriptor->PutNumber("Flags", request.IsItalic() ? 68 : 4);

    // The dictionaries are complete before this point because the FontImpl constructor reads the
    // descriptor values of its dictionary at once.
    Font font(type0);
    FontImpl& impl = *font.GetImpl();
    // The request is stored before the first call that can select a substitute, which is
    // GetUnitsPerEm below.
    impl.SetSubstituteMark(request);
    if (east_asian) {
        PutContents(descriptor, coverage);
    }
    // Called for its effect and not for the number: when no program loads, FontImpl::GetUnitsPerEm
    // selects the substitute face.
    font.GetUnitsPerEm();
    if (!coverage.IsEmpty()) {
        font.PrepareToRenderText(coverage);
        font.GetUnitsPerEm();
    }
    SDF::Obj* const substitute_descriptor = impl.InitSubstFontDescriptor();
    if (substitute_descriptor != nullptr) {
        // The descriptor made for the substitute gets the requested name and family, so the
        // document keeps naming the font that was asked for.
        substitute_descriptor->PutName("FontName", name.c_str());
        substitute_descriptor->PutText("FontFamily", family);
    }
    return font;
}

// Makes a request from the family name and leaves the rest to CreateFromRequest, so fonts made by
// name share the same registry. A null family is taken as an empty name.
Font Font::CreateByName(SDF::SDFDoc& doc, const char* family, const UString* text,
                        std::int32_t cid_mode) {
    const StringRef name(family != nullptr ? family : "");
    FontSupport::FontRequest request(name);
    if (text != nullptr) {
        // With a text given, the coverage is exactly that text's characters; without one, the
        // coverage the request was constructed with stays.
        request.ClearCoverage();
        request.AddCoverageFromText(*text);
    }
    // A name that looks like a PostScript name is passed on as the base font. Otherwise an empty
    // one is passed, and the request's own PostScript name is used.
    const UString base_font =
        FontSupport::FontRequest::LooksLikePostScriptName(name) ? UString(name) : UString();
    return CreateFromRequest(doc, request, base_font, cid_mode);
}

}  // namespace PDF
}  // namespace qel
