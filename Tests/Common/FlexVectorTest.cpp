/*
 * Exercises FlexVector: how its capacity grows, how items are built, moved and destroyed, and what
 * is left after a failure. Item types with static counters record each copy, move and destruction,
 * and a recording allocator can be told to refuse blocks, so the tests compare counts, item order
 * and block addresses instead of values alone. Since the counters outlive a test, they are reset
 * just before the step being measured. Three capacity rules recur: a first heap block holds at
 * least 128 bytes, growth at least doubles, and a request beyond the double is met exactly.
 */
#include "Common/FlexVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/StringRef.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

// An item that owns nothing but counts what happens to it and logs destructions by id.
struct Tracked {
    static inline int copies = 0;
    static inline int moves = 0;
    static inline int destructions = 0;
    static inline int live = 0;
    static inline std::vector<int> destroyed;
    // Leaves live alone on purpose of its meaning: it counts objects that exist now, and zeroing
    // it while a vector still holds items would drive it negative when they are destroyed.
    static void ResetCounts() {
        copies = moves = destructions = 0;
        destroyed.clear();
    }

    explicit Tracked(int v = 0) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) {
        ++copies;
        ++live;
    }
    // The source keeps its value, so a moved-from item still logs its id when it is destroyed.
    Tracked(Tracked&& other) noexcept : value(other.value) {
        ++moves;
        ++live;
    }
    // No move assignment is declared, so assigning from a temporary also lands here and counts as
    // a copy. The live count stays, as no object is created.
    Tracked& operator=(const Tracked& other) {
        value = other.value;
        ++copies;
        return *this;
    }
    ~Tracked() {
        ++destructions;
        --live;
        destroyed.push_back(value);
    }

    int value;
};

// The same item, declared relocatable as raw bytes.
struct RelocatableTracked : Tracked {
    using Tracked::Tracked;
};

}  // namespace

// The specialization has to stand in qel itself, so the unnamed namespace is closed around it, and
// it must come before the first use of FlexVector<RelocatableTracked>, which picks its mover from
// it.
template <>
struct FlexVectorItemMover<RelocatableTracked> {
    using Type = BytewiseItemMover<RelocatableTracked>;
};

namespace {

// An item whose copy constructor fails once its budget of copies is spent.
struct Fragile {
    static inline int live = 0;
    static inline int copies_left = 0;
    Fragile() { ++live; }
    Fragile(const Fragile&) {
        // The budget is tested before it is decremented: with 2 left, two copies succeed and the
        // third throws. The counter is then -1, so later copies succeed until a test sets it
        // again.
        if (copies_left-- == 0) {
            throw std::runtime_error("copy");
        }
        // Counted only after the possible throw, because no destructor runs for an object whose
        // constructor failed.
        ++live;
    }
    ~Fragile() { --live; }
};

using test_support::RecordingBlockAllocator;

using Bytes = FlexVector<unsigned char>;

// An item of exactly S bytes with an alignment of 1, so the capacities below depend on the size
// alone.
template <std::size_t S>
struct Blob {
    unsigned char bytes[S];
};

template <std::size_t S>
std::uint32_t FirstCapacity() {
    FlexVector<Blob<S>> v;
    v.PushBack(Blob<S>{});
    return v.GetCapacity();
}

// The count is 128 / S rounded up: 12-byte items give 11 (132 bytes) where 10 would fill only 120,
// and an item larger than 128 bytes still gets room for one.
TEST(FlexVectorGrowth, FirstCapacityFillsAtLeast128Bytes) {
    EXPECT_EQ(128u, FirstCapacity<1>());
    EXPECT_EQ(32u, FirstCapacity<4>());
    EXPECT_EQ(16u, FirstCapacity<8>());
    EXPECT_EQ(11u, FirstCapacity<12>());
    EXPECT_EQ(8u, FirstCapacity<16>());
    EXPECT_EQ(7u, FirstCapacity<20>());
    EXPECT_EQ(4u, FirstCapacity<32>());
    EXPECT_EQ(3u, FirstCapacity<52>());
    EXPECT_EQ(2u, FirstCapacity<68>());
    EXPECT_EQ(1u, FirstCapacity<204>());
}

TEST(FlexVectorGrowth, AppendingDoublesAndLargerRequestsAreMetExactly) {
    Bytes v;
    // A vector without inline room holds no block until its first item.
    EXPECT_EQ(nullptr, v.GetData());
    for (int i = 0; i < 128; ++i) {
        v.PushBack(static_cast<unsigned char>(i));
    }
    EXPECT_EQ(128u, v.GetCapacity());
    // Item 129 finds the 128-byte block full, so the capacity doubles and the earlier bytes have
    // to be carried over.
    v.PushBack(200);
    EXPECT_EQ(256u, v.GetCapacity());
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(i, v[i]);
    }
    EXPECT_EQ(200, v[128]);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(v.GetData()) % 16);

    // 1000 is beyond the doubled 512, so the block is sized to the request. The shrink to 3 below
    // then keeps that block.
    v.Resize(1000);
    EXPECT_EQ(1000u, v.GetCapacity());
    v.Resize(3);
    EXPECT_EQ(1000u, v.GetCapacity());
}

