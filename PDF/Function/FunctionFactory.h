// Makes the implementation of a PDF function object by its type.
#pragma once

#include <cstdint>
#include <memory>

#include "PDF/Function/FunctionImpl.h"

namespace qel {
namespace PDF {

class FunctionFactory {
public:
    // What one top-level Create has built so far: the nesting depth of stitching functions and
    // the functions made; both are bounded so that a function tree of a damaged file (a cycle of
    // references, a wide tree of shared sub-functions) cannot run away.
    struct Nesting {
        std::int32_t depth = 0;
        std::int32_t built = 0;
    };
    static constexpr std::int32_t kMaxDepth = 32;
    static constexpr std::int32_t kMaxFunctions = 4096;

    // The name /Identity (in any case) gives the identity function; a dictionary or stream
    // gives the function of its FunctionType: 0 sampled, 2 exponential, 3 stitching, 4
    // PostScript calculator. Raises "Unknown function type." for none, another name or another
    // type, "Function nesting is too deep." past the bounds; the constructors' errors pass.
    static std::unique_ptr<FunctionImpl> Create(SDF::Obj* obj);
    // The same for a sub-function, counted in `nesting`.
    static std::unique_ptr<FunctionImpl> Create(SDF::Obj* obj, Nesting& nesting);
};

}  // namespace PDF
}  // namespace qel
