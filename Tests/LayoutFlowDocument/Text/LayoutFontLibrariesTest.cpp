// The packed, box and embedded font providers: chunk names with and without metadata, their URI
// schemes, malformed metadata, and faces that keep their bytes after their source is gone.
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Tests/LayoutFlowDocument/LayoutFontFixtures.h"

namespace qel {
namespace Layout {
namespace {

using Testing::DejaVu;
using Testing::PackFonts;

// Drains a filter into a string. Process is called once the buffer is empty, and its result of 0
// is the end of the data; any other result sends the loop back to look at Size again, so a refill
// that leaves the buffer empty is not taken for the end.
std::string ReadAll(Filters::Filter& filter) {
    std::string bytes;
    for (;;) {
        const std::uint32_t size = filter.Size();
        if (size == 0) {
            if (filter.Process() == 0) {
                return bytes;
            }
            continue;
        }
        // Begin points into the filter's buffer, so the bytes are copied before Consume gives them
        // up.
        bytes.append(reinterpret_cast<const char*>(filter.Begin()), size);
        filter.Consume(size);
    }
}

// An exact request: the matcher's first-match answer is off.
FontSupport::FontRequest Request(const std::string& family, bool bold) {
    FontSupport::FontRequest request;
    request.ClearFuzzyName();
    request.SetFamilyName(family);
    // A regular request merges no style and keeps the one a new FontRequest starts with.
    if (bold) {
        request.MergeStyle(6);
    }
    return request;
}

class LayoutFontLibraries : public ::testing::Test {
protected:
    // A fixture member is destroyed after the locals of the test body, so the providers and faces
    // made there are gone before the FreeType library they use.
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
};

// With no metadata there is no matcher, and the chunk name is put together from family and style:
// "DejaVu Sans" in bold asks for the chunk "DejaVu Sans Bold". The regular request finds no chunk
// of its name and gets no face, not the bold one.
TEST_F(LayoutFontLibraries, WithoutMetadataTheFullNameIsTheChunk) {
    const auto bytes = PackFonts({{"DejaVu Sans Bold", DejaVu("DejaVuSans-Bold")}});
    auto library = std::make_shared<PackedFontLibrary>(
        StringRef(reinterpret_cast<const char*>(bytes.data()), bytes.size()), m_library);
    EXPECT_FALSE(library->HasMatcher());
    const auto face = library->GetFace(Request("DejaVu Sans", true), 768, 720);
    ASSERT_TRUE(face);
    EXPECT_EQ("packed:DejaVu Sans Bold", face->GetFaceRecord().GetPath().ToString());
    EXPECT_FALSE(library->GetFace(Request("Other", true), 768, 720));
    EXPECT_FALSE(library->GetFace(Request("DejaVu Sans", false), 768, 720));
}

TEST_F(LayoutFontLibraries, MetadataChoosesTheChunkAndAnEmptyAnswerGivesNone) {
    const std::string metadata =
        R"({"fontList": [{"id": "s", "family": "DejaVu Sans", "coverage": "U+20-7F",
            "ext": ["ttf"], "variants": {"500": "Sans", "700": "SansBold"}}],
            "matchPatterns": [{"type": "String", "match": "Body", "target": "s"}]})";
    const auto bytes =
        PackFonts({{"Sans.ttf", DejaVu("DejaVuSans")}, {"SansBold.ttf", DejaVu("DejaVuSans-Bold")}},
                  metadata);
    auto library = std::make_shared<BoxFontLibrary>(
        StringRef(reinterpret_cast<const char*>(bytes.data()), bytes.size()), m_library);
    EXPECT_TRUE(library->HasMatcher());
    // "Body" is no family in the font list. The pattern leads it to the id "s", the bold variant
    // there is "SansBold", and the extension "ttf" completes the chunk name SansBold.ttf.
    const auto bold = library->GetFace(Request("Body", true), 768, 720);
    ASSERT_TRUE(bold);
    EXPECT_EQ("box:SansBold.ttf", bold->GetFaceRecord().GetPath().ToString());
    // No pattern matches "Heading", and with a matcher present its empty answer is final.
    EXPECT_FALSE(library->GetFace(Request("Heading", false), 768, 720));
    // A chunk asked for by its own name.
    const auto named = library->LoadFaceByName("Sans.ttf", 768, 720);
    ASSERT_TRUE(named);
    EXPECT_EQ("DejaVu Sans", named->GetFamilyNameRef().ToString());
    EXPECT_FALSE(library->LoadFaceByName("Missing.ttf", 768, 720));
    EXPECT_FALSE(library->GetFaceById("Missing.ttf", 768, 720));
}

TEST_F(LayoutFontLibraries, EachLibraryServesOnlyItsOwnScheme) {
    // The chunk holds no font program. That is enough here, because GetDataForPath hands out the
    // bytes without opening a face.
    const auto bytes = PackFonts({{"Foo.ttf", "font bytes"}});
    const StringRef data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto packed = std::make_shared<PackedFontLibrary>(data, m_library);
    auto box = std::make_shared<BoxFontLibrary>(data, m_library);
    EXPECT_EQ("PackedFontLibrary", packed->GetName().ToString());
    EXPECT_EQ("BoxFontLibrary", box->GetName().ToString());
    EXPECT_FALSE(packed->GetDataForPath("box:Foo.ttf"));
    const auto filter = box->GetDataForPath("box:Foo.ttf");
    ASSERT_TRUE(filter);
    EXPECT_EQ("font bytes", ReadAll(*filter));
    EXPECT_EQ("font bytes", ReadAll(*packed->GetDataForPath("packed:Foo.ttf")));
    // The cast gives all elements one type; a bare nullptr beside string literals would leave the
    // list without a deducible element type. The cases are no path, an empty one, a scheme without
    // a name, an unknown chunk and a known chunk without its scheme.
    for (const char* uri :
         {static_cast<const char*>(nullptr), "", "packed:", "packed:Bar.ttf", "Foo.ttf"}) {
        EXPECT_FALSE(packed->GetDataForPath(uri)) << (uri == nullptr ? "null" : uri);
    }
}