TEST(FlexVectorGrowth, ReserveFollowsTheDoublingRule) {
    FlexVector<std::uint32_t> full;
    full.Resize(32);
    ASSERT_EQ(32u, full.GetCapacity());
    // 40 lies between the current 32 and its double, so the double wins and 64 items fit.
    // Reserving less than the capacity changes nothing.
    full.Reserve(40);
    EXPECT_EQ(64u, full.GetCapacity());
    full.Reserve(10);
    EXPECT_EQ(64u, full.GetCapacity());

    FlexVector<std::uint32_t> empty;
    // With nothing to double, only the 128-byte minimum (32 items) competes with the request, and
    // 40 is larger.
    empty.Reserve(40);
    EXPECT_EQ(40u, empty.GetCapacity());
    EXPECT_EQ(0u, empty.GetCount());
}

TEST(FlexVectorConstruction, BuildsWithTheExactCapacity) {
    // Ten bytes fall under the 128-byte minimum, so the capacity is 128, while 300 exceeds it and
    // is taken as it stands.
    Bytes ten(10);
    EXPECT_EQ(10u, ten.GetCount());
    EXPECT_EQ(128u, ten.GetCapacity());
    Bytes three_hundred(300);
    EXPECT_EQ(300u, three_hundred.GetCapacity());
    for (unsigned char b : three_hundred) {
        ASSERT_EQ(0, b);
    }

    const std::string text(300, 'x');
    Bytes from_view{StringRef(text)};
    EXPECT_EQ(300u, from_view.GetCount());
    EXPECT_EQ(300u, from_view.GetCapacity());
    EXPECT_EQ(0, std::memcmp(text.data(), from_view.GetData(), 300));
    Bytes from_short_view{StringRef("0123456789")};
    EXPECT_EQ(10u, from_short_view.GetCount());
    EXPECT_EQ(128u, from_short_view.GetCapacity());

    FlexVector<std::uint32_t> pointers(3);
    // Three 4-byte items need 12 bytes, and the minimum block of 128 bytes holds 32 of them.
    EXPECT_EQ(32u, pointers.GetCapacity());

    // A copy does not inherit the source's spare room.
    Bytes grown(128);
    // Growing from 128 to 130 items doubles the block to 256, which leaves spare room that the
    // copy must not take over.
    grown.Resize(130);
    ASSERT_EQ(256u, grown.GetCapacity());
    grown[129] = 7;
    Bytes copy(grown);
    EXPECT_EQ(130u, copy.GetCount());
    EXPECT_EQ(130u, copy.GetCapacity());
    EXPECT_EQ(7, copy[129]);

    // Copying an empty vector must not trigger the minimum block: the copy has no storage either.
    Bytes empty;
    Bytes empty_copy(empty);
    EXPECT_EQ(0u, empty_copy.GetCapacity());
    EXPECT_EQ(nullptr, empty_copy.GetData());
}

