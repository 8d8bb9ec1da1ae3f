// A program that forgets the set-up: each call that needs it fails with one message that names
// Setup::StartLibrary, as an exception or, where the call reports status, in the engine's error
// record. No test here starts the library.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EMF2PDF/EMF2PDF_Base.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/mvd/ipdoc.h"
#include "PDF/Annots/Annot.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Runtime/Initialize.h"
#include "SDF/Obj.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Setup {
namespace {

TEST(ForgottenStart, EveryCallThatNeedsTheSetUpNamesIt) {
    ASSERT_FALSE(PDF::IsInitialized());
    PDF::PDFDoc doc;
    PDF::Page page(PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792)));
    doc.PagePushBack(page);
    const std::string not_started = PDF::kNotStartedMessage;
    const struct {
        const char* subsystem;
        // What the message says before the hint to start the library, which ends it.
        std::string before_hint;
        std::function<std::string()> call;
    } cases[] = {
        {"annotation appearances", "",
         [&] {
             PDF::Annot note = PDF::Annot::Create(doc.GetSDFDoc(), PDF::Annot::e_free_text,
                                                  PDF::Rect(72, 560, 372, 720));
             note.SetContents(UString(StringRef("Text")));
             note.GetSDFObj()->PutString("DA", "/Helv 14 Tf 0 g");
             note.GetSDFObj()->PutString(
                 "RC",
                 "<?xml version=\"1.0\"?><body "
                 "xmlns=\"http://www.w3.org/1999/xhtml\"><p>Text</p></body>");
             page.AnnotPushBack(note);
             return TestSupport::CaughtMessage([&] { note.RefreshAppearanceWithDefaults(); });
         }},
        // The font that could not be made is named first.
        {"metafile pictures", "Font::CreateCIDTrueTypeFont failed to load the font: ",
         [&] {
             PDF::EMF::testing::EmfBuilder emf{PDF::EMF::testing::EmfHeaderFields()};
             emf.Eof();
             PDF::EMF::EMF_ConvertOptions options;
             options.m_target_box = PDF::Rect(0, 0, 100, 100);
             PDF::EMF::EMF2PDF_Base converter(doc.GetSDFDoc());
             return TestSupport::CaughtMessage(
                 [&] { converter.Convert(nullptr, emf.Data(), emf.Size(), options); });
         }},
        {"the text-editing engine", "",
         [&] {
             mvtClearError();
             EXPECT_EQ(nullptr, ipDocCreate(&doc));
             EXPECT_NE(0, mvtGetError());
             return std::string(mvtCurrentErrorRecord()->message);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subsystem);
        EXPECT_EQ(c.before_hint + not_started, c.call());
    }
    EXPECT_NE(std::string::npos, std::string(PDF::kNotStartedMessage).find("Setup::StartLibrary"));
}

}  // namespace
}  // namespace Setup
}  // namespace qel
