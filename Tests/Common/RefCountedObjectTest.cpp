#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#include "Common/RefCountedBuffer.h"
#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"

namespace qel {
namespace {

// Counts its destructions in a counter that outlives it.
class Tracked : public RefCountedObject {
public:
    explicit Tracked(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~Tracked() override { ++m_destroyed; }
    const char* GetTypeName() const override { return "Tracked"; }

private:
    std::atomic<int>& m_destroyed;
};

// Asks for a holder of itself while it is being destroyed.
class SelfHolding : public RefCountedObject {
public:
    explicit SelfHolding(bool& holder_was_empty) : m_holder_was_empty(holder_was_empty) {}
    ~SelfHolding() override {
        RefCountedPtr<SelfHolding> self(this);
        m_holder_was_empty = !self;
    }
    const char* GetTypeName() const override { return "SelfHolding"; }

private:
    bool& m_holder_was_empty;
};

bool IsAligned16(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

TEST(RefCountedObject, NewObjectStartsAtZeroAndFirstHolderOwnsIt) {
    std::atomic<int> destroyed{0};
    Tracked* object = new Tracked(destroyed);
    {
        RefCountedPtr<Tracked> holder(object);
        EXPECT_EQ(object, holder.Get());
        RefCountedPtr<Tracked> copy(holder);
        copy.Reset();
        EXPECT_FALSE(copy);
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

TEST(RefCountedObject, ManualReferencesBalance) {
    std::atomic<int> destroyed{0};
    Tracked* object = new Tracked(destroyed);
    EXPECT_EQ(object, object->AddRef());
    EXPECT_EQ(object, object->AddRef());
    EXPECT_EQ(object, object->Release());
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(nullptr, object->Release());
    EXPECT_EQ(1, destroyed);
}

TEST(RefCountedObject, ConcurrentReleasesDestroyExactlyOnce) {
    for (int round = 0; round < 2000; ++round) {
        std::atomic<int> destroyed{0};
        RefCountedPtr<Tracked> first(new Tracked(destroyed));
        RefCountedPtr<Tracked> second(first);
        std::atomic<bool> go{false};
        std::thread a([&] {
            while (!go) {
            }
            first.Reset();
        });
        std::thread b([&] {
            while (!go) {
            }
            second.Reset();
        });
        go = true;
        a.join();
        b.join();
        ASSERT_EQ(1, destroyed) << "round " << round;
    }
}

TEST(RefCountedObject, HolderTakenDuringDestructionIsEmpty) {
    bool holder_was_empty = false;
    RefCountedPtr<SelfHolding> holder(new SelfHolding(holder_was_empty));
    holder.Reset();
    EXPECT_TRUE(holder_was_empty);
}

TEST(RefCountedPtr, AssignmentRules) {
    std::atomic<int> destroyed{0};
    RefCountedPtr<Tracked> a(new Tracked(destroyed));
    RefCountedPtr<Tracked> b(new Tracked(destroyed));
    Tracked* first = a.Get();

    a = *&a;  // self-assignment keeps the one reference
    EXPECT_EQ(first, a.Get());
    EXPECT_EQ(0, destroyed);

    a = b;  // the old object loses its only holder
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(a.Get(), b.Get());

    RefCountedPtr<Tracked> moved(std::move(a));
    EXPECT_FALSE(a);
    b.Reset();
    EXPECT_EQ(1, destroyed);  // `moved` still holds it
    moved = nullptr;
    EXPECT_EQ(2, destroyed);
}

TEST(RefCountedPtr, HolderOfBaseSharesTheObject) {
    std::atomic<int> destroyed{0};
    RefCountedPtr<Tracked> derived(new Tracked(destroyed));
    RefCountedPtr<RefCountedObject> base(derived);
    derived.Reset();
    EXPECT_EQ(0, destroyed);
    EXPECT_STREQ("Tracked", base->GetTypeName());
    base.Reset();
    EXPECT_EQ(1, destroyed);
}

TEST(RefCountedBuffer, DataIsAlignedAndSized) {
    for (std::uint32_t size : {0u, 1u, 15u, 16u, 17u, 4096u}) {
        RefCountedPtr<RefCountedBuffer> buffer = RefCountedBuffer::Create(size);
        ASSERT_TRUE(buffer) << size;
        EXPECT_EQ(size, buffer->Size());
        EXPECT_TRUE(IsAligned16(buffer->Data())) << size;
        EXPECT_GT(static_cast<void*>(buffer->Data()), static_cast<void*>(buffer.Get()));
        std::memset(buffer->Data(), 0xAB, size);  // the sanitizer build checks the bounds
        EXPECT_STREQ("RefCountedBuffer", buffer->GetTypeName());
    }
}

TEST(RefCountedLargeBuffer, DataIsAlignedAndSized) {
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{100000}}) {
        RefCountedPtr<RefCountedLargeBuffer> buffer = RefCountedLargeBuffer::Create(size);
        ASSERT_TRUE(buffer) << size;
        EXPECT_EQ(size, buffer->Size());
        EXPECT_TRUE(IsAligned16(buffer->Data())) << size;
        std::memset(buffer->Data(), 0xCD, size);
        EXPECT_STREQ("RefCountedLargeBuffer", buffer->GetTypeName());
    }
}

TEST(RefCountedLargeBuffer, SizeBeyondTheAddressSpaceGivesAnEmptyHolder) {
    EXPECT_FALSE(RefCountedLargeBuffer::Create(SIZE_MAX));
    EXPECT_FALSE(RefCountedLargeBuffer::Create(SIZE_MAX - 8));
}

}  // namespace
}  // namespace qel
