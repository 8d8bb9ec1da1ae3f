// Face resolution of a pagination: the provider list and its changes, the lookup memory with the
// box library as last resort, the relaxation cascade, the fallback families and the requests
// made from text styles.
#include "Layout/FlowDocument/Text/FontState.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "Filters/ChunkedFileContainer.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Layout {
namespace {

using Testing::DejaVu;
using Testing::PackFonts;
using Testing::RecordingProvider;

// Builds pagination contexts over documents with chosen fonts and checks which face a request or
// text style ends up with. A request goes through the context's provider list, whose answers and
// failures are remembered; the font state sits above that, turns styles into requests and relaxes
// them until a face is found. Recording providers show what was really asked, and the run
// information and the warnings show what was reported. Sizes are in 1/64 point, so 768 is 12
// points. The last tests check the helpers for requests, fallback families and symbol font names
// without a context.
StringRef View(const std::vector<std::uint8_t>& bytes) {
    return StringRef(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Clears the fuzzy flag so that the family has to match by name. The cascade sets the flag again
// for its last attempt, which is how the recorded requests tell the two apart.
FontSupport::FontRequest Exact(const std::string& family) {
    FontSupport::FontRequest request;
    request.ClearFuzzyName();
    request.SetFamilyName(family);
    return request;
}

// Keeps the order of the provider list, since the tests compare the whole sequence and not just
// which providers are present.
std::vector<std::string> Names(const PaginationContext& context) {
    std::vector<std::string> names;
    for (const auto& provider : context.GetFontProviders()) {
        names.push_back(provider->GetName().ToString());
    }
    return names;
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa". The pieces searched for here cannot overlap themselves.
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

class FontResolution : public ::testing::Test {
protected:
    FontResolution() {
        // Empties both built-in font sources, so a lookup can succeed only with what the test
        // supplies. Tests that want the built-in fonts make a document of their own.
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
    }
    // Replaces the context of an earlier call, so a reference from that call is no longer valid.
    // Without a container the provider list has no PackedFontLibrary.
    PaginationContext& Context(ChunkedFileContainer* packed = nullptr) {
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        sources.m_packed_container = packed;
        m_context = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, &m_progress, sources);
        return *m_context;
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    LayoutProgress m_progress;
    // Declared last and therefore destroyed first, while the library, the document and the
    // progress object it was given still exist.
    std::unique_ptr<PaginationContext> m_context;
};

TEST_F(FontResolution, NothingFoundIsRememberedAndTheCurrentFaceRaises) {
    PaginationContext& context = Context();
    EXPECT_FALSE(context.GetBoxLibrary());
    const FontSupport::FontRequest request = Exact("Nope");
    EXPECT_FALSE(context.GetFontFace(request, 768, 720, {}));
    // The failure is stored as final, because no provider was excluded from the lookup.
    EXPECT_EQ(FaceLookupCache::eNotFound, context.GetFaceLookupCache().Find(request));
    // A remembered failure is not asked of the providers again, even of new ones.
    auto recorder = std::make_shared<RecordingProvider>("Recorder");
    context.AddFontProvider(recorder);
    EXPECT_FALSE(context.GetFontFace(request, 768, 720, {}));
    EXPECT_TRUE(recorder->m_requests.empty());
    // With no box library there is no last resort left, so asking for the current face raises an
    // exception instead of returning null. Reaching the line after the call is itself a failure.
    try {
        context.GetFontState().CurrentFontFace();
        ADD_FAILURE();
    } catch (const LayoutException& e) {
        EXPECT_STREQ("Cannot load font, and cannot find any fallback fonts.", e.GetMessage());
        EXPECT_EQ("false", e.GetCondition());
        EXPECT_EQ("CurrentFontFace", e.GetFunction());
    }
}

TEST_F(FontResolution, AFailureWithoutTheBoxLibraryIsLookedUpAgainWithIt) {
    const auto box = PackFonts({{"Boxy", DejaVu("DejaVuSans")}});
    m_document.GetFonts().SetBoxFontData(View(box));
    PaginationContext& context = Context();
    ASSERT_TRUE(context.GetBoxLibrary());
    const FontSupport::FontRequest request = Exact("Boxy");
    // Excluding the box library gives the failure its own mark. It holds for lookups with the same
    // exclusion, but must not stop a later one that may use the box library. Stored as a plain
    // failure, it would make the third lookup below come back empty.
    EXPECT_FALSE(context.GetFontFace(request, 768, 720, {"BoxFontLibrary"}));
    EXPECT_EQ(FaceLookupCache::eNotFoundBoxExcluded, context.GetFaceLookupCache().Find(request));
    EXPECT_FALSE(context.GetFontFace(request, 768, 720, {"BoxFontLibrary"}));
    EXPECT_TRUE(context.GetFontFace(request, 768, 720, {}));
    // The box library's last-resort answer, outside the provider list.
    const FontSupport::FontRequest other = Exact("Boxy");
    EXPECT_TRUE(context.FindBoxFontFace(other, 768, 720));
    // The last resort goes by name as well: a family the box library does not hold gives no face,
    // not some default one.
    EXPECT_FALSE(context.FindBoxFontFace(Exact("Unknown"), 768, 720));
}

TEST_F(FontResolution, ProviderHitsAreLoggedUnlessTheCacheAnswers) {
    const auto bytes = PackFonts({{"Packy", DejaVu("DejaVuSans")}});
    ChunkedFileContainer packed(bytes.data(), bytes.size(), nullptr);
    PaginationContext& context = Context(&packed);
    const FontSupport::FontRequest request = Exact("Packy");
    ASSERT_TRUE(context.GetFontFace(request, 768, 720, {}));
    ASSERT_TRUE(context.GetFontFace(request, 768, 720, {}));
    const std::string info = m_progress.GetRunInfoSink().GetRunInfo();
    // The size 768 is logged as 768 / 64 = 12 points.
    EXPECT_EQ(1u, Count(info, "\"found Packy 12pt using the PackedFontLibrary\"")) << info;
    // Counting the bare word as well shows that the second lookup was not logged under another
    // provider's name either.
    EXPECT_EQ(1u, Count(info, "found ")) << info;
}

// A provider's face is asked for once per request, size, resolution and excluded providers; a
// lookup that differs in any of them, or one after the provider list changed, asks again.
TEST_F(FontResolution, AFoundFaceIsRememberedPerLookup) {
    const auto bytes = PackFonts({{"Packy", DejaVu("DejaVuSans")}});
    ChunkedFileContainer packed(bytes.data(), bytes.size(), nullptr);
    PaginationContext& context = Context(&packed);
    auto answering = std::make_shared<RecordingProvider>("Answering");
    // Takes a real face from the packed library, so that the recording provider has something to
    // answer with. Once added, it stands before the packed library in the list and is asked first.
    answering->m_answer = context.GetFontFace(Exact("Packy"), 768, 720, {});
    ASSERT_TRUE(answering->m_answer);
    context.AddFontProvider(answering);
    const FontSupport::FontRequest plain = Exact("Answer");
    FontSupport::FontRequest bold = plain;
    bold.MergeStyle(6);
    FontSupport::FontRequest covering = plain;
    const std::uint32_t letter = 'A';
    covering.AddCodePoints(&letter, 1);
    struct Lookup {
        const FontSupport::FontRequest* request;
        std::int32_t size;
        std::int32_t resolution;
        PaginationContext::ExclusionList excluded;
    };
    // Each entry differs from the first in one thing: size, resolution, excluded providers, style
    // or wanted characters. The document here has no box library, yet excluding it by name still
    // makes a lookup of its own.
    const Lookup lookups[] = {{&plain, 768, 720, {}},
                              {&plain, 640, 720, {}},
                              {&plain, 768, 72, {}},
                              {&plain, 768, 720, {"EmbeddedFontProvider"}},
                              {&plain, 768, 720, {"BoxFontLibrary"}},
                              {&bold, 768, 720, {}},
                              {&covering, 768, 720, {}}};
    // In the first round each lookup reaches the provider, so the count grows from 1 to 7. In the
    // second round the memory answers and the count stays at 7.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(lookups); ++i) {
            const Lookup& l = lookups[i];
            EXPECT_EQ(answering->m_answer,
                      context.GetFontFace(*l.request, l.size, l.resolution, l.excluded))
                << i;
            EXPECT_EQ(round == 0 ? i + 1 : std::size(lookups), answering->m_requests.size())
                << round << " " << i;
        }
    }
    // Without the provider that found it, the remembered face is no answer.
    EXPECT_FALSE(context.GetFontFace(bold, 768, 720, {"Answering"}));
    EXPECT_EQ(std::size(lookups), answering->m_requests.size());
    // A new provider, before or after it, makes every lookup ask again.
    context.AddFontProvider(std::make_shared<RecordingProvider>("Added"));
    // Found faces are asked for again once the list has changed, unlike remembered failures, which
    // stay failures even when a provider is added.
    EXPECT_EQ(answering->m_answer, context.GetFontFace(plain, 768, 720, {}));
    EXPECT_EQ(std::size(lookups) + 1, answering->m_requests.size());
    // Logged when the provider found it, not when the memory answered.
    const std::string info = m_progress.GetRunInfoSink().GetRunInfo();
    // Eight requests reached the provider, seven in the first round and one after the list
    // changed, and each has its log line.
    EXPECT_EQ(answering->m_requests.size(), Count(info, "using the Answering")) << info;
}

// Faces own their bytes: one stays usable after its pagination, the caller's container and the
// container's bytes are gone.
TEST_F(FontResolution, AFaceOutlivesItsPaginationAndItsContainer) {
    std::shared_ptr<FT::FreeTypeFace> face;
    {
        auto bytes = std::make_unique<std::vector<std::uint8_t>>(
            PackFonts({{"Packy", DejaVu("DejaVuSans")}}));
        auto packed = std::make_unique<ChunkedFileContainer>(bytes->data(), bytes->size(), nullptr);
        Context(packed.get());
        face = m_context->GetFontFace(Exact("Packy"), 768, 720, {});
        ASSERT_TRUE(face);
        // Releases from the user down to the used: the context was given a pointer to the
        // container, and the container one to the bytes.
        m_context.reset();
        packed.reset();
        bytes.reset();
    }
    // The guard is held for the calls on the face below, until the end of the test.
    FT::LockFreeType lock;
    EXPECT_TRUE(face->HasCodePoint('Z'));
    // Loading a glyph reads the font program itself, so this would touch released memory if the
    // face had merely borrowed its bytes. Zero is FreeType's code for success.
    EXPECT_EQ(0, face->LoadGlyph(face->GetCharIndex('Z')));
}

TEST_F(FontResolution, AddedProvidersGoBehindTheEmbeddedAndSystemProviders) {
    // The content is no font program, which does not matter here: the test looks at provider names
    // and loads no face.
    const auto packed_bytes = PackFonts({{"Packy", "x"}});
    ChunkedFileContainer packed(packed_bytes.data(), packed_bytes.size(), nullptr);
    const auto box = PackFonts({{"Boxy", "x"}});
    m_document.GetFonts().SetBoxFontData(View(box));
    PaginationContext& context = Context(&packed);
    using Names_t = std::vector<std::string>;
    EXPECT_EQ((Names_t{"CachedFontProvider", "EmbeddedFontProvider", "PackedFontLibrary",
                       "BoxFontLibrary"}),
              Names(context));
    // A null provider is accepted and leaves no entry, as the list at the end shows.
    context.AddFontProvider(nullptr);
    auto fontconfig = std::make_shared<RecordingProvider>("FontConfigFontProvider");
    context.AddFontProvider(fontconfig);
    // The recorder added under the name FontConfigFontProvider becomes the fallback provider.
    EXPECT_EQ(fontconfig.get(), context.GetFallbackProvider());
    context.AddFontProvider(std::make_shared<RecordingProvider>("Second"));
    // Added providers keep the order in which they came, and stay ahead of the packed and box
    // libraries.
    EXPECT_EQ((Names_t{"CachedFontProvider", "EmbeddedFontProvider", "FontConfigFontProvider",
                       "Second", "PackedFontLibrary", "BoxFontLibrary"}),
              Names(context));
}

TEST_F(FontResolution, TheWebProviderStandsBeforeTheBoxLibraryUntilFontsAreReplaced) {
    const auto box = PackFonts({{"Boxy", "x"}});
    m_document.GetFonts().SetBoxFontData(View(box));
    PaginationContext& context = Context();
    using Names_t = std::vector<std::string>;
    context.SetWebFontRootURL("https://fonts.example/");
    EXPECT_EQ((Names_t{"CachedFontProvider", "EmbeddedFontProvider", "WebFontProvider",
                       "BoxFontLibrary"}),
              Names(context));
    EXPECT_EQ(context.GetFontProviders()[2].get(), context.GetFallbackProvider());
    // Swaps the last two entries, so that the box library is asked before the web provider.
    context.EnableFontReplacement();
    EXPECT_EQ((Names_t{"CachedFontProvider", "EmbeddedFontProvider", "BoxFontLibrary",
                       "WebFontProvider"}),
              Names(context));
    // A second root only changes the root; later additions keep the box library first.
    context.SetWebFontRootURL("https://other.example/");
    context.AddFontProvider(std::make_shared<RecordingProvider>("Added"));
    // There is still a single web provider after the second root, and the new provider lands
    // behind the embedded one, not at the end.
    EXPECT_EQ((Names_t{"CachedFontProvider", "EmbeddedFontProvider", "Added", "BoxFontLibrary",
                       "WebFontProvider"}),
              Names(context));
}

// What each attempt of the cascade asks, as (family, bold, italic, first match).
struct Asked {
    std::string family;
    bool bold;
    bool italic;
    bool first_match;
    bool operator==(const Asked& o) const {
        return family == o.family && bold == o.bold && italic == o.italic &&
               first_match == o.first_match;
    }
    // The check on the web provider's requests compares for inequality and needs this operator.
    bool operator!=(const Asked& o) const { return !(*this == o); }
};

// Lets a failed comparison print the attempts in readable form, for example "Nope b i first". It
// has to be in the namespace of Asked for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Asked& a) {
    return out << a.family << (a.bold ? " b" : "") << (a.italic ? " i" : "")
               << (a.first_match ? " first" : "");
}

std::vector<Asked> AskedOf(const RecordingProvider& provider) {
    std::vector<Asked> asked;
    for (const auto& r : provider.m_requests) {
        // The values go in by position, and the last three are all bool, so swapping two of them
        // would compile and quietly change what is compared.
        asked.push_back({r.GetFamilyName().ToString(), r.IsBold(), r.IsItalic(), r.IsFuzzyName()});
    }
    return asked;
}

TEST_F(FontResolution, TheCascadeRelaxesItalicThenBoldThenBoth) {
    PaginationContext& context = Context();
    // The recorder has no answer set, so it finds nothing and the cascade runs through to its end.
    auto recorder = std::make_shared<RecordingProvider>("Recorder");
    auto web = std::make_shared<RecordingProvider>("WebFontProvider");
    context.AddFontProvider(recorder);
    context.AddFontProvider(web);
    SimpleTextStyle style;
    FontSupport::FontRequest request = Exact("Nope");
    request.MergeStyle(6);
    request.MergeStyle(FontSupport::FontRequest::kItalic);
    EXPECT_FALSE(context.GetFontState().LoadFaceForRequest(style, request, {}));
    // Each attempt starts from the original request, not from the one before: italic is dropped,
    // then bold with italic back, then both. The last attempt restores the full style and takes
    // the first match instead.
    EXPECT_EQ((std::vector<Asked>{{"Nope", true, true, false},
                                  {"Nope", true, false, false},
                                  {"Nope", false, true, false},
                                  {"Nope", false, false, false},
                                  {"Nope", true, true, true}}),
              AskedOf(*recorder));

    // Style words of the family become the style, and the web provider sits that attempt out.
    recorder->m_requests.clear();
    web->m_requests.clear();
    FontSupport::FontRequest words = Exact("Helvetica Bold");
    EXPECT_FALSE(context.GetFontState().LoadFaceForRequest(style, words, {}));
    const std::vector<Asked> asked = AskedOf(*recorder);
    // Stops the test before it indexes into a list that is too short.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ((Asked{"Helvetica Bold", false, false, false}), asked[0]);
    // The second attempt moves the word Bold out of the family name and into the style.
    EXPECT_EQ((Asked{"Helvetica", true, false, false}), asked[1]);
    const std::vector<Asked> asked_web = AskedOf(*web);
    ASSERT_GE(asked_web.size(), 1u);
    EXPECT_EQ((Asked{"Helvetica Bold", false, false, false}), asked_web[0]);
    // All four fields are compared, so the web provider may still be asked for Helvetica in a
    // later attempt that differs in style or in the first match flag.
    for (std::size_t i = 1; i < asked_web.size(); ++i) {
        EXPECT_NE(asked_web[i], asked[1]);
    }
}

TEST_F(FontResolution, TextStylesLoadTheBuiltInFacesAndFallBackToTheBoxFonts) {
    SimpleFlowDocument document;  // the built-in packed and box fonts
    PaginationFontSources sources;
    sources.m_font_library = &m_library;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, &m_progress,
                              sources);
    FontState& fonts = context.GetFontState();
    // Before any style, the document's default style (Arial) is current; the box fonts serve it.
    EXPECT_EQ("Arial", fonts.GetCurrentStyle().GetFontFace().ToString());
    EXPECT_EQ("DejaVu Sans", fonts.CurrentFontFace()->GetFamilyNameRef().ToString());
    SimpleTextStyle serif;
    serif.SetFontFace("DejaVu Serif");
    serif.SetBold(true);
    // The result tells whether a face was loaded by this call. It is true for a new style and
    // false when the same style object is still the loaded one.
    ASSERT_TRUE(fonts.LoadFontForStyle(serif, false));
    const auto face = fonts.CurrentFontFace();
    EXPECT_EQ("DejaVu Serif", face->GetFamilyNameRef().ToString());
    EXPECT_EQ("Bold", face->GetStyleNameRef().ToString());
    // The style sets no size, and the face comes out at 768 / 64 = 12 points.
    EXPECT_EQ(std::make_pair(768, 768), face->GetCharSize());
    EXPECT_EQ(720, face->GetResolution());
    // The same style object again costs nothing.
    EXPECT_FALSE(fonts.LoadFontForStyle(serif, false));

