// Takes the input as a TrueType collection, extracts its first two faces as stand-alone fonts and
// opens each extract with FreeType, reading its names and first glyphs and shaping a short text
// on it both ways.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/ShapingContext.h"
#include "FontSupport/TextShaper.h"
#include "FontSupport/TrueTypeCollection.h"

namespace {

// The faces extracted per input and the glyphs loaded per extract.
constexpr std::uint32_t kMaxFaces = 2;
constexpr FT_Long kMaxGlyphs = 16;

qel::FT::FreeTypeLibrary& Library() {
    static qel::FT::FreeTypeLibrary library(qel::UString(), nullptr);
    return library;
}

void OpenExtract(const qel::AlignedBuffer<16>& extract) {
    qel::FT::FreeTypeFace face(
        &Library(),
        qel::StringRef(reinterpret_cast<const char*>(extract.GetData()), extract.GetSize()), 64000,
        72);
    face.GetFamilyNameRef();
    face.GetPostScriptName();
    face.GetCoverage();
    const FT_Long glyphs = std::min<FT_Long>(face.GetFTFace()->num_glyphs, kMaxGlyphs);
    for (FT_Long glyph = 0; glyph < glyphs; ++glyph) {
        face.LoadGlyph(static_cast<std::uint32_t>(glyph));
    }
    qel::FontSupport::ShapingContext context;
    context.SetClusterCounts(true);
    const auto features = context.GetFeatureArray(1u | (1u << 16), 1u << 2);
    for (const bool right_to_left : {false, true}) {
        face.GetShaper().Shape(context, "fi A(\xD7\x90)\xC2\xA0", 1.0 / 64, 0, 0, 1, 0, *features,
                               right_to_left);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qel::StringRef collection(
        reinterpret_cast<const char*>(data),
        static_cast<std::uint32_t>(std::min<std::size_t>(size, 1 << 24)));
    for (std::uint32_t index = 0; index < kMaxFaces; ++index) {
        qel::AlignedBuffer<16> extract;
        try {
            qel::FontSupport::ExtractTtfFromTtc(collection, extract, index);
        } catch (const qel::Common::Exception&) {
            return 0;
        }
        if (extract.GetSize() == 0) {
            continue;
        }
        try {
            OpenExtract(extract);
        } catch (const qel::Common::Exception&) {
        }
    }
    return 0;
}
