// The web font provider over local font lists: CSS lists and matcher lists, the choice of the CSS
// file, URL completion, compressed font files, remapped faces and the stamped cache folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "Filters/FilterReader.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontProvider.h"
#include "Tests/FontSupport/FontFixtures.h"

namespace qel {
namespace FontSupport {
namespace {

namespace fs = std::filesystem;

// The text is UTF-8, and its characters become the coverage the font must have. The default asks
// for U+0041 and U+0042, which lie inside the Latin ranges of the lists below.
FontRequest Request(const char* family, const char* text = "AB") {
    FontRequest request;
    request.SetFamilyName(family);
    request.AddCoverageFromText(StringRef(text));
    return request;
}

// A @font-face rule of the family with its sources.
std::string Rule(const std::string& family, const std::string& sources) {
    // The sources go in unquoted and unchanged, so the caller writes the whole url() and format()
    // list. Style and weight are fixed, which leaves family and sources as the only differences
    // between rules.
    return "@font-face {\n  font-family: '" + family +
           "';\n  font-style: normal;\n"
           "  font-weight: 400;\n  src: " +
           sources + ";\n}\n";
}

// Reads in blocks until the reader returns 0. Appending by length keeps zero bytes, which font
// data may contain. The reader holds only a pointer, so the filter has to outlive it.
std::string ReadAll(Filters::Filter& filter) {
    std::string bytes;
    Filters::FilterReader reader(&filter);
    char buffer[4096];
    std::uint32_t read;
    while ((read = reader.Read(buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

// GoogleTest builds a new fixture for each test, so no test sees the files or cached faces of
// another. The library is declared last and is therefore destroyed before the two folders.
class WebFontProviderTest : public ::testing::Test {
protected:
    // A provider rooted at the test folder (as a "file:" URL ending in "/").
    std::shared_ptr<WebFontProvider> Provider() {
        // The cache folder is handed over in the constructor, the root only afterwards. Tests that
        // need a fonts.json write it before they call this.
        auto provider = std::make_shared<WebFontProvider>(m_library.GetCachedProvider(),
                                                          StringRef(m_cache.Path()), nullptr);
        provider->SetRootURL(StringRef(Root()));
        return provider;
    }
    // The final slash matters: file names are joined to this string directly, as in Root() +
    // "DejaVuSans.ttf".
    std::string Root() const { return "file://" + m_root.Path() + "/"; }
    void CopyDejaVu(const std::string& name) {
        // Without overwrite_existing, copy_file() would throw if the target were already there.
        fs::copy_file(DEJAVU_SANS, m_root.At(name), fs::copy_options::overwrite_existing);
    }

    TempFolder m_root;
    TempFolder m_cache;
    FT::FreeTypeLibrary m_library{UString(), nullptr};
};

TEST_F(WebFontProviderTest, TheDefaultRootServesNothing) {
    const auto provider =
        std::make_shared<WebFontProvider>(m_library.GetCachedProvider(), StringRef(), nullptr);
    // Comparing the first six characters is a prefix test; 0 means equal.
    EXPECT_EQ(provider->GetRootURL().compare(0, 6, "https:"), 0);
    EXPECT_NE(provider->GetRootURL().find("/webfonts/v2/"), std::string::npos);
    // The second round shows that a failed first attempt leaves the answers unchanged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(provider->HasFontList());
        EXPECT_FALSE(provider->GetFace(Request("DejaVu Sans"), 64000, 72));
    }
    EXPECT_EQ(provider->GetName(), StringRef("WebFontProvider"));
    // The provider was given an empty cache folder, so it reports none in use.
    EXPECT_EQ(provider->GetCacheFolder(), StringRef());
}

// The path followed here runs from the request through fonts.json to a CSS file, from its rule to
// a font URL, and from there to the file in the root folder.
TEST_F(WebFontProviderTest, ACssListServesLocalFonts) {
    CopyDejaVu("DejaVuSans.ttf");
    WriteFile(m_root.At("fonts.json"),
              R"({"fonts": [{"css": "Other.css", "startsWith": "Other", "coverage": "U+20-80"},
                            {"css": "DejaVu.css", "startsWith": "DejaVu", "coverage": "U+20-600"}],
                  "versionMajor": 2,
                  "fontList": [{"id": "x", "family": "X", "ext": ["ttf"],
                                "variants": {"500": "X"}}],
                  "matchPatterns": [{"type": "All", "target": "x"}]})");
    // Only the ttf file exists in the root folder. Other.css is not written either, so a request
    // sent to the first entry would find nothing to read.
    WriteFile(m_root.At("DejaVu.css"),
              Rule("DejaVu Sans",
                   "url(DejaVuSans.woff2) format('woff2'), url(DejaVuSans.woff) "
                   "format('woff'), url(DejaVuSans.ttf) format('truetype')"));
    const auto provider = Provider();
    EXPECT_TRUE(provider->HasFontList());
    // The CSS list answers while it has entries, although the list also has a matcher part.
    EXPECT_EQ(provider->ResolveFontURL(Request("DejaVu Sans")), Root() + "DejaVuSans.ttf");
    const std::shared_ptr<FT::FreeTypeFace> face =
        provider->GetFace(Request("DejaVu Sans"), 64000, 72);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GetFamilyNameRef(), StringRef("DejaVu Sans"));
    // Compares pointers: the second request must return the same face object, not an equal one
    // opened again.
    EXPECT_EQ(provider->GetFace(Request("DejaVu Sans"), 64000, 72), face);
    // Hebrew lies in the second entry's coverage only; CJK in none.
    EXPECT_TRUE(provider->GetFace(Request("Other", "\xD7\x90"), 64000, 72));
    // The text is U+4E00, beyond both U+20-80 and U+20-600. The matching family name does not make
    // up for missing coverage, so the URL is empty and the face null.
    EXPECT_EQ(provider->ResolveFontURL(Request("DejaVu Sans", "\xE4\xB8\x80")), "");
    EXPECT_FALSE(provider->GetFace(Request("DejaVu Sans", "\xE4\xB8\x80"), 64000, 72));
}

// Only URLs are resolved here, so the ttf files named by the rules need not exist. The first entry
// covers all three requests, so a result other than any.css shows that language or style outranked
// list order.
TEST_F(WebFontProviderTest, TheLanguageChoosesItsEntryWhenItCovers) {
    WriteFile(m_root.At("fonts.json"),
              R"({"fonts": [{"css": "any.css", "coverage": "U+20-FFFF"},
                            {"css": "ja.css", "lang": "ja", "coverage": "U+3000-A000"},
                            {"css": "mono.css", "mono": true, "coverage": "U+20-FFFF"}]})");
    for (const char* name : {"any", "ja", "mono"}) {
        WriteFile(m_root.At(std::string(name) + ".css"),
                  Rule(name, std::string("url(fonts/") + name + ".ttf) format('ttf')"));
    }
    const auto provider = Provider();
    FontRequest japanese = Request("Mincho", "\xE4\xB8\x80");
    japanese.SetLanguage(24);
    // U+4E00 lies in U+3000-A000, so the entry for the language is taken.
    EXPECT_EQ(provider->ResolveFontURL(japanese), Root() + "fonts/ja.ttf");
    FontRequest latin = Request("Mincho", "A");
    latin.SetLanguage(24);
    // The language is the same, but 0x41 lies below U+3000. The language entry does not cover it,
    // and the general entry answers.
    EXPECT_EQ(provider->ResolveFontURL(latin), Root() + "fonts/any.ttf");
    FontRequest mono = Request("Courier");
    mono.MergeStyle(FontRequest::kMonospace);
    // Both any.css and mono.css cover the text; the monospace style of the request decides for the
    // later entry.
    EXPECT_EQ(provider->ResolveFontURL(mono), Root() + "fonts/mono.ttf");
}

// Here a pattern maps the family to a target id, the id selects an entry of fontList, and the
// variant name joined to an extension gives the file: "DejaVu Sans" leads to "d", then
// "DejaVuSans", then "DejaVuSans.ttf". The woff2 extension comes first in the list and is still
// passed over.
TEST_F(WebFontProviderTest, AMatcherListWithoutFontsStillResolves) {
    WriteFile(m_root.At("fonts.json"),
              R"({"versionMajor": 2,
                  "fontList": [{"id": "d", "family": "DejaVu Sans", "coverage": "U+20-600",
                                "ext": ["woff2", "ttf"], "variants": {"500": "DejaVuSans"}},
                               {"id": "cdn", "family": "Cdn", "coverage": "U+20-80",
                                "ext": ["ttf"], "rootURL": "http://cdn.example/fonts/",
                                "variants": {"500": "Cdn"}}],
                  "matchPatterns": [{"type": "String", "match": "DejaVu Sans", "target": "d"},
                                    {"type": "String", "match": "Cdn", "target": "cdn"}]})");
    CopyDejaVu("DejaVuSans.ttf");
    const auto provider = Provider();
    EXPECT_TRUE(provider->HasFontList());
    // A local list prefers the plain files.
    EXPECT_EQ(provider->ResolveFontURL(Request("DejaVu Sans")), Root() + "DejaVuSans.ttf");
    EXPECT_TRUE(provider->GetFace(Request("DejaVu Sans"), 64000, 72));
    // An "http:" font URL takes the root's scheme, which a "file:" root leaves at "https:".
    EXPECT_EQ(provider->ResolveFontURL(Request("Cdn")), "https://cdn.example/fonts/Cdn.ttf");
    // Resolving and loading are separate steps: the URL above is complete, yet no face comes from
    // it.
    EXPECT_FALSE(provider->GetFace(Request("Cdn"), 64000, 72));
}

