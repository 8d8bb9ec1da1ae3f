// Takes the input as a font file: makes a simple TrueType font of it in a new document (the
// last byte chooses subsetting), records the codes 32 to 126 as written with it, then saves
// the document, which regenerates a subset font from those codes, and opens the saved bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::Fuzz::StartLibraryOnce();
    if (size == 0) {
        return 0;
    }
    const bool subset = (data[size - 1] & 1) != 0;
    qel::PDF::PDFDoc doc;
    qel::SDF::SDFDoc& sdf = doc.GetSDFDoc();
    try {
        const qel::PDF::Font font = qel::PDF::Fnt::ExtractFromCollection(
            sdf, data, std::min(size, kMaxBytes), true, subset);
        qel::SDF::Obj* const used = font.GetSDFObj()->FindObj(qel::SDF::Name("_Subst"));
        if (used != nullptr) {
            for (std::uint64_t code = 32; code < 127; ++code) {
                used->PushBackNumber(static_cast<double>((std::uint64_t{1} << 32) | (code << 24)));
            }
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::Fuzz::SaveAndReopen(sdf, 0);
    return 0;
}
