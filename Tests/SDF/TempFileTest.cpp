/*
 * Checks how temporary files are named, opened, removed and placed, mostly by looking at the real
 * file system afterwards. The fixture gives each test a fresh root folder and installs callbacks,
 * through which the code under test learns that folder and reports its warnings. Those callbacks
 * share namespace-scope state with the tests, and the folder name prefix is process-wide too, so
 * SetUp resets all of it before a test runs. Cleanup depends on whether the process named in an
 * entry still runs, so some tests fork a child to get an ended process or to watch what happens at
 * exit.
 */
#include "SDF/TempFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ProcessInfo.h"
#include "Common/Warning.h"
#include "SDF/DocumentServices.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// The temporary folder the tests hand to the temporary files, and the warnings they report.
std::string g_temp_folder;
// The callbacks are plain function pointers with no context argument, so what they exchange with
// the tests has to sit at namespace scope.
std::vector<std::string> g_warnings;

// Reads the global at each call, so a test can redirect the folder after SetUp just by changing
// g_temp_folder.
UString TestTempFolder() {
    return UString(StringRef(g_temp_folder));
}

// Keeps a copy of the text only, so the entry outlives the caller's buffer; message must not be
// null, as a std::string is built from it.
void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

// The id of a process that has ended: a child that exits at once, reaped.
pid_t EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips exit handlers and stdio flushing, so the child neither runs the parent's
        // cleanup nor prints its buffered test output a second time.
        _exit(0);
    }
    int status = 0;
    // Until it is reaped, an ended child stays a zombie whose id still counts as existing.
    waitpid(child, &status, 0);
    return child;
}

void WriteFile(const std::string& path, const std::string& contents) {
    // The stream is a temporary that closes at the end of the statement, so the contents are in
    // the file when this returns.
    std::ofstream(path, std::ios::binary) << contents;
}

// The name of a private folder made for the temporary files: "vortiq-" and six characters.
bool IsPrivateFolderName(const std::string& name) {
    // regex_match must cover the whole name, so "vortiq" and "vortiq19" do not pass.
    return std::regex_match(name, std::regex("vortiq-[A-Za-z0-9]{6}"));
}

// A real folder of the user's own that only the user can enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat status;
    // lstat looks at the entry itself: a link to a private folder is reported as a link and fails
    // the S_ISDIR check.
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & 0777u) == 0700u;
}

class TempFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so after the call pattern holds the real
        // name of the new folder.
        std::string pattern = (fs::temp_directory_path() / "temp-files-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_root = pattern;
        g_temp_folder = pattern;
        g_warnings.clear();
        SDF::DocumentServices services;
        services.m_get_temp_folder = &TestTempFolder;
        SDF::InstallDocumentServices(services);
        // Probing and falling back to a private folder change this name for the whole process, so
        // a test cannot rely on what the one before left.
        SetTempFilePrefixName(UString(StringRef("vortiq")));
        Common::SetWarningObserver(&RecordWarning);
    }
    void TearDown() override {
        Common::SetWarningObserver(nullptr);
        SDF::ClearDocumentServices();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(m_root, ignored);
    }

    // Valid only while the prefix name is still "vortiq"; tests that expect another folder spell
    // it out.
    static std::string Folder() { return g_temp_folder + "/vortiq"; }
    // The first call for a record also fixes its name; extension may be null for none.
    static std::string PathOf(TempFile& file, const char* extension) {
        return GetTempFilePath(file, extension).ConvertToUtf8();
    }

    // Kept apart from g_temp_folder because a test may change that one, and TearDown must still
    // remove the original root.
    std::string m_root;  // removed with everything in it after the test
};

