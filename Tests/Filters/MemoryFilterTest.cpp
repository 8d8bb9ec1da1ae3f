/*
 * Drives an in-memory filter through its two roles: bytes written to it as an output filter are
 * read back once it has become an input filter. Tests write a known sequence through a
 * FilterWriter, switch the filter and compare what ReadAll returns. SetAsInputFilter makes just
 * the written bytes readable, while SetReadMode(true) exposes the whole buffer. Growth, holes,
 * truncation and buffers shared with copies are checked against the same sequences, and refused
 * seeks and truncations must leave the filter's position unchanged.
 */
#include "Filters/MemoryFilter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;
using Testing::Bytes;
using Testing::ReadAll;

// Steps of 11 modulo 256 repeat only after 256 bytes, so shifted data do not match. The seed is
// the first byte: Sequence(3, 9) is 9, 20, 31.
Bytes Sequence(std::size_t n, std::uint8_t seed = 1) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 11 + seed);
    }
    return bytes;
}

// Writes the bytes through a writer and flushes it.
void Write(MemoryFilter& filter, const Bytes& bytes) {
    FilterWriter writer(&filter);
    writer.WriteBuffer(bytes.data(), bytes.size());
    // Tests look at Count, Tell and GetBuffer right after this helper, so the bytes must have
    // reached the filter by then.
    writer.Flush();
}

// The free space of an output filter's current window: capacity minus the write position.
std::uint32_t FreeSpace(MemoryFilter& filter) {
    return filter.Size();
}

TEST(MemoryFilterTest, CapacityStartsAt64AndDoubles) {
    // A requested capacity of 10 is raised to 64, while 1000 further down is kept as it is and not
    // rounded to a power of two.
    MemoryFilter filter(10, false);
    EXPECT_STREQ(filter.GetName(), "MemoryFilter");
    EXPECT_TRUE(filter.CanSeek());
    EXPECT_TRUE(filter.CanSetReadMode());
    EXPECT_EQ(FreeSpace(filter), 64u);
    Write(filter, Sequence(65));
    // 65 bytes do not fit into 64, so the capacity doubles to 128 and 63 bytes stay free.
    EXPECT_EQ(FreeSpace(filter), 128u - 65u);
    Write(filter, Sequence(64));  // 129 bytes in all
    EXPECT_EQ(FreeSpace(filter), 256u - 129u);
    EXPECT_EQ(filter.Count(), 129u);

    MemoryFilter large(1000, false);
    EXPECT_EQ(FreeSpace(large), 1000u);
}

TEST(MemoryFilterTest, WrittenBytesBecomeTheInput) {
    const Bytes bytes = Sequence(100);
    // The capacity is smaller than the 100 bytes, so the buffer has to grow and carry over what
    // was already written.
    MemoryFilter filter(64, false);
    Write(filter, bytes);
    EXPECT_EQ(filter.Count(), 100u);
    EXPECT_EQ(filter.GetStreamSize(), 100u);
    EXPECT_EQ(filter.Tell(), 100);
    EXPECT_EQ(Bytes(filter.GetBuffer(), filter.GetBuffer() + 100), bytes);

    EXPECT_EQ(&filter.SetAsInputFilter(), &filter);
    EXPECT_TRUE(filter.IsInputFilter());
    // The switch moves the position back to the start and makes the written size, not the capacity
    // of 128, the end of the stream.
    EXPECT_EQ(filter.Tell(), 0);
    EXPECT_EQ(filter.GetStreamSize(), 100u);
    EXPECT_EQ(ReadAll(filter), bytes);
    EXPECT_EQ(filter.Count(), 100u);
    EXPECT_EQ(filter.Tell(), 100);
    // Asking for more at the end finds nothing and must not move the position.
    EXPECT_EQ(filter.Size(), 0u);
    EXPECT_EQ(filter.Tell(), 100);

    // A second switch changes nothing.
    filter.SetAsInputFilter();
    EXPECT_EQ(filter.Tell(), 100);
}

TEST(MemoryFilterTest, IteratorOfAnOutputFilterIsASnapshot) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(50));
    std::unique_ptr<Filter> iterator = filter.CreateInputIterator();
    // This write outgrows the first buffer. The iterator must still show the 50 bytes that existed
    // when it was made.
    Write(filter, Sequence(500, 7));
    EXPECT_EQ(ReadAll(*iterator), Sequence(50));
    EXPECT_TRUE(iterator->IsInputFilter());
}

