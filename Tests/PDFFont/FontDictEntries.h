// Reading the dictionaries of a font in the font tests: an entry, the descendant and the
// descriptor of a composite font, the decoded bytes of a stream.
#pragma once

#include <memory>
#include <string>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Font/Font.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace testing {

inline SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return dict->FindObj(SDF::Name(key));
}

inline SDF::Obj* Descendant(const Font& font) {
    return Entry(font.GetSDFObj(), "DescendantFonts")->GetAt(0);
}

inline SDF::Obj* DescriptorOf(const Font& font) {
    return Entry(Descendant(font), "FontDescriptor");
}

inline std::string Decoded(const SDF::Obj& stream) {
    const std::unique_ptr<Filters::Filter> decoded = stream.GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string text;
    for (int c = reader.Get(); c >= 0; c = reader.Get()) {
        text += static_cast<char>(c);
    }
    return text;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
