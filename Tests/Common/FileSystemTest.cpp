/*
 * Checks the file system helpers against a real temporary folder, with std::filesystem used to
 * prepare the entries and to verify the results independently. The fixture gives each test its own
 * folder; At builds paths inside it and WriteFile fills files. Most helpers report failure by
 * returning false, whereas GetFileSize raises. Tests that change permissions or the current folder
 * undo this themselves, because later cleanup and other tests depend on it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/FileSystem.h"
#include "Common/UString.h"

namespace qel {
namespace {
namespace fs = std::filesystem;

// Every test works in a fresh folder of its own, removed afterwards.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it can't be a string literal.
        char pattern[] = "/tmp/file-system-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overloads with an error code keep a failed cleanup from throwing. Permissions are
        // added on the top folder only, so a test that locks a folder further down has to unlock
        // it itself.
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_folder, ignored);
    }

    std::string At(const std::string& name) const { return m_folder + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& contents) {
        // The temporary stream is closed at the end of this statement, so the contents are on file
        // before the caller's next line.
        std::ofstream(path, std::ios::binary) << contents;
    }

    std::string m_folder;
};

TEST_F(FileSystemTest, ExistsAndIsDirectoryFollowLinks) {
    WriteFile(At("file"), "x");
    fs::create_directory(At("dir"));
    fs::create_symlink(At("dir"), At("link-to-dir"));
    fs::create_symlink(At("missing"), At("dangling"));

    EXPECT_FALSE(PathExists(""));
    EXPECT_TRUE(PathExists(m_folder));
    EXPECT_TRUE(PathExists(At("file")));
    EXPECT_FALSE(PathExists(At("missing")));
    // The link itself exists, but following it leads to nothing, and it is the target that counts.
    EXPECT_FALSE(PathExists(At("dangling")));

    EXPECT_FALSE(IsDirectory(""));
    EXPECT_FALSE(IsDirectory(At("file")));
    EXPECT_TRUE(IsDirectory(At("dir")));
    EXPECT_TRUE(IsDirectory(At("link-to-dir")));
    EXPECT_FALSE(IsDirectory(At("missing")));

    const UString file(StringRef(At("file")));
    EXPECT_TRUE(PathExistsU(UStringRef(file)));
    EXPECT_FALSE(PathExistsU(UStringRef()));
    EXPECT_TRUE(IsDirectoryU(UStringRef(UString(StringRef(At("dir"))))));
    EXPECT_FALSE(IsDirectoryU(UStringRef(file)));
}

TEST_F(FileSystemTest, UnicodeNamesReachTheFileSystemAsUtf8) {
    // The file is created from the raw bytes and looked up through UString, so the conversion back
    // has to give the same two bytes, C3 A9, for the accented letter.
    const std::string name = "caf\xC3\xA9.txt";
    WriteFile(At(name), "abc");
    EXPECT_TRUE(PathExistsU(UStringRef(UString(StringRef(At(name))))));
}

TEST_F(FileSystemTest, TextWithAZeroByteNamesNoEntry) {
    WriteFile(At("file"), "x");
    const std::string with_zero = At("file") + std::string(1, '\0') + "tail";
    // The length is passed explicitly, because a constructor that measures the text would stop at
    // the zero byte.
    const StringRef text(with_zero.data(), static_cast<std::uint32_t>(with_zero.size()));
    EXPECT_FALSE(PathExists(text));
    // If the text were cut at the zero byte, this call would delete "file"; the last check of the
    // test shows that it is still there.
    EXPECT_FALSE(RemoveAll(text));
    EXPECT_THROW(GetFileSize(text), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(At("file")));
}

TEST_F(FileSystemTest, GetFileSizeRaisesForMissingEntriesAndFolders) {
    WriteFile(At("file"), "12345");
    WriteFile(At("empty"), "");
    EXPECT_EQ(5u, GetFileSize(At("file")));
    // 0 is a valid size, so it can't double as an error value; missing entries and folders raise
    // instead.
    EXPECT_EQ(0u, GetFileSize(At("empty")));
    EXPECT_THROW(GetFileSize(At("missing")), fs::filesystem_error);
    EXPECT_THROW(GetFileSize(m_folder), fs::filesystem_error);
}

TEST_F(FileSystemTest, CreateDirectoriesMakesEveryMissingParent) {
    fs::create_directory(At("a"));
    EXPECT_TRUE(CreateDirectories(At("a/b/c")));
    EXPECT_TRUE(fs::is_directory(At("a/b")));
    EXPECT_TRUE(fs::is_directory(At("a/b/c")));
    // The second call creates nothing and still succeeds: the result says whether the folder is
    // there afterwards, not whether this call made it.
    EXPECT_TRUE(CreateDirectories(At("a/b/c")));
    EXPECT_TRUE(CreateDirectories(At("x/y/")));
    EXPECT_TRUE(fs::is_directory(At("x/y")));
    EXPECT_TRUE(Path(StringRef(At("p/q"))).CreateDirectories());
    EXPECT_TRUE(fs::is_directory(At("p/q")));
    EXPECT_FALSE(CreateDirectories(""));

    WriteFile(At("file"), "x");
    EXPECT_FALSE(CreateDirectories(At("file")));
    // A regular file in the middle of the path can't have children, so this has to fail just like
    // a file at the end of it.
    EXPECT_FALSE(CreateDirectories(At("file/sub")));
}

TEST_F(FileSystemTest, RenameFileReplacesAnExistingTarget) {
    WriteFile(At("from"), "new");
    WriteFile(At("to"), "old");
    EXPECT_TRUE(RenameFile(At("from"), At("to")));
    EXPECT_FALSE(fs::exists(At("from")));
    std::ifstream renamed(At("to"));
    std::string contents;
    renamed >> contents;
    EXPECT_EQ("new", contents);
    // A failed rename must not leave an empty target behind either.
    EXPECT_FALSE(RenameFile(At("missing"), At("other")));
    EXPECT_FALSE(fs::exists(At("other")));
}

TEST_F(FileSystemTest, MakeAbsolutePathJoinsRelativeTextsToTheCurrentFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(m_folder);
    // Read back from the system instead of using m_folder, since the two texts differ if /tmp is
    // reached through a link.
    const std::string current = fs::current_path().native();
    EXPECT_EQ(current + "/x/y", MakeAbsolutePath("x/y").AsStringRef().ToString());
    // The text is joined as it stands: "./" and the double slash are not tidied up.
    EXPECT_EQ(current + "/./a//b", MakeAbsolutePath("./a//b").AsStringRef().ToString());
    EXPECT_EQ(current + "/c",
              MakeAbsolutePathU(UStringRef(UString(StringRef("c")))).AsStringRef().ToString());
    // The root already ends in a slash, so joining has to give "/x" and not "//x".
    fs::current_path("/");
    EXPECT_EQ("/x", MakeAbsolutePath("x").AsStringRef().ToString());
    // The current folder belongs to the whole process and has to be set back before TearDown
    // deletes m_folder.
    fs::current_path(previous);

    EXPECT_EQ("/abs//x/../y", MakeAbsolutePath("/abs//x/../y").AsStringRef().ToString());
    EXPECT_EQ("", MakeAbsolutePath("").AsStringRef().ToString());
}

TEST_F(FileSystemTest, RemoveAllRemovesTreesAndLinksButNeverLinkTargets) {
    fs::create_directories(At("tree/sub/deeper"));
    WriteFile(At("tree/file"), "x");
    WriteFile(At("tree/sub/deeper/file"), "x");
    fs::create_directories(At("kept/inner"));
    WriteFile(At("kept/inner/file"), "x");
    // A link inside the tree points to a folder outside it. A removal that followed links would
    // empty "kept", which the check on "kept/inner/file" would show.
    fs::create_symlink(At("kept"), At("tree/sub/link-inside"));
    fs::create_symlink(At("kept"), At("link-to-kept"));

    EXPECT_TRUE(RemoveAll(At("link-to-kept")));
    // symlink_status looks at the link itself. A plain exists call follows it and would also say
    // false for a link left behind whose target was gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("link-to-kept"))));
    EXPECT_TRUE(RemoveAll(At("tree")));
    EXPECT_FALSE(fs::exists(At("tree")));
    EXPECT_TRUE(fs::exists(At("kept/inner/file")));

    WriteFile(At("file"), "x");
    EXPECT_TRUE(RemoveAll(At("file")));
    EXPECT_FALSE(fs::exists(At("file")));
    EXPECT_FALSE(RemoveAll(At("missing")));
    EXPECT_FALSE(RemoveAll(""));
}

TEST_F(FileSystemTest, RemoveAllReportsAnEntryItCouldNotRemove) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    fs::create_directories(At("locked/sub"));
    WriteFile(At("locked/sub/file"), "x");
    WriteFile(At("locked/other"), "x");
    // Deleting an entry takes write permission on the folder that holds it, so "sub/file" can't be
    // removed while "sub" lacks it.
    fs::permissions(At("locked/sub"), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(RemoveAll(At("locked")));
    EXPECT_TRUE(fs::exists(At("locked/sub/file")));
    // One failure does not end the work: the sibling is removed even though the overall result is
    // false.
    EXPECT_FALSE(fs::exists(At("locked/other")));
    // TearDown unlocks only the top folder, so without this line the tree would stay on disk.
    fs::permissions(At("locked/sub"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileSystemTest, RemoveDirectoryContentsKeepsTheFolder) {
    // A missing folder has no contents to remove, so this counts as success, and the folder must
    // not be created on the way.
    EXPECT_TRUE(RemoveDirectoryContents(At("missing")));
    EXPECT_FALSE(fs::exists(At("missing")));
    EXPECT_TRUE(RemoveDirectoryContents(""));

    fs::create_directories(At("dir/sub"));
    WriteFile(At("dir/a"), "x");
    WriteFile(At("dir/sub/b"), "x");
    EXPECT_TRUE(RemoveDirectoryContents(At("dir/")));
    EXPECT_TRUE(fs::is_directory(At("dir")));
    EXPECT_TRUE(fs::is_empty(At("dir")));
}

TEST_F(FileSystemTest, RemoveMatchingEntriesComparesNamesByteWise) {
    fs::create_directory(At("cache"));
    WriteFile(At("cache/x-cache.tmp"), "x");
    WriteFile(At("cache/other"), "x");
    fs::create_directories(At("cache/cache-dir/inner"));

    // The case differs, so nothing matches; that is still a success.
    EXPECT_TRUE(RemoveMatchingEntries(At("cache"), "Cache"));
    EXPECT_TRUE(fs::exists(At("cache/x-cache.tmp")));
    // The text may stand anywhere in the name, so "x-cache.tmp" and "cache-dir" both go, the
    // latter with everything in it. The folder searched is itself called "cache" and has to stay.
    EXPECT_TRUE(RemoveMatchingEntries(At("cache"), "cache"));
    EXPECT_FALSE(fs::exists(At("cache/x-cache.tmp")));
    EXPECT_FALSE(fs::exists(At("cache/cache-dir")));
    EXPECT_TRUE(fs::exists(At("cache/other")));

    EXPECT_TRUE(RemoveMatchingEntries(At("cache"), ""));
    EXPECT_TRUE(fs::is_directory(At("cache")));
    EXPECT_TRUE(fs::is_empty(At("cache")));
    EXPECT_TRUE(RemoveMatchingEntries(At("missing"), "x"));
    EXPECT_TRUE(RemoveMatchingEntries("", "x"));
}

TEST_F(FileSystemTest, PathsRefersToSameFile) {
    WriteFile(At("file"), "x");
    // Same contents as "file" but a separate entry, so comparing contents would give the wrong
    // answer.
    WriteFile(At("other"), "x");
    // A hard link is a second name for the same file, so two quite different paths have to compare
    // as equal.
    fs::create_hard_link(At("file"), At("hard-link"));
    const UString file(StringRef(At("file")));
    const UString empty;

    // Two empty paths count as the same, an empty and a real one do not.
    EXPECT_TRUE(Common::PathsRefersToSameFile(empty, empty));
    EXPECT_FALSE(Common::PathsRefersToSameFile(file, empty));
    EXPECT_FALSE(Common::PathsRefersToSameFile(empty, file));
    EXPECT_TRUE(Common::PathsRefersToSameFile(file, file));
    EXPECT_TRUE(Common::PathsRefersToSameFile(file, UString(StringRef(At("hard-link")))));
    EXPECT_TRUE(Common::PathsRefersToSameFile(file, UString(StringRef(m_folder + "//file"))));
    EXPECT_FALSE(Common::PathsRefersToSameFile(file, UString(StringRef(At("other")))));
    EXPECT_FALSE(Common::PathsRefersToSameFile(UString(StringRef(At("missing"))), file));
    EXPECT_FALSE(Common::PathsRefersToSameFile(file, UString(StringRef(At("missing")))));
}

}  // namespace
}  // namespace qel
