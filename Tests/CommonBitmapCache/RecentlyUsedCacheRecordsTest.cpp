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

TEST(CacheKeyFromPath, NamesAnEntryAfterTheWholePath) {
    const auto key = [](const std::string& path) {
        return CacheKeyFromPath(UString(StringRef(path))).ConvertToUtf8();
    };
    // Two documents of one file name in different folders.
    EXPECT_EQ("_no_such_a_x_pdf", key("/no/such/a/x.pdf"));
    EXPECT_EQ("_no_such_b_x_pdf", key("/no/such/b/x.pdf"));
    // A path too long for a file name gives 16 hexadecimal digits.
    const std::string long_key = key("/no/such/" + std::string(120, 'd') + "/x.pdf");
    EXPECT_EQ(16u, long_key.size());
    EXPECT_EQ(std::string::npos, long_key.find_first_not_of("0123456789ABCDEF"));
}

TEST_F(RecentlyUsedCacheRecords, AddPathPutsTheEntryOfTheDocumentInFront) {
    RecentlyUsedCache cache(m_base);
    fs::create_directories(m_base + "/a");
    const std::string a = m_base + "/a/x.pdf";
    std::ofstream(a, std::ios::binary) << "document";
    const std::string b = "/no/such/b/x.pdf";
    const std::string a_key = CacheKeyFromPath(U(a)).ConvertToUtf8();
    WriteFile(a_key + ".png", "12345");
    WriteFile("_no_such_b_x_pdf.png", "1");
    cache.AddPath(U(a));
    cache.AddPath(U(b));
    // The same existing document by another way of writing its path: the earlier entry goes.
    cache.AddPath(U(m_base + "/a/../a/./x.pdf"));
    EXPECT_EQ("DT_50\n0.35\n6\n" + a_key + " 0 0 0 5\n_no_such_b_x_pdf 0 0 0 1\n", Record());

    // The record file is read back as it was written.
    RecentlyUsedCache again(m_base + "/");
    ASSERT_EQ(2u, again.GetEntries().size());
    EXPECT_EQ(6, again.GetTotalBytes());
}

TEST_F(RecentlyUsedCacheRecords, RenameFrontRenamesOnlyTheFrontEntry) {
    RecentlyUsedCache cache(m_base);
    WriteFile("_no_a_pdf.png", "xy");
    WriteFile("_no_b_pdf.png", "z");
    cache.AddPath(U("/no/a.pdf"));
    cache.AddPath(U("/no/b.pdf"));
    cache.RenameFront(U("/no/a.pdf"), U("/no/c.pdf"));  // a is not in front
    EXPECT_TRUE(fs::exists(m_folder + "/_no_a_pdf.png"));
    cache.RenameFront(U("/no/b.pdf"), U("/no/c.pdf"));
    EXPECT_FALSE(fs::exists(m_folder + "/_no_b_pdf.png"));
    EXPECT_TRUE(fs::exists(m_folder + "/_no_c_pdf.png"));
    EXPECT_EQ("DT_50\n0.35\n3\n_no_c_pdf 0 0 0 1\n_no_a_pdf 0 0 0 2\n", Record());
}

// The paths name a document saved under a new name: only the cache's own file moves, and the
// document stays where it is.
TEST_F(RecentlyUsedCacheRecords, RenameFrontMovesOnlyTheCacheFile) {
    RecentlyUsedCache cache(m_base);
    const std::string document = m_base + "/b.pdf";
    std::ofstream(document, std::ios::binary) << "document";
    const std::string old_key = CacheKeyFromPath(U(document)).ConvertToUtf8();
    WriteFile(old_key + ".png", "z");
    cache.AddPath(U(document));
    const std::string renamed = m_base + "/c.pdf";
    const std::string new_key = CacheKeyFromPath(U(renamed)).ConvertToUtf8();
    cache.RenameFront(U(document), U(renamed));
    EXPECT_TRUE(fs::exists(document));
    EXPECT_FALSE(fs::exists(renamed));
    EXPECT_FALSE(fs::exists(m_folder + "/" + old_key + ".png"));
    EXPECT_TRUE(fs::exists(m_folder + "/" + new_key + ".png"));
    EXPECT_EQ("DT_50\n0.35\n1\n" + new_key + " 0 0 0 1\n", Record());
}

TEST_F(RecentlyUsedCacheRecords, ARecordFileThatCannotBeWrittenRaises) {
    RecentlyUsedCache cache(m_base);
    fs::create_directory(m_folder + "/record.qel");
    try {
        cache.AddPath(U(m_folder + "/a.png"));
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Unable to write the record file to disk.", e.GetMessage());
        EXPECT_EQ("ofs.is_open()", e.GetCondition());
        EXPECT_EQ(726, e.GetLine());
        EXPECT_EQ("RecentlyUsedCache", e.GetFileName());
        EXPECT_EQ("WriteListToDisk", e.GetFunction());
    }
}

}  // namespace
}  // namespace qel