TEST(MemoryFilterTest, IteratorOfAnInputFilterSharesItsBytesAndOutlivesIt) {
    auto filter = std::make_unique<MemoryFilter>(64, false);
    Write(*filter, Sequence(80));
    filter->SetAsInputFilter();
    // The filter moves to 30 first, to show that an iterator starts at 0 whatever the position of
    // its source.
    filter->Consume(30);
    std::unique_ptr<Filter> iterator = filter->CreateInputIterator();
    filter->GetBuffer()[0] = 0xEE;  // the bytes are shared, not copied
    // From here on the iterator alone keeps the shared bytes alive.
    filter.reset();
    Bytes expected = Sequence(80);
    expected[0] = 0xEE;
    EXPECT_EQ(iterator->Tell(), 0);
    EXPECT_EQ(ReadAll(*iterator), expected);
}

TEST(MemoryFilterTest, IteratorOfAnEmptyInputFilterIsEmpty) {
    MemoryFilter filter(64, false);
    filter.SetAsInputFilter();
    // Nothing was written before the switch, so there is nothing to read, although the capacity is
    // 64.
    std::unique_ptr<Filter> iterator = filter.CreateInputIterator();
    EXPECT_EQ(iterator->Size(), 0u);
}

TEST(MemoryFilterTest, IteratorTakesASmallerReadLimit) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(100));
    filter.SetAsInputFilter();
    // The iterator takes over this limit, so it delivers 4 of the 100 bytes.
    filter.SetReadLimit(4);
    EXPECT_EQ(filter.Size(), 4u);
    EXPECT_EQ(ReadAll(*filter.CreateInputIterator()), Sequence(4));
}

TEST(MemoryFilterTest, WriteAfterSeekPastTheEndExtendsTheDataWithZeros) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(100));  // capacity 128
    // On an output filter a seek past the end moves only the position; the data grow with the next
    // write. The count therefore stays at 100 until the byte at 5000 makes it 5001.
    filter.Seek(5000, Filter::e_begin);
    EXPECT_EQ(filter.Tell(), 5000);
    EXPECT_EQ(filter.Count(), 100u);
    FilterWriter writer(&filter);
    writer.WriteUChar(0x55);
    writer.Flush();
    EXPECT_EQ(filter.Count(), 5001u);
    EXPECT_EQ(filter.Tell(), 5001);
    // The new capacity of 6024 is the position 5000 plus 1024. Doubling from 128 until the byte
    // fitted would have given 8192.
    EXPECT_EQ(FreeSpace(filter), 6024u - 5001u);

    filter.SetAsInputFilter();
    const Bytes all = ReadAll(filter);
    ASSERT_EQ(all.size(), 5001u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 100), Sequence(100));
    EXPECT_EQ(Bytes(all.begin() + 100, all.begin() + 5000), Bytes(4900, 0));
    EXPECT_EQ(all[5000], 0x55);
}

TEST(MemoryFilterTest, OutputSeeksAreRelativeToTheirOrigin) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(40));
    filter.Seek(-10, Filter::e_cur);
    EXPECT_EQ(filter.Tell(), 30);
    // Counted from the end of the data at 40, not from the position at 30 or the capacity of 64.
    filter.Seek(-5, Filter::e_end);
    EXPECT_EQ(filter.Tell(), 35);
    Write(filter, Bytes{0xAA});
    EXPECT_EQ(filter.Count(), 40u);  // overwriting inside the data keeps its size
    filter.Seek(3, Filter::e_begin);
    EXPECT_EQ(filter.Tell(), 3);
    EXPECT_EQ(filter.GetBuffer()[35], 0xAA);
}

TEST(MemoryFilterTest, SeekOutsideTheDataFails) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(100));
    filter.SetAsInputFilter();

    // The end itself is a valid position for an input filter; one byte further is the first case
    // refused below.
    filter.Seek(0, Filter::e_end);
    EXPECT_EQ(filter.Size(), 0u);
    EXPECT_EQ(filter.Tell(), 100);

    struct Case {
        std::int64_t offset;
        Filter::SeekOrigin origin;
        const char* condition;
    };
    // The expected condition tells which bound was broken: 101 lies past the end, and -101 from
    // the end of 100 bytes gives -1. An unknown origin is reported as a break of the lower bound.
    const Case cases[] = {
        {101, Filter::e_begin, "new_pos<=mp_buf_end"},
        {1, Filter::e_end, "new_pos<=mp_buf_end"},
        {-1, Filter::e_begin, "mp_buf_begin<=new_pos"},
        {-101, Filter::e_end, "mp_buf_begin<=new_pos"},
        {0, static_cast<Filter::SeekOrigin>(7), "mp_buf_begin<=new_pos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Common::Exception e = Raised([&] { filter.Seek(c.offset, c.origin); });
        EXPECT_STREQ(e.GetMessage(), "File seek failed");
        EXPECT_EQ(e.GetCondition(), c.condition);
        EXPECT_EQ(e.GetFunction(), "Seek");
    }
    // None of the refused seeks moved the position from the end.
    EXPECT_EQ(filter.Tell(), 100);

    MemoryFilter output(64, false);
    EXPECT_EQ(Raised([&] { output.Seek(-1, Filter::e_cur); }).GetCondition(),
              "mp_buf_begin<=new_pos");
    EXPECT_EQ(Raised([&] { output.Seek(0, static_cast<Filter::SeekOrigin>(3)); }).GetCondition(),
              "mp_buf_begin<=new_pos");
}