    SimpleTextStyle unknown;
    unknown.SetFontFace("No Such Family");
    unknown.SetFontSize(10);
    ASSERT_TRUE(fonts.LoadFontForStyle(unknown, false));
    EXPECT_EQ("DejaVu Sans", fonts.CurrentFontFace()->GetFamilyNameRef().ToString());
    EXPECT_EQ(std::make_pair(640, 640), fonts.CurrentFontFace()->GetCharSize());
    const std::string info = m_progress.GetRunInfoSink().GetRunInfo();
    EXPECT_NE(std::string::npos, info.find("using the PackedFontLibrary")) << info;
    EXPECT_NE(std::string::npos, info.find("using the BoxFontLibrary")) << info;

    // A face that is neither the box library's nor a box face.
    EXPECT_TRUE(fonts.FindRealFaceForStyle(serif));
}

// A face asked by a name that no provider has is laid out in another, and the warning observer
// hears of it once, naming both; a face found, by its name, its name with style words, a generic
// family or the document's alias, is no stand-in.
TEST_F(FontResolution, AStandInForAFaceNotFoundIsReportedOnce) {
    SimpleFlowDocument document;  // the built-in packed and box fonts
    // The alias leads to a family that exists, so a style asking for House Sans gets the face it
    // means and no warning is due.
    document.GetFonts().SetFontAlias("House Sans", "DejaVu Sans");
    PaginationFontSources sources;
    sources.m_font_library = &m_library;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, &m_progress,
                              sources);
    FontState& fonts = context.GetFontState();
    TestSupport::WarningRecorder warnings;
    for (const char* found : {"DejaVu Serif", "DejaVu Sans Bold", "sans-serif", "House Sans"}) {
        SimpleTextStyle style;
        style.SetFontFace(found);
        // Each style is new, also where it takes the address of the one before.
        fonts.ForgetLoadedStyle();
        ASSERT_TRUE(fonts.LoadFontForStyle(style, false)) << found;
        EXPECT_TRUE(warnings.Get().empty()) << found;
    }
    for (const double size : {10.0, 14.0}) {
        SimpleTextStyle missing;
        missing.SetFontFace("No Such Family");
        missing.SetFontSize(size);
        fonts.ForgetLoadedStyle();
        ASSERT_TRUE(fonts.LoadFontForStyle(missing, false));
        EXPECT_EQ("DejaVu Sans", fonts.CurrentFontFace()->GetFamilyNameRef().ToString());
    }
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_EQ("The font face \"No Such Family\" is not found: \"DejaVu Sans\" is used in its place",
              warnings.Get()[0].message);
    EXPECT_EQ("LoadFontForStyle", warnings.Get()[0].function);
}

