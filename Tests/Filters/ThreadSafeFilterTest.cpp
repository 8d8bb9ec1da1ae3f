/*
 * Covers ThreadSafeFilter, which reads a seekable base filter through a buffer of its own, and the
 * FilterPool that owns the base filters. Each copy made by CreateInputIterator() takes a base
 * filter from the shared pool, so copies can be read on different threads; a destroyed copy gives
 * its base filter back for the next one. Most of the tests read a fixed 20000-byte pattern, while
 * RecordingFilter is used where calls and destruction inside the pool have to be seen from
 * outside.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterPool.h"
#include "Filters/FilterReader.h"
#include "Filters/MemoryFilter.h"
#include "Filters/ThreadSafeFilter.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;
using Testing::Bytes;
using Testing::ReadAll;

// 20000 bytes, so that reading takes several 4096-byte refills.
const Bytes kData = [] {
    Bytes data(20000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, so a refill from the wrong 4096-byte block would go
        // unnoticed. With i / 256 added, bytes 4096 apart differ by 16.
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    return data;
}();

std::unique_ptr<Filter> Base() {
    return std::make_unique<ExtBufInputFilter>(kData.data(),
                                               static_cast<std::uint32_t>(kData.size()));
}

// A span filter that counts the Truncate calls of itself and its iterators, and whose
// destruction is recorded.
class RecordingFilter : public ExtBufInputFilter {
public:
    // The vector and the counter belong to the test and must outlive the filter, whose destructor
    // still writes to the vector.
    RecordingFilter(int id, std::vector<int>* destroyed, int* truncations)
        : ExtBufInputFilter(kData.data(), 100),
          m_id(id),
          m_destroyed(destroyed),
          m_truncations(truncations) {}
    ~RecordingFilter() override { m_destroyed->push_back(m_id); }

    std::unique_ptr<Filter> CreateInputIterator() override {
        // Iterators report to the same vector and counter. Adding 100 to the id tells them apart:
        // the iterator of filter 1 is recorded as 101.
        return std::make_unique<RecordingFilter>(m_id + 100, m_destroyed, m_truncations);
    }
    std::uint64_t Truncate(std::uint64_t new_size) override {
        ++*m_truncations;
        return new_size;
    }

private:
    int m_id;
    std::vector<int>* m_destroyed;
    int* m_truncations;
};

TEST(ThreadSafeFilterTest, ReadsTheBaseThroughItsBuffer) {
    ThreadSafeFilter filter(Base(), RefCountedPtr<FilterPool>());
    EXPECT_STREQ(filter.GetName(), "ThreadSafeFilter: ExtBufFlt");
    EXPECT_TRUE(filter.IsInputFilter());
    EXPECT_TRUE(filter.CanSeek());
    EXPECT_EQ(filter.GetBaseSize(), kData.size());
    // The base could offer all its bytes at once; the smaller window shows that they go through
    // the filter's own buffer.
    EXPECT_LE(filter.Size(), 4096u);
    EXPECT_EQ(ReadAll(filter), kData);
    EXPECT_EQ(filter.Tell(), static_cast<std::int64_t>(kData.size()));
}

TEST(ThreadSafeFilterTest, SeeksWithinTheBase) {
    ThreadSafeFilter filter(Base(), RefCountedPtr<FilterPool>());
    FilterReader reader(&filter);
    std::uint8_t bytes[10];
    filter.Seek(5000, Filter::e_begin);
    ASSERT_EQ(reader.Read(bytes, 10), 10u);
    EXPECT_EQ(Bytes(bytes, bytes + 10), Bytes(kData.begin() + 5000, kData.begin() + 5010));
    // The reader keeps its own cursor, and flushing passes it to the filter. Without this, Tell()
    // and the relative seek below would not count the 10 bytes read.
    reader.Flush();
    EXPECT_EQ(filter.Tell(), 5010);
    filter.Seek(-20, Filter::e_cur);
    EXPECT_EQ(filter.Tell(), 4990);
    // Offset 4990 lies before the bytes just read, and the window must start there without a call
    // to Size() first.
    EXPECT_EQ(*filter.Begin(), kData[4990]);
    filter.Seek(-10, Filter::e_end);
    EXPECT_EQ(ReadAll(filter), Bytes(kData.end() - 10, kData.end()));
    filter.Seek(0, Filter::e_end);
    // The end itself is a valid target with nothing left to read; one byte further raises, as the
    // loop shows.
    EXPECT_EQ(filter.Size(), 0u);

    for (const std::int64_t offset : {std::int64_t(kData.size() + 1), std::int64_t(-1)}) {
        SCOPED_TRACE(offset);
        const Common::Exception e = Raised([&] { filter.Seek(offset, Filter::e_begin); });
        EXPECT_STREQ(e.GetMessage(), "Seek failed");
        EXPECT_EQ(e.GetFunction(), "Seek");
        EXPECT_EQ(e.GetCondition(), "tmp_offset >= 0 && tmp_offset <= (Int64)m_base_size");
    }
    // Base size plus this offset exceeds the 64-bit range, and must raise like any other target
    // outside the base.
    EXPECT_THROW(filter.Seek(std::numeric_limits<std::int64_t>::max(), Filter::e_end),
                 Common::Exception);
}

TEST(ThreadSafeFilterTest, RefusesABaseThatIsNoSeekableInput) {
    const auto not_seekable = [] {
        ThreadSafeFilter(std::make_unique<Testing::WindowedSource>(Bytes(10), 4),
                         RefCountedPtr<FilterPool>());
    };
    const Common::Exception e = Raised(not_seekable);
    EXPECT_STREQ(e.GetMessage(), "Provided filter is not a seekable input filter");
    EXPECT_EQ(e.GetCondition(), "m_base_filter->CanSeek() && m_base_filter->IsInputFilter()");
    EXPECT_EQ(e.GetFunction(), "ThreadSafeFilter");
    EXPECT_THROW(
        ThreadSafeFilter(std::make_unique<MemoryFilter>(64, false), RefCountedPtr<FilterPool>()),
        Common::Exception);
}

TEST(ThreadSafeFilterTest, ReadLimitCountsTheCurrentWindow) {
    ThreadSafeFilter filter(Base(), RefCountedPtr<FilterPool>());
    ASSERT_GT(filter.Size(), 5u);
    filter.Consume(5);
    // The bytes already buffered count against the limit, which starts at offset 5, so reading
    // ends before offset 8.
    filter.SetReadLimit(3);
    EXPECT_EQ(ReadAll(filter), Bytes(kData.begin() + 5, kData.begin() + 8));
    // The largest value lifts the limit, and reading goes on where it had stopped.
    filter.SetReadLimit(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ReadAll(filter), Bytes(kData.begin() + 8, kData.end()));

    filter.Seek(0, Filter::e_begin);
    // More than one 4096-byte window, so the limit has to carry over a refill: 4096 bytes and then
    // 904.
    filter.SetReadLimit(5000);
    EXPECT_EQ(ReadAll(filter), Bytes(kData.begin(), kData.begin() + 5000));
}

TEST(ThreadSafeFilterTest, CopiesReadOnTheirOwnThreads) {
    ThreadSafeFilter filter(Base(), RefCountedPtr<FilterPool>());
    // Moved away from the start to show that copies begin at 0 and not at the position of the
    // filter they came from.
    filter.Seek(123, Filter::e_begin);
    std::vector<std::unique_ptr<Filter>> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(filter.CreateInputIterator());
        EXPECT_EQ(copies.back()->Tell(), 0);
    }
    // Sized before the threads start and not resized afterwards, so each thread can keep a
    // reference to its own element.
    std::vector<Bytes> results(copies.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // The index is captured by value, as the loop changes it while earlier threads are
        // running.
        threads.emplace_back([&, i] {
            Filter& copy = *copies[i];
            // Each reads in pieces of its own size, with a seek back in the middle.
            FilterReader reader(&copy);
            Bytes& out = results[i];
            std::uint8_t piece[1000];
            // Gives steps of 97, 397 and 697, all within the 1000-byte piece.
            const std::uint32_t step = 97 + 300 * static_cast<std::uint32_t>(i);
            bool sought_back = false;
            while (std::uint32_t n = reader.Read(piece, step)) {
                out.insert(out.end(), piece, piece + n);
                if (!sought_back && out.size() >= 10000) {
                    // Goes back just once; without the flag the loop would return to the start at
                    // every 10000 bytes and not end.
                    sought_back = true;
                    reader.Flush();
                    // The copy began at 0, so out.size() is its position and this leads back to
                    // the start. The flush must come first, since e_cur counts from the filter's
                    // position and not the reader's. Clearing the output then leaves one complete
                    // pass to compare.
                    copy.Seek(-static_cast<std::int64_t>(out.size()), Filter::e_cur);
                    out.clear();
                }
            }
        });
    }
    // Runs while the threads are still reading, so the original takes part in the concurrent use.
    // The results are compared after the joins.
    const Bytes main_result = ReadAll(filter);
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(main_result, Bytes(kData.begin() + 123, kData.end()));
    for (const Bytes& result : results) {
        EXPECT_EQ(result, kData);
    }
}

TEST(ThreadSafeFilterTest, PoolRecyclesTheBaseFiltersOfDestroyedCopies) {
    RefCountedPtr<FilterPool> pool(new FilterPool);
    ThreadSafeFilter filter(Base(), pool);
    EXPECT_EQ(pool->GetFilterCount(), 1u);
    std::unique_ptr<Filter> first = filter.CreateInputIterator();
    EXPECT_EQ(pool->GetFilterCount(), 2u);
    first.reset();
    const std::unique_ptr<Filter> second = filter.CreateInputIterator();
    // The base filter of the destroyed copy was free again, so the pool did not need to make a
    // third.
    EXPECT_EQ(pool->GetFilterCount(), 2u);
    EXPECT_EQ(ReadAll(*second), kData);
    const std::unique_ptr<Filter> third = second->CreateInputIterator();
    // The second copy still holds its base filter, so this one needs a new one.
    EXPECT_EQ(pool->GetFilterCount(), 3u);
    EXPECT_EQ(ReadAll(*third), kData);
}

TEST(ThreadSafeFilterTest, TruncateReachesEveryFilterOfThePool) {
    std::vector<int> destroyed;
    int truncations = 0;
    {
        ThreadSafeFilter filter(std::make_unique<RecordingFilter>(1, &destroyed, &truncations),
                                RefCountedPtr<FilterPool>());
        const std::unique_ptr<Filter> copy = filter.CreateInputIterator();
        EXPECT_EQ(filter.Truncate(5), 5u);
        // One call for the base and one for the iterator behind the copy.
        EXPECT_EQ(truncations, 2);
        EXPECT_TRUE(destroyed.empty());
    }
    // The pool goes with the last filter and deletes its filters, the newest first.
    EXPECT_EQ(destroyed, std::vector<int>({101, 1}));
}

TEST(FilterPoolTest, HandsOutReleasedFiltersBeforeMakingNewOnes) {
    std::vector<int> destroyed;
    int truncations = 0;
    RefCountedPtr<FilterPool> pool(new FilterPool);
    EXPECT_STREQ(pool->GetTypeName(), "FilterPool");
    Filter* const base =
        pool->AddFilter(std::make_unique<RecordingFilter>(1, &destroyed, &truncations));
    Filter* const iterator = pool->AcquireFilter(*base);
    // The base counts as in use from AddFilter() on, so the pool has to make an iterator of it.
    EXPECT_NE(iterator, base);
    pool->ReleaseFilter(iterator);
    EXPECT_EQ(pool->AcquireFilter(*base), iterator);
    EXPECT_EQ(pool->GetFilterCount(), 2u);
    // Drops the only reference. The pool deletes both filters, including the one still handed out,
    // so neither raw pointer may be used after this.
    pool.Reset();
    EXPECT_EQ(destroyed, std::vector<int>({101, 1}));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