TEST(FlexVectorResize, ZeroFillsOrCopiesTheValueAndNeverShrinksTheBlock) {
    Bytes v{StringRef("abcde")};
    v.Resize(8);
    ASSERT_EQ(8u, v.GetCount());
    EXPECT_EQ(0, std::memcmp("abcde\0\0\0", v.GetData(), 8));
    v.Resize(2);
    EXPECT_EQ(2u, v.GetCount());
    EXPECT_EQ(128u, v.GetCapacity());
    // Positions 2 and 3 held 'c' and 'd' before the shrink, so this also shows that regrown items
    // get the fill value and not old bytes.
    v.Resize(4, 'z');
    EXPECT_EQ(0, std::memcmp("abzz", v.GetData(), 4));
}

TEST(FlexVectorResize, ShrinkingDestroysTheRemovedItemsLastFirst) {
    // The vector's items are pointers, so the log of destroyed Tracked ids shows the order in
    // which the vector destroys its owners.
    FlexVector<std::unique_ptr<Tracked>> owners;
    owners.Resize(5);
    for (int i = 0; i < 5; ++i) {
        owners[i] = std::make_unique<Tracked>(i);
    }
    Tracked::ResetCounts();
    owners.Resize(2);
    EXPECT_EQ((std::vector<int>{4, 3, 2}), Tracked::destroyed);
    // The slots are used a second time and must come back as null, not as pointers to the objects
    // just deleted.
    owners.Resize(4);
    EXPECT_EQ(nullptr, owners[2]);
    EXPECT_EQ(nullptr, owners[3]);
    EXPECT_EQ(1, owners[1]->value);
}

TEST(FlexVectorErrors, HeapStorageBeyondTheMaximumRaisesCapacityAndKeepsTheItems) {
    FlexVector<std::uint64_t> v;
    v.PushBack(11);
    v.PushBack(22);
    const std::uint64_t* data = v.GetData();
    // Caught by hand because the test looks at the exception's details. FAIL also leaves the test
    // at once, so the checks after the handler run only when the exception was raised.
    try {
        // 0x20000000 items of 8 bytes are exactly 2 to the power of 32, which becomes 0 in 32-bit
        // arithmetic. The limit therefore has to be checked without relying on that product.
        v.Reserve(0x20000000u);
        FAIL() << "no exception";
    } catch (const StorageCapacityException& e) {
        EXPECT_STREQ("required buffer exceeds maximum size", e.GetMessage());
        EXPECT_EQ("HaveEnoughBytes(new_cap, tItemMover::kItemBytes)", e.GetCondition());
        EXPECT_EQ("AlignedBufferStorage", e.GetFileName());
        EXPECT_EQ("GrowHeapArray", e.GetFunction());
        EXPECT_EQ(71, e.GetLine());
        EXPECT_EQ(0u, e.GetExtraValue());
    }
    // The same pointer, count and capacity show that the check fails before the old block is given
    // up. 16 is the first capacity for 8-byte items.
    EXPECT_EQ(data, v.GetData());
    EXPECT_EQ(2u, v.GetCount());
    EXPECT_EQ(16u, v.GetCapacity());
    EXPECT_EQ(22u, v[1]);

    EXPECT_THROW(Bytes{0xFFFFF001u}, StorageCapacityException);
}

// The allocator keeps its state in static members, which outlive a test, so Reset is called on
// both sides of each one. Vectors local to a test body are already destroyed when TearDown runs.
class FlexVectorAllocation : public ::testing::Test {
protected:
    void SetUp() override { RecordingBlockAllocator::Reset(); }
    void TearDown() override {
        RecordingBlockAllocator::Reset();
        EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    }
};