TEST_F(FontResolution, TheDocumentsCharactersThatSomeFaceHasDecideTheCoverage) {
    SimpleFlowDocument document;  // the built-in packed and box fonts
    SimpleTextRun* run = document.AddParagraph()->AddTextRun("A\xE4\xB8\xAD");  // A and U+4E2D
    run->GetStyleHandle().Resolve()->SetFontFace("DejaVu Sans");
    // Text in a family of its own that no face has at all.
    SimpleTextRun* alone = document.AddParagraph()->AddTextRun("\xE4\xB8\xAD");
    alone->GetStyleHandle().Resolve()->SetFontFace("DejaVu Serif");
    // Bold keeps this text apart from the other run's: the style that asks for bold DejaVu Serif
    // has a single character in the document, and no face has it.
    alone->GetStyleHandle().Resolve()->SetBold(true);
    PaginationFontSources sources;
    sources.m_font_library = &m_library;
    PaginationContext context(document, document.GetPaginationDescription(), nullptr, nullptr,
                              sources);
    FontState& fonts = context.GetFontState();
    SimpleTextStyle style;
    style.SetFontFace("DejaVu Sans");
    ASSERT_TRUE(fonts.LoadFontForStyle(style, false));
    // No face has U+4E2D: it does not steer the choice, and the face covers what is asked.
    EXPECT_TRUE(fonts.GetCurrentRequest().GetCoverage().Contains('A'));
    EXPECT_FALSE(fonts.GetCurrentRequest().GetCoverage().Contains(0x4E2D));
    EXPECT_EQ("DejaVu Sans", fonts.CurrentFontFace()->GetFamilyNameRef().ToString());
    EXPECT_TRUE(fonts.CurrentFontFace()->CoversChosenText());
    SimpleTextStyle serif;
    serif.SetFontFace("DejaVu Serif");
    serif.SetBold(true);
    // Its text asks for nothing, and a face is still found for it.
    ASSERT_TRUE(fonts.LoadFontForStyle(serif, false));
    EXPECT_EQ(0u, fonts.GetCurrentRequest().GetCoverage().Size());
    EXPECT_NE(nullptr, fonts.CurrentFontFace());
    // The serif style was loaded in between, so this loads again. It also makes the style current,
    // so that the next call differs in its flag alone.
    ASSERT_TRUE(fonts.LoadFontForStyle(style, false));
    // Without the document's characters the same style is looked up again.
    ASSERT_TRUE(fonts.LoadFontForStyle(style, true));
    EXPECT_TRUE(fonts.GetCurrentRequest().GetCoverage().IsEmpty());
    EXPECT_TRUE(fonts.CurrentFontFace()->CoversChosenText());
}

