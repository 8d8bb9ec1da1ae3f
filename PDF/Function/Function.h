// The function handle that callers hold: a shared FunctionImpl, made from a PDF object by the
// function factory. Copies share the implementation; the last one deletes it.
#pragma once

#include <cstdint>

#include "PDF/Function/FunctionImpl.h"
#include "SDF/ResourceHandle.h"

namespace qel {
namespace PDF {

class Function : public SDF::ResourceHandle {
public:
    Function() = default;
    // The function of the object, shared with every other handle made from it in its document;
    // a null object gives an empty handle. The factory's errors pass.
    explicit Function(SDF::Obj* obj);
    // The first handle on a new implementation (none: an empty handle).
    explicit Function(FunctionImpl* impl) : SDF::ResourceHandle(impl) {}

    // The implementation, or none for an empty handle.
    FunctionImpl* GetImpl() const { return static_cast<FunctionImpl*>(GetResource()); }

    // On an empty handle each of these raises "NULL Function".
    FunctionImpl::Type GetType() const;
    std::int32_t GetInputCardinality() const;
    std::int32_t GetOutputCardinality() const;
    void Eval(const double* in, double* out) const;
    SDF::Obj* GetSDFObj() const;

private:
    const FunctionImpl& Checked(const char* function) const;
};

}  // namespace PDF
}  // namespace qel
