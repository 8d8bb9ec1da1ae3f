/*
 * Checks how a path is turned into a flat name without separators. Sanitized runs the whole
 * conversion from UTF-8 text and back, and IsHashForm recognises the short form that replaces
 * names that are too long. The fixture creates a real file and a link to it, because paths of
 * existing entries are resolved first while other paths are only made absolute. ShortenFileName is
 * also tested alone, so that the length limit can be checked without a path.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/FileNameSanitizer.h"
#include "Common/StringRef.h"
#include "Common/UString.h"

namespace qel {
namespace {
namespace fs = std::filesystem;

std::string Sanitized(const std::string& utf8_path) {
    return SanitizeFileName(UString(StringRef(utf8_path))).ConvertToUtf8();
}

bool IsHashForm(const std::string& name) {
    return name.size() == 16 && name.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Paths that name no entry keep every component, "." and ".." included.
TEST(FileNameSanitizer, ReplacesEachRunOfUnsafeBytesByOneUnderscore) {
    // A run counts as a whole even if its bytes differ: in "qel/../b" the four bytes "/../" become
    // one underscore, and so does ". ." in "x. .pdf". Bytes of non-ASCII letters are kept.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/tmp/My Doc.pdf", "_tmp_My_Doc_pdf"},
        {"/no-such-folder-qel/../b.pdf", "_no-such-folder-qel_b_pdf"},
        {"/no-such-folder-qel/x. .pdf", "_no-such-folder-qel_x_pdf"},
        {"/no-such-folder-qel/a?b%c*d:e|f\"g<h>i\\j", "_no-such-folder-qel_a_b_c_d_e_f_g_h_i_j"},
        {"/no-such-folder-qel/\xC3\xA9t\xC3\xA9 #-(1).pdf",
         "_no-such-folder-qel_\xC3\xA9t\xC3\xA9_#-(1)_pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, Sanitized(c.path)) << c.path;
    }
}

class FileNameSanitizerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/file-name-sanitizer-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        // Links in the path are resolved up front, so that names built from m_folder match those
        // of the resolved file.
        m_folder = fs::canonical(pattern).string();
        m_previous_folder = fs::current_path();
        std::ofstream(m_folder + "/My Doc.pdf") << "x";
        fs::create_directory(m_folder + "/sub");
        fs::create_symlink(m_folder + "/My Doc.pdf", m_folder + "/sub/link.pdf");
    }
    void TearDown() override {
        // Tests move the current folder into m_folder, so it is set back before that folder is
        // deleted.
        fs::current_path(m_previous_folder);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string m_folder;
    fs::path m_previous_folder;
};

TEST_F(FileNameSanitizerFiles, GivesOneNameForEveryPathOfAnExistingFile) {
    const std::string name = Sanitized(m_folder + "/My Doc.pdf");
    // The six characters chosen by mkdtemp are unknown, so only the 30 before them and the 11
    // after them are compared. With 47 units in total the name stays below the hashing limit.
    EXPECT_EQ("_tmp_file-name-sanitizer-test-", name.substr(0, 30));
    EXPECT_EQ("_My_Doc_pdf", name.substr(name.size() - 11));

    EXPECT_EQ(name, Sanitized(m_folder + "/sub/link.pdf"));
    EXPECT_EQ(name, Sanitized(m_folder + "/sub/../My Doc.pdf"));
    EXPECT_EQ(name, Sanitized(m_folder + "/./sub//../My Doc.pdf"));
    fs::current_path(m_folder + "/sub");
    EXPECT_EQ(name, Sanitized("../My Doc.pdf"));
    EXPECT_EQ(name, Sanitized("link.pdf"));
}

TEST_F(FileNameSanitizerFiles, PrefixesTheCurrentFolderToARelativePathThatNamesNoEntry) {
    fs::current_path(m_folder);
    EXPECT_EQ(Sanitized(m_folder + "/sub/none.pdf"), Sanitized("sub/none.pdf"));
    // Not resolved: the ".." stays.
    EXPECT_EQ(Sanitized(m_folder + "/x/../none.pdf"), Sanitized("x/../none.pdf"));
    // The unresolved path keeps an "_x" before "_none_pdf", so the two names differ although both
    // paths would lead to the same place.
    EXPECT_NE(Sanitized(m_folder + "/none.pdf"), Sanitized("x/../none.pdf"));
}

TEST_F(FileNameSanitizerFiles, RaisesWhenTheStatusOfThePathCannotBeRead) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    // Without search permission on "sub" the system can't tell whether the inner entry exists,
    // which is an error and not the same as a missing file.
    fs::permissions(m_folder + "/sub", fs::perms::none);
    EXPECT_THROW(Sanitized(m_folder + "/sub/inner/x.pdf"), fs::filesystem_error);
    // Permissions are given back so that TearDown can empty and delete the folder.
    fs::permissions(m_folder + "/sub", fs::perms::owner_all);
}

TEST(FileNameSanitizer, HashesNamesOfMoreThan100Units) {
    EXPECT_EQ(std::string(100, 'a'),
              ShortenFileName(UString(std::string(100, 'a'), e_utf8_text)).ConvertToUtf8());
    EXPECT_EQ("727EBAA4880F555C",
              ShortenFileName(UString(std::string(101, 'a'), e_utf8_text)).ConvertToUtf8());

    // "/" and 99 letters make a name of 100 units, one letter more one of 101.
    EXPECT_EQ("_" + std::string(99, 'a'), Sanitized("/" + std::string(99, 'a')));
    EXPECT_TRUE(IsHashForm(Sanitized("/" + std::string(100, 'a'))));
    EXPECT_TRUE(IsHashForm(Sanitized(std::string(101, 'a'))));

    // Units count, neither bytes nor code points: each face is 4 bytes and 2 units.
    std::string faces;
    // 49 faces are 98 units, and the leading underscore makes 99. The 50th face brings the name to
    // 101 units, over the limit of 100, though it has only 51 code points.
    for (int i = 0; i < 49; ++i) {
        faces += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ("_" + faces, Sanitized("/" + faces));                        // 99 units, 197 bytes
    EXPECT_TRUE(IsHashForm(Sanitized("/" + faces + "\xF0\x9F\x98\x80")));  // 51 code points
}

}  // namespace
}  // namespace qel