TEST(FontRequestsOfStyles, StyleWordsLanguagesAndMathematicalText) {
    struct Case {
        const char* family;
        bool dropped;
        const char* rest;
        bool bold;
        bool italic;
    };
    // Bold followed by Italic is taken off as a pair, but in the reverse order just the last word
    // goes and Italic stays in the family. The comparison ignores letter case. A name that is
    // nothing but a style word is kept, since removing it would leave no family.
    const Case words[] = {
        {"Arial Bold Italic", true, "Arial", true, true},
        {"Arial Italic Bold", true, "Arial Italic", true, false},
        {"arial BOLD", true, "arial", true, false},
        {"Arial", false, "Arial", false, false},
        {"Bold", false, "Bold", false, false},
    };
    for (const Case& c : words) {
        FontSupport::FontRequest request = Exact(c.family);
        EXPECT_EQ(c.dropped, StripStyleWordsFromFamily(request)) << c.family;
        EXPECT_EQ(c.rest, request.GetFamilyName().ToString()) << c.family;
        EXPECT_EQ(c.bold, request.IsBold()) << c.family;
        EXPECT_EQ(c.italic, request.IsItalic()) << c.family;
    }
    // A weight that came from the family name also leaves the request preferring a regular weight.
    FontSupport::FontRequest synthetic = Exact("Arial Bold");
    StripStyleWordsFromFamily(synthetic);
    EXPECT_TRUE(synthetic.PrefersRegularWeight());

    // Hong Kong, Taiwan and Macau share one language value, while plain zh and Singapore share
    // another. Japanese gets none of its own here and stays at 0.
    const std::pair<const char*, std::int32_t> locales[] = {
        {"zh-HK", 14}, {"zh-TW", 14}, {"zh-MO", 14}, {"zh", 13}, {"zh-SG", 13}, {"ja", 0}};
    for (const auto& locale : locales) {
        SimpleTextStyle style;
        style.SetLocale(locale.first);
        FontSupport::FontRequest request;
        FontState::FillFontRequestFromStyle(style, request, nullptr, true);
        EXPECT_EQ(locale.second, request.GetLanguage()) << locale.first;
        EXPECT_TRUE(request.IsRelaxedMatch());
    }
    // The language code is also mapped: a Hong Kong locale asks for fonts under the Taiwan code.
    EXPECT_EQ("zh-tw", [] {
        SimpleTextStyle style;
        style.SetLocale("zh-HK");
        FontSupport::FontRequest request;
        FontState::FillFontRequestFromStyle(style, request, nullptr, true);
        return request.GetLanguageCode().ToString();
    }());

    SimpleTextStyle math;
    math.SetBold(true);
    math.SetItalic(true);
    // For this text class the style's bold and italic are not carried over into the request,
    // although both are set.
    math.SetTextClass(4);
    FontSupport::FontRequest request;
    FontState::FillFontRequestFromStyle(math, request, nullptr, true);
    EXPECT_FALSE(request.IsBold());
    EXPECT_FALSE(request.IsItalic());
}

