// The fontconfig set-up and its configuration text (checked with fc-match), and the provider's
// search over a private configuration that lists only the DejaVu and Liberation faces.
#include "PDF/Font/FontConfigFontProvider.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace PDF {
namespace {

namespace fs = std::filesystem;

// Runs the fontconfig set-up against temporary folders and checks the configuration it writes, the
// faces then found, and its life cycle of start, wait, failure and end. The set-up is process-wide
// state, so the fixture ends it after each test. StartPrivate limits the search to the two folders
// named here, which keeps the results independent of other installed fonts. FamilyOf then searches
// through the cached provider of the process library and turns the face into text that can be
// compared.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";

UString U(const std::string& text) {
    return UString(StringRef(text));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Owns a new folder under /tmp and removes it with all its contents at the end of the test body.
// The path stays empty when the folder cannot be made.
class TempFolder {
public:
    TempFolder() {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/font-conf-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempFolder() {
        // Takes the error instead of an exception, which must not leave a destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Every test leaves the process-wide state ended.
class FontConfigSetupTest : public ::testing::Test {
protected:
    void TearDown() override { TerminateFontConfig(); }

    // Starts the set-up with the given folder for its configuration and cache. It does not wait,
    // so a test that looks at the files has to call WaitForFontConfig or search first.
    static void StartPrivate(const std::string& folder,
                             FontConfigStart start = FontConfigStart::kOnThread) {
        StringList folders;
        folders.PushBack(U(kDejaVuFolder));
        folders.PushBack(U(kLiberationFolder));
        StartFontConfigSetup(U(folder), folders, start);
    }

    static FontSupport::FontRequest MonospaceRequest() {
        FontSupport::FontRequest request;
        request.SetFamilyName("DejaVu Sans Mono");
        request.MergeStyle(FontSupport::FontRequest::kMonospace);
        // Without this a search could settle for a similar name; the tests want the exact family
        // or nothing.
        request.ClearFuzzyName();
        return request;
    }

    // Gives family and style joined by a blank, or an empty string when no face is found.
    static std::string FamilyOf(const FontSupport::FontRequest& request) {
        FontSupport::CachedFontProvider* cache = FT::GetFreeTypeLibrary()->GetCachedProvider();
        const std::shared_ptr<FT::FreeTypeFace> face = FindFaces(cache, request, 0, 72);
        if (!face) {
            return "";
        }
        // The lock is held until both names are copied into the returned string.
        FT::LockFreeType lock;
        return face->GetFamilyNameRef().ToString() + " " + face->GetStyleNameRef().ToString();
    }
};

TEST(BuildConfigText, FoldersCacheAndRules) {
    // The entry "C:" gets no dir line, & and < are escaped for XML, and the backslashes of the
    // cache path become slashes.
    const std::string text = fc_impl::FontConfigInitTask::BuildConfigText(
        {U("C:"), U("/usr/share/fonts"), U("/odd/a&b<c")}, "D:\\cache\\fontcache");
    const std::string head =
        "<?xml version=\"1.0\"?><fontconfig>\n<dir>/usr/share/fonts</dir>\n"
        "<dir>/odd/a&amp;b&lt;c</dir>\n<cachedir>D:/cache/fontcache</cachedir>\n"
        "<match target=\"pattern\">\n\t\t<test name=\"family\" mode=\"eq\">\n";
    EXPECT_EQ(head, text.substr(0, head.size()));
    // Checks that one rule follows the other directly, and the next check that the text closes
    // after the last rule.
    EXPECT_NE(std::string::npos, text.find(" </match>\n <match target=\"pattern\">\n"));
    EXPECT_NE(std::string::npos, text.find("\t\t\t<string>Mono</string>\n\t\t</edit>\n </match>\n"
                                           "</fontconfig>\n"));
}

TEST_F(FontConfigSetupTest, WritesTheConfigurationAndFindsFaces) {
    TempFolder folder;
    StartPrivate(folder.Path());
    // Everything below needs the finished set-up, so the test stops here if it fails.
    ASSERT_TRUE(WaitForFontConfig());
    // The whole file is compared. Its two rules put Serif in front for exactly Times New Roman,
    // and Mono in front for any family that contains Courier.
    const std::string expected =
        "<?xml version=\"1.0\"?><fontconfig>\n"
        "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
        "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
        "<cachedir>" +
        folder.Path() +
        "/fontcache</cachedir>\n"
        "<match target=\"pattern\">\n\t\t<test name=\"family\" mode=\"eq\">\n"
        "\t\t\t<string>Times New Roman</string>\n\t\t</test>\n"
        "\t\t<edit name=\"family\" mode=\"prepend\" binding=\"same\">\n"
        "\t\t\t<string>Serif</string>\n\t\t</edit>\n </match>\n"
        " <match target=\"pattern\">\n\t\t<test name=\"family\" compare=\"contains\">\n"
        "\t\t\t<string>Courier</string>\n\t\t</test>\n"
        "\t\t<edit name=\"family\" mode=\"prepend\" binding=\"same\">\n"
        "\t\t\t<string>Mono</string>\n\t\t</edit>\n </match>\n</fontconfig>\n";
    EXPECT_EQ(expected, ReadFile(folder.Path() + "/font.conf"));
    EXPECT_TRUE(fs::is_directory(folder.Path() + "/fontcache"));

    // fc-match on the same configuration agrees with the exact-name choices.
    std::string output;
    // FONTCONFIG_FILE makes the tool read the file just written, so this also shows that
    // fontconfig itself accepts the text.
    Testing::RunCommand("(FONTCONFIG_FILE=" + folder.Path() +
                            "/font.conf fc-match -f '%{family[0]} %{style[0]}' "
                            "'Liberation Serif:italic') 2>/dev/null",
                        output);
    // The format prints no newline, so the answer is what follows the last one. With no newline at
    // all, npos + 1 wraps to 0 and the whole output is taken.
    EXPECT_EQ("Liberation Serif Italic", output.substr(output.rfind('\n') + 1));

    struct Case {
        const char* family;
        std::uint16_t style;
        bool fuzzy;
        // Family and style of the expected face, or an empty string when the search must find
        // none.
        const char* found;
    };
    const Case cases[] = {
        {"Liberation Serif", FontSupport::FontRequest::kItalic, false, "Liberation Serif Italic"},
        {"DejaVu Sans", 0, false, "DejaVu Sans Book"},
        // A face that differs in slant scores at least 256 and is not taken without a switch.
        {"DejaVu Serif Condensed", FontSupport::FontRequest::kItalic, false, ""},
        {"DejaVu-Sans", 7, false, "DejaVu Sans Bold"},
        // Without the fuzzy switch an unknown family finds nothing.
        {"Nonexistent Family", 0, false, ""},
    };
    for (const Case& c : cases) {
        FontSupport::FontRequest request;
        request.SetFamilyName(c.family);
        request.MergeStyle(c.style);
        if (!c.fuzzy) {
            request.ClearFuzzyName();
        }
        EXPECT_EQ(c.found, FamilyOf(request)) << c.family;
    }

    // The provider is made after a set-up that succeeded; after one that failed the same call
    // gives none, as EmptyFolderListFails checks.
    std::shared_ptr<FontSupport::iFontProvider> provider =
        CreateFontConfigProvider(*FT::GetFreeTypeLibrary());
    ASSERT_TRUE(provider);
    EXPECT_EQ(StringRef("FontConfigFontProvider"), provider->GetName());
}

TEST_F(FontConfigSetupTest, SecondStartDoesNothing) {
    TempFolder first;
    TempFolder second;
    StartPrivate(first.Path());
    // The first start stays in force, so the second folder gets no configuration and the wait is
    // for the first.
    StartPrivate(second.Path());
    EXPECT_TRUE(WaitForFontConfig());
    EXPECT_TRUE(fs::exists(first.Path() + "/font.conf"));
    EXPECT_FALSE(fs::exists(second.Path() + "/font.conf"));
}

TEST_F(FontConfigSetupTest, EmptyFolderListFails) {
    TempFolder folder;
    // A configuration folder without any font folder is a failure, and it is found before the file
    // is written. Searches then give nothing instead of falling back to the system's fonts.
    StartFontConfigSetup(U(folder.Path()), StringList(), FontConfigStart::kOnThread);
    EXPECT_FALSE(WaitForFontConfig());
    EXPECT_TRUE(HasFontConfigFailed());
    EXPECT_FALSE(fs::exists(folder.Path() + "/font.conf"));
    FontSupport::FontRequest request;
    request.SetFamilyName("DejaVu Sans");
    EXPECT_EQ("", FamilyOf(request));
    EXPECT_FALSE(CreateFontConfigProvider(*FT::GetFreeTypeLibrary()));
}

TEST_F(FontConfigSetupTest, TerminateThenStartAgain) {
    TempFolder folder;
    StartPrivate(folder.Path());
    // An end while the set-up may still run waits for it.
    TerminateFontConfig();
    // Ending also clears the started flag, which is what lets StartPrivate below take effect.
    EXPECT_FALSE(HasFontConfigSetupStarted());
    FontSupport::FontRequest request;
    request.SetFamilyName("DejaVu Sans Mono");
    request.MergeStyle(FontSupport::FontRequest::kMonospace);
    request.ClearFuzzyName();
    // A search after the end finds nothing and does not start the set-up again by itself.
    EXPECT_EQ("", FamilyOf(request));

    StartPrivate(folder.Path());
    EXPECT_TRUE(HasFontConfigSetupStarted());
    // The request that found nothing before now succeeds, so the earlier empty answer was not
    // kept.
    EXPECT_EQ("DejaVu Sans Mono Book", FamilyOf(request));
}

TEST_F(FontConfigSetupTest, SetUpKeptForFirstUseRunsForTheFirstSearches) {
    TempFolder folder;
    StartPrivate(folder.Path(), FontConfigStart::kOnFirstUse);
    // A set-up that is only kept counts as started and not as failed, though it has written
    // nothing yet.
    EXPECT_TRUE(HasFontConfigSetupStarted());
    EXPECT_FALSE(HasFontConfigFailed());
    EXPECT_FALSE(fs::exists(folder.Path() + "/font.conf"));
    // Two searches at once: one runs the set-up, the other waits for it.
    std::string other;
    // The thread writes its result into a local of the test, so it has to be joined before that
    // value is read.
    std::thread searcher([&other] { other = FamilyOf(MonospaceRequest()); });
    EXPECT_EQ("DejaVu Sans Mono Book", FamilyOf(MonospaceRequest()));
    searcher.join();
    EXPECT_EQ("DejaVu Sans Mono Book", other);
    EXPECT_TRUE(fs::exists(folder.Path() + "/font.conf"));
}

TEST_F(FontConfigSetupTest, TerminateDropsASetUpKeptForFirstUse) {
    TempFolder folder;
    StartPrivate(folder.Path(), FontConfigStart::kOnFirstUse);
    TerminateFontConfig();
    EXPECT_FALSE(HasFontConfigSetupStarted());
    // There is nothing left to wait for, so the answer is false at once and the dropped set-up is
    // not run after all.
    EXPECT_FALSE(WaitForFontConfig());
    EXPECT_FALSE(fs::exists(folder.Path() + "/font.conf"));

    StartPrivate(folder.Path());
    EXPECT_EQ("DejaVu Sans Mono Book", FamilyOf(MonospaceRequest()));
}

TEST_F(FontConfigSetupTest, EmptyConfigurationFolderUsesTheSystemConfiguration) {
    const fs::path before = fs::current_path();
    TempFolder folder;
    // Works inside the empty folder so that a file written to a relative path, which an empty
    // folder name could lead to, would show up there.
    fs::current_path(folder.Path());
    StartFontConfigSetup(UString(), StringList(), FontConfigStart::kOnThread);
    EXPECT_TRUE(WaitForFontConfig());
    // Goes back before the checks and before the temporary folder is removed.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(RequestFromPattern, FamilySlantAndWeight) {
    FcPattern* pattern = FcPatternCreate();
    // A pattern without a family gives an empty name and no failure.
    EXPECT_EQ("", RequestFromPattern(pattern).GetFamilyName().ToString());
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    // A slant of 110 must count as italic, and a weight of 205 must become weight index 6.
    FcPatternAddInteger(pattern, FC_SLANT, 110);
    FcPatternAddInteger(pattern, FC_WEIGHT, 205);
    const FontSupport::FontRequest request = RequestFromPattern(pattern);
    EXPECT_EQ("Liberation Sans", request.GetFamilyName().ToString());
    EXPECT_TRUE(request.IsItalic());
    EXPECT_EQ(6, request.GetWeightIndex());
    // The pattern belongs to the test, which made it and has to free it.
    FcPatternDestroy(pattern);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