TEST_F(FlexVectorAllocation, AllocatorFailureRaisesBadAllocAndKeepsTheItems) {
    using Vector = FlexVector<std::uint32_t, 0, RecordingBlockAllocator>;
    Vector v;
    // 32 items of 4 bytes fill the first block exactly, so the next PushBack cannot avoid an
    // allocation.
    v.Resize(32, 5);
    const std::uint32_t* data = v.GetData();
    // Built before allocations are refused, and longer than v's capacity of 32, so the assignment
    // below needs a new block.
    Vector longer;
    longer.Resize(40);
    RecordingBlockAllocator::refuse_from = 0;
    try {
        v.PushBack(6);
        ADD_FAILURE() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        EXPECT_EQ("allocated_array == 0", e.GetCondition());
        EXPECT_EQ(223, e.GetLine());
        // 64 items of 4 bytes, plus the alignment reserve.
        EXPECT_EQ(256u + 16u, e.GetExtraValue());
    }
    // Assignment has to obtain its new block before it destroys the old items, or v would be left
    // empty by the failure.
    EXPECT_THROW(v = longer, Common::BadAllocException);
    EXPECT_THROW(Vector{v}, Common::BadAllocException);
    EXPECT_EQ(data, v.GetData());
    EXPECT_EQ(32u, v.GetCount());
    EXPECT_EQ(32u, v.GetCapacity());
    EXPECT_EQ(5u, v[31]);

    FlexVector<int, 4, RecordingBlockAllocator> inline_items;
    // Four items fit in the inline room, so this succeeds although the allocator is refusing. The
    // fifth needs a heap block and fails.
    inline_items.Resize(4, 7);
    EXPECT_THROW(inline_items.PushBack(8), Common::BadAllocException);
    EXPECT_EQ(4u, inline_items.GetCount());
    EXPECT_EQ(4u, inline_items.GetCapacity());
    EXPECT_EQ(7, inline_items[3]);
}

TEST(FlexVectorInline, KeepsNItemsInsideThenMovesToADoubleBlock) {
    FlexVector<int, 16> v;
    const void* inside = &v;
    for (int i = 0; i < 16; ++i) {
        v.PushBack(i * 3);
    }
    EXPECT_EQ(16u, v.GetCapacity());
    EXPECT_GE(static_cast<const void*>(v.GetData()), inside);
    // One past the vector object bounds its inline room, so the two comparisons together place the
    // items inside it.
    EXPECT_LT(static_cast<const void*>(v.GetData()), static_cast<const void*>(&v + 1));

    // Item 17 leaves the inline room for a heap block of 32, and the 16 items already there must
    // arrive in order.
    v.PushBack(48);
    EXPECT_EQ(32u, v.GetCapacity());
    EXPECT_EQ(17u, v.GetCount());
    EXPECT_TRUE(static_cast<const void*>(v.GetData()) < inside ||
                static_cast<const void*>(v.GetData()) >= static_cast<const void*>(&v + 1));
    for (int i = 0; i < 17; ++i) {
        ASSERT_EQ(i * 3, v[i]);
    }

    // The copies are measured here, not the vector itself. Growth starts from the 2 inline places:
    // 3 items take the double, 4, while 5 exceed it and are met exactly. After the shrink to 2,
    // the source still has its heap block but its copy fits inline.
    FlexVector<int, 2> two;
    two.Resize(3);
    // The outer parentheses keep the macro from splitting its arguments at the comma in the
    // template list.
    EXPECT_EQ(4u, (FlexVector<int, 2>(two).GetCapacity()));
    two.Resize(5);
    EXPECT_EQ(5u, (FlexVector<int, 2>(two).GetCapacity()));
    two.Resize(2);
    EXPECT_EQ(2u, (FlexVector<int, 2>(two).GetCapacity()));
}

TEST(FlexVectorInline, StorageBeyondTheMaximumRaisesBadAllocAndKeepsTheItems) {
    FlexVector<int, 4> v;
    v.PushBack(1);
    // With a 4-byte int this is 0x3FFFFC01 items, or 0xFFFFF004 bytes, the size the exception
    // reports as its extra value.
    const std::uint32_t too_many = 0xFFFFF000u / sizeof(int) + 1;
    try {
        v.Reserve(too_many);
        // Unlike the heap-only vector, a vector with inline room reports an oversized request as a
        // bad allocation, so the two forms need different handlers.
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        EXPECT_EQ("new_size is over the maximum capacity of AlignedBuffer.", e.GetCondition());
        EXPECT_EQ(132, e.GetLine());
        EXPECT_EQ(0xFFFFF004u, e.GetExtraValue());
    }
    EXPECT_EQ(4u, v.GetCapacity());
    EXPECT_EQ(1u, v.GetCount());
    EXPECT_EQ(1, v[0]);
}

