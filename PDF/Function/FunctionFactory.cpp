#include "PDF/Function/FunctionFactory.h"

#include <strings.h>

#include "Common/Exception.h"
#include "PDF/Function/Exponential.h"
#include "PDF/Function/Identity.h"
#include "PDF/Function/PostScript.h"
#include "PDF/Function/Sampled.h"
#include "PDF/Function/Stitching.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Function/FunctionFactory";

[[noreturn]] void ThrowUnknownType() {
    throw Common::FormatException("false", 58, kFile, "Create", "Unknown function type.");
}

// Restores the depth when a sub-function is built, normally or by an exception.
class DepthScope {
public:
    explicit DepthScope(FunctionFactory::Nesting& nesting) : m_nesting(nesting) {
        ++m_nesting.depth;
        ++m_nesting.built;
    }
    ~DepthScope() { --m_nesting.depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    FunctionFactory::Nesting& m_nesting;
};

}  // namespace

std::unique_ptr<FunctionImpl> FunctionFactory::Create(SDF::Obj* obj) {
    Nesting nesting;
    return Create(obj, nesting);
}

std::unique_ptr<FunctionImpl> FunctionFactory::Create(SDF::Obj* obj, Nesting& nesting) {
    if (obj == nullptr) {
        ThrowUnknownType();
    }
    const DepthScope scope(nesting);
    if (nesting.depth > kMaxDepth || nesting.built > kMaxFunctions) {
        throw Common::FormatException("nesting.depth<=kMaxDepth && nesting.built<=kMaxFunctions",
                                      49, kFile, "Create", "Function nesting is too deep.");
    }
    if (obj->IsName()) {
        if (strcasecmp(obj->GetName(), "identity") != 0) {
            ThrowUnknownType();
        }
        return std::make_unique<Funct::Identity>(obj);
    }
    const double type = obj->Get(SDF::Name("FunctionType")).Value()->GetNumber();
    if (type == FunctionImpl::e_sampled) {
        return std::make_unique<Funct::Sampled>(obj);
    }
    if (type == FunctionImpl::e_postscript) {
        return std::make_unique<Funct::PostScript>(obj);
    }
    if (type == FunctionImpl::e_exponential) {
        return std::make_unique<Funct::Exponential>(obj);
    }
    if (type == FunctionImpl::e_stitching) {
        return std::make_unique<Funct::Stitching>(obj, nesting);
    }
    ThrowUnknownType();
}

}  // namespace PDF
}  // namespace qel
