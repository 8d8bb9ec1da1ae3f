// The font providers a paginator asks by default when it lays out for a PDF (given by
// FlowToPDFStream::CreatePagination).
#pragma once

namespace qel {
namespace Layout {
class iPagination;
}

namespace PDF {

// Gives the paginator, after the providers it starts with, the default face providers over its
// own FreeType library: the standard fonts first, then the system and web fonts the process is
// configured for. Errors pass.
void InstallLayoutFontProviders(Layout::iPagination& pagination);

}  // namespace PDF
}  // namespace qel
