// The flow output's font cache.
#include "PDF/Layout/FlowToPDFFontFactory.h"

#include <cstdio>

#include "Common/UString.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"

namespace qel {
namespace PDF {

// Hands out the document's fonts from one map whose string keys say what was asked for. A lookup
// inserts an empty Font under its key, creates the real one only while that entry has no
// implementation, and returns the handle by value. Reset must have given a document before the
// first lookup, since creation dereferences it.
void FlowToPDFFontFactory::Reset(SDF::SDFDoc* doc) {
    m_fonts.clear();
    m_sources.clear();
    mp_doc = doc;
}

Font FlowToPDFFontFactory::GetFontForRequest(const FontSupport::FontRequest& request,
                                             const char* suffix) {
    const SmallString<128> text = request.ToString();
    std::string key(text.Data(), text.Length());
    key += suffix;
    Font& font = m_fonts[key];
    if (font.GetImpl() == nullptr) {
        // The flag is set on a copy, after the key was taken from the request, so neither the key
        // nor the caller's request changes.
        FontSupport::FontRequest copy = request;
        copy.SetFuzzyName();
        font = Font::CreateFromRequest(*mp_doc, copy, UString(), 0);
    }
    return font;
}

Font FlowToPDFFontFactory::GetFontForFace(const FT::FreeTypeFace& face) {
    const std::string name = face.GetPostScriptName();
    const FontSupport::FaceRecord& record = face.GetFaceRecord();
    std::string key = name + " [" + std::to_string(record.GetFaceIndex()) + "]";
    // The faces of one file (at other sizes, or opened again) share a font; a file of the same
    // PostScript name from elsewhere, whose glyphs differ, does not.
    std::shared_ptr<const void> source = record.GetProvider();
    if (!record.GetPath().IsEmpty() && source) {
        key += " " + record.GetPath().ToString();
    } else {
        source = face.GetDataProvider();
    }
    char address[32];
    std::snprintf(address, sizeof(address), " @%p",
                  source ? source.get() : static_cast<const void*>(face.GetDataRef().Data()));
    key += address;
    // try_emplace tells whether the key is new, so a source is stored once per key and not at
    // every lookup. The address is already in the key by then, so moving the pointer is harmless.
    const auto entry = m_fonts.try_emplace(key);
    if (entry.second && source) {
        m_sources.push_back(std::move(source));
    }
    Font& font = entry.first->second;
    if (font.GetImpl() == nullptr) {
        font = face.CoversChosenText() ? Font::CreateCIDTrueTypeFont(*mp_doc, face, true, true, 1)
                                       : Font::CreateByName(*mp_doc, name.c_str(), nullptr, 0);
    }
    return font;
}

}  // namespace PDF
}  // namespace qel
