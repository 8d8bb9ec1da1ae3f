/*
 * Checks the counted list of resource search paths on its own, then the static Settings functions
 * for folders and paths. The path tests each build their own list and compare all of it, order
 * included, as UTF-8 text. The settings tests work on one global object, which the fixture
 * releases and creates again before each test, so that nothing set by one test reaches the next.
 * TMPDIR is changed through scoped objects, which must be alive while FirstUse reads the
 * environment.
 */
#include "PDF/Runtime/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDF/Runtime/ClientInfoFetcher.h"
#include "PDF/Runtime/ResourceSearchPaths.h"
#include "RuntimeTestSupport.h"

namespace qel {
namespace PDF {
namespace {

UString U(const char* utf8) {
    return UString(StringRef(utf8));
}

// Turned into plain strings, a list can be compared in one EXPECT_EQ that covers its length, order
// and contents.
std::vector<std::string> Texts(const StringList& list) {
    std::vector<std::string> texts;
    for (const UString& entry : list) {
        texts.push_back(entry.ConvertToUtf8());
    }
    return texts;
}

using Strings = std::vector<std::string>;

TEST(ResourceSearchPaths, CountsEachPathAndKeepsTheOrderOfFirstAdding) {
    ResourceSearchPaths paths;
    paths.Add(U("a/"));
    paths.Add(U("b/"));
    paths.Add(U("a/"));
    paths.Add(U("c/"));
    EXPECT_EQ((Strings{"a/", "b/", "c/"}), Texts(paths.GetList()));

    // "a/" was added twice, so this removal takes its count from 2 to 1 and the entry keeps its
    // first place; the next one takes it to 0 and drops it.
    paths.Remove(U("a/"));
    EXPECT_EQ((Strings{"a/", "b/", "c/"}), Texts(paths.GetList()));
    paths.Remove(U("a/"));
    EXPECT_EQ((Strings{"b/", "c/"}), Texts(paths.GetList()));
    // Counted down to 0, the path goes to the end when added again.
    paths.Add(U("a/"));
    EXPECT_EQ((Strings{"b/", "c/", "a/"}), Texts(paths.GetList()));
}

TEST(ResourceSearchPaths, RemovingAPathNeverAddedChangesNothing) {
    ResourceSearchPaths paths;
    paths.Add(U("a/"));
    paths.Remove(U("never/"));
    // Removed twice before it is added: if the count went below 0 here, the one Add that follows
    // could not bring the path into the list.
    paths.Remove(U("never/"));
    paths.Add(U("never/"));
    EXPECT_EQ((Strings{"a/", "never/"}), Texts(paths.GetList()));
}

TEST(ResourceSearchPaths, PathsAreExactStringsOfThePathType) {
    ResourceSearchPaths paths;
    paths.Add(U("fonts"));
    paths.Add(U("./fonts"));
    paths.Add(U("Fonts"));
    paths.Add(U("fonts\\"));  // the path type writes "/" for a backslash
    paths.Add(U("fonts/"));
    // Five adds give four entries: the last two are the same string once the backslash is written
    // as "/", while case, a leading "./" and a final "/" keep the others apart.
    EXPECT_EQ((Strings{"fonts", "./fonts", "Fonts", "fonts/"}), Texts(paths.GetList()));
}

// Each test starts with a new settings object read from a fresh environment.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::ReleaseInstance();
        Settings::CreateInstanceIfNone();
        // The reference is to the global pointer itself, so the assignment installs the fetcher
        // for later tests too; it is made only while the pointer is null, and TearDown leaves it
        // in place.
        iClientInfoFetcher*& platform = GetClientInfoFetcher();
        if (platform == nullptr) {
            platform = new LinuxInfoFetcher;
        }
    }
    void TearDown() override { Settings::ReleaseInstance(); }
};

TEST_F(SettingsTest, NewSettingsHoldOnlyTheCurrentFolder) {
    EXPECT_EQ((Strings{"./"}), Texts(Settings::GetResourceSearchPaths()));
    EXPECT_TRUE(Settings::GetCacheFolder().IsEmpty());
    EXPECT_TRUE(Settings::GetTempFolder().IsEmpty());
    EXPECT_TRUE(Settings::GetResourcesPath().IsEmpty());
}

TEST_F(SettingsTest, FirstUseFillsTheFoldersOnce) {
    const ScopedTempFolder folder;
    {
        const ScopedEnvironmentVariable tmpdir("TMPDIR", folder.Path());
        EXPECT_TRUE(Settings::FirstUse());
        EXPECT_EQ(folder.Path(), Settings::GetTempFolder().ConvertToUtf8());
        EXPECT_EQ(folder.Path(), Settings::GetCacheFolder().ConvertToUtf8());
        EXPECT_TRUE(Settings::GetResourcesPath().IsEmpty());
    }
    const ScopedEnvironmentVariable tmpdir("TMPDIR", std::nullopt);
    // With TMPDIR now unset, a second fill would give "/tmp/" as in the next test; false and the
    // old folder show that FirstUse did nothing this time.
    EXPECT_FALSE(Settings::FirstUse());
    EXPECT_EQ(folder.Path(), Settings::GetTempFolder().ConvertToUtf8());
}

TEST_F(SettingsTest, WithoutTmpdirTheFoldersAreTmp) {
    const ScopedEnvironmentVariable tmpdir("TMPDIR", std::nullopt);
    ASSERT_TRUE(Settings::FirstUse());
    EXPECT_EQ("/tmp/", Settings::GetTempFolder().ConvertToUtf8());
    EXPECT_EQ("/tmp/", Settings::GetCacheFolder().ConvertToUtf8());
    EXPECT_EQ((Strings{"./"}), Texts(Settings::GetResourceSearchPaths()));
}

TEST_F(SettingsTest, ResourcesPathOfAFileRegistersTheFileAndItsFolder) {
    Settings::SetResourcesPath(U("/opt/res/data.bin"));
    EXPECT_EQ("/opt/res/data.bin", Settings::GetResourcesPath().ConvertToUtf8());
    EXPECT_EQ((Strings{"./", "/opt/res/data.bin", "/opt/res/"}),
              Texts(Settings::GetResourceSearchPaths()));

    // A folder registers one entry, and the file's entries go.
    Settings::SetResourcesPath(U("/opt/other"));
    EXPECT_EQ((Strings{"./", "/opt/other"}), Texts(Settings::GetResourceSearchPaths()));

    // The same value again changes nothing; an empty value unregisters the old one.
    Settings::SetResourcesPath(U("/opt/other"));
    EXPECT_EQ((Strings{"./", "/opt/other"}), Texts(Settings::GetResourceSearchPaths()));
    Settings::SetResourcesPath(UString());
    EXPECT_EQ((Strings{"./"}), Texts(Settings::GetResourceSearchPaths()));
    EXPECT_TRUE(Settings::GetResourcesPath().IsEmpty());
}

TEST_F(SettingsTest, ResourcesPathSharedWithASearchPathStaysRegistered) {
    Settings::AddResourceSearchPath(U("/opt/res/"));
    Settings::SetResourcesPath(U("/opt/res/data.bin"));
    Settings::SetResourcesPath(UString());
    // The folder was counted twice, once by the search path and once as the folder of the file.
    // Clearing the resources path takes back one count, so the folder stays, while the file's own
    // entry, counted once, goes.
    EXPECT_EQ((Strings{"./", "/opt/res/"}), Texts(Settings::GetResourceSearchPaths()));
}

TEST_F(SettingsTest, WithoutSettingsObjectEverythingIsEmpty) {
    // This drops the object that SetUp made, so the setters below have nothing to change and the
    // getters must still answer, with empty values. TearDown then releases again with no object
    // there.
    Settings::ReleaseInstance();
    EXPECT_FALSE(Settings::FirstUse());
    Settings::SetResourcesPath(U("/opt/res"));
    Settings::AddResourceSearchPath(U("/opt/fonts/"));
    EXPECT_TRUE(Settings::GetResourcesPath().IsEmpty());
    EXPECT_TRUE(Settings::GetTempFolder().IsEmpty());
    EXPECT_TRUE(Settings::GetCacheFolder().IsEmpty());
    EXPECT_EQ(0u, Settings::GetResourceSearchPaths().GetCount());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
