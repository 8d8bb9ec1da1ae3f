/*
 * Checks a read-only file filter against files whose contents are known in advance: the windows it
 * hands out, seeks, read limits, iterators, refused paths and changes of the file on disk. Tests
 * write a file, open a filter on it and compare what comes back with bytes worked out from the
 * offset, so a read from the wrong place shows up as a mismatch. Where a file is rewritten under
 * an open filter, the order of the write, ReleaseMappings and Seek decides whether old or new
 * bytes are expected.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Filters/MappedFile.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/FileFilterFixture.h"
#include "Tests/Filters/MappedFileData.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;

class MappedFileTest : public FileFilterFixture {
protected:
    // The stream inside WriteLargeFile is a temporary that is closed when its statement ends, so
    // the file is complete on disk before the filter opens it.
    std::unique_ptr<MappedFile> OpenLargeFile() {
        WriteLargeFile(At("large.pdf"));
        return std::make_unique<MappedFile>(U(At("large.pdf")), StdFile::e_read_mode);
    }
};

TEST_F(MappedFileTest, ReadsTheWholeFileInWindowsThatStopAtChunkBoundaries) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    EXPECT_STREQ("MappedFile", file->GetName());
    EXPECT_TRUE(file->IsInputFilter());
    EXPECT_EQ(kLargeFileSize, file->GetStreamSize());
    const std::string expected = LargeFileBytes(0, kLargeFileSize);
    std::uint64_t offset = 0;
    // Size gives the length of the current window and zero at the end of the file, which ends the
    // loop. Without the Consume below, the same window would come back each time round.
    while (const std::uint32_t size = file->Size()) {
        ASSERT_LE(size, MappedFile::kBufferSize);
        // A window never reaches over a chunk boundary.
        ASSERT_LE(offset % MappingManager::kMaxChunkSize + size, MappingManager::kMaxChunkSize);
        // An assertion that stops the test keeps one wrong byte from being reported again for each
        // later window.
        ASSERT_EQ(
            0, expected.compare(offset, size, reinterpret_cast<const char*>(file->Begin()), size))
            << "at offset " << offset;
        file->Consume(size);
        offset += size;
    }
    // The offset is summed from the window sizes alone, so it checks the file size and Tell
    // independently of the filter's own position.
    EXPECT_EQ(kLargeFileSize, offset);
    EXPECT_EQ(static_cast<std::int64_t>(kLargeFileSize), file->Tell());
    EXPECT_EQ(0u, file->Size());
}

TEST_F(MappedFileTest, ReadNearTheChunkBoundaryIsShort) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    const std::uint64_t boundary = MappingManager::kMaxChunkSize;
    // The window holds 100 bytes, although a first read is larger, because it has to stop at the
    // boundary.
    file->Seek(boundary - 100, Filter::e_begin);
    ASSERT_EQ(100u, file->Size());
    EXPECT_EQ(LargeFileBytes(boundary - 100, 100),
              std::string(reinterpret_cast<const char*>(file->Begin()), 100));
    // A first read cut to 100 bytes still counts as the first one, so the next window is the grown
    // one of four times kFirstReadSize.
    file->Consume(100);
    // Reading on after the first read after the jump.
    ASSERT_EQ(4 * MappedFile::kFirstReadSize, file->Size());
    EXPECT_EQ(LargeFileByte(boundary), file->Begin()[0]);
    // A reader joins the windows.
    file->Seek(boundary - 100, Filter::e_begin);
    // The 300 bytes are 100 from before the boundary and 200 from after it, so they take at least
    // two windows.
    EXPECT_EQ(LargeFileBytes(boundary - 100, 300), ReadBytes(*file, 300));
}

TEST_F(MappedFileTest, SeeksWithinTheFileOnly) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    const std::int64_t size = static_cast<std::int64_t>(kLargeFileSize);
    file->Seek(-10, Filter::e_end);
    EXPECT_EQ(size - 10, file->Tell());
    // Only 10 of the 100 bytes asked for are left. The read moves the position to the end, which
    // is where the next seek of -20 counts from.
    EXPECT_EQ(LargeFileBytes(kLargeFileSize - 10, 10), ReadBytes(*file, 100));
    file->Seek(-20, Filter::e_cur);
    EXPECT_EQ(size - 20, file->Tell());
    // Seeking to exactly the file size is allowed and gives an empty window; the first offset
    // refused is size + 1.
    file->Seek(size, Filter::e_begin);
    EXPECT_EQ(0u, file->Size());
    EXPECT_EQ(0u, file->Count());

    // The position is at the end of the file when the loop starts, and each refused seek must
    // leave it there because the last two cases count from it. INT64_MAX added to that position
    // does not fit in 64 signed bits, so it must be refused rather than wrap to a valid offset.
    for (auto [offset, origin] :
         {std::pair<std::int64_t, Filter::SeekOrigin>{size + 1, Filter::e_begin},
          {-1, Filter::e_begin},
          {1, Filter::e_end},
          {INT64_MAX, Filter::e_cur},
          {INT64_MIN, Filter::e_cur}}) {
        const Common::Exception e = Raised([&] { file->Seek(offset, origin); });
        EXPECT_STREQ("File seek failed", e.GetMessage());
        EXPECT_EQ("tmp_offset >= 0 && tmp_offset <= static_cast<Int64>(m_entire_file_size)",
                  e.GetCondition());
        EXPECT_EQ(size, file->Tell());
    }
}

TEST_F(MappedFileTest, EmptyFileEndsAtOnce) {
    WriteFile(At("empty"), "");
    MappedFile file(U(At("empty")), StdFile::e_read_mode);
    EXPECT_EQ(0u, file.Size());
    EXPECT_EQ(0u, file.GetStreamSize());
    // With a size of 0, the end and the start are the same position, so this seek is inside the
    // permitted range.
    file.Seek(0, Filter::e_end);
    EXPECT_EQ(0, file.Tell());
}

TEST_F(MappedFileTest, FoldersAndMissingFilesAreRefused) {
    // The constructor itself raises, so no filter is left behind; the exception names Init as the
    // function that refused the path.
    const Common::Exception folder =
        Raised([&] { MappedFile file(U(m_folder), StdFile::e_read_mode); });
    EXPECT_EQ("MappingManager expected file but got a folder: " + m_folder, folder.GetMessage());
    EXPECT_EQ("!PathOps::IsDirectory(filename)", folder.GetCondition());
    EXPECT_EQ("Init", folder.GetFunction());

    const Common::Exception missing =
        Raised([&] { MappedFile file(U(At("missing")), StdFile::e_read_mode); });
    EXPECT_EQ("MappingManager file not found: " + At("missing"), missing.GetMessage());
    EXPECT_EQ("PathOps::Exists(filename)", missing.GetCondition());
}

TEST_F(MappedFileTest, EntryThatCannotBeOpenedNamesThePathAndTheCause) {
    // A socket exists and is no folder, but cannot be opened as a stream.
    const std::string path = At("socket");
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The socket address keeps its path in a small fixed array. The strict comparison leaves room
    // for the closing zero, which the copy below includes.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Binding is what creates the entry in the folder. Closing the descriptor later does not
    // remove it, but by then the exception has been caught.
    ASSERT_EQ(0, bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    const Common::Exception e = Raised([&] { MappedFile file(U(path), StdFile::e_read_mode); });
    close(socket_fd);
    const std::string message = e.GetMessage();
    // A find result of 0 means the message begins with this text. The cause follows on the next
    // line and is searched for separately.
    EXPECT_EQ(0u, message.find("Error opening file: " + path + "\n"));
    EXPECT_NE(std::string::npos, message.find("failed to open file for read"));
    EXPECT_EQ("false", e.GetCondition());
}

TEST_F(MappedFileTest, IteratorsShareTheManagerAndStartAtZero) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    // Position and limit are both set before the iterator is made, to tell them apart: the limit
    // of 5000 is taken over, the position of 12 MiB is not.
    file->Seek(12 * kMiB, Filter::e_begin);
    file->SetReadLimit(5000);
    std::unique_ptr<Filter> copy = file->CreateInputIterator();
    EXPECT_EQ(0, copy->Tell());
    EXPECT_EQ(file->GetFilePath().ConvertToUtf8(), copy->GetFilePath().ConvertToUtf8());
    EXPECT_EQ(LargeFileBytes(0, 5000), ReadBytes(*copy, 6000));  // the same read limit
    EXPECT_EQ(static_cast<std::int64_t>(12 * kMiB), file->Tell());
    // The 5000 bytes read through the copy did not use up this filter's own limit, and its
    // position did not move either.
    EXPECT_EQ(LargeFileBytes(12 * kMiB, 5000), ReadBytes(*file, 6000));
    // The manager outlives the filter that made it.
    std::unique_ptr<Filter> second = copy->CreateInputIterator();
    copy.reset();
    second->Seek(-3, Filter::e_end);
    // The largest 64-bit value lifts the limit.
    second->SetReadLimit(~std::uint64_t(0));
    EXPECT_EQ(LargeFileBytes(kLargeFileSize - 3, 3), ReadBytes(*second, 10));
}

TEST_F(MappedFileTest, ReadsGrowFromASmallFirstReadAfterEachJump) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    std::uint64_t offset = 0;
    // Windows grow fourfold once and then stay at kBufferSize. The offsets covered here lie well
    // before the first chunk boundary, which would otherwise cut a window short.
    for (const std::uint32_t expected : {MappedFile::kFirstReadSize, 4 * MappedFile::kFirstReadSize,
                                         MappedFile::kBufferSize, MappedFile::kBufferSize}) {
        ASSERT_EQ(expected, file->Size()) << "at offset " << offset;
        ASSERT_EQ(LargeFileBytes(offset, expected),
                  std::string(reinterpret_cast<const char*>(file->Begin()), expected));
        file->Consume(expected);
        offset += expected;
    }
    // A jump outside what the last read holds starts small again; one inside it reads nothing.
    file->Seek(1000000, Filter::e_begin);
    EXPECT_EQ(MappedFile::kFirstReadSize, file->Size());
    // This lands 100 bytes into the window just read, so what remains is that window less 100
    // bytes, not a grown one.
    file->Seek(1000000 + 100, Filter::e_begin);
    EXPECT_EQ(MappedFile::kFirstReadSize - 100, file->Size());
    EXPECT_EQ(LargeFileBytes(1000100, 3000), ReadBytes(*file, 3000));
}

TEST_F(MappedFileTest, ReadLimitCutsTheCurrentWindow) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    // Asking for the size loads a window before the limit is set, so the limit has to cut bytes
    // that are already held.
    ASSERT_EQ(MappedFile::kFirstReadSize, file->Size());
    file->SetReadLimit(10);
    EXPECT_EQ(10u, file->Size());
    EXPECT_EQ(LargeFileBytes(0, 10), ReadBytes(*file, 100));
    // The limit is used up after 10 bytes, which looks like the end of the file although far more
    // bytes follow.
    EXPECT_EQ(0u, file->Size());
}

TEST_F(MappedFileTest, SeeksInsideTheLastReadKeepItsBytesWhileTheFileStaysTheSame) {
    WriteFile(At("f"), Digits(30000));
    MappedFile file(U(At("f")), StdFile::e_read_mode);
    // This call loads the first window while the file still holds digits. Without it, the seek to
    // 1003 would read the rewritten file and find only x.
    ASSERT_EQ(MappedFile::kFirstReadSize, file.Size());
    // The file changes behind the manager's back: bytes kept show that nothing was read again.
    WriteFile(At("f"), std::string(30000, 'x'));
    file.Seek(1003, Filter::e_begin);
    EXPECT_EQ(MappedFile::kFirstReadSize - 1003, file.Size());
    // The digit at an offset is the offset modulo 10, so offset 1003 starts with 3.
    EXPECT_EQ("3456", ReadBytes(file, 4));
    file.Seek(2, Filter::e_begin);
    // The limit counts from the position where it is set: three bytes from offset 2 are 2, 3 and
    // 4.
    file.SetReadLimit(3);
    EXPECT_EQ("234", ReadBytes(file, 10));
    // The limit of 3 is spent, so without lifting it the read at 20000 would return nothing.
    file.SetReadLimit(~std::uint64_t(0));
    // Past the bytes held, the file is read.
    file.Seek(20000, Filter::e_begin);
    EXPECT_EQ("xx", ReadBytes(file, 2));

    // Once the mappings were released (the file was rewritten), bytes kept are not used.
    WriteFile(At("f"), Digits(30000));
    file.Seek(10, Filter::e_begin);
    ASSERT_EQ("01", ReadBytes(file, 2));
    WriteFile(At("f"), std::string(30000, 'x'));
    // Without this call, offset 12 would still be served from the window loaded at offset 10 and
    // give "23".
    file.ReleaseMappings();
    file.Seek(12, Filter::e_begin);
    EXPECT_EQ("xx", ReadBytes(file, 2));
}

TEST_F(MappedFileTest, SetFileSizeIsCutToTheSizeOnDisk) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    // This changes only the size the filter works with; the file on disk keeps its length, as the
    // larger size set further down shows.
    file->SetFileSize(1000);
    EXPECT_EQ(1000u, file->GetStreamSize());
    EXPECT_EQ(LargeFileBytes(0, 1000), ReadBytes(*file, 2000));
    // Offset 1001 lies inside the file on disk but one past the size set above, and it is the set
    // size that counts.
    Raised([&] { file->Seek(1001, Filter::e_begin); });

    file->SetFileSize(kLargeFileSize + 100);
    file->Seek(0, Filter::e_end);
    EXPECT_EQ(static_cast<std::int64_t>(kLargeFileSize), file->Tell());
}

TEST_F(MappedFileTest, ReleaseMappingsMeasuresTheRewrittenFile) {
    WriteFile(At("doc"), "first version");
    MappedFile file(U(At("doc")), StdFile::e_read_mode);
    EXPECT_EQ("first", ReadBytes(file, 5));
    WriteFile(At("doc"), "the second, longer version");
    // The filter was opened on 13 bytes. Releasing makes it measure the file again, so the seek to
    // the end arrives at 26 instead of 13.
    file.ReleaseMappings();
    file.Seek(0, Filter::e_end);
    EXPECT_EQ(26, file.Tell());
    file.Seek(0, Filter::e_begin);
    EXPECT_EQ("the second, longer version", ReadBytes(file, 100));
}

TEST_F(MappedFileTest, SlotsAreRecycledInTurn) {
    // Six chunks for four slots; a sparse file holds a mark at the start of each chunk.
    const std::string path = At("sparse");
    {
        std::ofstream out(path, std::ios::binary);
        for (int chunk = 0; chunk < 6; ++chunk) {
            // Seeking past the end before writing leaves a hole that reads as zeros, so a file of
            // many megabytes costs little disk space.
            out.seekp(chunk * MappingManager::kMaxChunkSize);
            out << "chunk-" << chunk;
        }
    }
    // The last mark ends 7 bytes into the sixth chunk, so the file is lengthened to six whole
    // chunks. The stream must be closed first, which the inner block sees to.
    std::filesystem::resize_file(path, 6 * MappingManager::kMaxChunkSize);
    MappedFile file(U(path), StdFile::e_read_mode);
    // With four slots taken in turn, chunks 0 to 3 fill them and 4 and 5 replace 0 and 1. Going
    // back to 0 then needs a new mapping, while 5 is still in place.
    for (int chunk : {0, 1, 2, 3, 4, 5, 0, 5, 1, 4, 2, 3, 3, 0}) {
        file.Seek(chunk * MappingManager::kMaxChunkSize, Filter::e_begin);
        EXPECT_EQ("chunk-" + std::to_string(chunk), ReadBytes(file, 7));
    }
    file.Seek(-1, Filter::e_end);
    EXPECT_EQ(std::string(1, '\0'), ReadBytes(file, 10));
}

TEST_F(MappedFileTest, CopiesReadOnSeveralThreads) {
    const std::unique_ptr<MappedFile> file = OpenLargeFile();
    std::vector<std::unique_ptr<Filter>> copies;
    for (int i = 0; i < 4; ++i) {
        copies.push_back(file->CreateInputIterator());
    }
    // Each thread changes only its own element, so no lock is needed; the counts are read after
    // the threads have been joined.
    std::vector<int> failures(copies.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < copies.size(); ++t) {
        // The index is captured by value because the loop goes on changing it. The vectors
        // captured by reference stay alive until the joins.
        threads.emplace_back([&, t] {
            Filter& copy = *copies[t];
            std::uint64_t seed = 12345 + t;
            for (int i = 0; i < 300; ++i) {
                // A fixed seed for each thread makes the offsets the same on every run; the
                // unsigned arithmetic wraps by definition.
                seed = seed * 6364136223846793005u + 1442695040888963407u;
                // The low bits of such a generator repeat after few steps, so they are shifted
                // out. The modulus leaves room for 40000 bytes before the end of the file.
                const std::uint64_t offset = (seed >> 20) % (kLargeFileSize - 40000);
                copy.Seek(static_cast<std::int64_t>(offset), Filter::e_begin);
                if (ReadBytes(copy, 40000) != LargeFileBytes(offset, 40000)) {
                    ++failures[t];
                }
            }
        });
    }
    // Meanwhile the chunk handles are closed again and again; readers reopen them.
    std::thread releaser([&] {
        for (int i = 0; i < 50; ++i) {
            // The release goes through the original filter, which no thread reads from; it reaches
            // the readers through the manager they share.
            file->ReleaseMappings();
            std::this_thread::yield();
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    releaser.join();
    for (int count : failures) {
        EXPECT_EQ(0, count);
    }
}

TEST_F(MappedFileTest, ReadOnlyOperationsOnly) {
    WriteFile(At("f"), "abc");
    MappedFile file(U(At("f")), StdFile::e_read_mode);
    EXPECT_TRUE(file.CanSeek());
    EXPECT_FALSE(file.CanSetReadMode());
    EXPECT_STREQ("Truncate() is not supported by this filter",
                 Raised([&] { file.Truncate(1); }).GetMessage());
    EXPECT_STREQ("Not supported call", Raised([&] { file.SetReadMode(true); }).GetMessage());
    // Flush is accepted without an exception, unlike Truncate and SetReadMode, and leaves the
    // content readable.
    file.Flush();
    EXPECT_EQ("abc", ReadBytes(file, 10));
    // A writable manager opens its handles for update; the filter still only reads.
    MappedFile writable(U(At("f")), StdFile::e_write_mode);
    EXPECT_EQ("abc", ReadBytes(writable, 10));
    // Reading the file itself shows that opening it in write mode neither emptied nor changed it.
    EXPECT_EQ("abc", ReadFile(At("f")));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
