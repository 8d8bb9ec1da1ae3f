// Makes the implementation of a PDF function object by its type.
#pragma once

#include <cstdint>
#include <memory>

#include "PDF/Function/FunctionImpl.h"

namespace qel {
namespace PDF {

class FunctionFactory {
public:
    // Functions nested deeper than this (stitching functions holding stitching functions) are
    // refused.
    static constexpr std::int32_t kMaxDepth = 16;

    // The name /Identity (in any case) gives the identity function; a dictionary or stream
    // gives the function of its FunctionType cut toward zero: 0 sampled, 2 exponential, 3
    // stitching, 4 PostScript calculator. Raises "Unknown function type." for none, another
    // name or another type, for an object whose function is being made further up (a
    // Functions array holding the function itself) and past kMaxDepth nested functions; the
    // constructors' errors pass.
    static std::unique_ptr<FunctionImpl> Create(SDF::Obj* obj);
};

}  // namespace PDF
}  // namespace qel
