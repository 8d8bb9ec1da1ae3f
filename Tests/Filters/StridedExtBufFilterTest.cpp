/*
 * Reads a small bitmap through StridedExtBufFilter, which delivers the leading bytes of each row
 * and skips the padding up to the next. The filter walks rows in the caller's memory, and its
 * window covers at most one row, so a longer read has to pass through several. A derived filter
 * shows that the row fields may be filled in as late as the first Process().
 */
#include "Filters/StridedExtBufFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::ReadAll;

// Each byte holds its own offset, so the expected values show directly which offsets were
// delivered.
Bytes Rows() {
    Bytes rows(24);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = static_cast<std::uint8_t>(i);
    }
    return rows;
}

TEST(StridedExtBufFilterTest, DeliversTheFirstBytesOfEachRow) {
    const Bytes rows = Rows();
    // Three rows start 8 bytes apart, at 0, 8 and 16, and 4 bytes of each are used.
    StridedExtBufFilter filter(rows.data(), 8, 4, 3);
    EXPECT_STREQ(filter.GetName(), "StrideExtBufFilter");
    EXPECT_TRUE(filter.IsInputFilter());
    EXPECT_EQ(ReadAll(filter), (Bytes{0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19}));
    EXPECT_EQ(filter.Count(), 12u);
    EXPECT_EQ(filter.Size(), 0u);
    // At the end, asking again keeps giving 0 and does not start over.
    EXPECT_EQ(filter.Process(), 0u);
}

TEST(StridedExtBufFilterTest, ReaderCrossesRowsInsideAWindow) {
    const Bytes rows = Rows();
    StridedExtBufFilter filter(rows.data(), 8, 4, 3);
    FilterReader reader(&filter);
    std::uint8_t out[6];
    EXPECT_EQ(reader.Read(out, 6), 6u);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{0, 1, 2, 3, 8, 9}));
    EXPECT_EQ(reader.Count(), 6u);
    // The read took one whole row and two bytes of the second, so the next byte is at offset 8 +
    // 2.
    EXPECT_EQ(reader.Get(), 10);
}

TEST(StridedExtBufFilterTest, SetCountAdjustsTheCount) {
    const Bytes rows = Rows();
    StridedExtBufFilter filter(rows.data(), 8, 4, 3);
    filter.Size();
    // Uses up the whole first row, so the next Size() has to move on to the second.
    filter.Consume(4);
    filter.Size();
    filter.Consume(1);
    EXPECT_EQ(filter.Count(), 5u);
    // The old count, 4 + 1, is returned, and later bytes are added to the new one.
    EXPECT_EQ(filter.SetCount(100), 5u);
    EXPECT_EQ(filter.Count(), 100u);
    filter.Consume(3);
    EXPECT_EQ(filter.Count(), 103u);
}

TEST(StridedExtBufFilterTest, SetCountBeyondTheSizeTypeRaises) {
    const Bytes rows = Rows();
    StridedExtBufFilter filter(rows.data(), 8, 4, 3);
    // 2^32 needs 33 bits, so whether it is accepted depends on the width of std::size_t.
    if (sizeof(std::size_t) > 4) {
        EXPECT_EQ(filter.SetCount(std::uint64_t{1} << 32), 0u);  // fits a 64-bit size
        EXPECT_EQ(filter.Count(), std::uint64_t{1} << 32);
        return;
    }
    try {
        filter.SetCount(std::uint64_t{1} << 32);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("stream out of range", e.GetMessage());
        EXPECT_EQ("num <= Size_Max", e.GetCondition());
        EXPECT_EQ("VerifyMemSized", e.GetFunction());
    }
    // A refused value leaves the count as it was.
    EXPECT_EQ(filter.Count(), 0u);
}

TEST(StridedExtBufFilterTest, ResetBufferReturnsToTheFirstRow) {
    const Bytes rows = Rows();
    StridedExtBufFilter filter(rows.data(), 8, 4, 3);
    ReadAll(filter);
    filter.ResetBuffer();
    EXPECT_EQ(ReadAll(filter).size(), 12u);
}

// A filter that produces its rows when first asked for them.
class LazyRows : public StridedExtBufFilter {
public:
    LazyRows() : StridedExtBufFilter(nullptr) {}
    std::uint32_t Process() override {
        // The null pointer marks rows that have not been produced yet, so the fields are set once.
        // They must be set before the base Process() runs, as it reads them. A stride of 3 with a
        // length of 2 skips the zero that ends each row.
        if (m_rows == nullptr) {
            m_rows = m_bitmap;
            m_stride = 3;
            m_row_length = 2;
            m_row_count = 2;
        }
        return StridedExtBufFilter::Process();
    }

private:
    std::uint8_t m_bitmap[6] = {1, 2, 0, 3, 4, 0};
};

TEST(StridedExtBufFilterTest, DerivedFilterProducesTheRowsOnFirstUse) {
    LazyRows filter;
    // Asking for the count does not need the rows.
    EXPECT_EQ(filter.Count(), 0u);
    EXPECT_EQ(ReadAll(filter), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(filter.Count(), 4u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
