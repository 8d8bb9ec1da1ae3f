// Opens the input as a document (its page tree checked, so a damaged tree rebuilds the table)
// and reads every object of it.
#include <cstddef>
#include <cstdint>

#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, true);
    if (doc) {
        qel::Fuzz::WalkObjects(*doc);
    }
    return 0;
}