TEST_F(TempFileTest, NameHoldsProcessTagAndVersion4Uuid) {
    TempFile file;
    const std::string path = PathOf(file, ".temp");
    // The folder is matched literally, so its special characters are escaped first: "a.b" becomes
    // "a\.b". In the UUID part, the fixed 4 is the version and [89ab] the variant digit.
    const std::regex form(
        std::regex_replace(Folder(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") + "/Qel-" +
        GetProcessTag() +
        "-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"
        "\\.temp");
    EXPECT_TRUE(std::regex_match(path, form)) << path;
    // The folder is made private to the user.
    struct stat status;
    ASSERT_EQ(0, lstat(Folder().c_str(), &status));
    EXPECT_EQ(0700u, status.st_mode & 0777u);
}

TEST_F(TempFileTest, RecordIsNamedOnce) {
    TempFile file;
    const std::string first = PathOf(file, "temp");
    // Once a name is given, a later extension is ignored, whether it is different or null.
    EXPECT_EQ(first, PathOf(file, ".other"));
    EXPECT_EQ(first, PathOf(file, nullptr));
}

TEST_F(TempFileTest, NamesDifferOnlyInTheUuid) {
    TempFile a;
    TempFile b;
    const std::string name_a = PathOf(a, nullptr);
    const std::string name_b = PathOf(b, nullptr);
    ASSERT_EQ(name_a.size(), name_b.size());
    // A UUID has 32 hex digits and 4 hyphens, 36 characters in all, and with a null extension
    // nothing follows it.
    const std::size_t uuid_start = name_a.size() - 36;
    EXPECT_EQ(name_a.substr(0, uuid_start), name_b.substr(0, uuid_start));
    EXPECT_NE(name_a.substr(uuid_start), name_b.substr(uuid_start));
}

TEST_F(TempFileTest, ExtensionWithOrWithoutDotAndIllegalExtensions) {
    TempFile plain;
    TempFile dotted;
    EXPECT_EQ(".temp", fs::path(PathOf(plain, "temp")).extension().string());
    EXPECT_EQ(".temp", fs::path(PathOf(dotted, ".temp")).extension().string());
    EXPECT_TRUE(g_warnings.empty());

    for (const char* extension : {"te:mp", "a*", "b/c", "d\\e", "f?", "<g", "h>", "\"i\""}) {
        // Cleared in each round, so the count of one below belongs to this extension alone.
        g_warnings.clear();
        TempFile file;
        const std::string path = PathOf(file, extension);
        EXPECT_EQ("", fs::path(path).extension().string()) << extension;
        ASSERT_EQ(1u, g_warnings.size()) << extension;
        EXPECT_EQ("provided extension contained illegal characters, so it will be ignored",
                  g_warnings[0]);
    }
}

TEST_F(TempFileTest, OpenCreatesAnEmptyPrivateFileAndReopensItEmpty) {
    TempFile file;
    OpenTempFile(file);
    ASSERT_NE(nullptr, file.m_stream);
    const std::string path = file.m_path.ConvertToUtf8();
    EXPECT_EQ(0u, fs::file_size(path));
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777u);

    std::fputs("data", file.m_stream);
    // Without the flush the four bytes could still sit in the stdio buffer and the file size would
    // read 0.
    std::fflush(file.m_stream);
    EXPECT_EQ(4u, fs::file_size(path));
    // An open stream is kept.
    std::FILE* stream = file.m_stream;
    OpenTempFile(file);
    EXPECT_EQ(stream, file.m_stream);

    // A closed record opens again under its name, as an empty file.
    std::fclose(file.m_stream);
    // An open stream is kept, so the pointer must be cleared after fclose or the next open would
    // take the closed stream for a live one.
    file.m_stream = nullptr;
    OpenTempFile(file);
    EXPECT_EQ(path, file.m_path.ConvertToUtf8());
    EXPECT_EQ(0u, fs::file_size(path));
}

TEST_F(TempFileTest, OpenFailureRaisesAndKeepsTheName) {
    // The temporary folder is a file, so no folder can be made in it.
    WriteFile(g_temp_folder + "/blocked", "");
    g_temp_folder += "/blocked";
    TempFile file;
    try {
        OpenTempFile(file);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Could not open a temporary file. Make sure to close unused documents.",
                     e.GetMessage());
        EXPECT_EQ("m_stream != NULL", e.GetCondition());
        EXPECT_EQ("OpenTempFile", e.GetFunction());
    }
    EXPECT_EQ(nullptr, file.m_stream);
    // The name is chosen before the open is tried, so it is there even though the open failed.
    EXPECT_FALSE(file.m_path.IsEmpty());
}

