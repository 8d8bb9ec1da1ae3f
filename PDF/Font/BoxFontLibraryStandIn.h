// Stand-in for the layout engine's font library until the layout engine exists: what the
// installation of the default face providers needs of it (its FreeType library and the list of
// face providers it asks, in order).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "FontSupport/FontProvider.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
}  // namespace FT

namespace Layout {

class BoxFontLibrary {
public:
    // The FreeType library is not owned and must outlive this one.
    explicit BoxFontLibrary(FT::FreeTypeLibrary& library) : m_library(library) {}

    FT::FreeTypeLibrary& GetFreeTypeLibrary() const { return m_library; }
    void AddFaceProvider(std::shared_ptr<FontSupport::iFontProvider> provider) {
        m_providers.push_back(std::move(provider));
    }
    const std::vector<std::shared_ptr<FontSupport::iFontProvider>>& GetFaceProviders() const {
        return m_providers;
    }

private:
    FT::FreeTypeLibrary& m_library;
    std::vector<std::shared_ptr<FontSupport::iFontProvider>> m_providers;
};

}  // namespace Layout
}  // namespace qel
