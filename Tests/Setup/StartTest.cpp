// The start of the whole library: the library services of PDF filled with the libraries above it,
// and the library running until it is stopped.
#include <gtest/gtest.h>

#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Layout/AnnotationTextLayout.h"
#include "PDF/Runtime/Initialize.h"
#include "PDF/Runtime/LibraryServices.h"
#include "Setup/Start.h"

namespace qel {
namespace Setup {
namespace {

// The start installs every service before PDF starts (the engine is started by it), and the
// services stay for a second start after the stop.
TEST(Start, InstallsEveryServiceAndStartsTheLibraryAgainAfterItsStop) {
    PDF::ClearLibraryServices();
    StartLibrary(PDF::FontConfigStart::kOnFirstUse);
    EXPECT_TRUE(PDF::IsInitialized());
    const PDF::LibraryServices services = PDF::GetLibraryServices();
    EXPECT_EQ(&mvdInit, services.m_start_text_editing);
    PDF::LibraryServices layout;
    PDF::InstallAnnotationTextLayout(layout);
    ASSERT_NE(nullptr, layout.m_layout_text_appearance);
    EXPECT_EQ(layout.m_layout_text_appearance, services.m_layout_text_appearance);
    ASSERT_NE(nullptr, ipGlobal());
    StopLibrary();
    EXPECT_FALSE(PDF::IsInitialized());
    EXPECT_EQ(&mvdInit, PDF::GetLibraryServices().m_start_text_editing);
    StartLibrary(PDF::FontConfigStart::kOnFirstUse);
    EXPECT_TRUE(PDF::IsInitialized());
    StopLibrary();
}

// PDF's start-up alone, with no services installed, leaves the engine unstarted, and the engine
// refuses documents; the set-up's start starts it and they are made.
TEST(Start, TheEngineTakesDocumentsOnceTheSetUpStartedIt) {
    mvdGlobalFree();
    PDF::ClearLibraryServices();
    PDF::Initialize(PDF::FontConfigStart::kOnFirstUse);
    EXPECT_EQ(nullptr, ipGlobal());
    EXPECT_EQ(nullptr, ipDocCreate(nullptr));
    PDF::Terminate(0);
    StartLibrary(PDF::FontConfigStart::kOnFirstUse);
    IPDoc* document = ipDocCreate(nullptr);
    EXPECT_NE(nullptr, document);
    ipDocFree(document);
    StopLibrary();
}

// The engine's start gives it the library's face providers, over a FreeType library of its own:
// they still answer after the library's stop, which the engine outlives.
TEST(Start, GivesTheEngineFaceProvidersThatOutliveTheLibrarysStop) {
    StartLibrary(PDF::FontConfigStart::kOnFirstUse);
    ASSERT_NE(nullptr, ipFaceProviders());
    EXPECT_FALSE(ipFaceProviders()->empty());
    StopLibrary();
    // Asked after the stop, the providers touch nothing the stop released.
    FontSupport::FontRequest request(StringRef("Helvetica"));
    request.AddCoverageFromText(StringRef("Helvetica"));
    static_cast<void>(ipFindFace(ipFaceProviders(), request, 12, 72));
    mvdGlobalFree();
    EXPECT_EQ(nullptr, ipFaceProviders());
}

}  // namespace
}  // namespace Setup
}  // namespace qel
