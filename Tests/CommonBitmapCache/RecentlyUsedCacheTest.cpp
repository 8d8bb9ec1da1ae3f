/*
 * Runs a size-limited file cache against real folders under /tmp. Most tests write a record file
 * by hand, construct the cache, which takes the lock and reads the record, and then compare its
 * entries, byte total and files on disk. Shrink is the step that fills in unknown sizes and evicts
 * from the back of the list, so tests of the limits check the state after it. The count and byte
 * limits have fixtures that build a cache just at or over the limit. The locking tests fork child
 * processes, because they are about two processes wanting the same cache.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/interprocess/exceptions.hpp>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Common/BitmapCache/RecentlyUsedCache.h"
#include "Common/StringRef.h"
#include "Common/UString.h"

namespace qel {
namespace {
namespace fs = std::filesystem;

using Entry = RecentlyUsedCache::Entry;

// A size of 0 means that the entry has not been measured yet; Shrink replaces it with the size of
// the entry's file when there is one.
Entry MakeEntry(const char* name, std::uint32_t first, std::uint32_t second, std::uint32_t third,
                std::uint32_t size) {
    Entry entry;
    entry.m_name = UString(StringRef(name));
    entry.m_first = first;
    entry.m_second = second;
    entry.m_third = third;
    entry.m_size = size;
    return entry;
}

// Goes through the production WriteRecord, so each comparison of entries also checks the line
// format: name, three numbers, size and a closing newline.
std::string Describe(const Entry& entry) {
    std::ostringstream out;
    RecentlyUsedCache::WriteRecord(out, entry);
    return out.str();
}

// Keeps the list's order, front to back, so comparing the result also checks which entries count
// as most recently used.
std::vector<std::string> Describe(const std::list<Entry>& entries) {
    std::vector<std::string> lines;
    for (const Entry& entry : entries) {
        lines.push_back(Describe(entry));
    }
    return lines;
}

void WriteFile(const std::string& path, const std::string& contents) {
    // The temporary stream is closed at the end of the statement, so the contents are on disk
    // before the caller constructs a cache.
    std::ofstream(path, std::ios::binary) << contents;
}

// Every test has a base folder of its own, removed afterwards.
class RecentlyUsedCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/recently-used-cache-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_base = pattern;
        m_folder = m_base + "/recently_used_cache";
        m_record = m_folder + "/record.qel";
        // Made in advance so that tests can place files in it before the cache exists.
        fs::create_directory(m_folder);
    }
    void TearDown() override {
        // With an error code remove_all reports failures there instead of throwing, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    // A record file with the three header lines and the entry lines.
    void WriteRecordFile(std::initializer_list<Entry> entries, const char* version = "0.35") {
        // Opening truncates the file, so a second call replaces the whole record; the byte limit
        // fixture relies on this.
        std::ofstream out(m_record, std::ios::binary);
        // Entries are read whatever number the third line holds: 12345 here, 0 in the records
        // other tests write out themselves.
        out << "DT_50\n" << version << "\n12345\n";
        for (const Entry& entry : entries) {
            RecentlyUsedCache::WriteRecord(out, entry);
        }
    }
    // The entry's file in the cache folder.
    std::string File(const char* name) const { return m_folder + "/" + name + ".png"; }

    std::string m_base;
    std::string m_folder;
    std::string m_record;
};

TEST_F(RecentlyUsedCacheTest, NamesItsFilesAfterTheFolderAndCreatesTheLockFile) {
    // fs::remove takes only an empty folder, which it is right after SetUp; the constructor must
    // then create it again.
    fs::remove(m_folder);
    {
        const RecentlyUsedCache cache(m_base);
        EXPECT_EQ(m_folder, cache.GetFolder());
        EXPECT_EQ(m_record, cache.GetRecordFile());
        EXPECT_EQ(m_base + "/recently_used_cache.lock.qel", cache.GetLockFile());
        EXPECT_EQ(m_folder + "/e1.png", cache.EntryPath(UString(StringRef("e1"))));
        EXPECT_TRUE(fs::is_directory(m_folder));
        EXPECT_TRUE(cache.GetEntries().empty());
        EXPECT_EQ(0, cache.GetTotalBytes());
    }
    // Read after the inner block has destroyed the cache: the lock file outlives it and holds a
    // single zero byte.
    std::ifstream lock(m_base + "/recently_used_cache.lock.qel", std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(lock)), std::istreambuf_iterator<char>());
    // Built from a count and a character, because a "\0" literal would convert to an empty string.
    EXPECT_EQ(std::string(1, '\0'), contents);
}

TEST_F(RecentlyUsedCacheTest, WritesAndParsesRecordLines) {
    EXPECT_EQ("e5 0 0 0 10\n", Describe(MakeEntry("e5", 0, 0, 0, 10)));
    EXPECT_EQ("e5 0 0 0 10\n", Describe(RecentlyUsedCache::ParseRecord("e5 0 0 0 10")));
    // Names pass through as UTF-8 bytes, and the size covers the full 32-bit unsigned range:
    // 4294967295 comes back unchanged.
    EXPECT_EQ("\xC3\xA9t\xC3\xA9 1 2 3 4294967295\n",
              Describe(RecentlyUsedCache::ParseRecord("\xC3\xA9t\xC3\xA9 1 2 3 4294967295")));

    // Parsing never fails. Leading and repeated white space is skipped and surplus words are
    // ignored. Reading stops at the first word that is not a number, so "a 1 x 3 4" keeps the 1
    // and leaves the rest 0, without picking up the 3 and 4 behind the x.
    const struct {
        const char* line;
        const char* entry;
    } cases[] = {
        {"", " 0 0 0 0\n"},
        {"  a\t7  8 9 10 more", "a 7 8 9 10\n"},
        {"a 1", "a 1 0 0 0\n"},
        {"a 1 x 3 4", "a 1 0 0 0\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry, Describe(RecentlyUsedCache::ParseRecord(c.line))) << c.line;
    }
}

TEST_F(RecentlyUsedCacheTest, ReadsTheRecordFileBack) {
    WriteRecordFile({MakeEntry("front", 1, 2, 3, 40), MakeEntry("\xC3\xA9", 0, 0, 0, 0),
                     MakeEntry("back", 0, 0, 0, 2)});
    const RecentlyUsedCache cache(m_base);
    EXPECT_EQ(
        (std::vector<std::string>{"front 1 2 3 40\n", "\xC3\xA9 0 0 0 0\n", "back 0 0 0 2\n"}),
        Describe(cache.GetEntries()));
    // The total is the sum of the recorded sizes, 40 + 0 + 2; no file exists for any of these
    // entries.
    EXPECT_EQ(42, cache.GetTotalBytes());
}

TEST_F(RecentlyUsedCacheTest, ReadsNothingFromAMissingOrForeignRecordFile) {
    // This file tells the two outcomes apart: a record that is not recognised must leave the
    // folder as it is, while one of another version empties it.
    WriteFile(File("kept"), "x");
    // In turn: an empty file, a full header without entries, a header cut short, another first
    // line, and a valid record with CRLF line ends, which counts as foreign too.
    const char* const records[] = {
        "",
        "DT_50\n0.35\n999\n",
        "DT_50\n0.35\n",
        "DT_51\n0.35\n0\nkept 0 0 0 1\n",
        "DT_50\r\n0.35\r\n0\r\nkept 0 0 0 1\r\n",
    };
    for (const char* record : records) {
        WriteFile(m_record, record);
        // Destroyed at the end of each round, which releases the lock before the next round's
        // cache asks for it.
        const RecentlyUsedCache cache(m_base);
        EXPECT_TRUE(cache.GetEntries().empty()) << record;
        EXPECT_EQ(0, cache.GetTotalBytes()) << record;
        EXPECT_TRUE(fs::exists(File("kept"))) << record;
    }
    fs::remove(m_record);
    const RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.GetEntries().empty());
}

TEST_F(RecentlyUsedCacheTest, EmptiesTheFolderWhenTheRecordFileIsOfAnotherVersion) {
    WriteFile(File("old"), "x");
    // A folder with a file inside shows that the emptying is recursive.
    fs::create_directory(m_folder + "/inner");
    WriteFile(m_folder + "/inner/file", "x");
    // Only the version line differs from a readable record.
    WriteRecordFile({MakeEntry("old", 0, 0, 0, 1)}, "0.34");
    const RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.GetEntries().empty());
    EXPECT_TRUE(fs::is_directory(m_folder));
    EXPECT_TRUE(fs::is_empty(m_folder));
    // The lock file lies beside the cache folder, not in it, so emptying the folder does not touch
    // it.
    EXPECT_TRUE(fs::exists(cache.GetLockFile()));
}

TEST_F(RecentlyUsedCacheTest, SkipsRecordedNamesThatAreNotPlainFileNames) {
    // The sizes are distinct powers of two, so the total alone tells which entries were kept: 64 +
    // 128 = 192. Path separators of both kinds, the two dot names and a lone UTF-8 lead byte are
    // refused, while "..x" is an ordinary name despite its dots.
    WriteFile(m_record,
              "DT_50\n0.35\n0\n"
              "../outside 0 0 0 1\n"
              "a/b 0 0 0 2\n"
              "a\\b 0 0 0 4\n"
              ". 0 0 0 8\n"
              ".. 0 0 0 16\n"
              "\xC3 0 0 0 32\n"
              "..x 0 0 0 64\n"
              "good 0 0 0 128\n");
    const RecentlyUsedCache cache(m_base);
    EXPECT_EQ((std::vector<std::string>{"..x 0 0 0 64\n", "good 0 0 0 128\n"}),
              Describe(cache.GetEntries()));
    EXPECT_EQ(192, cache.GetTotalBytes());
}

TEST_F(RecentlyUsedCacheTest, MeasuresTheFilesOfUnmeasuredEntries) {
    WriteFile(File("a"), "12345");
    // The three cases: "a" has size 0 and a file of 5 bytes, "b" has a recorded size but no file,
    // and "missing" has neither.
    WriteRecordFile(
        {MakeEntry("a", 0, 0, 0, 0), MakeEntry("b", 0, 0, 0, 7), MakeEntry("missing", 0, 0, 0, 0)});
    RecentlyUsedCache cache(m_base);
    // Before Shrink the total knows recorded sizes only, 0 + 7 + 0; afterwards it is 5 + 7 = 12.
    EXPECT_EQ(7, cache.GetTotalBytes());
    // False means that nothing was evicted, even though the size of "a" was updated. The recorded
    // 7 of "b" is kept without looking for its file.
    EXPECT_FALSE(cache.Shrink());
    EXPECT_EQ((std::vector<std::string>{"a 0 0 0 5\n", "b 0 0 0 7\n", "missing 0 0 0 0\n"}),
              Describe(cache.GetEntries()));
    EXPECT_EQ(12, cache.GetTotalBytes());
}

// 26 entries of one byte each, "e0" at the front; the file of the back entry as given.
class RecentlyUsedCacheCount : public RecentlyUsedCacheTest {
protected:
    void WriteEntries() {
        std::ofstream out(m_record, std::ios::binary);
        out << "DT_50\n0.35\n0\n";
        for (int i = 0; i < 26; ++i) {
            const std::string name = "e" + std::to_string(i);
            // The back entry, e25, gets no file here; each test decides what lies in its place.
            if (i < 25) {
                WriteFile(File(name.c_str()), "x");
            }
            RecentlyUsedCache::WriteRecord(out, MakeEntry(name.c_str(), 0, 0, 0, 0));
        }
    }
    // The expected survivors. Their size is 1 and not the recorded 0, because Shrink has measured
    // the files.
    std::vector<std::string> Front25() const {
        std::vector<std::string> lines;
        for (int i = 0; i < 25; ++i) {
            lines.push_back("e" + std::to_string(i) + " 0 0 0 1\n");
        }
        return lines;
    }
};

TEST_F(RecentlyUsedCacheCount, The26thEntryEvictsTheOldest) {
    WriteEntries();
    WriteFile(File("e25"), "y");
    RecentlyUsedCache cache(m_base);
    // The limit is 25 entries, so one of the 26 has to go. Its byte leaves the total as well,
    // which ends at 25 and not 26.
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ(Front25(), Describe(cache.GetEntries()));
    EXPECT_EQ(25, cache.GetTotalBytes());
    EXPECT_FALSE(fs::exists(File("e25")));
    EXPECT_TRUE(fs::exists(File("e24")));
    // With 25 entries left the limit holds, so a second call evicts nothing.
    EXPECT_FALSE(cache.Shrink());
}

TEST_F(RecentlyUsedCacheCount, AnEvictedEntryWithoutAFileIsDropped) {
    WriteEntries();
    RecentlyUsedCache cache(m_base);
    // Still true although no file was deleted: the result tells that the list got shorter.
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ(Front25(), Describe(cache.GetEntries()));
    EXPECT_EQ(25, cache.GetTotalBytes());
}

TEST_F(RecentlyUsedCacheCount, AnEvictedEmptyFileStaysOnDisk) {
    WriteEntries();
    // A file of zero bytes is handled like a missing one: the entry leaves the list, but the file
    // is not deleted.
    WriteFile(File("e25"), "");
    RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ(Front25(), Describe(cache.GetEntries()));
    EXPECT_TRUE(fs::exists(File("e25")));
}

TEST_F(RecentlyUsedCacheCount, AnEvictedSymbolicLinkIsRemovedWithoutItsTarget) {
    WriteEntries();
    WriteFile(m_base + "/target", "precious");
    fs::create_symlink(m_base + "/target", File("e25"));
    RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ(Front25(), Describe(cache.GetEntries()));
    // symlink_status looks at the link itself. Plain fs::exists would follow it and describe the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(File("e25"))));
    EXPECT_EQ(8u, fs::file_size(m_base + "/target"));
}

// A folder has no size to measure: its entry is dropped like one without a file.
TEST_F(RecentlyUsedCacheCount, AnEvictedFolderIsLeftAlone) {
    WriteEntries();
    fs::create_directory(m_base + "/folder");
    WriteFile(m_base + "/folder/file", "precious");
    // The entry's file is a link to a folder outside the cache, so a recursive delete that went
    // through it would destroy foreign files.
    fs::create_symlink(m_base + "/folder", File("e25"));
    RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ(Front25(), Describe(cache.GetEntries()));
    EXPECT_TRUE(fs::exists(m_base + "/folder/file"));
}

// Entries "a" (a file of 10 bytes, not measured), "b" (recorded size only, no file) and "c" (a
// file of 200 bytes), with b's size chosen so that a, b and the record file come to
// kMaxBytes + over.
class RecentlyUsedCacheBytes : public RecentlyUsedCacheTest {
protected:
    // Works in two passes, because b's size depends on the length of the record file that contains
    // it. The first pass writes a placeholder of nine digits to learn that length, the second
    // writes the real size. The 200 bytes of "c" are not part of the sum, so they are always in
    // excess.
    void WriteEntries(std::int64_t over) {
        WriteFile(File("a"), std::string(10, 'a'));
        WriteFile(File("c"), std::string(200, 'c'));
        // The record file's size does not depend on b's size, which has nine digits.
        WriteRecordFile({MakeEntry("a", 0, 0, 0, 0), MakeEntry("b", 0, 0, 0, 100000000),
                         MakeEntry("c", 0, 0, 0, 200)});
        const std::int64_t record_bytes = static_cast<std::int64_t>(fs::file_size(m_record));
        // Solves 10 + b + record_bytes = kMaxBytes + over for b, where 10 is the size of a's file.
        m_b_size =
            static_cast<std::uint32_t>(RecentlyUsedCache::kMaxBytes + over - 10 - record_bytes);
        WriteRecordFile({MakeEntry("a", 0, 0, 0, 0), MakeEntry("b", 0, 0, 0, m_b_size),
                         MakeEntry("c", 0, 0, 0, 200)});
        // Holds only if the computed size has nine digits like the placeholder; otherwise the
        // record's length, and with it the sum, would be off.
        ASSERT_EQ(record_bytes, static_cast<std::int64_t>(fs::file_size(m_record)));
    }
    void SetUp() override {
        // The base class creates m_base, which the free space query below needs.
        RecentlyUsedCacheTest::SetUp();
        // The share of the disk must not be what decides.
        if (fs::space(m_base).available <
            20 * static_cast<std::uintmax_t>(RecentlyUsedCache::kMaxBytes)) {
            GTEST_SKIP() << "too little free space for a cache of the largest size";
        }
    }

    std::uint32_t m_b_size = 0;
};

TEST_F(RecentlyUsedCacheBytes, EvictsFromTheBackUntilTheLimitHolds) {
    // With 0 over, evicting "c" brings the cache exactly to the limit, which is still allowed, so
    // "b" stays.
    WriteEntries(0);
    RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ(
        (std::vector<std::string>{"a 0 0 0 10\n", "b 0 0 0 " + std::to_string(m_b_size) + "\n"}),
        Describe(cache.GetEntries()));
    // The total counts the entries alone; the record file weighs on the limit but is not part of
    // this number.
    EXPECT_EQ(10 + m_b_size, cache.GetTotalBytes());
    EXPECT_FALSE(fs::exists(File("c")));
    EXPECT_FALSE(cache.NeedsEviction(cache.GetTotalBytes()));
    // One byte more is too much, so the limit itself is the largest permitted size.
    EXPECT_TRUE(cache.NeedsEviction(cache.GetTotalBytes() + 1));
}

TEST_F(RecentlyUsedCacheBytes, GoesOnEvictingWhileTheCacheIsTooLarge) {
    // One byte over: after "c" is gone the cache is still too large, so "b" has to go as well and
    // only "a" with its 10 bytes remains.
    WriteEntries(1);
    RecentlyUsedCache cache(m_base);
    EXPECT_TRUE(cache.Shrink());
    EXPECT_EQ((std::vector<std::string>{"a 0 0 0 10\n"}), Describe(cache.GetEntries()));
    EXPECT_EQ(10, cache.GetTotalBytes());
    EXPECT_TRUE(fs::exists(File("a")));
}

TEST_F(RecentlyUsedCacheTest, NeedsEvictionRaisesWhenTheFolderIsGone) {
    WriteRecordFile({MakeEntry("a", 0, 0, 0, 5)});
    RecentlyUsedCache cache(m_base);
    fs::remove_all(m_folder);
    // Throws even for a size of 0, since the decision needs facts from the disk and not only its
    // argument.
    EXPECT_THROW(cache.NeedsEviction(0), fs::filesystem_error);
    EXPECT_THROW(cache.Shrink(), fs::filesystem_error);
    // The failed Shrink has not dropped the entry from the list.
    EXPECT_EQ(1u, cache.GetEntries().size());
}

TEST_F(RecentlyUsedCacheTest, RaisesWhenTheLockFileCannotBeOpened) {
    // A folder at the lock file's path exists but cannot be opened as a file.
    fs::create_directory(m_base + "/recently_used_cache.lock.qel");
    EXPECT_THROW(RecentlyUsedCache cache(m_base), boost::interprocess::interprocess_exception);
}

TEST_F(RecentlyUsedCacheTest, NeverCreatesTheLockFileThroughASymbolicLink) {
    // The link's target does not exist, so an open that followed the link would create it; the
    // last check shows that it did not.
    fs::create_symlink(m_base + "/elsewhere", m_base + "/recently_used_cache.lock.qel");
    EXPECT_THROW(RecentlyUsedCache cache(m_base), boost::interprocess::interprocess_exception);
    EXPECT_FALSE(fs::exists(m_base + "/elsewhere"));
}

// Runs `attempt` in a child process, which is killed when it runs for more than a minute;
// returns the child's exit status (-1 when it did not exit normally).
template <class tAttempt>
int StatusOfChild(tAttempt attempt) {
    const pid_t child = fork();
    if (child == 0) {
        // The default action of SIGALRM ends the process, so a child that hangs is reported as -1
        // and does not block the test run.
        alarm(60);
        // _exit skips the exit handlers and the stream buffers that the child inherited from the
        // test process.
        _exit(attempt());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// 0 when the cache was made, 1 when the wait for the lock ran out, 2 for any other failure.
int MakeCache(const std::string& base, std::uint32_t lock_wait_ms) {
    try {
        // The cache is destroyed on return, so a successful attempt gives the lock back at once.
        const RecentlyUsedCache cache(base, lock_wait_ms);
        return 0;
    } catch (const boost::interprocess::interprocess_exception& e) {
        return e.get_error_code() == boost::interprocess::timeout_when_locking_error ? 1 : 2;
    } catch (...) {
        return 2;
    }
}

TEST_F(RecentlyUsedCacheTest, ASecondProcessWaitsForTheLock) {
    // Held by a pointer so that the lock can be released in the middle of the test.
    auto cache = std::make_unique<RecentlyUsedCache>(m_base);
    EXPECT_EQ(1, StatusOfChild([&] { return MakeCache(m_base, 100); }));

    // The child waits while this process holds the lock and goes on once it is released.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        close(ready[0]);
        const char started = 's';
        // This byte tells the parent that the child is running and about to ask for the lock.
        if (write(ready[1], &started, 1) != 1) {
            _exit(3);
        }
        // The wait of 50 seconds is shorter than the alarm of 60, so a lock that is never released
        // shows up as status 1 and not as a killed child.
        _exit(MakeCache(m_base, 50000));
    }
    // Without this the parent would hold a write end itself, and the read below would block
    // forever if the child ended before writing.
    close(ready[1]);
    char started = 0;
    EXPECT_EQ(1, read(ready[0], &started, 1));
    close(ready[0]);
    // Destroying the cache releases the lock, which lets the child finish with status 0.
    cache.reset();
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));

    // The lock must also be free again after the child that held it has exited.
    EXPECT_EQ(0, StatusOfChild([&] { return MakeCache(m_base, 100); }));
}

}  // namespace
}  // namespace qel
