/*
 * Checks the input filters that read straight from a block of memory, first over a plain span and
 * then over a reference-counted buffer. The tests move a filter by Consume, Seek or a FilterReader
 * and compare Tell, Count and Size with the bytes that are left. Iterators made from a filter
 * start at its position and then move independently of it. The plain filter points into the
 * caller's bytes, so these have to outlive it, while the shared one holds a reference.
 */
#include "Filters/ExtBufInputFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "Common/Exception.h"
#include "Common/RefCountedBuffer.h"
#include "Filters/FilterReader.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;
using Testing::Bytes;
using Testing::ReadAll;

// Byte i is (3i + 2) mod 256. As 3 is odd, the first 256 values all differ, so a window that
// starts at the wrong place cannot compare equal. A shorter sequence is a prefix of a longer one,
// which the read limit test relies on.
Bytes Sequence(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 3 + 2);
    }
    return bytes;
}

TEST(ExtBufInputFilterTest, DeliversTheSpanAsOneWindow) {
    const Bytes bytes = Sequence(100);
    ExtBufInputFilter filter(bytes.data(), 100);
    EXPECT_STREQ(filter.GetName(), "ExtBufFlt");
    EXPECT_TRUE(filter.IsInputFilter());
    EXPECT_TRUE(filter.CanSeek());
    // Equal pointers, not just equal bytes: the window is the caller's memory itself, not a copy.
    EXPECT_EQ(filter.Begin(), bytes.data());
    EXPECT_EQ(filter.Size(), 100u);
    EXPECT_EQ(ReadAll(filter), bytes);
    EXPECT_EQ(filter.Count(), 100u);
    // The end of data keeps the position at the end.
    EXPECT_EQ(filter.Size(), 0u);
    EXPECT_EQ(filter.Tell(), 100);
}

TEST(ExtBufInputFilterTest, ReadsTheBytesOfAByteString) {
    ExtBufInputFilter filter(StringRef("abc"));
    EXPECT_EQ(ReadAll(filter), (Bytes{'a', 'b', 'c'}));
}

TEST(ExtBufInputFilterTest, EmptySpanEndsAtOnceAndSeeksToItsEnd) {
    ExtBufInputFilter filter(nullptr, 0);
    EXPECT_EQ(filter.Size(), 0u);
    filter.Seek(0, Filter::e_end);
    EXPECT_EQ(filter.Tell(), 0);
    EXPECT_EQ(filter.Size(), 0u);
}

TEST(ExtBufInputFilterTest, SeeksWithinTheSpan) {
    const Bytes bytes = Sequence(100);
    ExtBufInputFilter filter(bytes.data(), 100);
    filter.Consume(30);
    // 30 consumed less 10 gives position 20, with 80 of the 100 bytes left. Count does not follow
    // the position: it is 0 after the seek.
    filter.Seek(-10, Filter::e_cur);
    EXPECT_EQ(filter.Tell(), 20);
    EXPECT_EQ(filter.Count(), 0u);
    EXPECT_EQ(filter.Size(), 80u);
    filter.Seek(-1, Filter::e_end);
    EXPECT_EQ(filter.Tell(), 99);
    // The position just past the last byte is a valid target and leaves an empty window; 101 is
    // the first one refused.
    filter.Seek(100, Filter::e_begin);
    EXPECT_EQ(filter.Size(), 0u);

    struct Case {
        std::int64_t offset;
        Filter::SeekOrigin origin;
    };
    // The filter stands at 100 here, so adding the largest offset to the current position would
    // overflow a signed 64-bit integer. The bounds have to be checked without forming that sum.
    const Case refused[] = {
        {101, Filter::e_begin},
        {-1, Filter::e_begin},
        {1, Filter::e_end},
        {-101, Filter::e_end},
        {std::numeric_limits<std::int64_t>::max(), Filter::e_cur},
        {std::numeric_limits<std::int64_t>::min(), Filter::e_cur},
        {0, static_cast<Filter::SeekOrigin>(5)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.offset);
        const Common::Exception e = Raised([&] { filter.Seek(c.offset, c.origin); });
        EXPECT_STREQ(e.GetMessage(), "seek failed");
        EXPECT_EQ(e.GetFunction(), "Seek");
        EXPECT_EQ(e.GetCondition(),
                  "offset <= (mp_buf_end - mp_buf_begin) && new_pos<=mp_buf_end && "
                  "mp_buf_begin<=new_pos");
    }
    // None of the refused seeks moved the filter from where the last good one left it.
    EXPECT_EQ(filter.Tell(), 100);
}

