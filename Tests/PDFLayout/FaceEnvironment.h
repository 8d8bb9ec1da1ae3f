// The fonts of every test of the layout output program that draws text: a FreeType library, the
// testing faces as the font provider, the document services and the resources document, set up
// once before the first test and released after the last. A test file that draws text includes
// this; the environment is registered once per program.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TestingFontProvider.h"
#include "PDF/DocumentServices.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/DocumentServices.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {

class FaceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
        m_faces.reset(new TestSupport::TestingFaceProvider());
        FontSupport::gl_testing_font_provider.store(m_faces.get());
        InstallDocumentServices();
        const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
        GetResourcesDoc();
    }
    void TearDown() override {
        {
            const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
            ReleaseResourcesDoc();
        }
        SDF::ClearDocumentServices();
        FontSupport::gl_testing_font_provider.store(nullptr);
        m_faces.reset();
        FT::ReleaseFreeTypeLibrary();
    }

private:
    std::unique_ptr<TestSupport::TestingFaceProvider> m_faces;
};

inline ::testing::Environment* const g_faces =
    ::testing::AddGlobalTestEnvironment(new FaceEnvironment);

}  // namespace PDF
}  // namespace qel
