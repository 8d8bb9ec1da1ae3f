/*
 * Joins small filters over one 60-byte string into a single stream and checks reading, seeking and
 * editing across the joins. The pieces are laid end to end, so a position in the stream is also an
 * offset in the string until a test inserts, shortens or removes one; such tests put their
 * expected bytes together by hand. One test puts a memory filter at the end as a sink, which turns
 * the adaptor into an output filter, and the last ones cover iterators and how an adaptor is made
 * from another filter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"
#include "Filters/MultipleFilterAdaptor.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;
using Testing::Bytes;
using Testing::ReadAll;
using Testing::WriteAll;

// 60 bytes, "abc..." repeated; the adaptors below cut it into pieces.
const std::string kData = [] {
    std::string data;
    for (int i = 0; i < 60; ++i) {
        // The letters repeat every 26 bytes, so two offsets 26 apart hold the same letter.
        data.push_back(static_cast<char>('a' + i % 26));
    }
    return data;
}();

std::unique_ptr<Filter> Piece(std::size_t offset, std::size_t length) {
    // The filter is given a reference into kData, which lives as long as the program, so a piece
    // may outlive the function that made it.
    return std::make_unique<ExtBufInputFilter>(StringRef(kData.data() + offset, length));
}

Bytes Expected(std::size_t offset, std::size_t length) {
    return Bytes(kData.begin() + static_cast<std::ptrdiff_t>(offset),
                 kData.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// Pieces of the given lengths, laid end to end from the start of kData.
std::unique_ptr<MultipleFilterAdaptor> Adaptor(std::initializer_list<std::size_t> lengths) {
    std::unique_ptr<MultipleFilterAdaptor> adaptor;
    std::size_t offset = 0;
    for (const std::size_t length : lengths) {
        // An adaptor is built around its first filter, so only later pieces go through AddFilter.
        // An empty list would give a null pointer.
        if (adaptor) {
            adaptor->AddFilter(Piece(offset, length));
        } else {
            adaptor = std::make_unique<MultipleFilterAdaptor>(Piece(offset, length));
        }
        offset += length;
    }
    return adaptor;
}

TEST(MultipleFilterAdaptorTest, ReadsItsFiltersAsOneStream) {
    // The empty piece in second place must be passed over and not taken for the end of the stream.
    const auto adaptor = Adaptor({10, 0, 20, 30});
    EXPECT_STREQ(adaptor->GetName(), "MultipleFilterAdaptor");
    EXPECT_TRUE(adaptor->IsInputFilter());
    EXPECT_TRUE(adaptor->CanSeek());
    EXPECT_EQ(adaptor->GetFilterCount(), 4u);
    EXPECT_EQ(adaptor->GetTotalLength(), 60u);
    EXPECT_EQ(adaptor->GetFilterLength(2), 20u);
    // Index 4 is one past the last filter; it gives a length of 0 and a null pointer instead of an
    // exception.
    EXPECT_EQ(adaptor->GetFilterLength(4), 0u);
    EXPECT_EQ(adaptor->GetFilter(4), nullptr);
    EXPECT_EQ(ReadAll(*adaptor), Expected(0, 60));
    EXPECT_EQ(adaptor->Tell(), 60);
    EXPECT_EQ(adaptor->Count(), 60u);
}

TEST(MultipleFilterAdaptorTest, SeeksAcrossItsFilters) {
    const auto adaptor = Adaptor({10, 20});
    adaptor->Seek(15, Filter::e_begin);
    // The first piece holds 10 bytes, so position 15 is offset 5 in the second one, and that
    // filter is moved too.
    EXPECT_EQ(adaptor->GetFilter(1)->Tell(), 5);
    EXPECT_EQ(adaptor->Tell(), 15);
    EXPECT_EQ(*adaptor->Begin(), kData[15]);
    adaptor->Seek(0, Filter::e_end);
    EXPECT_EQ(adaptor->Tell(), 30);
    EXPECT_EQ(adaptor->Size(), 0u);

    for (const std::int64_t offset :
         {std::int64_t(31), std::int64_t(-1), std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(offset);
        const Common::Exception e = Raised([&] { adaptor->Seek(offset, Filter::e_begin); });
        EXPECT_STREQ(e.GetMessage(), "invalid seek");
        EXPECT_EQ(e.GetFunction(), "Seek");
        EXPECT_EQ(e.GetCondition(), "from_start >= 0 && from_start <= (Int64)m_offsets.back()");
    }
    // The end at 30 plus this offset does not fit in 64 signed bits, so it must be refused before
    // it can wrap.
    EXPECT_THROW(adaptor->Seek(std::numeric_limits<std::int64_t>::max(), Filter::e_end),
                 Common::Exception);
    // The refused seeks left the position at 30, so five back is 25.
    adaptor->Seek(-5, Filter::e_cur);
    EXPECT_EQ(adaptor->Tell(), 25);
    EXPECT_EQ(ReadAll(*adaptor), Expected(25, 5));
    // Going back into the first piece means the second must be read from its own start again,
    // though it was already read to its end.
    adaptor->Seek(3, Filter::e_begin);
    EXPECT_EQ(ReadAll(*adaptor), Expected(3, 27));
}

TEST(MultipleFilterAdaptorTest, SeekToTheStartPassesOverEmptyFilters) {
    const auto adaptor = Adaptor({0, 0, 10});
    adaptor->Seek(0, Filter::e_begin);
    // Both empty pieces also begin at position 0, yet the window must come from the third.
    EXPECT_EQ(adaptor->Size(), 10u);
    EXPECT_EQ(ReadAll(*adaptor), Expected(0, 10));
}

TEST(MultipleFilterAdaptorTest, ReadLimitCapsWhatIsDelivered) {
    const auto adaptor = Adaptor({10, 20});
    // The limit applies to the whole stream: 10 bytes from the first piece and 2 from the second.
    adaptor->SetReadLimit(12);
    EXPECT_EQ(ReadAll(*adaptor), Expected(0, 12));
    adaptor->SetReadLimit(std::numeric_limits<std::uint64_t>::max());
    // Lifting the limit continues at 12, so no byte is lost or repeated.
    EXPECT_EQ(ReadAll(*adaptor), Expected(12, 18));
    adaptor->Seek(0, Filter::e_begin);
    adaptor->SetReadLimit(0);
    EXPECT_EQ(adaptor->Size(), 0u);
    EXPECT_EQ(adaptor->Begin(), nullptr);
}

TEST(MultipleFilterAdaptorTest, SinkReceivesTheBytesWrittenAfterTheInput) {
    // Declared before the adaptor, so it is destroyed after it; the input filter refers to these
    // bytes.
    const std::string input(1000, 'i');
    MultipleFilterAdaptor adaptor(std::make_unique<ExtBufInputFilter>(StringRef(input)));
    auto sink = std::make_unique<MemoryFilter>(64, false);
    // Ownership moves to the adaptor on the next line; this reference stays valid as long as the
    // adaptor keeps the sink.
    MemoryFilter& memory = *sink;
    adaptor.PushBackSinkFilter(std::move(sink));
    EXPECT_FALSE(adaptor.IsInputFilter());
    // Adding the sink moves the position past the 1000 input bytes, so writes land at the start of
    // the sink.
    EXPECT_EQ(adaptor.Tell(), 1000);
    WriteAll(adaptor, Bytes(100, 'o'));
    adaptor.Flush();
    EXPECT_EQ(adaptor.Tell(), 1100);
    EXPECT_EQ(adaptor.GetTotalLength(), 1100u);
    // The sink counts only its own bytes: 1100 in the stream less the 1000 of the input.
    EXPECT_EQ(memory.Count(), 100u);
    EXPECT_EQ(Bytes(memory.GetBuffer(), memory.GetBuffer() + 100), Bytes(100, 'o'));

    // Bytes written again after a seek back do not extend the total.
    adaptor.Seek(1050, Filter::e_begin);
    // Positions 1050 to 1059 lie inside the 1100 bytes already there, so they are overwritten.
    WriteAll(adaptor, Bytes(10, 'x'));
    EXPECT_EQ(adaptor.GetTotalLength(), 1100u);

    const Common::Exception e = Raised([&] { adaptor.PushBackSinkFilter(nullptr); });
    EXPECT_STREQ(e.GetMessage(), "Expected an output filter");
    EXPECT_EQ(e.GetCondition(), "filt.get()");
    EXPECT_EQ(e.GetFunction(), "PushBackSinkFilter");
}

TEST(MultipleFilterAdaptorTest, TruncateRemovesAndShortensFilters) {
    const auto adaptor = Adaptor({10, 20, 30});
    // Position 15 falls 5 bytes into the second piece: the third is removed, the second is cut to
    // 5 and the first stays whole.
    EXPECT_EQ(adaptor->Truncate(15), 15u);
    EXPECT_EQ(adaptor->GetFilterCount(), 2u);
    EXPECT_EQ(adaptor->GetFilterLength(1), 5u);
    EXPECT_EQ(adaptor->GetTotalLength(), 15u);
    EXPECT_EQ(ReadAll(*adaptor), Expected(0, 15));
    // A size beyond the end is returned as asked but adds nothing; the length stays at 15.
    EXPECT_EQ(adaptor->Truncate(40), 40u);
    EXPECT_EQ(adaptor->GetTotalLength(), 15u);
    adaptor->Truncate(0);
    // One filter remains even at length 0.
    EXPECT_EQ(adaptor->GetFilterCount(), 1u);
    EXPECT_EQ(adaptor->GetTotalLength(), 0u);
}

TEST(MultipleFilterAdaptorTest, FilterSizesCanBeChangedWithinTheirData) {
    const auto adaptor = Adaptor({10, 20});
    // The first piece loses its last 6 bytes and the second moves up behind the other 4, which
    // makes 24 in all.
    adaptor->SetFilterSize(0, 4);
    EXPECT_EQ(adaptor->GetTotalLength(), 24u);
    Bytes expected = Expected(0, 4);
    const Bytes second = Expected(10, 20);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ReadAll(*adaptor), expected);
    // A length beyond the filter's data is cut to them.
    adaptor->SetFilterSize(0, 500);
    EXPECT_EQ(adaptor->GetFilterLength(0), 10u);
    EXPECT_EQ(adaptor->GetTotalLength(), 30u);
    // There is no filter 7, so the call changes nothing and raises nothing.
    adaptor->SetFilterSize(7, 1);
    EXPECT_EQ(adaptor->GetTotalLength(), 30u);
}

TEST(MultipleFilterAdaptorTest, FiltersCanBeInsertedRemovedAndReleased) {
    const auto adaptor = Adaptor({10});
    // The new piece goes in front, so its 5 bytes come first and those of the old one start at
    // position 5.
    adaptor->InsertFilter(0, Piece(40, 5));
    EXPECT_EQ(adaptor->GetTotalLength(), 15u);
    adaptor->Seek(0, Filter::e_begin);
    Bytes expected = Expected(40, 5);
    const Bytes first = Expected(0, 10);
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(ReadAll(*adaptor), expected);

    // Removing the current filter moves the position to the new end.
    adaptor->RemoveFilter(1);
    EXPECT_EQ(adaptor->GetFilterCount(), 1u);
    EXPECT_EQ(adaptor->Tell(), 5);
    // The last filter left is not removed, and the release below gives null for the same reason.
    adaptor->RemoveFilter(0);
    EXPECT_EQ(adaptor->GetFilterCount(), 1u);

    EXPECT_EQ(adaptor->ReleaseLastFilter(), nullptr);
    adaptor->AddFilter(Piece(0, 10));
    // Position 12 is 7 bytes into the second piece, which starts at 5. The released filter keeps
    // that position of its own, while the adaptor goes to its new end at 5.
    adaptor->Seek(12, Filter::e_begin);
    const std::unique_ptr<Filter> released = adaptor->ReleaseLastFilter();
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->Tell(), 7);
    EXPECT_EQ(adaptor->GetTotalLength(), 5u);
    EXPECT_EQ(adaptor->Tell(), 5);
}

TEST(MultipleFilterAdaptorTest, CountCanBeSet) {
    const auto adaptor = Adaptor({10, 20});
    adaptor->Seek(0, Filter::e_begin);
    Testing::ReadAll(*adaptor);
    // The call returns the count it replaces, here the 30 bytes just read.
    EXPECT_EQ(adaptor->SetCount(4), 30u);
    EXPECT_EQ(adaptor->Count(), 4u);
}

TEST(MultipleFilterAdaptorTest, IteratorReadsFromTheStart) {
    const auto adaptor = Adaptor({10, 20});
    adaptor->Seek(15, Filter::e_begin);
    const std::unique_ptr<Filter> iterator = adaptor->CreateInputIterator();
    EXPECT_EQ(ReadAll(*iterator), Expected(0, 30));
    // Reading the iterator to its end must not move the adaptor or the filters inside it.
    EXPECT_EQ(adaptor->Tell(), 15);
    EXPECT_EQ(ReadAll(*adaptor), Expected(15, 15));
}

TEST(MultipleFilterAdaptorTest, CreateReusesAnAdaptorAndWrapsOtherFilters) {
    auto adaptor = Adaptor({10});
    // The address is noted before the move, to prove that an adaptor passed in comes back itself
    // and is not wrapped in another one.
    MultipleFilterAdaptor* const raw = adaptor.get();
    EXPECT_EQ(CreateMultipleFilterAdaptor(std::move(adaptor)).get(), raw);

    const auto wrapped = CreateMultipleFilterAdaptor(Piece(0, 7));
    EXPECT_EQ(wrapped->GetFilterCount(), 1u);
    EXPECT_EQ(ReadAll(*wrapped), Expected(0, 7));

    // A null filter is replaced by an empty one, so the adaptor still has a first filter to ask.
    const auto empty = CreateMultipleFilterAdaptor(nullptr);
    EXPECT_EQ(empty->GetTotalLength(), 0u);
    EXPECT_STREQ(empty->GetFirstFilter()->GetName(), "ExtBufFlt");
    EXPECT_EQ(ReadAll(*empty), Bytes());
}

}  // namespace
}  // namespace Filters
}  // namespace qel
