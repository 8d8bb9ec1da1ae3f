/*
 * Checks that a PinnedFile goes on reading the file behind an open stream after that stream is
 * closed and its path names another file, and that the number of handles held this way is bounded.
 * Each reading test writes a file, opens a stream on it, pins it with its known size and then
 * reads through the Filter interface. Copies made by CreateInputIterator share the handle and may
 * outlive the object they came from. Pin answers null when the budget is used up or the stream is
 * null.
 */
#include "Filters/PinnedFile.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Filters/FileStream.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/FileFilterFixture.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;

class PinnedFileTest : public FileFilterFixture {};

TEST_F(PinnedFileTest, ReadsTheFileItWasOpenedOnAfterThePathNamesAnother) {
    WriteFile(At("f"), Digits(40000));
    OwnedFileStream stream(OpenFileStream(At("f"), "rb"));
    std::unique_ptr<PinnedFile> file = PinnedFile::Pin(stream.Get(), 40000, U(At("f")));
    ASSERT_NE(file, nullptr);
    stream.Reset();
    std::remove(At("f").c_str());
    // The new file has the same length, so reading the wrong one would show in the bytes and not
    // merely as an early end.
    WriteFile(At("f"), std::string(40000, 'x'));

    // The position is set before the copy is made, because the copy has to start from it. The
    // original is then destroyed, leaving the copy as the sole user of the handle.
    file->Seek(20003, Filter::e_begin);
    std::unique_ptr<Filter> copy = file->CreateInputIterator();
    file.reset();
    EXPECT_EQ(20003, copy->Tell());
    copy->SetReadLimit(4);
    EXPECT_EQ("3456", ReadBytes(*copy, 100));
    // All bits set lifts the limit again.
    copy->SetReadLimit(~std::uint64_t(0));
    copy->Seek(-2, Filter::e_end);
    EXPECT_EQ("89", ReadBytes(*copy, 100));
    Raised([&] { copy->Seek(1, Filter::e_end); });
}

TEST_F(PinnedFileTest, ReadsBeyondFourGibibytes) {
    // A sparse file: only its last bytes take room on disk.
    const std::uint64_t size = (std::uint64_t(5) << 30) + 6;
    WriteFile(At("big"), "");
    std::filesystem::resize_file(At("big"), size - 6);
    OwnedFileStream stream(OpenFileStream(At("big"), "r+b"));
    ASSERT_EQ(0, SeekFileStream(stream.Get(), 0, SEEK_END));
    ASSERT_EQ(6u, std::fwrite("endtag", 1, 6, stream.Get()));
    // fwrite may leave the six bytes in the stream's own buffer, where a read through another
    // handle would not find them.
    ASSERT_EQ(0, std::fflush(stream.Get()));
    std::unique_ptr<PinnedFile> file = PinnedFile::Pin(stream.Get(), size, U(At("big")));
    ASSERT_NE(file, nullptr);
    file->Seek(-6, Filter::e_end);
    EXPECT_EQ(static_cast<std::int64_t>(size - 6), file->Tell());
    EXPECT_EQ("endtag", ReadBytes(*file, 100));
}

TEST_F(PinnedFileTest, HoldsAtMostTheBudgetOfHandles) {
    WriteFile(At("f"), "abc");
    OwnedFileStream stream(OpenFileStream(At("f"), "rb"));
    std::vector<std::unique_ptr<PinnedFile>> pinned;
    for (std::uint32_t i = 0; i < PinnedFile::MaxPinnedFiles(); ++i) {
        pinned.push_back(PinnedFile::Pin(stream.Get(), 3, U(At("f"))));
        ASSERT_NE(pinned.back(), nullptr);
    }
    EXPECT_EQ(PinnedFile::Pin(stream.Get(), 3, U(At("f"))), nullptr);
    // Copies share their handle; the last of them gives it back.
    std::unique_ptr<Filter> copy = pinned.back()->CreateInputIterator();
    // The copy still holds this handle, so the budget stays used up until the copy goes too.
    pinned.pop_back();
    EXPECT_EQ(PinnedFile::Pin(stream.Get(), 3, U(At("f"))), nullptr);
    copy.reset();
    EXPECT_NE(PinnedFile::Pin(stream.Get(), 3, U(At("f"))), nullptr);
    // The handle pinned just above was a temporary and is already given back, so it is the null
    // stream that yields null here.
    EXPECT_EQ(PinnedFile::Pin(nullptr, 3, U(At("f"))), nullptr);
}

// The budget is half the descriptor limit of the moment, within 64 and 4096.
TEST_F(PinnedFileTest, TheBudgetFollowsTheDescriptorLimit) {
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
    // Half of 200 is 100, half of 100 is 50 and is raised to 64, and half of 20000 is 10000 and is
    // cut to 4096.
    const struct {
        rlim_t soft;
        std::uint32_t budget;
    } cases[] = {{1024, 512}, {200, 100}, {100, 64}, {20000, 4096}};
    for (const auto& c : cases) {
        // An ordinary process cannot set its soft limit above the hard one, so such a case is
        // passed over.
        if (saved.rlim_max != RLIM_INFINITY && c.soft > saved.rlim_max) {
            continue;
        }
        struct rlimit limit = saved;
        limit.rlim_cur = c.soft;
        ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
        EXPECT_EQ(c.budget, PinnedFile::MaxPinnedFiles()) << c.soft;
    }
    // The limit belongs to the whole process, so it is put back for the tests that run later.
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &saved));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