TEST(FlexVectorAt, ChecksTheIndex) {
    FlexVector<int> v;
    v.PushBack(1);
    v.PushBack(2);
    EXPECT_EQ(2, v.At(1));
    v.At(0) = 9;
    EXPECT_EQ(9, v[0]);
    // The first index past the end is 2. Negative indexes must be refused too and not used as
    // offsets before the block.
    for (std::int32_t index : {2, 3, -1, INT32_MIN}) {
        try {
            v.At(index);
            FAIL() << index;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Out of bounds access in FlexVector", e.what()) << index;
        }
    }
    // Goes through a const vector that has no block at all, where even index 0 has to be refused
    // before anything is read.
    const FlexVector<int> empty{};
    EXPECT_THROW(empty.At(0), std::runtime_error);
}

TEST(FlexVectorItems, ItemByItemMoverMovesEachItemOnce) {
    Tracked::ResetCounts();
    {
        FlexVector<Tracked> v;
        for (int i = 0; i < 32; ++i) {
            v.EmplaceBack(i);
        }
        ASSERT_EQ(32u, v.GetCapacity());
        EXPECT_EQ(0, Tracked::copies);
        Tracked::ResetCounts();
        // 33 exceeds the full capacity of 32, so the items move to a block of 64: one move into
        // the new block and one destruction in the old block for each.
        v.Reserve(33);
        EXPECT_EQ(64u, v.GetCapacity());
        EXPECT_EQ(0, Tracked::copies);
        EXPECT_EQ(32, Tracked::moves);
        EXPECT_EQ(32, Tracked::destructions);
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(i, v[i].value);
        }
        // From here on, only the destructions at the end of the scope are counted. The first and
        // last ids in the log show that they run from the last item to the first.
        Tracked::ResetCounts();
    }
    EXPECT_EQ(32, Tracked::destructions);
    EXPECT_EQ(31, Tracked::destroyed.front());
    EXPECT_EQ(0, Tracked::destroyed.back());
}

TEST(FlexVectorItems, BytewiseMoverRelocatesWithoutTouchingTheItems) {
    Tracked::ResetCounts();
    {
        FlexVector<RelocatableTracked> v;
        for (int i = 0; i < 32; ++i) {
            v.EmplaceBack(i);
        }
        Tracked::ResetCounts();
        // The same growth as in the test above, but the mover copies raw bytes: no constructor or
        // destructor runs, and the old block must be released without destroying its items a
        // second time.
        v.Reserve(33);
        EXPECT_EQ(64u, v.GetCapacity());
        EXPECT_EQ(0, Tracked::copies);
        EXPECT_EQ(0, Tracked::moves);
        EXPECT_EQ(0, Tracked::destructions);
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(i, v[i].value);
        }
        // Copies still go through the copy constructor: the items are not trivially copyable.
        FlexVector<RelocatableTracked> copy(v);
        EXPECT_EQ(32, Tracked::copies);
        Tracked::ResetCounts();
    }
    // v and its copy hold 32 items each, so 64 destructions mean that relocation neither lost an
    // item nor destroyed one twice.
    EXPECT_EQ(64, Tracked::destructions);
}

// Appends distinct long strings (kept on the heap) until the vector is full.
void FillToCapacity(FlexVector<std::string>& v) {
    // The body runs before the test, so a vector that is already full first grows and is then
    // filled up to its new capacity. Callers can rely on the next append needing a new block.
    do {
        // The letter follows from the item's index, so v[1] holds 'b', v[2] holds 'c' and v[3]
        // holds 'd', which the test below expects to find at the end.
        v.PushBack(std::string(40, static_cast<char>('a' + v.GetCount() % 26)));
    } while (v.GetCount() < v.GetCapacity());
}