// Entries a, b and t carry no extension or variants of their own and take them from their parent
// p, so all three lead to Arrows.ttf and differ in their remapped ranges. Range ends are inclusive
// in this list, unlike the ranges of the CSS rules.
TEST_F(WebFontProviderTest, RemappedFacesFindTheirBytes) {
    MakeTestFont(m_root.At("Arrows.ttf"), "--family Arrows --cmap 3/0 --text AB");
    WriteFile(m_root.At("fonts.json"),
              R"({"versionMajor": 2,
                  "fontList": [{"id": "p", "ext": ["ttf"], "variants": {"500": "Arrows"}},
                               {"id": "a", "parent": "p", "family": "Arrows",
                                "coverage": "U+20-80", "remappedRanges": "U+41-U+42:U+2190"},
                               {"id": "b", "parent": "p", "family": "Block",
                                "remappedRanges": "U+00-U+FF:U+2500"},
                               {"id": "t", "parent": "p", "family": "Tail",
                                "remappedRanges": "U+F0-U+10F:U+2600,U+120-U+12F:U+2700"}],
                  "matchPatterns": [{"type": "String", "match": "Arrows", "target": "a"},
                                    {"type": "String", "match": "Block", "target": "b"},
                                    {"type": "String", "match": "Tail", "target": "t"}]})");
    const auto provider = Provider();
    const std::shared_ptr<FT::FreeTypeFace> face =
        provider->GetFace(Request("Arrows", "A"), 64000, 72);
    ASSERT_TRUE(face);
    // GetRemap() describes the latest resolved request, so it has to be read before the next
    // ResolveFontURL() call.
    EXPECT_EQ(provider->GetRemap().name.AsStringRef(), StringRef("Arrows"));
    EXPECT_TRUE(face->HasRemappedRanges());
    // U+41-U+42:U+2190 sends 0x41 to 0x2190, and 0x42, one further on, to 0x2191.
    EXPECT_EQ(face->MapSymbolCode(0x42), 0x2191u);
    // The record's path is the font URL with the remap's name appended, so it differs from the
    // path of the plain file.
    EXPECT_EQ(face->GetFaceRecord().GetPath(), StringRef(Root() + "Arrows.ttfArrows"));
    // A range over the whole 8-bit block keeps all of its 256 codes.
    provider->ResolveFontURL(Request("Block"));
    ASSERT_EQ(provider->GetRemap().ranges.size(), 1u);
    EXPECT_EQ(provider->GetRemap().ranges[0].first, 0u);
    // The inclusive range 0x00 to 0xFF holds 0xFF - 0x00 + 1 = 0x100 codes. That count does not
    // fit in 8 bits, where it would wrap to 0.
    EXPECT_EQ(provider->GetRemap().ranges[0].count, 0x100u);
    // A range that runs past 0xFF keeps its 8-bit codes; one beyond them is left out.
    provider->ResolveFontURL(Request("Tail", "\xC3\xB0"));
    // U+F0-U+10F holds 0x20 codes, of which 0xF0 to 0xFF, 0x10 in number, stay. U+120-U+12F lies
    // wholly above 0xFF and disappears, which leaves one range.
    ASSERT_EQ(provider->GetRemap().ranges.size(), 1u);
    EXPECT_EQ(provider->GetRemap().ranges[0].first, 0xF0u);
    EXPECT_EQ(provider->GetRemap().ranges[0].count, 0x10u);
    EXPECT_EQ(provider->GetRemap().ranges[0].target, 0x2600u);
}

