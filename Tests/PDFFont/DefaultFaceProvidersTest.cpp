// The default face providers of a layout font library over a FreeType library of its own.
#include "PDF/Font/DefaultFaceProviders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontProvider.h"

namespace qel {
namespace PDF {
namespace {

// Installs the default providers for a separate FreeTypeLibrary and checks their names and order.
// The web font settings must come from the process-wide library, whose root URL is therefore set
// before the installation.
TEST(DefaultFaceProviders, StandardFontsSystemFontsAndTheSameWebFontList) {
    FT::FreeTypeLibrary* const process = FT::GetFreeTypeLibrary();
    ASSERT_NE(nullptr, process);
    process->GetWebFontProvider()->SetRootURL(StringRef("file:///fonts/"));
    FT::FreeTypeLibrary library{UString(), nullptr};
    // A different root, so that the equality checked below can only come from the installation
    // replacing it.
    library.SetFontListRoot(UString(StringRef("file:///elsewhere/")));
    std::vector<std::shared_ptr<FontSupport::iFontProvider>> providers;
    // The generic parameter takes a pointer to whichever provider type is handed over; the vector
    // keeps it as the interface.
    InstallDefaultFaceProviders(
        library, [&providers](auto provider) { providers.push_back(std::move(provider)); });

    std::vector<std::string> names;
    for (const auto& provider : providers) {
        names.push_back(provider->GetName().ToString());
    }
    EXPECT_EQ((std::vector<std::string>{"Base14FontProvider", "FontConfigFontProvider",
                                        "WebFontProvider"}),
              names);
    EXPECT_EQ(process->GetFontListRoot().ConvertToUtf8(),
              library.GetFontListRoot().ConvertToUtf8());
    // The cast relies on the web provider being last, as the names checked above say.
    const auto* const web =
        static_cast<const FontSupport::WebFontProvider*>(providers.back().get());
    EXPECT_EQ("file:///fonts/", web->GetRootURL());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