TEST(MemoryFilterTest, InputSeekRestartsTheCount) {
    const Bytes bytes = Sequence(100);
    MemoryFilter filter(64, false);
    Write(filter, bytes);
    filter.SetAsInputFilter();
    filter.Seek(60, Filter::e_begin);
    // On an input filter Count is the number of bytes read since the last seek, not the size of
    // the data as on an output filter. Reading from 40 to 100 therefore makes it 60.
    EXPECT_EQ(filter.Count(), 0u);
    filter.Seek(-20, Filter::e_cur);
    EXPECT_EQ(filter.Tell(), 40);
    EXPECT_EQ(ReadAll(filter), Bytes(bytes.begin() + 40, bytes.end()));
    EXPECT_EQ(filter.Count(), 60u);
}

TEST(MemoryFilterTest, TruncateCutsTheDataAndRestoresThePosition) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(100));
    // The result is the old position 100 cut to the new size 10, but the position itself stays at
    // 100, now past the end of the data.
    EXPECT_EQ(filter.Truncate(10), 10u);
    EXPECT_EQ(filter.Count(), 10u);
    EXPECT_EQ(filter.Tell(), 100);

    // Writing on at the old position leaves a hole of zeros where the cut data were.
    Write(filter, Bytes{0x77});
    EXPECT_EQ(filter.Count(), 101u);
    filter.SetAsInputFilter();
    const Bytes all = ReadAll(filter);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 10), Sequence(10));
    // The bytes cut off are still lying in the buffer unless they are cleared; they must not come
    // back when the data grow over them.
    EXPECT_EQ(Bytes(all.begin() + 10, all.begin() + 100), Bytes(90, 0));
    EXPECT_EQ(all[100], 0x77);
}

TEST(MemoryFilterTest, TruncateReturnsThePositionCutToTheNewSize) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(100));
    filter.Seek(5, Filter::e_begin);
    // The position 5 lies inside the 50 bytes kept, so it is returned unchanged.
    EXPECT_EQ(filter.Truncate(50), 5u);
    EXPECT_EQ(filter.Count(), 50u);
    EXPECT_EQ(filter.Tell(), 5);
}

TEST(MemoryFilterTest, TruncateExtendsTheDataWithZeros) {
    // 100 bytes take a capacity of 128, so the three sizes lie inside it, exactly at it and beyond
    // it.
    for (std::uint64_t size : {120u, 128u, 3000u}) {
        SCOPED_TRACE(size);
        MemoryFilter filter(64, false);
        Write(filter, Sequence(100));
        // Cutting to 60 first leaves old bytes from 60 to 99 in the buffer, which the extension
        // has to replace with zeros.
        filter.Truncate(60);
        // When the data are extended, the call returns the new size, although the position stays
        // at 100.
        EXPECT_EQ(filter.Truncate(size), size);
        EXPECT_EQ(filter.Count(), size);
        EXPECT_EQ(filter.Tell(), 100);
        filter.SetAsInputFilter();
        const Bytes all = ReadAll(filter);
        ASSERT_EQ(all.size(), size);
        EXPECT_EQ(Bytes(all.begin(), all.begin() + 60), Sequence(60));
        EXPECT_EQ(Bytes(all.begin() + 60, all.end()), Bytes(size - 60, 0));
    }
}

TEST(MemoryFilterTest, TruncateBeyondOneBlockFailsAndKeepsTheFilter) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(10));
    EXPECT_THROW(filter.Truncate(0xFFFFFFFFFFFFFFFFull), Common::Exception);
    // This is 2^32, one more than a 32-bit size can hold.
    EXPECT_THROW(filter.Truncate(0x100000000ull), Common::Exception);
    EXPECT_EQ(filter.Count(), 10u);
    EXPECT_EQ(filter.Tell(), 10);
    if (sizeof(std::size_t) < sizeof(std::uint64_t)) {
        // Where sizes are 32 bits wide, the size type's own check refuses first.
        const Common::Exception e = Raised([&] { filter.Truncate(0x100000000ull); });
        EXPECT_STREQ(e.GetMessage(),
                     "MemoryFilter cannot support buffers of greater than 2^32 bytes on this "
                     "platform");
        EXPECT_EQ(e.GetCondition(), "new_size <= (UInt64)(size_t(-1))");
        EXPECT_EQ(e.GetFunction(), "Truncate");
    }
}

