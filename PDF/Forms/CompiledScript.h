// The built-in form script, which the resources document keeps beside the standard fonts.
#pragma once

#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace PDF {

// An input filter over a copy of the decoded "compiled.js" stream of the resources document's
// "JS" dictionary (opened first when it is not open), read under the internals mutex; none when
// the document has no such stream. The errors of the resources document and of the decoding
// pass.
std::unique_ptr<Filters::Filter> GetCompiledScript();

}  // namespace PDF
}  // namespace qel