TEST_F(TempFileTest, DestructorRemovesTheFileUnlessAskedToKeepIt) {
    std::string removed;
    std::string kept;
    {
        TempFile file;
        OpenTempFile(file);
        removed = file.m_path.ConvertToUtf8();
        TempFile keep;
        keep.m_remove_on_destroy = false;
        OpenTempFile(keep);
        kept = keep.m_path.ConvertToUtf8();
        // Closed by hand and cleared, so that at the end of the block only the question of
        // removing the file is left.
        std::fclose(keep.m_stream);
        keep.m_stream = nullptr;
    }
    EXPECT_FALSE(fs::exists(removed));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(TempFileTest, CloseAndRemoveOfAnUnnamedRecordSucceeds) {
    TempFile file;
    // With no stream and no name there is nothing to do, and that counts as success.
    EXPECT_TRUE(file.CloseAndRemove());
}

// Without the library's settings the platform's folder serves: never the current folder.
TEST_F(TempFileTest, WithoutDocumentServicesNamesGoToTheFolderOfTmpdir) {
    SDF::ClearDocumentServices();
    const char* saved = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv; nullopt keeps "not set" apart
    // from "set but empty".
    const std::optional<std::string> previous =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    setenv("TMPDIR", g_temp_folder.c_str(), 1);
    TempFile file;
    const std::string path = PathOf(file, nullptr);
    if (previous) {
        setenv("TMPDIR", previous->c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    // rfind with position 0 can match only at the start, so a result of 0 means the path begins
    // with this text.
    EXPECT_EQ(0u, path.rfind(g_temp_folder + "/vortiq/Qel-", 0)) << path;
    // Only a path was asked for, yet the folder exists: naming a file also makes its folder.
    EXPECT_TRUE(fs::is_directory(Folder()));
    unsetenv("TMPDIR");
    EXPECT_EQ("/tmp/", DefaultTempFolder().ConvertToUtf8());
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (previous) {
        setenv("TMPDIR", previous->c_str(), 1);
    }
}

TEST_F(TempFileTest, RemoveAllWithPrefixOnAMissingFolderOnlyWarns) {
    RemoveAllWithPrefix("Qel");
    ASSERT_EQ(1u, g_warnings.size());
    EXPECT_EQ("Not a directory - nothing to remove.", g_warnings[0]);
    // The cleanup must not create the folder it was asked to clean.
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(TempFileTest, RemoveAllWithPrefixRemovesOnlyEntriesOfEndedProcesses) {
    fs::create_directory(Folder());
    const std::string running = std::to_string(getpid());
    const std::string ended = std::to_string(EndedProcessId());
    const std::string outside = g_temp_folder + "/outside";
    WriteFile(outside, "not ours");

    struct Case {
        std::string name;
        bool folder;
        bool removed;
    };
    // An entry goes only when its name is the exact prefix, the id of an ended process, a number
    // and a closing hyphen; what follows may be empty. So "-1700000000-" goes but "-1700000000"
    // stays, and "-only-one-number" stays because no second number follows the id. Ids that cannot
    // be a process, 0 or 99999999999, leave the entry alone, as does a line break in the name.
    const std::vector<Case> cases = {
        {"Qel-" + running + "-1700000000-a.temp", false, false},
        {"Qel-" + ended + "-1700000000-a.temp", false, true},
        {"Qel-" + ended + "-1700000000-", false, true},
        {"Qel-" + ended + "-17-folder", true, true},
        {"Qel-" + ended + "-only-one-number", false, false},
        {"Qel-" + ended + "-1700000000", false, false},
        {"qel-" + ended + "-1700000000-lower-case", false, false},
        {"xQel-" + ended + "-1700000000-prefixed", false, false},
        {"Qel-99999999999-1-too-large-for-a-process", false, false},
        {"Qel-0-1-no-process-zero", false, false},
        {"Other-" + ended + "-1-x", false, false},
        {"Qel-" + ended + "-1-two\nlines", false, false},
    };
    for (const Case& c : cases) {
        const std::string path = Folder() + "/" + c.name;
        if (c.folder) {
            // The nested file makes a plain, non-recursive removal fail.
            fs::create_directories(path + "/inner");
            WriteFile(path + "/inner/file", "x");
        } else {
            WriteFile(path, "x");
        }
    }
    // A link named as ours goes, what it points to stays.
    const std::string link = Folder() + "/Qel-" + ended + "-1-link";
    fs::create_symlink(outside, link);

    RemoveAllWithPrefix("Qel");

    for (const Case& c : cases) {
        EXPECT_EQ(!c.removed, fs::exists(Folder() + "/" + c.name)) << c.name;
    }
    // symlink_status looks at the link itself; a plain exists(link) would follow it to the outside
    // file, which is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(g_warnings.empty());
}

TEST_F(TempFileTest, RemoveStaleTempFilesTakesBothPrefixes) {
    fs::create_directory(Folder());
    const std::string ended = std::to_string(EndedProcessId());
    // This is the file prefix, with a capital V, not the lower-case name of the folder.
    const std::string old_name = Folder() + "/Vortiq-" + ended + "-1-old";
    const std::string new_name = Folder() + "/Qel-" + ended + "-1-new";
    WriteFile(old_name, "x");
    WriteFile(new_name, "x");
    RemoveStaleTempFiles();
    EXPECT_FALSE(fs::exists(old_name));
    EXPECT_FALSE(fs::exists(new_name));
}

TEST_F(TempFileTest, RemoveAllWithPrefixDoesNotEnterAFolderThatIsALink) {
    const std::string elsewhere = g_temp_folder + "/elsewhere";
    fs::create_directory(elsewhere);
    // By its name this entry would be removed from a real folder, so its survival shows that the
    // link was not entered.
    const std::string stale = elsewhere + "/Qel-" + std::to_string(EndedProcessId()) + "-1-x";
    WriteFile(stale, "x");
    fs::create_directory_symlink(elsewhere, Folder());
    RemoveAllWithPrefix("Qel");
    EXPECT_TRUE(fs::exists(stale));
    ASSERT_EQ(1u, g_warnings.size());
}

TEST_F(TempFileTest, ProbeKeepsAWritableFolderAndLeavesNoProbeFile) {
    ProbeTempFolder();
    EXPECT_EQ("vortiq", GetTempFilePrefixName());
    // Must hold before the next check, since is_empty throws on a missing path.
    ASSERT_TRUE(fs::is_directory(Folder()));
    EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(TempFileTest, ProbePassesOverEntriesThatAreNotOwnFolders) {
    // A plain file, a link to a folder of the user's own, and (when the test may change owners)
    // a folder of another user: each makes the probe take the next name.
    WriteFile(g_temp_folder + "/vortiq", "");
    fs::create_directory(g_temp_folder + "/own");
    fs::create_directory_symlink(g_temp_folder + "/own", g_temp_folder + "/vortiq2");
    std::string expected = "vortiq3";
    // Changing an owner takes root rights. Without them vortiq and vortiq2 are blocked and vortiq3
    // is expected; with them vortiq3 is blocked as well and the answer moves to vortiq4.
    if (geteuid() == 0) {
        fs::create_directory(g_temp_folder + "/vortiq3");
        ASSERT_EQ(0, chown((g_temp_folder + "/vortiq3").c_str(), 65534, 65534));
        expected = "vortiq4";
    }
    ProbeTempFolder();
    EXPECT_EQ(expected, GetTempFilePrefixName());
    EXPECT_TRUE(fs::is_empty(g_temp_folder + "/own"));
}

TEST_F(TempFileTest, ProbeTriesNineteenNamesThenMakesAPrivateFolder) {
    WriteFile(g_temp_folder + "/vortiq", "");
    // Together with plain vortiq this blocks 18 names and leaves only the nineteenth free.
    for (int i = 2; i <= 18; ++i) {
        WriteFile(g_temp_folder + "/vortiq" + std::to_string(i), "");
    }
    // The last candidate is vortiq19; vortiq20 is never tried.
    ProbeTempFolder();
    EXPECT_EQ("vortiq19", GetTempFilePrefixName());

    // The first probe left "vortiq19" as the prefix; the second has to start from the base name
    // again, now with all nineteen names blocked.
    SetTempFilePrefixName(UString(StringRef("vortiq")));
    fs::remove_all(g_temp_folder + "/vortiq19");
    WriteFile(g_temp_folder + "/vortiq19", "");
    ProbeTempFolder();
    EXPECT_TRUE(IsPrivateFolderName(GetTempFilePrefixName())) << GetTempFilePrefixName();
    EXPECT_TRUE(IsPrivateFolder(g_temp_folder + "/" + GetTempFilePrefixName()));
    EXPECT_FALSE(fs::exists(g_temp_folder + "/vortiq20"));
}

// The folder the temporary files go to is a real folder of the user's own: a link in its place
// (or, when the test may change owners, a folder of another user) is passed over for a new
// private folder, and nothing is put into what was there.
TEST_F(TempFileTest, AFolderThatIsNotTheUsersOwnIsNeverUsed) {
    const std::string elsewhere = g_temp_folder + "/elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, Folder());
    std::vector<std::string> replaced = {"a link"};
    if (geteuid() == 0) {
        replaced.push_back("a folder of another user");
    }
    for (const std::string& what : replaced) {
        if (what != "a link") {
            // Removes the link itself, not the folder it points to.
            fs::remove(Folder());
            fs::create_directory(Folder());
            ASSERT_EQ(0, chown(Folder().c_str(), 65534, 65534));
        }
        // The round before left the name of its private folder as the prefix, and the fallback
        // would not be tested again without this reset.
        SetTempFilePrefixName(UString(StringRef("vortiq")));
        TempFile file;
        OpenUnlinkedTempFile(file);
        const fs::path folder = fs::path(file.m_path.ConvertToUtf8()).parent_path();
        EXPECT_EQ(g_temp_folder, folder.parent_path().string()) << what;
        EXPECT_TRUE(IsPrivateFolderName(folder.filename().string())) << what << ": " << folder;
        EXPECT_TRUE(IsPrivateFolder(folder.string())) << what << ": " << folder;
        // The new folder's name becomes the process-wide prefix.
        EXPECT_EQ(folder.filename().string(), GetTempFilePrefixName()) << what;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << what;
        EXPECT_TRUE(fs::is_empty(Folder())) << what;
    }
}

// A record named before its folder or its name was replaced by a link opens nothing through it.
TEST_F(TempFileTest, OpeningNeverFollowsALink) {
    const std::string outside = g_temp_folder + "/outside";
    fs::create_directory(outside);
    for (const bool link_is_the_folder : {true, false}) {
        TempFile file;
        // Naming comes first on purpose: the link is put in place between naming and opening.
        const std::string path = PathOf(file, nullptr);
        if (link_is_the_folder) {
            // The real folder is only moved aside, so it can be put back for the second round.
            fs::rename(Folder(), g_temp_folder + "/moved");
            fs::create_directory_symlink(outside, Folder());
        } else {
            // The target does not exist, so an open that followed the link would create it and
            // outside would no longer be empty.
            fs::create_symlink(outside + "/target", path);
        }
        EXPECT_THROW(OpenTempFile(file), Common::Exception) << link_is_the_folder;
        EXPECT_THROW(OpenUnlinkedTempFile(file), Common::Exception) << link_is_the_folder;
        EXPECT_EQ(nullptr, file.m_stream);
        EXPECT_TRUE(fs::is_empty(outside));
        if (link_is_the_folder) {
            fs::remove(Folder());
            fs::rename(g_temp_folder + "/moved", Folder());
        } else {
            fs::remove(path);
        }
    }
}

// Data that must not outlive the process never have a name on disk: the folder stays empty
// while the stream reads back what was written.
TEST_F(TempFileTest, AnUnlinkedFileLivesOnlyAsItsStream) {
    TempFile file;
    OpenUnlinkedTempFile(file);
    ASSERT_NE(nullptr, file.m_stream);
    EXPECT_FALSE(file.m_path.IsEmpty());
    EXPECT_FALSE(fs::exists(file.m_path.ConvertToUtf8()));
    EXPECT_TRUE(fs::is_empty(Folder()));
    std::fputs("secret", file.m_stream);
    std::fflush(file.m_stream);
    // A stream that was written to must be flushed or repositioned before it is read; this also
    // goes back to the first byte.
    std::rewind(file.m_stream);
    // One byte more than is read, all zero, so the text ends in a terminator for the comparison.
    char read[7] = {};
    EXPECT_EQ(6u, std::fread(read, 1, 6, file.m_stream));
    EXPECT_STREQ("secret", read);
    EXPECT_TRUE(fs::is_empty(Folder()));
    // Succeeds although no file stands under the record's name.
    EXPECT_TRUE(file.CloseAndRemove());
}

// The private folder made in place of a foreign one goes when the process ends.
TEST_F(TempFileTest, APrivateFolderGoesAtExit) {
    // A plain file in the folder's place forces the child to fall back to a private folder.
    WriteFile(Folder(), "a plain file");
    const pid_t child = fork();
    if (child == 0) {
        TempFile file;
        OpenUnlinkedTempFile(file);
        // std::exit does not unwind the stack, so the destructor of file will not run and the
        // record is closed by hand.
        file.CloseAndRemove();
        // std::exit, unlike _exit, runs the exit handlers, which this test depends on. The exit
        // code carries the child's check to the parent, where a failed expectation in the child
        // would not be seen.
        std::exit(IsPrivateFolderName(GetTempFilePrefixName()) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> left;
    // Listed only after waitpid, when the child's exit work is over; the blocking file alone may
    // remain.
    for (const auto& entry : fs::directory_iterator(g_temp_folder)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::vector<std::string>{"vortiq"}, left);
}

TEST_F(TempFileTest, ProbeWithAnEmptyNameDoesNothing) {
    SetTempFilePrefixName(UString());
    ProbeTempFolder();
    EXPECT_EQ("", GetTempFilePrefixName());
    // With no name to try, the probe must not make a folder under a fallback name either.
    EXPECT_TRUE(fs::is_empty(g_temp_folder));
}

}  // namespace
}  // namespace qel
