// Adding and renaming entries, checked through the record file they write.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/BitmapCache/RecentlyUsedCache.h"
#include "Common/Exception.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

class RecentlyUsedCacheRecords : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/recently-used-records-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_base = pattern;
        m_folder = m_base + "/recently_used_cache";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    static UString U(const std::string& text) { return UString(StringRef(text)); }
    std::string Record() const {
        std::ifstream in(m_folder + "/record.qel", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::string& name, const std::string& contents) const {
        std::ofstream(m_folder + "/" + name, std::ios::binary) << contents;
    }

    std::string m_base;
    std::string m_folder;
};

TEST_F(RecentlyUsedCacheRecords, AddPathPutsTheEntryInFrontAndWritesTheRecord) {
    RecentlyUsedCache cache(m_base);
    WriteFile("a.png", "12345");
    WriteFile("b.png", "1");
    cache.AddPath(U(m_folder + "/a.png"));
    cache.AddPath(U(m_folder + "/b.png"));
    cache.AddPath(U(m_folder + "/a.png"));  // the earlier entry goes
    EXPECT_EQ("DT_50\n0.35\n6\na 0 0 0 5\nb 0 0 0 1\n", Record());

    // The record file is read back as it was written.
    RecentlyUsedCache again(m_base + "/");
    ASSERT_EQ(2u, again.GetEntries().size());
    EXPECT_EQ(6, again.GetTotalBytes());
}

TEST_F(RecentlyUsedCacheRecords, RenameFrontRenamesOnlyTheFrontEntry) {
    RecentlyUsedCache cache(m_base);
    WriteFile("a.png", "xy");
    WriteFile("b.png", "z");
    cache.AddPath(U(m_folder + "/a.png"));
    cache.AddPath(U(m_folder + "/b.png"));
    cache.RenameFront(U(m_folder + "/a.png"), U(m_folder + "/c.png"));  // a is not in front
    EXPECT_TRUE(fs::exists(m_folder + "/a.png"));
    cache.RenameFront(U(m_folder + "/b.png"), U(m_folder + "/c.png"));
    EXPECT_FALSE(fs::exists(m_folder + "/b.png"));
    EXPECT_TRUE(fs::exists(m_folder + "/c.png"));
    EXPECT_EQ("DT_50\n0.35\n3\nc 0 0 0 1\na 0 0 0 2\n", Record());
}

// The paths name a document elsewhere, whose file name the front entry shares: only the cache's
// own file moves, and the document stays where it is.
TEST_F(RecentlyUsedCacheRecords, RenameFrontMovesOnlyTheCacheFile) {
    RecentlyUsedCache cache(m_base);
    WriteFile("b.png", "z");
    cache.AddPath(U(m_folder + "/b.png"));
    const std::string document = m_base + "/b.pdf";
    std::ofstream(document, std::ios::binary) << "document";
    cache.RenameFront(U(document), U(m_base + "/c.pdf"));
    EXPECT_TRUE(fs::exists(document));
    EXPECT_FALSE(fs::exists(m_base + "/c.pdf"));
    EXPECT_FALSE(fs::exists(m_folder + "/b.png"));
    EXPECT_TRUE(fs::exists(m_folder + "/c.png"));
    EXPECT_EQ("DT_50\n0.35\n1\nc 0 0 0 1\n", Record());
}

TEST_F(RecentlyUsedCacheRecords, ARecordFileThatCannotBeWrittenRaises) {
    RecentlyUsedCache cache(m_base);
    fs::create_directory(m_folder + "/record.qel");
    try {
        cache.AddPath(U(m_folder + "/a.png"));
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Unable to write the record file to disk.", e.GetMessage());
    }
}

}  // namespace
}  // namespace qel
