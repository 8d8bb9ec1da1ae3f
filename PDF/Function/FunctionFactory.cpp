#include "PDF/Function/FunctionFactory.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

[[noreturn]] void ThrowUnknownType() {
    throw Common::FormatException("false", 58, "PDF/Function/FunctionImpl", "Create",
                                  "Unknown function type.");
}

// The objects whose functions this thread is making, outermost first: a sub-function of a
// stitching function is made while its parent is.
thread_local std::vector<const SDF::Obj*> t_making;

// Enters the object into the list of functions being made for the life of the scope.
class MakingScope {
public:
    explicit MakingScope(const SDF::Obj* obj) { t_making.push_back(obj); }
    ~MakingScope() { t_making.pop_back(); }
    MakingScope(const MakingScope&) = delete;
    MakingScope& operator=(const MakingScope&) = delete;
};

}  // namespace

std::unique_ptr<FunctionImpl> FunctionFactory::Create(SDF::Obj* obj) {
    if (obj == nullptr) {
        ThrowUnknownType();
    }
    const SDF::Obj* const direct = obj->IsIndirect() ? obj->GetDirectObj(true) : obj;
    if (std::find(t_making.begin(), t_making.end(), direct) != t_making.end() ||
        static_cast<std::int32_t>(t_making.size()) >= kMaxDepth) {
        ThrowUnknownType();
    }
    const MakingScope scope(direct);
    if (obj->IsName()) {
        if (strcasecmp(obj->GetName(), "identity") != 0) {
            ThrowUnknownType();
        }
        return std::make_unique<Funct::Identity>(obj);
    }
    const double type = std::trunc(obj->Get(SDF::Name("FunctionType")).Value()->GetNumber());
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
        return std::make_unique<Funct::Stitching>(obj);
    }
    ThrowUnknownType();
}

}  // namespace PDF
}  // namespace qel
