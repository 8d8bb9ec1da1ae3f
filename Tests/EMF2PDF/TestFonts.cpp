/*
 * Sets up fonts once for the whole test program and serves a single face read from a font file on
 * disk. A global googletest environment, registered during static initialisation, installs the
 * shared provider before the first test and takes everything down after the last. The face itself
 * is loaded on the first request and then shared.
 */
#include "Tests/EMF2PDF/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TestingFontProvider.h"
#include "PDF/DocumentServices.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DocumentServices.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
        FontSupport::gl_testing_font_provider.store(&ProgramFontProvider());
        InstallDocumentServices();
        const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
        GetResourcesDoc();
    }
    // The provider is uninstalled before its face is dropped, and the face goes before the
    // FreeType library it was made with.
    void TearDown() override {
        {
            const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
            ReleaseResourcesDoc();
        }
        SDF::ClearDocumentServices();
        FontSupport::gl_testing_font_provider.store(nullptr);
        ProgramFontProvider().Release();
        FT::ReleaseFreeTypeLibrary();
    }
};

::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace

// Returns null without the library, without the font file, or when the face lacks a character of
// the requested coverage. Size and resolution count only in the call that loads the face; later
// calls get that same face.
std::shared_ptr<FT::FreeTypeFace> DejaVuSansProvider::GetFace(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution) {
    FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
    if (library == nullptr) {
        return nullptr;
    }
    // Held to the end, so loading and the coverage test both run under the FreeType lock.
    const FT::LockFreeType lock;
    if (m_face == nullptr) {
        const std::string bytes = TestSupport::ReadFile(kDejaVuSans);
        if (bytes.empty()) {
            return nullptr;
        }
        auto data = std::make_shared<FT::FontData>();
        data->Allocate(static_cast<std::uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->GetData());
        m_face = std::make_shared<FT::FreeTypeFace>(library, data, size, resolution);
    }
    return m_face->CoversAll(request.GetCoverage()) ? m_face : nullptr;
}

// The static outlives the environment's TearDown, which is why the face is released there
// explicitly and not left to the destructor.
DejaVuSansProvider& ProgramFontProvider() {
    static DejaVuSansProvider provider;
    return provider;
}

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
