#include "PDF/Function/Function.h"

#include "Common/Exception.h"
#include "PDF/Function/FunctionFactory.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

Function::Function(SDF::Obj* obj) {
    if (obj != nullptr && obj->IsNull()) {
        return;
    }
    if (FindCached(obj)) {
        if (dynamic_cast<FunctionImpl*>(GetResource()) != nullptr) {
            return;
        }
        // The document made the object into another kind of resource (a damaged file uses a
        // shading as a function): this handle holds a function of its own.
        Release();
        const SDF::ResourceHandle own(FunctionFactory::Create(obj).release());
        SDF::ResourceHandle::operator=(own);
        return;
    }
    FunctionImpl* const made = FunctionFactory::Create(obj).release();
    if (!AttachCached(*made)) {
        // An object outside any document: this handle alone holds the function.
        const SDF::ResourceHandle own(made);
        SDF::ResourceHandle::operator=(own);
    }
}

const FunctionImpl& Function::Checked(const char* function) const {
    const FunctionImpl* const impl = GetImpl();
    if (impl == nullptr) {
        throw Common::FormatException("mp_impl", 40, "PDF/Function", function, "NULL Function");
    }
    return *impl;
}

FunctionImpl::Type Function::GetType() const {
    return Checked("GetType").GetType();
}

std::int32_t Function::GetInputCardinality() const {
    return Checked("GetInputCardinality").GetInputCardinality();
}

std::int32_t Function::GetOutputCardinality() const {
    return Checked("GetOutputCardinality").GetOutputCardinality();
}

void Function::Eval(const double* in, double* out) const {
    Checked("Eval").Eval(in, out);
}

SDF::Obj* Function::GetSDFObj() const {
    return Checked("GetSDFObj").GetSDFObj();
}

}  // namespace PDF
}  // namespace qel
