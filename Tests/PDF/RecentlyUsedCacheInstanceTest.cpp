#include "PDF/BitmapCache/RecentlyUsedCacheInstance.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace {
namespace fs = std::filesystem;

using TestSupport::ReadFile;
using TestSupport::WriteFile;

std::string Names(const RecentlyUsedCache& cache) {
    std::string names;
    for (const RecentlyUsedCache::Entry& entry : cache.GetEntries()) {
        names += entry.m_name.ConvertToUtf8() + " ";
    }
    return names;
}

// Every test has a base folder of its own, removed afterwards.
class RecentlyUsedCacheInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "disk-cache-test-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_base = pattern;
        m_folder = m_base + "/recently_used_cache";
        m_record = m_folder + "/record.qel";
        fs::create_directory(m_folder);
    }
    void TearDown() override {
        if (m_tmpdir_changed && m_old_tmpdir) {
            setenv("TMPDIR", m_old_tmpdir->c_str(), 1);
        } else if (m_tmpdir_changed) {
            unsetenv("TMPDIR");
        }
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    // Points TMPDIR at the base folder until the end of the test.
    void UseBaseAsTmpdir() {
        if (const char* old = std::getenv("TMPDIR")) {
            m_old_tmpdir = old;
        }
        setenv("TMPDIR", m_base.c_str(), 1);
        m_tmpdir_changed = true;
    }

    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    // A record file listing the entries (name, size) in order, with a total line of 777.
    void WriteRecordFile(const std::string& lines) {
        WriteFile(m_record, "DT_50\n0.35\n777\n" + lines);
    }

    std::string m_base;
    std::string m_folder;
    std::string m_record;
    bool m_tmpdir_changed = false;
    std::optional<std::string> m_old_tmpdir;
};

TEST_F(RecentlyUsedCacheInstanceTest, ScanDeletesUnlistedFilesAndKeepsTheRecordFile) {
    WriteRecordFile("a 0 0 0 3\nb 0 0 0 4\n");
    WriteFile(File("a.png"), "aaa");
    WriteFile(File("b.png"), "bbbb");
    WriteFile(File("stray.png"), "x");
    WriteFile(File("lock.qel"), "");
    fs::create_directory(File("full"));
    WriteFile(File("full/inner"), "x");
    WriteFile(m_base + "/target", "outside");
    fs::create_symlink(m_base + "/target", File("link.png"));

    RecentlyUsedCache cache(m_base);
    ScanCacheFolder(cache);

    EXPECT_EQ("a b ", Names(cache));
    EXPECT_FALSE(fs::exists(File("stray.png")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(File("link.png"))));
    EXPECT_TRUE(fs::exists(m_base + "/target"));
    EXPECT_TRUE(fs::exists(File("full/inner")));  // a folder that is not empty stays
    EXPECT_TRUE(fs::exists(File("lock.qel")));
    EXPECT_TRUE(fs::exists(File("a.png")));
    // Nothing was dropped, so the record file is as it was.
    EXPECT_EQ("DT_50\n0.35\n777\na 0 0 0 3\nb 0 0 0 4\n", ReadFile(m_record));
}

TEST_F(RecentlyUsedCacheInstanceTest, ScanDropsEntriesWithoutFileAndRewritesTheRecordFile) {
    WriteRecordFile("a 1 2 3 3\ngone 0 0 0 50\nb 0 0 0 4\n");
    WriteFile(File("a.png"), "aaa");
    WriteFile(File("b.png"), "bbbb");

    RecentlyUsedCache cache(m_base);
    ScanCacheFolder(cache);

    EXPECT_EQ("a b ", Names(cache));
    EXPECT_EQ("DT_50\n0.35\n7\na 1 2 3 3\nb 0 0 0 4\n", ReadFile(m_record));
}

TEST_F(RecentlyUsedCacheInstanceTest, ScanWithoutRecordFileLeavesTheFolderAlone) {
    WriteFile(File("stray.png"), "x");
    RecentlyUsedCache cache(m_base);
    ScanCacheFolder(cache);
    EXPECT_TRUE(fs::exists(File("stray.png")));
    EXPECT_FALSE(fs::exists(m_record));
}

TEST_F(RecentlyUsedCacheInstanceTest, WriteListToDiskWritesHeaderTotalAndEntries) {
    WriteRecordFile("e5 0 0 0 10\nf6 7 8 9 20\n");
    RecentlyUsedCache cache(m_base);
    fs::remove(m_record);
    WriteListToDisk(cache);
    EXPECT_EQ("DT_50\n0.35\n30\ne5 0 0 0 10\nf6 7 8 9 20\n", ReadFile(m_record));
}

TEST_F(RecentlyUsedCacheInstanceTest, WriteListToDiskRaisesWhenTheFileCannotBeOpened) {
    RecentlyUsedCache cache(m_base);
    fs::create_directory(m_record);
    try {
        WriteListToDisk(cache);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Unable to write the record file to disk.", e.GetMessage());
        EXPECT_EQ("ofs.is_open()", e.GetCondition());
        EXPECT_EQ(726, e.GetLine());
    }
}

// The process-wide cache is made once per process: each of these runs in a child process.
TEST_F(RecentlyUsedCacheInstanceTest, InstanceIsMadeOnceBelowTheTemporaryFolder) {
    UseBaseAsTmpdir();
    fs::remove_all(m_folder);
    WriteFile(m_base + "/unrelated", "");
    EXPECT_EXIT(
        {
            RecentlyUsedCache& first = GetRecentlyUsedCache();
            RecentlyUsedCache& second = GetRecentlyUsedCache();
            const bool ok = &first == &second && first.GetFolder() == m_folder &&
                            fs::is_directory(m_folder) &&
                            fs::exists(m_base + "/recently_used_cache.lock.qel");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RecentlyUsedCacheInstanceTest, InstanceIsRefusedWhenDiskCachingIsOff) {
    UseBaseAsTmpdir();
    fs::remove_all(m_folder);
    EXPECT_EXIT(
        {
            SetDiskCachingEnabled(false);
            try {
                GetRecentlyUsedCache();
            } catch (const Common::Exception& e) {
                const std::string message = e.GetMessage();
                const bool wrapped =
                    message.rfind("Unable to create RecentlyUsedCache Singleton: \n", 0) == 0 &&
                    message.find("User disabled Disk Caching in Korvane") != std::string::npos;
                std::exit(wrapped && !fs::exists(m_folder) ? 0 : 1);
            }
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qel
