// Takes the input as the bytes of an image file, makes an image XObject of a new document from
// them (JPEG and PNG decoding, soft masks of transparency), then saves the document and opens
// the saved bytes again.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "PDF/Image/Image.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/ImageInputBounds.h"

namespace {

using namespace qel;

// Larger inputs add nothing a smaller one would not find sooner.
constexpr std::size_t kMaxInputBytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes || !Fuzz::IsDecodableImageInput(data, size)) {
        return 0;
    }
    RefCountedPtr<SDF::SDFLinarDoc> doc = SDF::SDFDoc::CreateNew();
    try {
        PDF::Image::CreateFromMemory(*doc, data, size, nullptr);
    } catch (const Common::Exception&) {
        return 0;
    }
    Fuzz::SaveAndReopen(*doc, 0);
    return 0;
}
