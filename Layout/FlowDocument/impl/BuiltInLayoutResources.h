// The container of resource files compiled into the program, from which the layout engine
// loads its hyphenation patterns by name.
#pragma once

namespace qel {

namespace Filters {
class ChunkedFileContainer;
}

namespace Layout {

// The container over the program's built-in layout resource block, opened once for the life of
// the process; none while the program carries no such block, as this build does.
Filters::ChunkedFileContainer* GetBuiltInLayoutResources();

}  // namespace Layout
}  // namespace qel