TEST(FlexVectorItems, OwnItemsAsArgumentsSurviveGrowth) {
    FlexVector<std::string> v;
    FillToCapacity(v);
    // The argument refers to an item in the block that this call replaces, so the new item must be
    // built while the old one is still intact.
    v.PushBack(v[1]);
    EXPECT_EQ(std::string(40, 'b'), v.end()[-1]);

    FillToCapacity(v);
    v.EmplaceBack(v[2]);
    EXPECT_EQ(std::string(40, 'c'), v.end()[-1]);

    FillToCapacity(v);
    // Here the fill value itself lies in the old block, so it must stay readable until the added
    // items have been built from it.
    v.Resize(v.GetCapacity() + 1, v[3]);
    EXPECT_EQ(std::string(40, 'd'), v.end()[-1]);

    FillToCapacity(v);
    const std::uint32_t n = v.GetCount();
    // Both iterators point into the vector's own full block. Appending n items to n moves that
    // block, yet the source range must still be read correctly.
    v.Append(v.begin(), v.end());
    ASSERT_EQ(2 * n, v.GetCount());
    for (std::uint32_t i = 0; i < n; ++i) {
        ASSERT_EQ(v[i], v[i + n]);
    }

    // 128 bytes fill the block exactly, which puts the same aliasing case to a vector of plain
    // bytes.
    Bytes bytes{StringRef(std::string(128, 'q'))};
    bytes.PushBack(bytes[5]);
    EXPECT_EQ('q', bytes[128]);
}

TEST(FlexVectorItems, PlainRecordsAndPointsAreAppendedInPlace) {
    struct Operand {
        std::int32_t kind;
        double value;
    };
    FlexVector<Operand> operands;
    operands.PushBack(Operand{1, 2.0});
    // Without an argument, PushBack adds an item and returns its index together with a pointer to
    // it, so the caller can fill it in place. The pointer is good only until the block is next
    // replaced.
    const auto added = operands.PushBack();
    EXPECT_EQ(1u, added.index);
    EXPECT_EQ(&operands[1], added.item);
    added.item->kind = 3;
    EXPECT_EQ(2u, operands.GetCount());
    EXPECT_EQ(3, operands[1].kind);

    // Point has no default constructor, so EmplaceBack has to pass its arguments on and build the
    // item directly.
    struct Point {
        Point(double px, double py) : x(px), y(py) {}
        double x;
        double y;
    };
    FlexVector<Point> points;
    const Point& p = points.EmplaceBack(1.5, -2.0);
    EXPECT_EQ(1.5, p.x);
    EXPECT_EQ(-2.0, points[0].y);
}

TEST(FlexVectorItems, FailedCopyConstructionReleasesWhatItBuilt) {
    {
        FlexVector<Fragile> source(5);
        ASSERT_EQ(5, Fragile::live);
        // Two copies succeed and the third throws. The half-built vector's destructor does not
        // run, so the failing constructor must itself destroy those two, which brings live back to
        // 5.
        Fragile::copies_left = 2;
        EXPECT_THROW(FlexVector<Fragile>{source}, std::runtime_error);
        EXPECT_EQ(5, Fragile::live);
        // A budget of 0 makes the very next copy throw. The count may only go up once the new item
        // exists, or the vector would later destroy an item that was never built.
        Fragile::copies_left = 0;
        EXPECT_THROW(source.PushBack(source[0]), std::runtime_error);
        EXPECT_EQ(5u, source.GetCount());
    }
    EXPECT_EQ(0, Fragile::live);
}

