// The engine's font choice: the request made of a family name and style, the face providers and
// the face embedded in the bound document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FontSupport/FontProvider.h"
#include "FontSupport/FontRequest.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/Private/ipGlobal.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "PDF/PDFDoc.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/TestingFaceProvider.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace {

// A provider that has no face and keeps the requests it was asked.
class RecordingProvider : public FontSupport::iFontProvider {
public:
    // Returning null makes the engine go on to its next request, which is why one choice can leave
    // several entries here. The two expectations pin the size to 12 and the resolution to 72 for
    // every request made through this provider.
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override {
        m_styles.push_back(request.GetStyle());
        // The name is copied by pointer and length, so it needs no terminator and stays readable
        // after the request is gone.
        m_families.push_back(
            std::string(request.GetFamilyName().Data(), request.GetFamilyName().Length()));
        EXPECT_EQ(12, size);
        EXPECT_EQ(72, resolution);
        return nullptr;
    }
    StringRef GetName() const override { return "RecordingProvider"; }

    std::vector<std::uint16_t> m_styles;
    std::vector<std::string> m_families;
};

class FontChoice : public testing::EngineFixture {
protected:
    // The base SetUp has to run first because the binding is made on m_doc. A failed assertion
    // here skips the test body, so no test runs on an unbound document.
    void SetUp() override {
        testing::EngineFixture::SetUp();
        ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    }
};

TEST_F(FontChoice, NoProvidersGiveNoFont) {
    ::testing::internal::CaptureStderr();
    // Having no provider is an ordinary state and not an error: both lookups give null and nothing
    // is written to stderr. The capture must be closed by GetCapturedStderr, which also hands back
    // the text.
    EXPECT_EQ(nullptr, ipChooseFont(m_doc, "Arial", false, false, "abc", nullptr));
    EXPECT_EQ(nullptr, ipDocDefaultFont(m_doc));
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, ipFaceProviders());
}

TEST_F(FontChoice, FamilyWordsGiveTheStyle) {
    auto provider = std::make_shared<RecordingProvider>();
    // The test keeps its own shared pointer so that it can read the recorded styles after the
    // engine has asked. Freeing the providers at the end of the test lets the next one start with
    // none.
    ipAddFaceProvider(provider);
    EXPECT_EQ(nullptr, ipChooseFont(m_doc, "Sans Mono", false, false, "abc", nullptr));
    // Asked twice: exactly, then with a fuzzy name. Monospaced, no serif.
    ASSERT_EQ(2u, provider->m_styles.size());
    EXPECT_EQ(FontSupport::FontRequest::kMonospace, provider->m_styles[0]);

    // Clearing before a choice makes index 0 the first request of that choice, the exact one.
    provider->m_styles.clear();
    EXPECT_EQ(nullptr, ipChooseFont(m_doc, "SerifBold", false, false, "abc", nullptr));
    ASSERT_FALSE(provider->m_styles.empty());
    // Both style arguments are false, so the serif bit and the 6 come from the words in
    // "SerifBold" alone. The same 6 is the second keyword that ipFontNameKeywords gives for this
    // name.
    EXPECT_EQ(FontSupport::FontRequest::kSerif | 6, provider->m_styles[0]);

    // Italic is dropped for text outside the western scripts.
    provider->m_styles.clear();
    ipChooseFont(m_doc, "Sans", false, true, "abc", nullptr);
    EXPECT_EQ(FontSupport::FontRequest::kItalic, provider->m_styles[0]);
    provider->m_styles.clear();
    // The two bytes are the UTF-8 form of U+05D0, a Hebrew letter. The italic argument is still
    // true, yet the request carries style 0.
    ipChooseFont(m_doc, "Sans", false, true, "\xD7\x90", nullptr);
    EXPECT_EQ(0, provider->m_styles[0]);
    ipFreeFaceProviders();
}

