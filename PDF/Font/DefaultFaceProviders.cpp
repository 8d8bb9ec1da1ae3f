// The default face providers of a layout font library.
#include "PDF/Font/DefaultFaceProviders.h"

#include <memory>

#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontProvider.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/FontConfigFontProvider.h"

namespace qel {
namespace PDF {

// Every provider made here works over `library` itself; the process-wide library only lends
// settings.
void InstallDefaultFaceProviders(FT::FreeTypeLibrary& library, const FaceProviderSink& add) {
    FT::FreeTypeLibrary* const process = FT::GetFreeTypeLibrary();
    // When `library` is the process-wide one, the root is already its own and there is nothing to
    // copy.
    if (process != nullptr && process != &library) {
        library.SetFontListRoot(process->GetFontListRoot());
    }
    add(std::make_shared<Fnt::Base14FontProvider>(&library));
    // An empty pointer skips the call, so `add` gets no null provider from here.
    if (std::shared_ptr<FontSupport::iFontProvider> system = CreateFontConfigProvider(library)) {
        add(std::move(system));
    }
    // `process` is dereferenced below, so this return has to stay ahead of the web font step.
    if (process == nullptr || !FontSupport::WebFontsEnabled()) {
        return;
    }
    if (const FontSupport::WebFontProvider* const web = process->GetWebFontProvider()) {
        auto own = std::make_shared<FontSupport::WebFontProvider>(
            library.GetCachedProvider(), StringRef(process->GetCacheFolder().ConvertToUtf8()),
            web->GetLibraryInstance());
        own->SetRootURL(StringRef(web->GetRootURL()));
        add(std::move(own));
    }
}

}  // namespace PDF
}  // namespace qel
