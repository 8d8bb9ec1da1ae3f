// Reading the built-in form script out of the resources document.
#include "PDF/Forms/CompiledScript.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#include "Common/FlexVector.h"
#include "Common/RefCountedBuffer.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr std::uint32_t kReadChunk = 4096;

}  // namespace

std::unique_ptr<Filters::Filter> GetCompiledScript() {
    // The copy is taken under the mutex, so that reading it later does not touch the resources
    // document, which a stop of the library may release.
    FlexVector<std::uint8_t> script;
    {
        const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
        SDF::SDFDoc* const resources = GetResourcesDoc();
        SDF::Obj* const trailer = resources != nullptr ? resources->GetTrailer() : nullptr;
        SDF::Obj* const scripts = trailer != nullptr ? trailer->FindObj(SDF::Name("JS")) : nullptr;
        SDF::Obj* const compiled =
            SDF::ObjIsDict(scripts) ? scripts->FindObj(SDF::Name("compiled.js")) : nullptr;
        if (!SDF::ObjIsStream(compiled)) {
            return nullptr;
        }
        std::unique_ptr<Filters::Filter> decoded = compiled->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        Filters::ReadFilterToVector(reader, script, kReadChunk);
    }
    RefCountedPtr<RefCountedBuffer> copy = RefCountedBuffer::Create(script.GetCount());
    if (!copy) {
        throw std::bad_alloc();
    }
    std::copy(script.begin(), script.end(), copy->Data());
    return std::make_unique<Filters::ExtSharedBufInputFilter>(std::move(copy));
}

}  // namespace PDF
}  // namespace qel