TEST(FallbackFamilies, RankBySharedWordsThenByTheFixedOrder) {
    using List = std::vector<std::string>;
    auto ranked = [](const char* family) {
        List names;
        for (const StringRef& name : RankFallbackFamilies(family)) {
            names.push_back(name.ToString());
        }
        return names;
    };
    // Zapf shares no word with any of these families, so they all tie and the fixed order shows
    // through unchanged.
    const List ties{"Arial",   "Helvetica",       "sans-serif", "Verdana", "monospace",
                    "Georgia", "Times New Roman", "serif",      "Times",   "Courier"};
    EXPECT_EQ(ties, ranked("Zapf"));
    // Times New Roman shares three words and Times one. The rest share none and follow in the
    // fixed order, which Arial leads.
    const List times = ranked("Times New Roman PS");
    EXPECT_EQ("Times New Roman", times[0]);
    EXPECT_EQ("Times", times[1]);
    EXPECT_EQ("Arial", times[2]);
    // "New" counts as much as "Courier": the tie goes to Times New Roman.
    const List courier = ranked("Courier New");
    EXPECT_EQ((List{"Times New Roman", "Courier", "Arial"}),
              List(courier.begin(), courier.begin() + 3));
    // A doubled space adds no empty word, so the three words still match.
    EXPECT_EQ(3, CountSharedWords("Times  New Roman", "Times New Roman"));
    // Words are compared with their letter case, unlike the symbol font names below.
    EXPECT_EQ(0, CountSharedWords("times", "Times"));
    // A word repeated in the first name counts each time it occurs.
    EXPECT_EQ(2, CountSharedWords("A A", "A"));
}

TEST(SymbolFontNames, AreRecognisedInAnyLetterCase) {
    // A number may follow the name, as in Wingdings 3, but beginning with a symbol font's name is
    // not enough: Symbol Sans is an ordinary font. Bytes that are not UTF-8 give false.
    const std::pair<const char*, bool> cases[] = {
        {"Symbol", true},       {"Wingdings 3", true}, {"WEBDINGS", true},
        {"Marlett", true},      {"MT Extra", true},    {"Zapf Dingbats", true},
        {"Symbol Sans", false}, {"Arial", false},      {"\xff\xfe", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, IsSymbolFontName(c.first)) << c.first;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