TEST_F(WebFontProviderTest, CompressedFontFilesAreDecoded) {
    // At 5011 bytes the sample is longer than the 4096-byte buffer of ReadAll(), so reading it
    // back takes more than one call.
    const std::string plain = "font bytes " + std::string(5000, 'z');
    WriteFile(m_root.At("f"), plain);
    int status = 0;
    RunCommand(
        std::string(BROTLI_PROGRAM) + " -c " + m_root.At("f") + " > " + m_root.At("f.brotli"),
        status);
    // Stops here if the tool did not run, rather than blaming the decoder for a missing or broken
    // file.
    ASSERT_EQ(status, 0);
    // The LZMA alone format without its size field: 5 property bytes, then the data.
    const std::string alone =
        RunCommand(std::string(XZ_PROGRAM) + " --format=lzma -c < " + m_root.At("f"), status);
    ASSERT_EQ(status, 0);
    // Drops bytes 5 to 12, the 8-byte size field, from the 13-byte header. The decoder then has no
    // length to go by; xz ends such a stream with an end marker.
    WriteFile(m_root.At("f.lzma"), alone.substr(0, 5) + alone.substr(13));
    // No fonts.json is written, as reading data by path does not depend on a font list.
    const auto provider = Provider();
    for (const char* name : {"f", "f.brotli", "f.lzma"}) {
        const std::unique_ptr<Filters::Filter> filter =
            provider->GetDataForPath((Root() + name).c_str());
        ASSERT_TRUE(filter) << name;
        EXPECT_EQ(ReadAll(*filter), plain) << name;
    }
    // A file that cannot be opened gives a null filter, not an empty one, so callers can tell it
    // from an empty font. An "https:" path gives null here as well.
    EXPECT_FALSE(provider->GetDataForPath((Root() + "missing").c_str()));
    EXPECT_FALSE(provider->GetDataForPath("https://example.com/f"));
}

