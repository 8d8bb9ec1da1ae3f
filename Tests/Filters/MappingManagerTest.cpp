/*
 * Reads a generated 20 MiB file straight through a MappingManager, with no filter on top, and
 * checks where reads end, what is refused and how size and mappings change. The fixture writes the
 * file and calls Init for each test, so a test starts with an open manager. Results are cut to the
 * count the manager reports: the end of the file gives an empty string and a chunk boundary a
 * shorter one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Filters/MappingManager.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/FileFilterFixture.h"
#include "Tests/Filters/MappedFileData.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;

class MappingManagerTest : public FileFilterFixture {
protected:
    void SetUp() override {
        FileFilterFixture::SetUp();
        WriteLargeFile(At("large"));
        // The file has to be in place before Init, which opens the manager on it.
        m_manager.Init(U(At("large")));
    }

    std::string Read(std::uint64_t position, std::uint32_t n) {
        std::vector<std::uint8_t> buffer(n);
        // The count can be smaller than n. The rest of the buffer holds zeros that were not read,
        // so the string must end at count.
        const std::uint32_t count = m_manager.Read(buffer.data(), position, n);
        return std::string(buffer.begin(), buffer.begin() + count);
    }

    MappingManager m_manager{false};
};

TEST_F(MappingManagerTest, ReadsStopAtChunkBoundariesAndAtTheEnd) {
    const std::uint64_t chunk = MappingManager::kMaxChunkSize;
    EXPECT_EQ(kLargeFileSize, m_manager.GetFileSize());
    // Asked for 16384 bytes, the manager stops after the 100 that belong to this chunk; a caller
    // has to read again for the rest.
    EXPECT_EQ(LargeFileBytes(chunk - 100, 100), Read(chunk - 100, 16384));
    EXPECT_EQ(LargeFileBytes(2 * chunk, 16384), Read(2 * chunk, 16384));
    EXPECT_EQ(LargeFileBytes(kLargeFileSize - 5, 5), Read(kLargeFileSize - 5, 16384));
    // Reading at exactly the file size is no error: it returns a count of zero, as a request for
    // no bytes does.
    EXPECT_EQ("", Read(kLargeFileSize, 16384));
    EXPECT_EQ("", Read(0, 0));
}

TEST_F(MappingManagerTest, ChunksBeyondTheFileAreRefused) {
    // The file is shorter than three chunks, so the division in the condition gives at most 2 and
    // index 3 is refused.
    const Common::Exception e = Raised([&] { Read(3 * MappingManager::kMaxChunkSize, 10); });
    EXPECT_STREQ("Cannot access file at this offset!", e.GetMessage());
    EXPECT_EQ("chunk_index <= m_entire_file_size/kMaxChunkSize", e.GetCondition());
    EXPECT_EQ("GetMapping", e.GetFunction());
    // Adding 10 to this position would wrap round to 9, so it must be refused by the position
    // alone.
    Raised([&] { Read(~std::uint64_t(0), 10); });
    // The failed reads left no reader counted: the manager still changes its slots.
    EXPECT_EQ(100u, m_manager.SetFileSize(100));
    EXPECT_EQ(LargeFileBytes(0, 100), Read(0, 1000));
}

TEST_F(MappingManagerTest, SizeChangesAndReopening) {
    EXPECT_EQ(4096u, m_manager.SetFileSize(4096));
    EXPECT_EQ(4096u, m_manager.GetFileSize());
    // With the size set to 4096, only 96 bytes are left from position 4000.
    EXPECT_EQ(LargeFileBytes(4000, 96), Read(4000, 1000));
    // This special value drops the size set above and brings back the one measured on disk.
    EXPECT_EQ(kLargeFileSize, m_manager.SetFileSize(MappingManager::kSizeNotMeasured));
    // The manager stays usable after this call: the next read opens the file again. Close, in the
    // test below, refuses reads instead.
    m_manager.CloseAllMappings();
    EXPECT_EQ(LargeFileBytes(15 * kMiB, 64), Read(15 * kMiB, 64));
    EXPECT_EQ(kLargeFileSize, m_manager.GetFileSize());
}

TEST_F(MappingManagerTest, ClosedManagerRefusesReads) {
    m_manager.Close();
    const Common::Exception e = Raised([&] { Read(0, 10); });
    EXPECT_STREQ("File is closed, cannot access data", e.GetMessage());
    EXPECT_EQ("m_is_open", e.GetCondition());
}

TEST_F(MappingManagerTest, FileRemovedBeforeMeasuringIsALibraryError) {
    // The mappings are closed before the file is removed, so that GetFileSize has to measure again
    // and finds no file.
    m_manager.CloseAllMappings();
    std::filesystem::remove(At("large"));
    const Common::Exception e = Raised([&] { m_manager.GetFileSize(); });
    EXPECT_EQ("UpdateSize", e.GetFunction());
}

}  // namespace
}  // namespace Filters
}  // namespace qel
