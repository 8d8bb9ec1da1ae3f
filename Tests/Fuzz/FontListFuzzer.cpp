// Reads the input as a JSON font list, builds its font matcher and matches requests against
// it (the input's first line as a family name, and a few fixed names and styles); reads it as
// a web font CSS file too and scores its faces.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "Common/WorkerVarJson.h"
#include "FontSupport/FontMatcher.h"
#include "FontSupport/WebFontCss.h"

namespace {

using qel::StringRef;
using qel::FontSupport::FontMatcher;
using qel::FontSupport::FontRequest;
using qel::FontSupport::SubstituteFont;

// The most bytes of the input used as a family name.
constexpr std::uint32_t kMaxNameBytes = 256;

void MatchStyles(const FontMatcher& matcher, StringRef family) {
    for (const int style : {0, 6, FontRequest::kItalic | 9, int{FontRequest::kMonospace}}) {
        FontRequest request;
        request.SetFamilyName(family);
        request.MergeStyle(static_cast<std::uint16_t>(style));
        const SubstituteFont* entry = nullptr;
        matcher.Match(request, "scheme://authority/fonts/", &entry);
        request.SetRelaxedMatch();
        request.SetSkipCatchAll(true);
        matcher.Match(request, "", &entry);
        if (entry != nullptr) {
            std::uint32_t count = 0;
            entry->GetRemappedRanges(count);
        }
    }
}

void ReadCss(StringRef text) {
    qel::FontSupport::WebFontCss css;
    css.Parse(text);
    FontRequest request;
    request.SetFamilyName("Franklin Gothic");
    request.AddCoverageFromText("A\xE4\xB8\x80");
    css.ExcludesRequest(request.GetCoverage());
    for (const qel::FontSupport::WebFontFace& face : css.GetFaces()) {
        face.Score(request);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StringRef text(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    ReadCss(text);
    try {
        FontMatcher matcher(qel::ParseJsonToWorkerVar(text));
        StringRef name = text.SplitFirst('\n').first;
        if (name.Length() > kMaxNameBytes) {
            name = StringRef(name.Data(), kMaxNameBytes);
        }
        MatchStyles(matcher, name);
        for (const char* family : {"Arial", "Roboto Mono", "Wingdings 2", "Times New Roman"}) {
            MatchStyles(matcher, family);
        }
        matcher.AddPreferredExtension("ttf");
        matcher.RemovePreferredExtension("brotli");
        MatchStyles(matcher, "Arial");
    } catch (const qel::Common::Exception&) {
    }
    return 0;
}
