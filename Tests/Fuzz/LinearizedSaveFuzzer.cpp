// Opens the input as the program does and saves it linearized into memory, first with
// cross-reference streams and then with classic tables; each result must open without repair
// and is read again.
#include <cstddef>
#include <cstdint>

#include "SDF/SaveFlags.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFLinarDoc> doc = qel::Fuzz::OpenProgramDocument(data, size);
    if (!doc) {
        return 0;
    }
    constexpr std::uint32_t kLinear = qel::SDF::SaveFlags::e_linear_layout;
    for (const std::uint32_t flags : {kLinear, kLinear | qel::SDF::SaveFlags::e_pdf14_syntax}) {
        qel::RefCountedPtr<qel::SDF::SDFDoc> saved = qel::Fuzz::SaveAndReopen(*doc, flags);
        if (!saved) {
            return 0;
        }
        qel::Fuzz::WalkObjects(*saved);
    }
    return 0;
}
