// The container of resource files compiled into the program, from which the layout engine
// loads its hyphenation patterns by name (two-letter languages; "de" today).
#pragma once

#include "Common/StringRef.h"

namespace qel {

class ChunkedFileContainer;

namespace Layout {

// The bytes of the built-in resource pack (written at build time by
// scripts/make-layout-resources.py).
StringRef GetBuiltInLayoutResourceData();

// The container over the program's built-in resource pack, opened once for the life of the
// process; reads go through its own mutex.
ChunkedFileContainer* GetBuiltInLayoutResources();

}  // namespace Layout
}  // namespace qel