TEST(MemoryFilterTest, TruncateOfAnInputFilterFails) {
    MemoryFilter filter(64, true);
    // Even a size that would ask for no memory is refused, since the role of the filter is what
    // counts.
    const Common::Exception e = Raised([&] { filter.Truncate(0); });
    EXPECT_STREQ(e.GetMessage(), "Truncate cannot be applied to read-only filters");
    EXPECT_EQ(e.GetCondition(), "!m_is_input");
    EXPECT_EQ(e.GetFunction(), "Truncate");
}

TEST(MemoryFilterTest, ReadLimitCutsTheWindow) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(100));
    filter.SetAsInputFilter();
    filter.SetReadLimit(4);
    EXPECT_EQ(filter.Size(), 4u);
    EXPECT_EQ(ReadAll(filter), Sequence(4));
    EXPECT_EQ(filter.Tell(), 4);
}

TEST(MemoryFilterTest, InputFilterMadeDirectlyReadsItsZeroedCapacity) {
    // Made as an input filter, it can be read at once to its full capacity, with no write or
    // switch before.
    MemoryFilter filter(100, true);
    EXPECT_EQ(ReadAll(filter), Bytes(100, 0));
    EXPECT_EQ(filter.GetStreamSize(), 100u);
}

TEST(MemoryFilterTest, SetReadModeSwitchesThroughReset) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(30));
    filter.SetReadMode(true);
    // Reading covers the whole buffer, written or not.
    const Bytes all = ReadAll(filter);
    ASSERT_EQ(all.size(), 64u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 30), Sequence(30));

    // Going back to writing starts over with no data at position 0, so the next write replaces the
    // old bytes from the front.
    filter.SetReadMode(false);
    EXPECT_EQ(filter.Count(), 0u);
    EXPECT_EQ(filter.Tell(), 0);
    Write(filter, Sequence(3, 9));
    EXPECT_EQ(filter.Count(), 3u);
    EXPECT_EQ(filter.GetBuffer()[0], Sequence(3, 9)[0]);
}

TEST(MemoryFilterTest, WritingAgainAfterAnEmptyInputSwitch) {
    MemoryFilter filter(64, false);
    filter.SetAsInputFilter();
    // The switch above found nothing written; going back must still leave a buffer that takes new
    // bytes.
    filter.SetReadMode(false);
    Write(filter, Sequence(10));
    EXPECT_EQ(filter.Count(), 10u);
    EXPECT_EQ(Bytes(filter.GetBuffer(), filter.GetBuffer() + 10), Sequence(10));
}

TEST(MemoryFilterTest, CopySharesTheBytesAndStartsOver) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(20));
    filter.SetAsInputFilter();
    filter.Consume(5);
    MemoryFilter copy(filter);
    EXPECT_TRUE(copy.IsInputFilter());
    // The same pointer proves that the bytes are shared. The position is not: the copy starts at 0
    // while the original stands at 5.
    EXPECT_EQ(copy.GetBuffer(), filter.GetBuffer());
    EXPECT_EQ(copy.Tell(), 0);
    EXPECT_EQ(copy.Count(), 0u);
    EXPECT_EQ(ReadAll(copy), Sequence(20));
}

TEST(MemoryFilterTest, ResizeKeepsTheBytesThatFit) {
    MemoryFilter filter(64, false);
    Write(filter, Sequence(40));
    // Both the data size and the position stood at 40 and are cut to the new size.
    filter.Resize(20);
    EXPECT_EQ(filter.Count(), 20u);
    EXPECT_EQ(filter.Tell(), 20);
    EXPECT_EQ(Bytes(filter.GetBuffer(), filter.GetBuffer() + 20), Sequence(20));
    filter.Resize(200);
    // Bytes 20 to 39 once held data, so this also shows that they do not reappear after growing
    // again.
    EXPECT_EQ(Bytes(filter.GetBuffer() + 20, filter.GetBuffer() + 200), Bytes(180, 0));
}

TEST(MemoryFilterTest, GrowthBeyondOneBlockFails) {
    MemoryFilter filter(64, false);
    // The position is 4096 bytes below 2^32. The seek succeeds because it reserves no memory; the
    // write that follows is what fails.
    filter.Seek(0xFFFFF000, Filter::e_begin);
    FilterWriter writer(&filter);
    EXPECT_THROW(writer.WriteUChar(1), Common::BadAllocException);
    // The filter is as it was.
    EXPECT_EQ(filter.Count(), 0u);
    // The refused write left the position far out, so it has to be brought back before a small
    // write can succeed.
    filter.Seek(0, Filter::e_begin);
    Write(filter, Sequence(10));
    EXPECT_EQ(filter.Count(), 10u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
