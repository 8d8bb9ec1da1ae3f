// Takes the input as a font file: makes a font of it in a new document, records the codes 32 to
// 126 as written with it, then saves the document, which regenerates a subset font from those
// codes, and opens the saved bytes. The last byte chooses: bit 0 subsetting, bit 1 a composite
// font of the face (else a simple font), bit 2 its CID mode (1 glyph indices, else 0).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/TrueTypeEmbedding.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Larger inputs are cut: the work is in the faces' tables, not in their size.
constexpr std::size_t kMaxBytes = 1 << 22;

// The composite font of face 0 of the bytes.
qel::PDF::Font CompositeFont(qel::SDF::SDFDoc& doc, const std::uint8_t* data, std::size_t size,
                             bool subset, std::int32_t cid_mode) {
    std::unique_ptr<qel::FT::FreeTypeFace> face;
    {
        const qel::FT::LockFreeType lock;
        face = std::make_unique<qel::FT::FreeTypeFace>(
            qel::FT::GetFreeTypeLibrary(),
            qel::StringRef(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size)),
            64000, 72);
    }
    return qel::PDF::Font::CreateCIDTrueTypeFont(doc, *face, true, subset, cid_mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::Fuzz::StartLibraryOnce();
    if (size == 0) {
        return 0;
    }
    const std::uint8_t choice = data[size - 1];
    const bool subset = (choice & 1) != 0;
    const bool composite = (choice & 2) != 0;
    const std::size_t count = std::min(size, kMaxBytes);
    qel::PDF::PDFDoc doc;
    qel::SDF::SDFDoc& sdf = doc.GetSDFDoc();
    try {
        const qel::PDF::Font font =
            composite ? CompositeFont(sdf, data, count, subset, (choice & 4) != 0 ? 1 : 0)
                      : qel::PDF::Fnt::ExtractFromCollection(sdf, data, count, true, subset);
        qel::SDF::Obj* const used = font.GetSDFObj()->FindObj(qel::SDF::Name("_Subst"));
        if (used != nullptr) {
            // One-byte codes of a simple font, two-byte ones of a composite font.
            const std::uint64_t length = composite ? 2 : 1;
            for (std::uint64_t code = 32; code < 127; ++code) {
                used->PushBackNumber(
                    static_cast<double>((length << 32) | (code << (8 * (4 - length)))));
            }
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::Fuzz::SaveAndReopen(sdf, 0);
    return 0;
}
