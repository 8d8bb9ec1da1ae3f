// File calls, the temporary folder, and paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Morvat/global/file.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/path.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// Checks the engine's file calls and its choice of a temporary folder on the real file system, and
// its path helpers on plain strings. Choosing the folder involves making a probe file there, and
// this search shows whether one was left behind by the current process. Failures are read from the
// shared error record and the configured folder is a global, so the tests reset both where they
// change them.
bool HasProbe(const fs::path& folder) {
    const std::string prefix = "morvat" + std::to_string(::getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Looks anywhere in the name, not just at its start: a configured folder ending in "x"
        // puts that letter in front of the probe's own name.
        if (entry.path().filename().string().find(prefix) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(EngineFile, OpenFailuresNameReasonAndPath) {
    mvtClearError();
    EXPECT_EQ(nullptr, mvtFOpen("/no/such/folder/file", "rb"));
    EXPECT_EQ(5, mvtGetError());
    const std::string message = mvtCurrentErrorRecord()->message;
    // Only the start is compared, since a message with a file code may end with the working
    // folder.
    EXPECT_EQ(0u, message.find("No such file or directory: /no/such/folder/file")) << message;
    // Closing null succeeds and also clears the error that the failed open left.
    EXPECT_EQ(0, mvtFClose(nullptr));
    EXPECT_EQ(0, mvtGetError());
}

TEST(EngineFile, ExistsRemovesAndMeasures) {
    const TestSupport::TempFolder scratch;
    const fs::path file = scratch.At("f.bin");
    { std::ofstream(file, std::ios::binary) << std::string(1234, 'x'); }
    EXPECT_EQ(1, mvtFileExists(file.c_str()));
    EXPECT_EQ(1234u, mvtFileSize(file.c_str()));
    EXPECT_EQ(0, mvtFileRemove(file.c_str()));
    EXPECT_EQ(0, mvtFileExists(file.c_str()));
    mvtClearError();
    // A missing file and a null path both give 2 without recording an error, so callers have only
    // the return value to go by.
    EXPECT_EQ(2, mvtFileRemove(file.c_str()));
    EXPECT_EQ(2, mvtFileRemove(nullptr));
    EXPECT_EQ(0, mvtGetError());
    // The size 0 alone does not tell that the file is missing; the recorded code does.
    EXPECT_EQ(0u, mvtFileSize(file.c_str()));
    EXPECT_EQ(5, mvtGetError());
    EXPECT_EQ(0u, std::string(mvtCurrentErrorRecord()->message).find("Open failed on '"));
    mvtClearError();
}

TEST(EngineFile, TempFolderIsWhereAProbeCouldBeMade) {
    char buffer[512];
    // An empty setting makes the engine fall back to /tmp.
    mvtGlobals().tempFolder[0] = '\0';
    ASSERT_EQ(0, mvtTempFolder(buffer, sizeof(buffer)));
    EXPECT_STREQ("/tmp", buffer);
    EXPECT_FALSE(HasProbe("/tmp"));

    // The configured folder is a prefix: without its "/" the probe goes into the parent.
    const TestSupport::TempFolder scratch;
    const fs::path folder = scratch.Path();
    std::snprintf(mvtGlobals().tempFolder, sizeof(mvtGlobals().tempFolder), "%s/x", folder.c_str());
    ASSERT_EQ(0, mvtTempFolder(buffer, sizeof(buffer)));
    EXPECT_EQ(folder.string(), buffer);
    EXPECT_FALSE(HasProbe(folder));

    // The folder "none" does not exist, so no probe can be made there. The call returns the same
    // code that it records and does not fall back to /tmp.
    std::snprintf(mvtGlobals().tempFolder, sizeof(mvtGlobals().tempFolder), "%s/none/",
                  folder.c_str());
    EXPECT_EQ(16, mvtTempFolder(buffer, sizeof(buffer)));
    EXPECT_EQ(16, mvtGetError());
    EXPECT_EQ(0u, std::string(mvtCurrentErrorRecord()->message).find("Temporary file "));
    mvtGlobals().tempFolder[0] = '\0';
    mvtClearError();
}

TEST(EnginePath, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The separator belongs to neither part, so "/c" and "c" split alike and the root is lost,
    // while "a/" gives an empty name.
    for (const Case& c : {Case{"/a/b/c.txt", "/a/b", "c.txt"}, Case{"c.txt", "", "c.txt"},
                          Case{"/c", "", "c"}, Case{"", "", ""}, Case{"a/", "a", ""}}) {
        char folder[64];
        char name[64];
        mvtSplitPath(folder, sizeof(folder), name, sizeof(name), c.path);
        EXPECT_STREQ(c.folder, folder) << c.path;
        EXPECT_STREQ(c.name, name) << c.path;
    }
    // Four bytes hold three characters and the terminator, so "/abcdef" is cut to "/ab". A null
    // name buffer of size 0 skips that part.
    char short_folder[4];
    mvtSplitPath(short_folder, sizeof(short_folder), nullptr, 0, "/abcdef/x");
    EXPECT_STREQ("/ab", short_folder);
}

TEST(EnginePath, SplitsTheExtensionNotAtTheFirstCharacter) {
    struct Case {
        const char* name;
        const char* base;
        const char* extension;
    };
    // The last dot splits, except at the first character, which keeps ".profile" whole. "name."
    // loses its dot, so the two parts do not always rejoin to the input.
    for (const Case& c :
         {Case{"report.final.pdf", "report.final", "pdf"}, Case{".profile", ".profile", ""},
          Case{"name.", "name", ""}, Case{"a", "a", ""}, Case{"", "", ""}}) {
        char base[64];
        char extension[64];
        mvtSplitExtension(base, sizeof(base), extension, sizeof(extension), c.name);
        EXPECT_STREQ(c.base, base) << c.name;
        EXPECT_STREQ(c.extension, extension) << c.name;
    }
}

TEST(EnginePath, CopiesText) {
    char d[16];
    // The limit counts characters without the terminator, so copying 4 needs room for 5. The
    // result is the number copied.
    EXPECT_EQ(4, mvtStrnCopy(d, "0123456789", 4));
    EXPECT_STREQ("0123", d);
    // A null source acts as an empty text: the terminator is still written and replaces the "0123"
    // from before.
    EXPECT_EQ(0, mvtStrnCopy(d, nullptr, 4));
    EXPECT_STREQ("", d);
    EXPECT_EQ(3, mvtStrCopy(d, "abc"));
    EXPECT_STREQ("abc", d);
    EXPECT_EQ(0, mvtStrCopy(d, nullptr));
}

}  // namespace
}  // namespace qel
