// The Identity CMap of generated fonts, as a built-in resource.
#pragma once

#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace TType {

// A new input filter giving the text of the built-in PostScript CMap /Identity (Registry
// "Vortiq", Ordering "Identity", Supplement 0; one code-space range <00> <FF> and one CID range
// <00> <FF> from CID 0): every one-byte code maps to the same CID. The caller owns it.
std::unique_ptr<Filters::Filter> IdentityCMapFilter();

}  // namespace TType
}  // namespace qel
