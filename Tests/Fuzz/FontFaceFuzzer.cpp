// Opens the input as font bytes through the FreeType library's face lookup and as faces of its
// first named instances, and reads each face: coverage, names, vendor, format, weights, symbol
// mapping, glyph indexes, the first glyphs and the box of a run of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"

namespace {

using qel::FontSupport::FaceRecord;
using qel::FontSupport::FontRequest;
using qel::FontSupport::ShapedGlyph;
using qel::FT::FreeTypeFace;
using qel::FT::FreeTypeLibrary;

// The most glyphs loaded per face.
constexpr std::uint32_t kMaxGlyphs = 64;
// The farthest pen position of the run, in 26.6.
constexpr std::int64_t kMaxPen = 1 << 26;

FreeTypeLibrary& Library() {
    static FreeTypeLibrary library(qel::UString(), nullptr);
    return library;
}

void ReadFace(FreeTypeFace& face) {
    FontRequest request;
    request.MergeStyle(7 | FontRequest::kItalic);
    face.GetCoverage();
    std::vector<std::pair<std::uint32_t, std::string>> names;
    face.GetNames(names);
    face.GetPostScriptName();
    qel::SmallString<64> buffer;
    face.GetFamilyNameRef(&buffer);
    face.GetFontVendor();
    face.GetFontFormat();
    face.NeedsSyntheticBold(request);
    face.NeedsSyntheticItalic(request);
    face.GetLineGap();
    for (const std::uint32_t code : {0x20u, 0x41u, 0xF041u, 0xEF41u, 0x4E00u, 0x1F600u}) {
        face.GetCharIndex(code);
        face.GetMappedCharIndex(code);
        face.MapCodePoint(code, "Wingdings");
    }
    const FT_Long glyphs = face.GetFTFace()->num_glyphs;
    const std::uint32_t glyph_count =
        glyphs > 0 ? static_cast<std::uint32_t>(std::min<FT_Long>(glyphs, kMaxGlyphs)) : 0;
    std::vector<ShapedGlyph> run;
    std::int32_t x = 0;
    for (std::uint32_t glyph = 0; glyph < glyph_count; ++glyph) {
        try {
            face.LoadGlyph(glyph);
            const std::int32_t advance =
                static_cast<std::int32_t>(face.GetFTFace()->glyph->advance.x);
            run.push_back({x, 0, glyph, advance, 0, 1});
            // Glyphs overlap by half their advance; the pen stays within the 26.6 range.
            x = static_cast<std::int32_t>(
                std::max<std::int64_t>(-kMaxPen, std::min<std::int64_t>(kMaxPen, x + advance / 2)));
        } catch (const qel::Common::Exception&) {
        }
    }
    try {
        face.GetRunBBox(run.data(), static_cast<std::uint32_t>(run.size()), 0, 0);
    } catch (const qel::Common::Exception&) {
    }
    face.SetRemapRanges({{0x20, 0x60, 0x2190}}, "Symbol");
    face.GetCoverage();
    face.MapSymbolCode(0x41);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 0x1000000) {
        return 0;
    }
    auto bytes = std::make_shared<qel::FT::FontData>();
    bytes->Allocate(static_cast<std::uint32_t>(size));
    std::memcpy(bytes->GetData(), data, size);

    FaceRecord record;
    FontRequest request;
    request.SetFamilyName("Fuzz");
    const std::shared_ptr<FreeTypeFace> found =
        Library().FindFace(record, request, 64000, 72, bytes, nullptr);
    if (found) {
        ReadFace(*found);
    }
    for (const char* selector : {"1", "0 Bold", "0 Light"}) {
        FaceRecord named;
        named.SetSelector(selector);
        try {
            FreeTypeFace face(&Library(), bytes, named, 32000, 96);
            ReadFace(face);
        } catch (const qel::Common::Exception&) {
        }
    }
    return 0;
}