TEST(FlexVectorAssign, ReplacesTheItemsAndKeepsTheBlock) {
    Tracked::ResetCounts();
    {
        FlexVector<Tracked> target;
        for (int i = 0; i < 10; ++i) {
            target.EmplaceBack(i);
        }
        // Makes room beyond the first 32 places, so the assignment below has no need for a new
        // block.
        target.Reserve(40);
        const Tracked* block = target.GetData();
        FlexVector<Tracked> source;
        source.EmplaceBack(100);
        source.EmplaceBack(101);
        Tracked::ResetCounts();
        // The ten old items are destroyed from the last (id 9) down and two copies are built in
        // the same block.
        target = source;
        EXPECT_EQ(10, Tracked::destructions);
        EXPECT_EQ(9, Tracked::destroyed.front());
        EXPECT_EQ(2, Tracked::copies);
        EXPECT_EQ(block, target.GetData());
        ASSERT_EQ(2u, target.GetCount());
        EXPECT_EQ(101, target[1].value);

        // Reaches the same vector through another name. Assignment must notice this, since
        // destroying the target's items first would also destroy the ones to copy.
        const FlexVector<Tracked>& same = target;
        Tracked::ResetCounts();
        target = same;
        EXPECT_EQ(0, Tracked::destructions);
        ASSERT_EQ(2u, target.GetCount());
        EXPECT_EQ(100, target[0].value);

        FlexVector<Tracked> longer;
        for (int i = 0; i < 20; ++i) {
            longer.EmplaceBack(i);
        }
        FlexVector<Tracked> small;
        // An empty vector has no block to reuse, so this assignment has to allocate one.
        small = longer;
        EXPECT_EQ(20u, small.GetCount());
        EXPECT_EQ(19, small[19].value);
    }
    // ResetCounts does not touch live, so a leftover Tracked from an earlier test in the same run
    // would show here as well.
    EXPECT_EQ(0, Tracked::live);
}

TEST(FlexVectorSwap, ExchangesInlineAndHeapContents) {
    FlexVector<int, 16> small;
    for (int i = 0; i < 3; ++i) {
        small.PushBack(i);
    }
    FlexVector<int, 16> large;
    for (int i = 0; i < 40; ++i) {
        large.PushBack(100 + i);
    }
    const int* block = large.GetData();
    // One side owns a heap block and the other keeps its items inline. The block changes owner by
    // pointer, but the three inline items have to be moved into large's own room, where its
    // capacity is 16 again.
    small.Swap(large);
    EXPECT_EQ(40u, small.GetCount());
    EXPECT_EQ(block, small.GetData());
    EXPECT_EQ(139, small[39]);
    EXPECT_EQ(3u, large.GetCount());
    EXPECT_EQ(16u, large.GetCapacity());
    EXPECT_EQ(2, large[2]);
    const void* inside = &large;
    EXPECT_GE(static_cast<const void*>(large.GetData()), inside);
    EXPECT_LT(static_cast<const void*>(large.GetData()), static_cast<const void*>(&large + 1));

    // Swapping with itself must leave the items where they are, not move them over themselves or
    // release them.
    large.Swap(large);
    EXPECT_EQ(3u, large.GetCount());
}

TEST(FlexVectorSwap, ExchangesTwoInlineRunsOfDifferentLengths) {
    Tracked::ResetCounts();
    {
        FlexVector<Tracked, 8> a;
        FlexVector<Tracked, 8> b;
        for (int i = 0; i < 2; ++i) {
            a.EmplaceBack(i);
        }
        for (int i = 0; i < 5; ++i) {
            b.EmplaceBack(10 + i);
        }
        // Neither side has a block to hand over, so the items themselves must cross: the first two
        // places are filled on both sides, and the other three only in b.
        a.Swap(b);
        ASSERT_EQ(5u, a.GetCount());
        ASSERT_EQ(2u, b.GetCount());
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(10 + i, a[i].value);
        }
        EXPECT_EQ(0, b[0].value);
        EXPECT_EQ(1, b[1].value);
        Tracked::ResetCounts();
    }
    // Five and two items remain, so seven destructions show that the swap left no extra item
    // behind in either vector.
    EXPECT_EQ(7, Tracked::destructions);
    EXPECT_EQ(0, Tracked::live);
}

TEST(FlexVectorSwap, HeapOnlyVectorsExchangeBlocks) {
    FlexVector<int> a;
    a.PushBack(1);
    FlexVector<int> b;
    const int* block = a.GetData();
    // b has no block yet, so a must end up with a null pointer and a count of 0 while b takes over
    // the block.
    a.Swap(b);
    EXPECT_EQ(nullptr, a.GetData());
    EXPECT_EQ(0u, a.GetCount());
    EXPECT_EQ(block, b.GetData());
    EXPECT_EQ(1u, b.GetCount());

    // The move constructor takes the block over without copying, and the source must then count as
    // empty so that the block is not released twice.
    FlexVector<int> taken(std::move(b));
    EXPECT_EQ(block, taken.GetData());
    EXPECT_EQ(0u, b.GetCount());
}

