// The default face providers of the fonts, handed to a paginator.
#include "PDF/Layout/Private/LayoutFontProviders.h"

#include <memory>
#include <utility>

#include "Layout/FlowDocument/Pagination.h"
#include "PDF/Font/DefaultFaceProviders.h"

namespace qel {
namespace PDF {

void InstallLayoutFontProviders(Layout::iPagination& pagination) {
    InstallDefaultFaceProviders(pagination.GetFreeTypeLibrary(),
                                [&pagination](std::shared_ptr<FontSupport::iFontProvider> p) {
                                    pagination.AddFontProvider(p);
                                });
}

}  // namespace PDF
}  // namespace qel