// The provider's folder of the cache folder is made, closed to others and stamped when the
// provider is given the cache folder; one of another version is made again, one of this version
// keeps what it holds, and a link is neither used nor followed.
TEST_F(WebFontProviderTest, TheCacheFolderIsMadeAndStampedWhenItIsGiven) {
    // Serves as the target of the link case. It lies outside the cache folder, so any change to it
    // would show that the link was followed.
    TempFolder elsewhere;
    struct Case {
        const char* what;
        // The cache folder, under m_cache.
        const char* cache;
        // Puts what the case starts with into the provider's folder of the cache folder.
        void (*prepare)(const std::string& folder, const std::string& elsewhere);
        bool used;
        // Whether the provider made the folder, closed to others.
        bool made;
        const char* left;  // a file that must be there afterwards, or none
        const char* gone;  // a file that must not, or none
    };
    const Case cases[] = {
        {"missing with its parents", "new/cache", [](const std::string&, const std::string&) {},
         true, true, nullptr, nullptr},
        {"version 1.0", "old",
         [](const std::string& folder, const std::string&) {
             fs::create_directories(folder);
             WriteFile(folder + "/version.id", "1.0");
             WriteFile(folder + "/old", "x");
         },
         true, true, nullptr, "old"},
        {"version 2.0", "current",
         [](const std::string& folder, const std::string&) {
             fs::create_directories(folder);
             WriteFile(folder + "/version.id", "2.0");
             WriteFile(folder + "/kept", "x");
         },
         true, false, "kept", nullptr},
        {"a link", "link",
         [](const std::string& folder, const std::string& target) {
             // Creates only the parent, because the link itself must take the name of the
             // provider's folder.
             fs::create_directories(fs::path(folder).parent_path());
             fs::create_directory_symlink(target, folder);
         },
         false, false, nullptr, nullptr},
    };
    // The target carries the old stamp on purpose: a provider that followed the link would take it
    // for an outdated folder and remake it.
    WriteFile(elsewhere.At("version.id"), "1.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own path below m_cache, so what one leaves behind cannot affect the
        // next.
        const std::string cache = m_cache.At(c.cache);
        const std::string folder = cache + "/" + WebFontProvider::kCacheFolderName;
        // Must run before the provider is constructed, since the constructor already examines and
        // stamps the folder.
        c.prepare(folder, elsewhere.Path());
        const auto provider = std::make_shared<WebFontProvider>(m_library.GetCachedProvider(),
                                                                StringRef(cache), nullptr);
        if (!c.used) {
            EXPECT_EQ(provider->GetCacheFolder(), StringRef());
            EXPECT_TRUE(fs::is_symlink(folder));
            // The link case ends here, so the clearing at the end of the loop is not tried on a
            // link.
            continue;
        }
        EXPECT_EQ(provider->GetCacheFolder(), StringRef(folder));
        // symlink_status() looks at the entry itself. Plain status() would follow a link and
        // accept one that leads to a directory.
        ASSERT_TRUE(fs::is_directory(fs::symlink_status(folder)));
        EXPECT_EQ(ReadFile(folder + "/version.id"), "2.0");
        if (c.made) {
            // Masked with perms::all, the mode must be exactly owner_all: a single group or other
            // bit fails the test. A folder that was kept has the mode the preparation gave it, so
            // it is not checked.
            EXPECT_EQ(fs::perms::owner_all, fs::status(folder).permissions() & fs::perms::all);
        }
        if (c.gone != nullptr) {
            EXPECT_FALSE(fs::exists(folder + "/" + c.gone));
        }
        if (c.left != nullptr) {
            EXPECT_TRUE(fs::exists(folder + "/" + c.left));
        }
        // An empty folder clears the one in use.
        provider->UseCacheFolder(StringRef());
        // Clearing removes the folder itself, stamp included, and not only the files in it.
        EXPECT_FALSE(fs::exists(folder));
    }
    // The link's target is as it was.
    EXPECT_EQ(ReadFile(elsewhere.At("version.id")), "1.0");
    // The only entry is version.id, so nothing was added to the target either.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()));
}

