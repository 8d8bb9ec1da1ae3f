/*
 * Exercises whole-file reads and writes against real files in the fixture's folder. Each test
 * prepares files with the fixture's helpers, runs one of the free functions, then compares the
 * buffer or the file with the expected bytes. Failures arrive in two ways: the checked read
 * throws, while the "try" read and the write return false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Filters/WholeFile.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/FileFilterFixture.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;

class WholeFileTest : public FileFilterFixture {
protected:
    // Builds the string from the stored size, so zero bytes inside the data survive and no
    // terminator is needed.
    static std::string Contents(const AlignedBuffer<16>& buffer) {
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    }
};

TEST_F(WholeFileTest, FileIntoBufferReadsEveryByteAligned) {
    const std::string contents = Digits(40000);  // more than one 16384-byte buffer
    WriteFile(At("f"), contents);
    AlignedBuffer<16> buffer;
    FileIntoBufferChecked(U(At("f")), buffer);
    EXPECT_EQ(contents, Contents(buffer));
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(buffer.GetData()) % 16);

    // The buffer still holds 40000 bytes here, so a size of 0 shows that a read replaces earlier
    // contents instead of appending.
    WriteFile(At("empty"), "");
    FileIntoBufferChecked(U(At("empty")), buffer);
    EXPECT_EQ(0u, buffer.GetSize());
}

TEST_F(WholeFileTest, MissingFileLeavesTheBufferAlone) {
    // Known contents are loaded first so that a failed read that cleared the buffer would show up.
    WriteFile(At("f"), "kept");
    AlignedBuffer<16> buffer;
    FileIntoBufferChecked(U(At("f")), buffer);
    const Common::Exception e = Raised([&] { FileIntoBufferChecked(U(At("missing")), buffer); });
    EXPECT_STREQ("file does not exist", e.GetMessage());
    EXPECT_EQ("FileIntoBufferChecked", e.GetFunction());
    EXPECT_EQ("kept", Contents(buffer));

    EXPECT_FALSE(TryReadFileIntoBuffer(U(At("missing")), buffer));
    EXPECT_FALSE(TryReadFileIntoBuffer(StringRef(m_folder), buffer));  // a folder
    EXPECT_EQ("kept", Contents(buffer));
    EXPECT_TRUE(TryReadFileIntoBuffer(StringRef(At("f")), buffer));
}

TEST_F(WholeFileTest, WriteBufferToFileReplacesTheContents) {
    WriteFile(At("out"), "a longer text that was here before");
    const std::string contents = Digits(200000);
    EXPECT_TRUE(WriteBufferToFile(U(At("out")), contents.data(), contents.size()));
    EXPECT_EQ(contents, ReadFile(At("out")));
    // A null pointer is accepted with size 0, and the existing file is still truncated.
    EXPECT_TRUE(WriteBufferToFile(U(At("out")), nullptr, 0));
    EXPECT_EQ("", ReadFile(At("out")));
}

TEST_F(WholeFileTest, WriteBufferToFileReportsFailures) {
    EXPECT_FALSE(WriteBufferToFile(U(At("no-folder/out")), "x", 1));
    // On Linux this device opens normally and fails writes for lack of space, so the error arises
    // after the open.
    EXPECT_FALSE(WriteBufferToFile(U("/dev/full"), "x", 1));
    EXPECT_FALSE(WriteBufferToFile(UString(), "x", 1));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
