/*
 * Pins down the contract of the filter base classes: when BufFilter calls Process(), how its
 * window and count move, who owns attached filters, and what unsupported calls raise. Many tests
 * drive a probe whose Process() returns a preset number and produces no data, so they compare
 * pointers, sizes and call counts. A probe reports its destruction and its flushes through raw
 * pointers, so the flag or vector it reports into must outlive it. The size tests use
 * ExtBufInputFilter where a filter that can seek is needed.
 */
#include "Filters/Filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Filters/BufFilter.h"
#include "Filters/ExtBufInputFilter.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace Filters {
namespace {

using qel::Testing::Raised;

// A buffered filter that counts its Process() calls, returns a fixed window size from them and
// records its destruction.
class ProbeFilter : public BufFilter {
public:
    // Process() hands `process_result` back as the new window size, so the tests keep it at or
    // below `buffer_size`. Both report pointers may be null, which turns that report off.
    ProbeFilter(bool is_input, std::uint32_t buffer_size, std::uint32_t process_result = 0,
                bool* destroyed = nullptr, std::vector<std::string>* flushes = nullptr,
                std::string name = "ProbeFilter")
        : BufFilter(nullptr, buffer_size, is_input),
          m_process_result(process_result),
          m_destroyed(destroyed),
          m_flushes(flushes),
          m_name(std::move(name)) {}
    ~ProbeFilter() override {
        if (m_destroyed != nullptr) {
            *m_destroyed = true;
        }
    }

    const char* GetName() const override { return m_name.c_str(); }
    void Flush() override {
        if (m_flushes != nullptr) {
            m_flushes->push_back(m_name);
        }
    }
    // Nothing is written to the buffer here, so a test must not rely on the bytes inside the
    // window.
    std::uint32_t Process() override {
        ++process_calls;
        return m_process_result;
    }

    // These accessors read the members directly. Unlike Begin() and Size() they never trigger
    // Process(), so they can show the state before the first read.
    std::uint8_t* BufferBegin() const { return mp_buf_begin; }
    std::uint8_t* Window() const { return mp_window; }
    std::uint32_t WindowSize() const { return m_window_size; }