TEST(ExtBufInputFilterTest, ReadLimitCapsWhatIsDelivered) {
    const Bytes bytes = Sequence(100);
    ExtBufInputFilter filter(bytes.data(), 100);
    filter.SetReadLimit(5);
    EXPECT_EQ(ReadAll(filter), Sequence(5));
    EXPECT_EQ(filter.Tell(), 5);
    // A seek keeps the limit on what is left of it.
    filter.Seek(0, Filter::e_begin);
    // The five bytes delivered used up the limit of 5, so going back to the start gives nothing
    // more until a new limit is set.
    EXPECT_EQ(filter.Size(), 0u);
    filter.SetReadLimit(50);
    filter.Seek(90, Filter::e_begin);
    // From position 90 only 10 bytes remain, fewer than the new limit of 50, so the end of the
    // span decides.
    EXPECT_EQ(filter.Size(), 10u);
}

TEST(ExtBufInputFilterTest, IteratorStartsWhereTheFilterStands) {
    const Bytes bytes = Sequence(100);
    ExtBufInputFilter filter(bytes.data(), 100);
    FilterReader reader(&filter);
    std::uint8_t out[10];
    reader.Read(out, 10);
    // The reader's ten bytes reach the filter only with the Flush; without it the filter would not
    // yet stand at 10 when the iterator is made.
    reader.Flush();
    std::unique_ptr<Filter> iterator = filter.CreateInputIterator();
    EXPECT_STREQ(iterator->GetName(), "ExtBufFlt");
    EXPECT_EQ(iterator->Tell(), 10);
    EXPECT_EQ(iterator->Count(), 10u);
    EXPECT_EQ(ReadAll(*iterator), Bytes(bytes.begin() + 10, bytes.end()));
    // The filter itself has not moved.
    EXPECT_EQ(filter.Tell(), 10);
}

TEST(ExtBufInputFilterTest, IteratorKeepsTheReadLimit) {
    const Bytes bytes = Sequence(100);
    ExtBufInputFilter filter(bytes.data(), 100);
    filter.SetReadLimit(20);
    filter.Consume(5);
    std::unique_ptr<Filter> iterator = filter.CreateInputIterator();
    // 5 of the 20 allowed bytes are consumed, so the iterator gets the other 15, bytes 5 to 19,
    // and not a fresh 20.
    EXPECT_EQ(ReadAll(*iterator), Bytes(bytes.begin() + 5, bytes.begin() + 20));
}

TEST(ExtBufInputFilterTest, SetCountBelowTheLargestSize) {
    const Bytes bytes = Sequence(10);
    ExtBufInputFilter filter(bytes.data(), 10);
    filter.Consume(4);
    // SetCount returns the count it replaces, here the 4 bytes consumed.
    EXPECT_EQ(filter.SetCount(0), 4u);
    EXPECT_EQ(filter.Count(), 0u);
    // The bound is strict, so the largest size_t value itself is refused.
    const Common::Exception e =
        Raised([&] { filter.SetCount(std::numeric_limits<std::size_t>::max()); });
    EXPECT_STREQ(e.GetMessage(), "Count out of range");
    EXPECT_EQ(e.GetCondition(), "new_count < Size_Max");
    EXPECT_EQ(e.GetFunction(), "SetCount");
}

TEST(ExtSharedBufInputFilterTest, KeepsTheBufferAliveForItsIterators) {
    RefCountedPtr<RefCountedBuffer> buffer = RefCountedBuffer::Create(6);
    std::memcpy(buffer->Data(), "shared", 6);
    auto filter = std::make_unique<ExtSharedBufInputFilter>(buffer);
    // With the test's own reference gone, the filter keeps the buffer alive; once the filter is
    // destroyed below, the iterator has to do so alone.
    buffer.Reset();
    EXPECT_STREQ(filter->GetName(), "ExtSharedBufInputFilter");
    filter->Consume(2);
    std::unique_ptr<Filter> iterator = filter->CreateInputIterator();
    EXPECT_STREQ(iterator->GetName(), "ExtSharedBufInputFilter");
    filter.reset();
    EXPECT_EQ(ReadAll(*iterator), (Bytes{'a', 'r', 'e', 'd'}));
}

TEST(ExtSharedBufInputFilterTest, CoversAPrefixOrALargeBuffer) {
    RefCountedPtr<RefCountedBuffer> buffer = RefCountedBuffer::Create(6);
    std::memcpy(buffer->Data(), "prefix", 6);
    ExtSharedBufInputFilter prefix(buffer, 3);
    EXPECT_EQ(ReadAll(prefix), (Bytes{'p', 'r', 'e'}));
    // A length beyond the buffer is cut to the buffer's 6 bytes, so nothing past its end is read.
    ExtSharedBufInputFilter capped(buffer, 100);
    EXPECT_EQ(ReadAll(capped).size(), 6u);

    RefCountedPtr<RefCountedLargeBuffer> large = RefCountedLargeBuffer::Create(4);
    std::memcpy(large->Data(), "big!", 4);
    ExtSharedBufInputFilter over_large(large);
    EXPECT_EQ(ReadAll(over_large), (Bytes{'b', 'i', 'g', '!'}));

    // A null buffer pointer is accepted and acts as empty data.
    ExtSharedBufInputFilter empty{RefCountedPtr<RefCountedBuffer>()};
    EXPECT_EQ(empty.Size(), 0u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