// A reader over a byte string that hands its bytes out in windows of `window` bytes, as a
// filter's byte reader does.
class WindowReader {
public:
    WindowReader(std::string data, std::size_t window)
        : m_data(std::move(data)), m_window(window) {}

    // Records the size asked for, then copies across windows until n bytes are delivered or the
    // data ends. Of 300 bytes in windows of 64, a request for 200 copies 64, 64, 64 and 8. The
    // next one takes the remaining 56 of that window and the last 44, and returns 100. A result
    // below n therefore means the end of the data.
    std::uint32_t Read(unsigned char* buffer, std::uint32_t n) {
        m_requests.push_back(n);
        std::uint32_t done = 0;
        while (done < n) {
            // FillBuffer is called only once the current window is used up, and its 0 marks the
            // end of the data.
            if (m_position == m_window_end && FillBuffer() == 0) {
                break;
            }
            const std::size_t k = std::min<std::size_t>(n - done, m_window_end - m_position);
            std::memcpy(buffer + done, m_data.data() + m_position, k);
            m_position += k;
            done += static_cast<std::uint32_t>(k);
        }
        return done;
    }
    // Opens a window at the current position without consuming anything and returns its size, cut
    // at the end of the data. It does not add to the recorded requests.
    std::uint32_t FillBuffer() {
        m_window_end = std::min(m_position + m_window, m_data.size());
        return static_cast<std::uint32_t>(m_window_end - m_position);
    }
    const std::vector<std::uint32_t>& Requests() const { return m_requests; }

private:
    std::string m_data;
    std::size_t m_window;
    std::size_t m_position = 0;
    std::size_t m_window_end = 0;
    std::vector<std::uint32_t> m_requests;
};

// Since i * 7 alone repeats every 256 bytes, i / 256 is added to shift each period: byte 0 is 0
// but byte 256 is 1. A chunk stored 256 bytes off therefore fails the comparison.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(i * 7 + i / 256);
    }
    return s;
}

TEST(FlexVectorReadAllFromFilter, ReadsEverythingInChunks) {
    struct Case {
        std::size_t bytes;
        std::uint32_t chunk;
        std::size_t window;
        std::vector<std::uint32_t> requests;
    };
    // A chunk of 0 selects requests of 128 bytes. 1000 bytes take eight of them, the last one
    // delivering 104. Exactly 256 bytes end after two full requests, so the end must be found
    // without a third Read. Empty input still costs one request.
    const std::vector<Case> cases = {
        {1000, 0, 100, std::vector<std::uint32_t>(8, 128)},
        {256, 0, 4096, {128, 128}},
        {300, 200, 64, {200, 200}},
        {0, 0, 64, {128}},
    };
    for (const Case& c : cases) {
        const std::string data = Pattern(c.bytes);
        WindowReader reader(data, c.window);
        // Starts with 2000 unrelated bytes, which the read has to replace and not append to.
        Bytes v{StringRef(std::string(2000, 'o'))};
        EXPECT_EQ(c.bytes, Bytes::ReadAllFromFilter(reader, v, c.chunk)) << c.bytes;
        ASSERT_EQ(c.bytes, v.GetCount());
        EXPECT_EQ(0, std::memcmp(data.data(), v.GetData(), c.bytes)) << c.bytes;
        EXPECT_EQ(c.requests, reader.Requests()) << c.bytes;
    }
}

// 500 bytes exceed the 128 inline places, so the vector has to move to the heap while it is
// reading and keep the chunks that have already arrived.
TEST(FlexVectorReadAllFromFilter, FillsAVectorWithInlineRoom) {
    const std::string data = Pattern(500);
    WindowReader reader(data, 50);
    FlexVector<unsigned char, 128> v;
    EXPECT_EQ(500u, (FlexVector<unsigned char, 128>::ReadAllFromFilter(reader, v, 0)));
    ASSERT_EQ(500u, v.GetCount());
    EXPECT_EQ(0, std::memcmp(data.data(), v.GetData(), 500));
}

}  // namespace
}  // namespace qel
