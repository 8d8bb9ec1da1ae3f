// Opens the input as a document and reads every stream of it, raw and through its decode chain.
#include <cstddef>
#include <cstdint>

#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (doc) {
        qel::Fuzz::DecodeStreams(*doc);
    }
    return 0;
}
