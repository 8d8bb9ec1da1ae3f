#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Common/ExceptionKinds.h"
#include "Common/FlexVector.h"
#include "Common/PossiblyOwnedPtr.h"
#include "Common/ProviderChain.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

// A provider whose initialisation gives a set answer; counts its initialisations and
// destructions.
class Provider {
public:
    enum Answer { e_ready, e_fails, e_throws };

    explicit Provider(Answer answer) : m_answer(answer) {}
    virtual ~Provider() { ++destroyed; }

    bool Initialise() {
        ++initialised;
        if (m_answer == e_throws) {
            throw std::runtime_error("initialisation failed");
        }
        return m_answer == e_ready;
    }

    static inline int destroyed = 0;
    int initialised = 0;

private:
    Answer m_answer;
};

bool InitialiseProvider(Provider& provider) {
    return provider.Initialise();
}

class ProviderChain : public ::testing::Test {
protected:
    void SetUp() override { Provider::destroyed = 0; }

    void Add(PossiblyOwnedPtr<Provider>& provider) {
        AddProviderToChain(m_providers, &m_primary, provider, InitialiseProvider);
    }

    FlexVector<std::unique_ptr<Provider>> m_providers;
    Provider* m_primary = nullptr;
};

TEST(PossiblyOwnedPtr, TakingOwnershipClearsTheBit) {
    Provider object(Provider::e_ready);
    PossiblyOwnedPtr<Provider> borrowed = PossiblyOwnedPtr<Provider>::Borrowed(&object);
    EXPECT_FALSE(borrowed.IsOwned());
    EXPECT_EQ(nullptr, borrowed.TakeOwnership());
    EXPECT_EQ(&object, borrowed.Get());

    EXPECT_FALSE(PossiblyOwnedPtr<Provider>::Owned(nullptr).IsOwned());

    Provider* heap = new Provider(Provider::e_ready);
    PossiblyOwnedPtr<Provider> owned = PossiblyOwnedPtr<Provider>::Owned(heap);
    EXPECT_TRUE(owned.IsOwned());
    EXPECT_EQ(heap, owned.Get());
    std::unique_ptr<Provider> taken = owned.TakeOwnership();
    EXPECT_EQ(heap, taken.get());
    EXPECT_FALSE(owned.IsOwned());
    EXPECT_EQ(heap, owned.Get());
    EXPECT_EQ(nullptr, owned.TakeOwnership());
}

TEST_F(ProviderChain, OwnedProvidersJoinAndTheFirstBecomesPrimary) {
    Provider* first = new Provider(Provider::e_ready);
    Provider* second = new Provider(Provider::e_ready);
    PossiblyOwnedPtr<Provider> a = PossiblyOwnedPtr<Provider>::Owned(first);
    PossiblyOwnedPtr<Provider> b = PossiblyOwnedPtr<Provider>::Owned(second);
    Add(a);
    Add(b);
    ASSERT_EQ(2u, m_providers.GetCount());
    EXPECT_EQ(first, m_providers[0].get());
    EXPECT_EQ(second, m_providers[1].get());
    EXPECT_EQ(first, m_primary);
    EXPECT_EQ(1, first->initialised);
    EXPECT_EQ(1, second->initialised);
    // The callers keep plain pointers.
    EXPECT_FALSE(a.IsOwned());
    EXPECT_EQ(first, a.Get());
    EXPECT_EQ(0, Provider::destroyed);
}

TEST_F(ProviderChain, AnOwnedProviderThatFailsIsRemovedAndDestroyedOnce) {
    PossiblyOwnedPtr<Provider> failing =
        PossiblyOwnedPtr<Provider>::Owned(new Provider(Provider::e_fails));
    Add(failing);
    EXPECT_TRUE(m_providers.IsEmpty());
    EXPECT_EQ(nullptr, m_primary);
    EXPECT_EQ(1, Provider::destroyed);

    // The next provider is then the first of the chain.
    Provider* ready = new Provider(Provider::e_ready);
    PossiblyOwnedPtr<Provider> next = PossiblyOwnedPtr<Provider>::Owned(ready);
    Add(next);
    EXPECT_EQ(1u, m_providers.GetCount());
    EXPECT_EQ(ready, m_primary);
}

TEST_F(ProviderChain, ABorrowedProviderIsNeverDestroyedNorKept) {
    Provider ready(Provider::e_ready);
    Provider failing(Provider::e_fails);
    PossiblyOwnedPtr<Provider> a = PossiblyOwnedPtr<Provider>::Borrowed(&ready);
    PossiblyOwnedPtr<Provider> b = PossiblyOwnedPtr<Provider>::Borrowed(&failing);
    Add(a);
    Add(b);
    EXPECT_EQ(1, ready.initialised);
    EXPECT_EQ(1, failing.initialised);
    EXPECT_TRUE(m_providers.IsEmpty());
    // Initialised as the first of the chain, it serves as the primary provider.
    EXPECT_EQ(&ready, m_primary);
    EXPECT_EQ(0, Provider::destroyed);
}

TEST_F(ProviderChain, NoProviderAddsNothing) {
    PossiblyOwnedPtr<Provider> none = PossiblyOwnedPtr<Provider>::Owned(nullptr);
    Add(none);
    EXPECT_TRUE(m_providers.IsEmpty());
    EXPECT_EQ(nullptr, m_primary);
}

TEST_F(ProviderChain, AnInitialisationThatThrowsRemovesTheEntry) {
    Provider* kept = new Provider(Provider::e_ready);
    PossiblyOwnedPtr<Provider> a = PossiblyOwnedPtr<Provider>::Owned(kept);
    Add(a);
    PossiblyOwnedPtr<Provider> throwing =
        PossiblyOwnedPtr<Provider>::Owned(new Provider(Provider::e_throws));
    EXPECT_THROW(Add(throwing), std::runtime_error);
    ASSERT_EQ(1u, m_providers.GetCount());
    EXPECT_EQ(kept, m_providers[0].get());
    EXPECT_EQ(1, Provider::destroyed);
}

TEST_F(ProviderChain, AFailedGrowthLeavesTheOwnershipWithTheCaller) {
    FlexVector<std::unique_ptr<Provider>, 0, RecordingBlockAllocator> providers;
    Provider* primary = nullptr;
    Provider* object = new Provider(Provider::e_ready);
    PossiblyOwnedPtr<Provider> provider = PossiblyOwnedPtr<Provider>::Owned(object);
    RecordingBlockAllocator::refuse_from = 0;
    EXPECT_THROW(AddProviderToChain(providers, &primary, provider, InitialiseProvider),
                 Common::BadAllocException);
    RecordingBlockAllocator::Reset();
    EXPECT_TRUE(providers.IsEmpty());
    EXPECT_EQ(0, object->initialised);
    EXPECT_TRUE(provider.IsOwned());
    EXPECT_EQ(0, Provider::destroyed);
    provider.TakeOwnership();
    EXPECT_EQ(1, Provider::destroyed);
}

}  // namespace
}  // namespace qel