    int process_calls = 0;

private:
    std::uint32_t m_process_result;
    bool* m_destroyed;
    std::vector<std::string>* m_flushes;
    std::string m_name;
};

// An input filter whose iterators cannot seek, and which counts the iterators it hands out.
class NonSeekingIteratorFilter : public ProbeFilter {
public:
    NonSeekingIteratorFilter() : ProbeFilter(true, 16) {}
    // The iterator reports into a member of this filter, so it must be destroyed before the filter
    // is.
    std::unique_ptr<Filter> CreateInputIterator() override {
        ++iterators;
        return std::make_unique<ProbeFilter>(true, 16, 0, &iterator_destroyed);
    }
    int iterators = 0;
    bool iterator_destroyed = false;
};

// Process() returns 0 here, so the window stays empty and the next access asks again: Size() makes
// call 1, Begin() call 2, the second Size() call 3. The window starts at the end of the buffer and
// moves to its start once Process() has run.
TEST(BufFilterTest, InputAtEndCallsProcessOnEveryAccess) {
    ProbeFilter filter(true, 32);
    EXPECT_EQ(filter.Window(), filter.BufferBegin() + 32);  // nothing read yet
    EXPECT_EQ(filter.Size(), 0u);
    EXPECT_EQ(filter.Begin(), filter.BufferBegin());
    EXPECT_EQ(filter.process_calls, 2);
    EXPECT_EQ(filter.Size(), 0u);
    EXPECT_EQ(filter.process_calls, 3);
}

// The first Begin() fetches a window of 10, and consuming 0 and then 4 leaves 6. As the window
// never runs empty, Process() is called just once. SetCount() returns the old count, 4, and
// replaces it without moving the window.
TEST(BufFilterTest, ConsumeMovesWindowAndCount) {
    ProbeFilter filter(true, 32, 10);
    std::uint8_t* begin = filter.Begin();
    filter.Consume(0);
    EXPECT_EQ(filter.Begin(), begin);
    EXPECT_EQ(filter.Size(), 10u);
    EXPECT_EQ(filter.Count(), 0u);
    EXPECT_EQ(filter.Consume(4), 4u);
    EXPECT_EQ(filter.Begin(), begin + 4);
    EXPECT_EQ(filter.Size(), 6u);
    EXPECT_EQ(filter.Count(), 4u);
    EXPECT_EQ(filter.SetCount(100), 4u);
    EXPECT_EQ(filter.Count(), 100u);
    EXPECT_EQ(filter.process_calls, 1);
}

// An output filter needs no Process() call to get its first window, as the whole buffer is free.
// Consume(20) would leave 12 of 32 bytes; ResetBuffer() brings back all 32 and a count of 0, and
// the zero calls show that the 20 bytes were not passed on.
TEST(BufFilterTest, OutputStartsWithWholeBufferAndResetDropsUnflushedBytes) {
    ProbeFilter filter(false, 32, 32);
    EXPECT_FALSE(filter.IsInputFilter());
    EXPECT_EQ(filter.Begin(), filter.BufferBegin());
    EXPECT_EQ(filter.Size(), 32u);
    filter.Consume(20);
    filter.ResetBuffer();
    EXPECT_EQ(filter.Begin(), filter.BufferBegin());
    EXPECT_EQ(filter.Size(), 32u);
    EXPECT_EQ(filter.Count(), 0u);
    EXPECT_EQ(filter.process_calls, 0);
}

TEST(BufFilterTest, SetBufferKeepsWindowOffsetCutToNewLength) {
    ProbeFilter filter(true, 32, 32);
    // Size() is called for its side effect: it fetches the window of 32 that Consume() then takes
    // 20 bytes from.
    filter.Size();
    filter.Consume(20);
    std::uint8_t memory[8] = {};
    // The offset of 20 is cut to the new length 8, which leaves 8 - 8 = 0 bytes of window.
    // SetBuffer() returns the window size it settled on.
    EXPECT_EQ(filter.SetBuffer(memory, 8, 8), 0u);
    EXPECT_EQ(filter.Window(), memory + 8);
    EXPECT_EQ(filter.WindowSize(), 0u);

    std::uint8_t larger[64] = {};
    // The offset is still 8, because the earlier cut is not undone by a larger buffer. From there
    // 64 - 8 = 56 bytes are free, so the requested 10 fit, while the request for 100 further down
    // ends at 56.
    EXPECT_EQ(filter.SetBuffer(larger, 64, 10), 10u);
    EXPECT_EQ(filter.Window(), larger + 8);
    // A window size beyond the new buffer is cut to it.
    EXPECT_EQ(filter.SetBuffer(memory, 8, 100), 0u);
    EXPECT_EQ(filter.SetBuffer(larger, 64, 100), 56u);
}

TEST(BufFilterTest, BufferWithSourceUsesCallerMemory) {
    // ProbeFilter has no way to pass memory on to BufFilter, hence a class of its own for this
    // test.
    class CallerBufferFilter : public BufFilter {
    public:
        explicit CallerBufferFilter(std::uint8_t* memory) : BufFilter(nullptr, 16, false, memory) {}
        const char* GetName() const override { return "CallerBufferFilter"; }
        void Flush() override {}
        std::uint32_t Process() override { return 0; }
    };
    std::uint8_t memory[16];
    CallerBufferFilter filter(memory);
    EXPECT_EQ(filter.Begin(), memory);
    EXPECT_EQ(filter.Size(), 16u);
}

// Builds the chain head, first, third by ownership. `second_gone` is the flag of the filter called
// `third`, so both flags turning true at the end shows that deletion runs down the chain.
TEST(FilterTest, AttachedFiltersAreOwnedAlongTheChain) {
    bool first_gone = false;
    bool second_gone = false;
    auto head = std::make_unique<ProbeFilter>(true, 8);
    EXPECT_EQ(head->GetLastAttachedFilter(), head.get());
    EXPECT_EQ(head->GetAttachedFilter(), nullptr);

    auto owned = std::make_unique<ProbeFilter>(true, 8, 0, &first_gone);
    // The raw pointer is taken before the move, since `owned` is null afterwards.
    Filter* first = owned.get();
    head->AttachFilter(std::move(owned));
    EXPECT_EQ(head->GetAttachedFilter(), first);
    // Attaching the attached filter again keeps it.
    head->AttachFilter(std::unique_ptr<Filter>(first));
    EXPECT_FALSE(first_gone);
    EXPECT_EQ(head->GetAttachedFilter(), first);

    auto third = std::make_unique<ProbeFilter>(true, 8, 0, &second_gone);
    Filter* third_raw = third.get();
    first->AttachFilter(std::move(third));
    EXPECT_EQ(head->GetLastAttachedFilter(), third_raw);

    // Replacing deletes the previous attached filter, and with it its chain.
    head->AttachFilter(std::make_unique<ProbeFilter>(true, 8));
    EXPECT_TRUE(first_gone);
    EXPECT_TRUE(second_gone);
}

// After the release, destroying the head must leave the filter alive. It goes away when its new
// owner lets go of it.
TEST(FilterTest, ReleasedFilterOutlivesItsFormerOwner) {
    bool released_gone = false;
    auto head = std::make_unique<ProbeFilter>(true, 8);
    head->AttachFilter(std::make_unique<ProbeFilter>(true, 8, 0, &released_gone));
    std::unique_ptr<Filter> released = head->ReleaseAttachedFilter();
    EXPECT_EQ(head->GetAttachedFilter(), nullptr);
    head.reset();
    EXPECT_FALSE(released_gone);
    released.reset();
    EXPECT_TRUE(released_gone);
}

TEST(FilterTest, FlushAllFlushesFromTheHeadDown) {
    // Declared ahead of the chain, so that it is destroyed after the filters that point to it.
    std::vector<std::string> flushes;
    ProbeFilter head(false, 8, 8, nullptr, &flushes, "head");
    head.AttachFilter(std::make_unique<ProbeFilter>(false, 8, 8, nullptr, &flushes, "middle"));
    head.GetAttachedFilter()->AttachFilter(
        std::make_unique<ProbeFilter>(false, 8, 8, nullptr, &flushes, "tail"));
    // A probe's Flush() records its own name and does not forward the call, so the three names can
    // come only from FlushAll() walking the chain.
    Filter::FlushAll(head);
    EXPECT_EQ(flushes, (std::vector<std::string>{"head", "middle", "tail"}));
}

TEST(FilterTest, UnsupportedOperationsRaise) {
    ProbeFilter filter(true, 8, 0, nullptr, nullptr, "SomeDecode");
    EXPECT_FALSE(filter.CanSeek());
    EXPECT_FALSE(filter.CanSetReadMode());
    EXPECT_TRUE(filter.GetFilePath().IsEmpty());
    // The probe does not override GetDecodeName(), so this shows the default falling back to
    // GetName().
    EXPECT_STREQ(filter.GetDecodeName(), "SomeDecode");

    struct Case {
        const char* function;
        const char* message;
        Common::Exception raised;
    };
    // The calls run while this array is being initialized, and the loop below just checks the
    // exceptions they left. The last entry calls GetStreamSize() but expects CreateInputIterator
    // as the function, because the failure arises in the iterator creation it starts with.
    const Case cases[] = {
        {"Seek", "Seek is not supported by this filter",
         Raised([&] { filter.Seek(0, Filter::e_begin); })},
        {"Tell", "Tell is not supported by this filter", Raised([&] { filter.Tell(); })},
        {"Truncate", "Truncate() is not supported by this filter",
         Raised([&] { filter.Truncate(0); })},
        {"SetReadMode", "Not supported call", Raised([&] { filter.SetReadMode(true); })},
        {"CreateInputIterator",
         "CreateInputIterator() is not supported by this filter (\"SomeDecode\")",
         Raised([&] { filter.CreateInputIterator(); })},
        {"CreateInputIterator",
         "CreateInputIterator() is not supported by this filter (\"SomeDecode\")",
         Raised([&] { filter.GetStreamSize(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_STREQ(c.raised.GetMessage(), c.message);
        EXPECT_EQ(c.raised.GetFunction(), c.function);
        EXPECT_EQ(c.raised.GetCondition(), "false");
    }
}

// GetStreamSize() measures on an iterator of its own. If that iterator cannot seek, the result is
// 0 and no exception, and the iterator is destroyed either way it can be observed here. With a
// filter that can seek, the size is the full 50 bytes although 7 are consumed, and the position
// stays at 7.
TEST(FilterTest, StreamSizeIsMeasuredOnAnIterator) {
    NonSeekingIteratorFilter filter;
    EXPECT_EQ(filter.GetStreamSize(), 0u);
    EXPECT_EQ(filter.iterators, 1);
    EXPECT_TRUE(filter.iterator_destroyed);

    const std::uint8_t bytes[50] = {};
    ExtBufInputFilter seekable(bytes, sizeof(bytes));
    seekable.Consume(7);
    EXPECT_EQ(seekable.GetStreamSize(), 50u);
    EXPECT_EQ(seekable.Tell(), 7);
}

// GetFilterSize() works on the filter itself, so it has to restore the position: 12 before and
// after. A filter that cannot seek gives 0 and does not raise.
TEST(FilterTest, FilterSizeSeeksToTheEndAndBack) {
    const std::uint8_t bytes[30] = {};
    ExtBufInputFilter seekable(bytes, sizeof(bytes));
    seekable.Seek(12, Filter::e_begin);
    EXPECT_EQ(GetFilterSize(seekable), 30u);
    EXPECT_EQ(seekable.Tell(), 12);

    ProbeFilter plain(true, 8);
    EXPECT_EQ(GetFilterSize(plain), 0u);
}

TEST(FilterTest, VerifyMemSizedPassesValuesOfTheSizeType) {
    EXPECT_EQ(VerifyMemSized(0), 0u);
    EXPECT_EQ(VerifyMemSized(0xFFFFFFFFu), 0xFFFFFFFFu);
    // The failing value is one above the largest 32-bit number, so it can be out of range only
    // where size_t is narrower than 64 bits. On other platforms this branch is skipped.
    if (sizeof(std::size_t) < sizeof(std::uint64_t)) {
        const Common::Exception e = Raised([] { VerifyMemSized(0x100000000ull); });
        EXPECT_STREQ(e.GetMessage(), "stream out of range");
        EXPECT_EQ(e.GetCondition(), "num <= Size_Max");
        EXPECT_EQ(e.GetFunction(), "VerifyMemSized");
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