TEST_F(LayoutFontLibraries, MalformedMetadataFailsTheConstruction) {
    struct Case {
        const char* metadata;
        const char* message;
    };
    // An empty fontList is accepted as such: the fourth and the last case have one and fail later,
    // on the missing matchPatterns and on the matcher type. The messages are compared whole, so a
    // change of wording in the library needs the same change here.
    const Case cases[] = {
        {"not json at all", "Expecting a json dictionary"},
        {"[1, 2]", "Expecting a json dictionary"},
        {R"({"matchPatterns": []})", "Input json missing required array \"fonts\""},
        {R"({"fontList": []})", "Input json missing required array \"matchPatterns\""},
        {R"({"fontList": [{"id": "c", "parent": "p"}], "matchPatterns": []})",
         "Cannot find parent p for for font id c"},
        {R"({"fontList": [], "matchPatterns": [{"type": "Regex", "match": "", "target": ""}]})",
         "Unrecognized matcher type: Regex"},
    };
    for (const Case& c : cases) {
        // No fonts are packed, which leaves the metadata as the cause of the exception.
        const auto bytes = PackFonts({}, c.metadata);
        const StringRef data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        try {
            std::make_shared<PackedFontLibrary>(data, m_library);
            // Reached when the constructor did not throw. ADD_FAILURE does not leave the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << c.metadata;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ(c.message, e.GetMessage()) << c.metadata;
        }
    }
}

// The URI is the family, a comma, then "b" for bold and "i" for italic; the comma stays when
// neither applies, as in "embed:Bib,". Two of the programs are plain text, since they are just
// read back; "Sans" needs a real font because GetFace opens it.
TEST_F(LayoutFontLibraries, EmbeddedFontsAreNamedByFamilyAndStyle) {
    SimpleFlowDocument document;
    document.GetFonts().AddEmbeddedFont("Lib", true, false, "bold program");
    document.GetFonts().AddEmbeddedFont("Bib", false, false, "regular program");
    document.GetFonts().AddEmbeddedFont("Sans", false, true, DejaVu("DejaVuSans-Oblique"));
    auto provider = std::make_shared<EmbeddedFontProvider>(document, m_library);
    EXPECT_EQ("embed:Lib,b", EmbeddedFontProvider::MakeURI("Lib", true, false));
    EXPECT_EQ("embed:Bib,", EmbeddedFontProvider::MakeURI("Bib", false, false));
    EXPECT_EQ("embed:Arial,bi", EmbeddedFontProvider::MakeURI("Arial", true, true));
    EXPECT_EQ("bold program", ReadAll(*provider->GetDataForPath("embed:Lib,b")));
    EXPECT_EQ("regular program", ReadAll(*provider->GetDataForPath("embed:Bib,")));
    // The style must match exactly: "Lib" is embedded in bold alone and "Bib" in regular alone, so
    // the other style of each finds nothing.
    for (const char* uri : {static_cast<const char*>(nullptr), "embed:Lib,", "embed:Bib,b",
                            "packed:Lib,b", "embed:Nobody,"}) {
        EXPECT_FALSE(provider->GetDataForPath(uri)) << (uri == nullptr ? "null" : uri);
    }
    FontSupport::FontRequest italic;
    italic.SetFamilyName("Sans");
    italic.MergeStyle(FontSupport::FontRequest::kItalic);
    const auto face = provider->GetFace(italic, 768, 720);
    ASSERT_TRUE(face);
    EXPECT_EQ("embed:Sans,i", face->GetFaceRecord().GetPath().ToString());
    EXPECT_FALSE(provider->GetFace(Request("Sans", false), 768, 720));
}

// A face owns a copy of its bytes: it stays usable after its library, its container and the
// container's bytes are gone.
TEST_F(LayoutFontLibraries, FacesOutliveTheirLibraryAndItsBytes) {
    std::shared_ptr<FT::FreeTypeFace> face;
    {
        // The bytes live on the heap so that the test can free them at a chosen moment while the
        // face is still held.
        auto bytes = std::make_unique<std::vector<std::uint8_t>>(
            PackFonts({{"DejaVu Sans", DejaVu("DejaVuSans")}}));
        auto library = std::make_shared<PackedFontLibrary>(
            StringRef(reinterpret_cast<const char*>(bytes->data()), bytes->size()), m_library);
        face = library->GetFace(Request("DejaVu Sans", false), 768, 720);
        ASSERT_TRUE(face);
        // The library goes first because it was built on a pointer into the bytes.
        library.reset();
        bytes.reset();
    }
    FT::LockFreeType lock;
    EXPECT_TRUE(face->HasCodePoint('A'));
    // Loading a glyph reads the font program itself, so this would touch freed memory if the face
    // still pointed into the vector. 0 is FreeType's code for success.
    EXPECT_EQ(0, face->LoadGlyph(face->GetCharIndex('A')));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