// Covers a root that is no object, text that is no JSON, a "fonts" value that is no array, and
// arrays nested 2000 deep and left unclosed. Each must end in an empty answer, not in an exception
// or a crash.
TEST_F(WebFontProviderTest, MalformedListsServeNothing) {
    const std::string lists[] = {
        "[1, 2]",
        "{not json",
        R"({"fonts": {}})",
        R"({"fonts": [)" + std::string(2000, '[') + "]}",
    };
    for (const std::string& list : lists) {
        WriteFile(m_root.At("fonts.json"), list);
        const auto provider = Provider();
        // Shortens the message, as the last list is over 2000 characters long.
        EXPECT_FALSE(provider->HasFontList()) << list.substr(0, 40);
        EXPECT_EQ(provider->ResolveFontURL(Request("A")), "");
    }
}

TEST(FreeTypeLibraryWebFonts, AFontListInTheCurrentFolderIsServed) {
    TempFolder root;
    fs::copy_file(DEJAVU_SANS, root.At("DejaVuSans.ttf"));
    WriteFile(root.At("fonts.json"),
              R"({"versionMajor": 2,
                  "fontList": [{"id": "d", "family": "DejaVu Sans", "coverage": "U+20-600",
                                "ext": ["ttf"], "variants": {"500": "DejaVuSans"}}],
                  "matchPatterns": [{"type": "All", "target": "d"}]})");
    // The folder "./" depends on the current directory, which belongs to the whole process. It is
    // switched just for the load and restored before the first ASSERT, which would otherwise
    // return early and leave later tests in a deleted folder. That is why the result is kept in a
    // variable.
    const fs::path previous = fs::current_path();
    fs::current_path(root.Path());
    FT::FreeTypeLibrary library(UString(), nullptr);
    StringList folders;
    folders.PushBack(UString(StringRef("./")));
    const bool loaded = library.LoadFontList(folders);
    fs::current_path(previous);
    ASSERT_TRUE(loaded);
    // The root is stored as an absolute URL, so the face below can still be loaded after the
    // directory has been switched back.
    EXPECT_EQ(library.GetFontListRoot().ConvertToUtf8(), "file://" + root.Path() + "/");
    EXPECT_TRUE(library.HasWebFontList());
    const std::shared_ptr<FT::FreeTypeFace> face =
        library.GetWebFontProvider()->GetFace(Request("Anything"), 64000, 72);
    ASSERT_TRUE(face);
    // The pattern of type "All" matches whatever family is asked for, so "Anything" is answered
    // with the one font of the list.
    EXPECT_EQ(face->GetFamilyNameRef(), StringRef("DejaVu Sans"));
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
