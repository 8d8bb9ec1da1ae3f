/*
 * Runs StdFile against real files in the fixture's folder, in its read, write, append and
 * read-write modes. Bytes pass through a reader or writer, then the filter's small buffer, then a
 * C stream, and the tests compare the positions the filter reports with what has reached the file.
 * Buffers are mostly 64 bytes against files of up to 1000, so that refills and flushes happen in
 * the middle of the data. Failures are caught with Raised(), which hands back the exception for
 * its texts to be compared.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/StdFile.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/FileFilterFixture.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;

class StdFileTest : public FileFilterFixture {
protected:
    // Writes the bytes and flushes the filter.
    static void WriteBytes(Filter& filter, const std::string& bytes) {
        FilterWriter writer(&filter);
        writer.WriteString(StringRef(bytes));
        writer.Flush();
    }
    // Writes the bytes into the filter's buffer without flushing it.
    static void BufferBytes(Filter& filter, const std::string& bytes) {
        FilterWriter writer(&filter);
        writer.WriteString(StringRef(bytes));
        // Leaves bytes pending in the filter, for the tests in which Seek, Truncate or SetReadMode
        // has to write them out first.
        writer.FillBuffer();
    }
};

TEST_F(StdFileTest, OpeningFailuresNameTheSystemErrorAndThePath) {
    const std::string missing = At("missing.pdf");
    for (StdFile::OpenMode mode : {StdFile::e_read_mode, StdFile::e_rw_mode}) {
        const Common::Exception e = Raised([&] { StdFile file(U(missing), mode, 64); });
        EXPECT_EQ(std::strerror(ENOENT) + std::string(": ") + missing, e.GetMessage());
        EXPECT_EQ("m_stream != NULL", e.GetCondition());
        EXPECT_EQ("InitL", e.GetFunction());
    }
    // Append mode gives the error text alone.
    const Common::Exception append =
        Raised([&] { StdFile file(U(At("no-folder/x")), StdFile::e_append_mode, 64); });
    EXPECT_STREQ(std::strerror(ENOENT), append.GetMessage());
    // Read-write mode needs an existing file; the failed attempt must not have created one.
    EXPECT_FALSE(std::filesystem::exists(missing));

    EXPECT_STREQ("Filename was not specified",
                 Raised([] { StdFile file(UString(), StdFile::e_read_mode, 64); }).GetMessage());
}

TEST_F(StdFileTest, PathWithZeroByteOpensNothing) {
    // The C library would stop at the zero byte and empty the file named by the text before it.
    WriteFile(At("kept"), "contents");
    UString path = U(At("kept"));
    path.PushBack(0);
    path.Append(U("x"));
    Raised([&] { StdFile file(path, StdFile::e_write_mode, 64); });
    EXPECT_EQ("contents", ReadFile(At("kept")));
}

TEST_F(StdFileTest, RelativePathIsTakenFromTheCurrentFolder) {
    WriteFile(At("relative.bin"), "abc");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    auto file = StdFile::StdFileFromUTF8Path("relative.bin", StdFile::e_read_mode, 64);
    // The current folder belongs to the whole process, so it is put back before anything is
    // checked. The path and the reads below must still refer to the folder that was current at
    // opening.
    std::filesystem::current_path(previous);
    EXPECT_EQ(At("relative.bin"), file->GetFilePath().ConvertToUtf8());
    EXPECT_EQ("abc", ReadBytes(*file, 10));
}

TEST_F(StdFileTest, ReadsAcrossBuffersAndEndsQuietly) {
    const std::string contents = Digits(1000);
    WriteFile(At("f"), contents);
    StdFile file(U(At("f")), StdFile::e_read_mode, 64);
    EXPECT_TRUE(file.IsInputFilter());
    EXPECT_STREQ("StdFile", file.GetName());
    // Asks for more than there is: 1000 bytes are 15 full buffers of 64 and one of 40, and the
    // short end raises nothing.
    EXPECT_EQ(contents, ReadBytes(file, 5000));
    EXPECT_EQ(1000, file.Tell());
    EXPECT_EQ(0u, file.Size());
    // Asked again, since reaching the end must be repeatable and not turn into an error.
    EXPECT_EQ(0u, file.Size());
}

TEST_F(StdFileTest, SeekInsideTheWindowMakesNoStreamCall) {
    WriteFile(At("f"), Digits(1000));
    std::FILE* stream = std::fopen(At("f").c_str(), "rb");
    ASSERT_NE(nullptr, stream);
    {
        StdFile file(stream, U(At("f")), StdFile::e_read_mode, 4096);
        ASSERT_EQ(1000u, file.Size());  // the whole file is in the window at offset 0
        // The 4096-byte buffer took the file in one read, so the stream already stands at its end.
        // That makes ftell() a witness for later seeks: while it stays at 1000, the stream was
        // left alone.
        EXPECT_EQ(1000, std::ftell(stream));
        file.Seek(5, Filter::e_begin);
        EXPECT_EQ(5, file.Tell());
        // Tell() follows the seek, but the bytes jumped over do not count as consumed.
        EXPECT_EQ(0u, file.Count());
        EXPECT_EQ("5678", ReadBytes(file, 4));
        file.Seek(500, Filter::e_begin);
        EXPECT_EQ("0123", ReadBytes(file, 4));
        EXPECT_EQ(1000, std::ftell(stream));  // the stream was not moved
        // Behind the window the stream is sought.
        file.Seek(5, Filter::e_begin);
        // The window now begins at 504, after the bytes just read, so offset 5 can only be reached
        // by moving the stream.
        EXPECT_EQ(5, std::ftell(stream));
        EXPECT_EQ("56", ReadBytes(file, 2));
    }
    // A caller's stream stays open.
    EXPECT_EQ(0, std::fseek(stream, 0, SEEK_SET));
    EXPECT_EQ('0', std::fgetc(stream));
    std::fclose(stream);
}

TEST_F(StdFileTest, SeekFromEachOrigin) {
    WriteFile(At("f"), Digits(1000));
    StdFile file(U(At("f")), StdFile::e_read_mode, 64);
    file.Seek(-10, Filter::e_end);
    EXPECT_EQ(990, file.Tell());
    EXPECT_EQ("0123", ReadBytes(file, 4));
    // Four bytes read from 990 lead to 994, and the step back of 4 has to count from there, not
    // from the end of the buffered bytes.
    file.Seek(-4, Filter::e_cur);
    EXPECT_EQ(990, file.Tell());
    file.Seek(503, Filter::e_begin);
    EXPECT_EQ("345", ReadBytes(file, 3));
    file.Seek(0, Filter::e_end);
    EXPECT_EQ(0u, file.Size());
}

TEST_F(StdFileTest, FailedSeekKeepsThePosition) {
    WriteFile(At("f"), Digits(1000));
    StdFile file(U(At("f")), StdFile::e_read_mode, 64);
    EXPECT_EQ("0123456789", ReadBytes(file, 10));
    const Common::Exception e = Raised([&] { file.Seek(-20, Filter::e_cur); });
    // The target would be 10 - 20 = -10. The size in the text is the unread rest of the window, 64
    // - 10 = 54, and origin 1 is e_cur.
    EXPECT_EQ("File seek failed. " + At("f") + ", size=54, origin=1, offset=-20", e.GetMessage());
    EXPECT_EQ("Seek", e.GetFunction());
    // 10 + INT64_MAX does not fit the 64-bit offset, so this has to fail as well, and not wrap
    // round.
    Raised([&] { file.Seek(INT64_MAX, Filter::e_cur); });
    EXPECT_EQ(10, file.Tell());
    // After both failures the window is still usable: offset 10 holds the digit 0 again.
    EXPECT_EQ("0123", ReadBytes(file, 4));
}

TEST_F(StdFileTest, WritesThroughSmallBuffers) {
    const std::string contents = Digits(1000);
    WriteFile(At("out"), "old contents that are longer than nothing");
    StdFile file(U(At("out")), StdFile::e_write_mode, 64);
    EXPECT_FALSE(file.IsInputFilter());
    // Passes 15 full buffers and leaves 40 bytes for the final flush.
    WriteBytes(file, contents);
    EXPECT_EQ(1000, file.Tell());
    EXPECT_EQ(contents, ReadFile(At("out")));
}

TEST_F(StdFileTest, WriterPositionsWriteNothingOut) {
    StdFile file(U(At("out")), StdFile::e_write_mode, 64);
    FilterWriter writer(&file);
    writer.WriteString(StringRef("abc"));
    EXPECT_EQ(3, writer.Tell());
    writer.WriteString(StringRef("defg"));
    EXPECT_EQ(7, writer.Tell());
    // Positions across a full buffer count the bytes passed on and those still held.
    writer.WriteString(StringRef(Digits(100)));
    // 3 + 4 + 100 = 107, which is more than the 64-byte buffer holds. Asking for the position must
    // not force a flush, so the file on disk is still empty below.
    EXPECT_EQ(107, writer.Tell());
    EXPECT_EQ("", ReadFile(At("out")));
    writer.Flush();
    EXPECT_EQ("abcdefg" + Digits(100), ReadFile(At("out")));
}

TEST_F(StdFileTest, SeekOnOutputWritesPendingBytesOnce) {
    StdFile file(U(At("out")), StdFile::e_write_mode, 64);
    BufferBytes(file, "abcdef");
    EXPECT_EQ("", ReadFile(At("out")));
    file.Seek(2, Filter::e_begin);
    WriteBytes(file, "XY");
    // The seek first wrote the six pending bytes, then moved to 2. The two new bytes replace "cd"
    // and end at 4.
    EXPECT_EQ(4, file.Tell());
    EXPECT_EQ("abXYef", ReadFile(At("out")));

    // A seek that fails after the pending bytes went out must not write them again.
    BufferBytes(file, "12");
    Raised([&] { file.Seek(-1, Filter::e_begin); });
    WriteBytes(file, "3");
    // "12" went over "ef" at offset 4, and "3" follows at 6. Had the failed seek left "12"
    // pending, the file would hold it twice.
    EXPECT_EQ("abXY123", ReadFile(At("out")));
}

TEST_F(StdFileTest, AppendModeCountsTheFileAndWritesAtTheEnd) {
    WriteFile(At("log"), Digits(25));
    StdFile file(U(At("log")), StdFile::e_append_mode, 64);
    // The bytes already in the file count as written, so positions in append mode are offsets in
    // the file and not just in the new data.
    EXPECT_EQ(25u, file.Count());
    EXPECT_EQ(25, file.Tell());
    file.Seek(3, Filter::e_begin);
    // A stream opened for appending writes at the end whatever position was sought, so "tail"
    // lands at 25 and leaves offset 3 as it was.
    WriteBytes(file, "tail");
    EXPECT_EQ(Digits(25) + "tail", ReadFile(At("log")));
}

TEST_F(StdFileTest, TruncateKeepsThePositionInsideTheNewSize) {
    WriteFile(At("f"), Digits(1000));
    StdFile file(U(At("f")), StdFile::e_rw_mode, 64);
    file.Seek(500, Filter::e_begin);
    EXPECT_EQ(100u, file.Truncate(100));
    // Position 500 no longer exists in a file of 100 bytes, so it is pulled back to the new end.
    EXPECT_EQ(100, file.Tell());
    EXPECT_EQ(100u, std::filesystem::file_size(At("f")));

    StdFile input(U(At("f")), StdFile::e_read_mode, 64);
    const Common::Exception e = Raised([&] { input.Truncate(10); });
    EXPECT_STREQ("Cannot truncate a read-only filter", e.GetMessage());
    EXPECT_EQ("!m_is_input", e.GetCondition());
}

TEST_F(StdFileTest, TruncateFlushesPendingBytesFirst) {
    StdFile file(U(At("f")), StdFile::e_write_mode, 64);
    BufferBytes(file, "abcdef");
    // The six bytes have to reach the file before it is cut. In the other order the cut would find
    // an empty file, and a later flush could bring all six back.
    EXPECT_EQ(4u, file.Truncate(4));
    EXPECT_EQ("abcd", ReadFile(At("f")));
}

TEST_F(StdFileTest, ReadWriteModeSwitchesBetweenReadingAndWriting) {
    WriteFile(At("f"), "0123456789");
    StdFile file(U(At("f")), StdFile::e_rw_mode, 64);
    EXPECT_TRUE(file.CanSetReadMode());
    // Read-write mode starts out writing; reading needs the switch below.
    EXPECT_FALSE(file.IsInputFilter());
    WriteBytes(file, "ab");

    file.SetReadMode(true);
    EXPECT_TRUE(file.IsInputFilter());
    // Writing left the position at 2, so reading from the start takes a seek.
    file.Seek(0, Filter::e_begin);
    EXPECT_EQ("ab2345", ReadBytes(file, 6));

    // Writing goes on at the position reached by reading.
    file.SetReadMode(false);
    // Six bytes were read, but the 64-byte buffer has room for the whole file, so the stream may
    // stand further on than the reader. The switch must discard what was read ahead, or "XY" would
    // not land at offset 6.
    WriteBytes(file, "XY");
    file.Flush();
    EXPECT_EQ("ab2345XY89", ReadFile(At("f")));
}

TEST_F(StdFileTest, AppendModeReadsBackWhatItWrote) {
    WriteFile(At("f"), "head");
    StdFile file(U(At("f")), StdFile::e_append_mode, 64);
    BufferBytes(file, "-tail");  // written out by the switch
    file.SetReadMode(true);
    file.Seek(0, Filter::e_begin);
    EXPECT_EQ("head-tail", ReadBytes(file, 100));
    file.SetReadMode(false);
    WriteBytes(file, "!");
    EXPECT_EQ("head-tail!", ReadFile(At("f")));
}

TEST_F(StdFileTest, WriteAndReadModesCannotSwitch) {
    // Opening for writing also creates the file that the input filter below needs.
    StdFile output(U(At("f")), StdFile::e_write_mode, 64);
    EXPECT_FALSE(output.CanSetReadMode());
    const Common::Exception e = Raised([&] { output.SetReadMode(true); });
    EXPECT_STREQ("This file stream cannot switch read/write modes", e.GetMessage());
    StdFile input(U(At("f")), StdFile::e_read_mode, 64);
    EXPECT_FALSE(input.CanSetReadMode());
    // The refusal works in the other direction too: a read-only stream cannot start writing.
    Raised([&] { input.SetReadMode(false); });
}

TEST_F(StdFileTest, InputIteratorsShareTheStreamAndReadIndependently) {
    WriteFile(At("f"), Digits(1000));
    StdFile file(U(At("f")), StdFile::e_read_mode, 16);
    EXPECT_EQ("0123456", ReadBytes(file, 7));
    std::unique_ptr<Filter> copy = file.CreateInputIterator();
    // The copy starts at the 7 bytes consumed, not at 16, where the first refill left the shared
    // stream.
    EXPECT_EQ(7, copy->Tell());
    // Turns of reading, each longer than a buffer, move the shared stream back and forth.
    for (int i = 0; i < 5; ++i) {
        // Each filter keeps its own position, and the expected piece is cut from there. If one
        // relied on where the other had left the stream, its next refill would bring the wrong
        // digits.
        const std::int64_t a = file.Tell();
        EXPECT_EQ(Digits(1000).substr(a, 40), ReadBytes(file, 40));
        const std::int64_t b = copy->Tell();
        EXPECT_EQ(Digits(1000).substr(b, 25), ReadBytes(*copy, 25));
    }
    EXPECT_EQ(1000u, file.GetStreamSize());
    // 7 + 5 * 40 = 207. Asking for the stream size just before must not have moved this position.
    EXPECT_EQ(207, file.Tell());
    // The copy keeps the stream open after the filter it came from is gone.
    std::unique_ptr<Filter> second = copy->CreateInputIterator();
    copy.reset();
    // The copy had reached 7 + 5 * 25 = 132, and its own copy goes on from there.
    EXPECT_EQ(Digits(1000).substr(132, 8), ReadBytes(*second, 8));
}

TEST_F(StdFileTest, OutputIteratorReopensThePath) {
    StdFile file(U(At("f")), StdFile::e_write_mode, 64);
    WriteBytes(file, "flushed");
    FilterWriter writer(&file);
    writer.WriteString("pending");  // still in the cursor and the buffer
    std::unique_ptr<Filter> input = file.CreateInputIterator();
    EXPECT_TRUE(input->IsInputFilter());
    input->Seek(0, Filter::e_begin);
    // An iterator of an output filter reads the file by its path, so it sees what was flushed and
    // not what the writer still holds.
    EXPECT_EQ("flushed", ReadBytes(*input, 100));

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    // Without a file name there is no path to reopen, so the iterator is refused.
    StdFile unnamed(stream, UString(), StdFile::e_write_mode, 64);
    const Common::Exception e = Raised([&] { unnamed.CreateInputIterator(); });
    EXPECT_STREQ("CreateInputIterator is not supported by this filter", e.GetMessage());
    EXPECT_EQ("!m_fname.Empty()", e.GetCondition());
    std::fclose(stream);
}

TEST_F(StdFileTest, ReadLimitEndsTheData) {
    WriteFile(At("f"), Digits(100));
    StdFile file(U(At("f")), StdFile::e_read_mode, 64);
    file.SetReadLimit(4);
    // The limit is set before the first refill, which would otherwise offer 64 bytes.
    EXPECT_EQ(4u, file.Size());
    EXPECT_EQ("0123", ReadBytes(file, 100));
    file.SetReadLimit(0);
    EXPECT_EQ(0u, file.Size());
}

TEST_F(StdFileTest, ReadLimitCutsTheCurrentWindow) {
    WriteFile(At("f"), Digits(100));
    StdFile file(U(At("f")), StdFile::e_read_mode, 64);
    // Loads a full window first, so that the limit has to shorten bytes that are already in the
    // buffer.
    ASSERT_EQ(64u, file.Size());
    file.Seek(3, Filter::e_begin);
    // The limit counts from the current position: 4 bytes from offset 3 end the data before offset
    // 7.
    file.SetReadLimit(4);
    EXPECT_EQ(4u, file.Size());
    EXPECT_EQ("3456", ReadBytes(file, 100));
}

TEST_F(StdFileTest, FailedWritesAreReported) {
    // On Linux this device can be opened, but writes to it fail for lack of space. The single byte
    // stays buffered, so the error first shows in Flush().
    StdFile file(U("/dev/full"), StdFile::e_write_mode, 64);
    FilterWriter writer(&file);
    writer.WriteString("x");
    const Common::Exception e = Raised([&] { writer.Flush(); });
    EXPECT_STREQ("Error writing to the file", e.GetMessage());
}

}  // namespace
}  // namespace Filters
}  // namespace qel