TEST_F(FontChoice, KeywordsInTheirOrder) {
    // Whole vectors are compared, so the order of the keywords counts as well as their values. A
    // name without a known keyword gives an empty vector.
    EXPECT_EQ((std::vector<std::uint16_t>{64, 6}), ipFontNameKeywords("SerifBold"));
    EXPECT_EQ((std::vector<std::uint16_t>{8, 9}), ipFontNameKeywords("Ultrablack"));
    EXPECT_TRUE(ipFontNameKeywords("Condensed").empty());
}

TEST_F(FontChoice, SubstitutionPairsWinOverTheOverride) {
    IPGlobal* global = ipGlobal();
    global->fontNameSubstitutions = mvtBufferCreateX("test", 1);
    // One entry is a 200-byte record with the wanted name at offset 0 and its substitute at offset
    // 100. The zero fill terminates both halves.
    char pair[200] = {};
    std::strcpy(pair, "Arial");
    std::strcpy(pair + 100, "Liberation Sans");
    mvtBufferAdd(global->fontNameSubstitutions, pair, sizeof pair);
    std::strcpy(global->fontNameOverride, "Override");
    char buffer[128];
    // The entry says "Arial" but matches "Arial-BoldMT", so the style part of the asked name does
    // not have to agree. The override is already set here and still loses to the pair.
    EXPECT_STREQ("Liberation Sans", ipSubstituteFontName("Arial-BoldMT", buffer));
    EXPECT_STREQ("Override", ipSubstituteFontName("Times", buffer));
    // An empty string means that there is no override, and a name without a pair then comes back
    // unchanged.
    global->fontNameOverride[0] = '\0';
    EXPECT_STREQ("Times", ipSubstituteFontName("Times", buffer));
}

TEST_F(FontChoice, AFoundFaceIsEmbeddedOnce) {
    ipAddFaceProvider(std::make_shared<TestSupport::TestingFaceProvider>());
    PDF::MvtFont* font = ipChooseFont(m_doc, "Helvetica", false, false, "abc", nullptr);
    ASSERT_NE(nullptr, font);
    // A newly embedded font becomes the head of the document's font list. Its type 16 is the one
    // that a composite font reports.
    EXPECT_EQ(font, m_doc->fonts);
    EXPECT_EQ(16, ipFontGetType(font, 0));
    EXPECT_EQ(0, ipFontHasChar(font, 'a'));
    // A base font that is not italic asks for its own substitute.
    PDF::MvtFont* again = ipChooseFont(m_doc, nullptr, false, false, "b", font);
    EXPECT_NE(nullptr, again);
    PDF::MvtFont* standard = ipDocDefaultFont(m_doc);
    EXPECT_NE(nullptr, standard);
    // The second call has to return the same pointer: the default font is kept and not embedded
    // again.
    EXPECT_EQ(standard, ipDocDefaultFont(m_doc));
    ipFreeFaceProviders();
}

TEST_F(FontChoice, AFamilyAskedByNameThatNoProviderHasIsToldWithItsStandIn) {
    // The testing faces are Liberation Sans, Serif and Mono, each bold and italic as asked: a
    // name without "sans" asks for a serif face.
    ipAddFaceProvider(std::make_shared<TestSupport::TestingFaceProvider>());
    TestSupport::WarningRecorder warnings;
    struct Case {
        const char* family;
        bool bold;
        const char* told;  // the warning, or none
    };
    // The rows depend on their order. "Trebuchet MS" warns in the third row, so the fourth stays
    // silent although it asks for bold. The warnings quote the family in lower case.
    const Case cases[] = {
        {"Liberation Sans", false, nullptr},
        {"LiberationSans-Bold", true, nullptr},
        {"Trebuchet MS", false,
         "No font face \"trebuchet ms\" among the font providers: \"Liberation Serif Regular\" "
         "stands in for it"},
        {"Trebuchet MS", true, nullptr},  // told once
        {"Courier Mono", true,
         "No font face \"courier mono\" among the font providers: \"Liberation Mono Bold\" "
         "stands in for it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        warnings.Clear();
        EXPECT_NE(nullptr, ipChooseFont(m_doc, c.family, c.bold, false, "abc", nullptr));
        EXPECT_EQ(c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{},
                  warnings.Messages());
    }
    ipFreeFaceProviders();
}

}  // namespace
}  // namespace qel
