// Opens the input as a document, saves it whole into memory with a cross-reference stream and
// object streams, and reads the file that gave back; then saves that one with a classic
// cross-reference table and reads the result again.
#include <cstddef>
#include <cstdint>

#include "SDF/SaveFlags.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(*doc, 0);
    if (!saved) {
        return 0;
    }
    qel::Fuzz::WalkObjects(*saved);
    qel::RefCountedPtr<qel::SDF::SDFDoc> classic =
        qel::Fuzz::SaveAndReopen(*saved, qel::SDF::SaveFlags::e_pdf14_syntax);
    if (classic) {
        qel::Fuzz::WalkObjects(*classic);
    }
    return 0;
}
