// The vector instances that other subsystems keep their records in: what destruction, copying
// and assignment do for items that own something, checked with stand-in item types. The
// sanitizer build reports any block or object that they lose.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "Common/AlignedBuffer.h"
#include "Common/FlexStringStream.h"
#include "Common/FlexVector.h"
#include "Common/SmallString.h"
#include "Common/UString.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

// An object owned by an update entry; counts its deletions.
struct Owned {
    static inline int deleted = 0;
    virtual ~Owned() { ++deleted; }
};

// Like the form-script glue's entry: a reference to an object owned elsewhere and an object of
// its own. A copy keeps the reference and owns nothing.
struct UpdateEntry {
    UpdateEntry(const void* ref, Owned* own) : reference(ref), owned(own) {}
    UpdateEntry(const UpdateEntry& other) : reference(other.reference), owned(nullptr) {}
    UpdateEntry& operator=(const UpdateEntry&) = delete;
    ~UpdateEntry() { delete owned; }
    const void* reference;
    Owned* owned;
};

struct RectItem {
    double x1, y1, x2, y2;
    std::uint32_t value;
};

// Like a form field's change record: member-wise copy and assignment.
struct ChangeRecord {
    FlexVector<RectItem, 4> rects;
    FlexVector<std::uint32_t, 4> values;
    FlexVector<UpdateEntry> updates;
    std::uint32_t flags = 0;
};

TEST(ContainerInstances, EmptyInlineVectorFreesNothing) {
    const int live = RecordingBlockAllocator::live_blocks;
    { FlexVector<std::uint32_t, 4, RecordingBlockAllocator> empty; }
    EXPECT_EQ(live, RecordingBlockAllocator::live_blocks);
}

TEST(ContainerInstances, CopyOfTwoInlineItemsTakesAnExactBlockOfAtLeastFour) {
    for (const std::uint32_t count : {2u, 3u, 5u}) {
        FlexVector<std::uint64_t, 2> source;
        for (std::uint32_t i = 0; i < count; ++i) {
            source.PushBack(i);
        }
        const FlexVector<std::uint64_t, 2> copy(source);
        EXPECT_EQ(count <= 2 ? 2u : (count < 4 ? 4u : count), copy.GetCapacity()) << count;
        EXPECT_EQ(0, std::memcmp(source.GetData(), copy.GetData(), count * 8));
    }
}

TEST(ContainerInstances, CopiedChangeRecordHoldsReferencesButNoOwnedObjects) {
    Owned::deleted = 0;
    const int referenced[3] = {};
    {
        ChangeRecord source;
        source.rects.PushBack(RectItem{1, 2, 3, 4, 5});
        source.values.PushBack(9);
        // Entries are added without an object (a copy owns none), which is then handed over.
        for (const int& ref : referenced) {
            source.updates.PushBack(UpdateEntry(&ref, nullptr)).owned = new Owned;
        }
        source.flags = 0xFFFFFFFFu;
        {
            const ChangeRecord copy(source);
            ASSERT_EQ(3u, copy.updates.GetCount());
            for (std::uint32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(&referenced[i], copy.updates[i].reference);
                EXPECT_EQ(nullptr, copy.updates[i].owned);
            }
            EXPECT_EQ(5u, copy.rects[0].value);
            EXPECT_EQ(9u, copy.values[0]);
            EXPECT_EQ(0xFFFFFFFFu, copy.flags);
        }
        EXPECT_EQ(0, Owned::deleted);

        // Assignment deletes the target's own objects first.
        ChangeRecord target;
        target.updates.PushBack(UpdateEntry(nullptr, nullptr)).owned = new Owned;
        target = source;
        EXPECT_EQ(1, Owned::deleted);
        EXPECT_EQ(3u, target.updates.GetCount());
        EXPECT_EQ(nullptr, target.updates[0].owned);
    }
    EXPECT_EQ(4, Owned::deleted);
}

TEST(ContainerInstances, MemberWiseAssignmentOfAFontRequestLikeRecord) {
    struct Range {
        std::uint32_t first, last;
    };
    struct Request {
        std::int32_t weight = 0;
        SmallString<16> family;
        FlexVector<Range> coverage;
    };
    Request source;
    source.weight = 7;
    source.family.Assign("A family name beyond sixteen bytes");
    source.coverage.PushBack(Range{0x20, 0x7E});
    Request target;
    target.family.Assign("Old");
    for (std::uint32_t i = 0; i < 40; ++i) {
        target.coverage.PushBack(Range{i, i});
    }
    target = source;
    EXPECT_EQ(7, target.weight);
    EXPECT_EQ(source.family.AsStringRef(), target.family.AsStringRef());
    ASSERT_EQ(1u, target.coverage.GetCount());
    EXPECT_EQ(0x7Eu, target.coverage[0].last);
}

TEST(ContainerInstances, ItemsThatOwnSomethingAreReleased) {
    {
        FlexVector<UString, 16> strings;
        for (int i = 0; i < 20; ++i) {
            strings.PushBack(UString(StringRef("text that needs a block of its own")));
        }
    }
    {
        FlexVector<FlexStringStream<128>> streams(3);
        const WritableSpan<char> room = streams[1].ExtendChars(300);
        std::memset(room.data, 'x', room.size);
        EXPECT_EQ(300u, streams[1].GetContents().Length());
    }
    {
        // Entries holding plain values and a heap-only vector; vectors of vectors.
        struct Entry {
            std::uint32_t key;
            FlexVector<std::uint32_t> inner;
        };
        FlexVector<Entry> entries;
        FlexVector<FlexVector<double>> nested;
        for (std::uint32_t i = 0; i < 10; ++i) {
            entries.PushBack(Entry{i, FlexVector<std::uint32_t>(i + 1)});
            nested.PushBack(FlexVector<double>(i + 40));
        }
    }
    {
        // Entries that own one block each, and an owning pointer to a heap-allocated buffer.
        const int live = RecordingBlockAllocator::live_blocks;
        struct BlockEntry {
            BlockEntry() { block.Allocate(64); }
            BlockEntry(const BlockEntry&) : BlockEntry() {}
            AlignedBuffer<16, RecordingBlockAllocator> block;
        };
        {
            FlexVector<BlockEntry> entries(5);
            auto owner = std::make_unique<AlignedBuffer<16, RecordingBlockAllocator>>();
            owner->Allocate(1000);
            EXPECT_EQ(live + 6, RecordingBlockAllocator::live_blocks);
            std::unique_ptr<AlignedBuffer<16, RecordingBlockAllocator>> none;
        }
        EXPECT_EQ(live, RecordingBlockAllocator::live_blocks);
    }
}

}  // namespace
}  // namespace qel
