/*
 * Checks when shared resources are deleted, by giving them a destructor that raises a counter and
 * comparing that counter after each step. The first tests use ResourceHandle alone: owning copies
 * share one resource and the last to let go deletes it, while weak handles have no say. The others
 * attach resources to objects of a test document, whose cache then holds them as well, so a
 * resource outlives its handles until its entry goes by removal, a save, unloading or eviction.
 * The order of the releases is what each test is about, so moving one changes the expected counts.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/ResourceHandle.h"
#include "SDF/SDFDoc.h"
#include "SDF/SharedResource.h"

namespace qel {
namespace SDF {
namespace {

// A resource that counts its deletions. It keeps its document, as its source may be unloaded
// while handles still hold it.
class CountedResource : public SharedResource {
public:
    // The source may be null, for tests that need no document; the document is then null too. It
    // is looked up here, while the source surely exists, and not on demand.
    CountedResource(Obj* source, int& deletions)
        : m_source(source),
          m_doc(source != nullptr ? source->GetDoc() : nullptr),
          m_deletions(deletions) {}
    ~CountedResource() override { ++m_deletions; }
    Obj* GetSDFObj() const override { return m_source; }
    SDFDoc* GetSDFDoc() const override { return m_doc; }

private:
    Obj* m_source;
    SDFDoc* m_doc;
    // A reference to the test's own counter, so that the count can still be read once the resource
    // is gone.
    int& m_deletions;
};

TEST(ResourceHandleTest, ThreeCopiesReleasedInAnyOrderDeleteOnceAtTheLast) {
    // The order must start sorted, as next_permutation goes upwards and returns false after the
    // last arrangement; this way all six orders are tried.
    std::array<int, 3> order = {0, 1, 2};
    do {
        int deletions = 0;
        std::vector<std::unique_ptr<ResourceHandle>> handles;
        handles.push_back(
            std::make_unique<ResourceHandle>(new CountedResource(nullptr, deletions)));
        handles.push_back(std::make_unique<ResourceHandle>(*handles[0]));
        // Copied from the second handle and not the first, so a copy of a copy has to count as a
        // full owner.
        handles.push_back(std::make_unique<ResourceHandle>(*handles[1]));
        for (int released = 0; released < 3; ++released) {
            EXPECT_EQ(0, deletions);
            // Release empties this handle at once, even while the others keep the resource alive.
            handles[order[released]]->Release();
            EXPECT_EQ(nullptr, handles[order[released]]->GetResource());
        }
        EXPECT_EQ(1, deletions);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ResourceHandleTest, WeakHandlesNeverDelete) {
    int deletions = 0;
    ResourceHandle owner(new CountedResource(nullptr, deletions));
    {
        // The second argument makes the handle weak: it points at the resource without counting as
        // an owner.
        ResourceHandle weak(owner.GetResource(), true);
        ResourceHandle weak_copy(weak);
        ResourceHandle empty;
        // Assignment carries the weakness over along with the pointer; an owning `empty` would add
        // a reference that the counts below do not allow for.
        empty = weak;
        EXPECT_TRUE(empty.IsWeak());
        EXPECT_EQ(owner.GetResource(), empty.GetResource());
        weak.Release();
        // Weak handles end here in several ways: by Release, by being overwritten with an empty
        // handle and by leaving the scope. None of them may touch the owner's reference.
        weak_copy = ResourceHandle();
    }
    EXPECT_EQ(0, deletions);
    owner.Release();
    EXPECT_EQ(1, deletions);
}

TEST(ResourceHandleTest, AssignmentMovesBetweenResources) {
    int first_deletions = 0;
    int second_deletions = 0;
    ResourceHandle first(new CountedResource(nullptr, first_deletions));
    ResourceHandle second(new CountedResource(nullptr, second_deletions));
    ResourceHandle copy(second);

    // `first` is the only owner, so an assignment that released the old resource before taking the
    // new one would delete it here.
    first = first;
    EXPECT_EQ(0, first_deletions);
    // The first resource loses its only owner and is deleted, while the second now has three:
    // `second`, `copy` and `first`. That is why two releases below delete nothing and the third
    // does.
    first = second;
    EXPECT_EQ(1, first_deletions);
    second.Release();
    copy.Release();
    EXPECT_EQ(0, second_deletions);
    first.Release();
    EXPECT_EQ(1, second_deletions);
}

class ResourceCacheTest : public ::testing::Test {
protected:
    // Adds a new empty dictionary to the document as an indirect object, giving each test a
    // separate key for the cache.
    Indirect* NewSource() { return m_pdf.Impl().AddObj(new Dict()); }

    testing::TestPDF m_pdf;
    int m_deletions = 0;
};

TEST_F(ResourceCacheTest, AttachThenFindThroughReferenceOrValueShareTheResource) {
    Indirect* source = NewSource();
    ResourceHandle attached;
    auto* resource = new CountedResource(source, m_deletions);
    ASSERT_TRUE(attached.AttachCached(*resource));
    EXPECT_EQ(resource, attached.GetResource());

    ResourceHandle by_reference;
    // The cache is asked once with the indirect object and once with the dictionary it refers to;
    // both must lead to the same entry.
    m_pdf.Impl().FindCachedResource(by_reference, source);
    ResourceHandle by_value;
    m_pdf.Impl().FindCachedResource(by_value, source->GetRefObj());
    EXPECT_EQ(resource, by_reference.GetResource());
    EXPECT_EQ(resource, by_value.GetResource());

    // A second resource made for the same object gives way to the cached one.
    ResourceHandle late;
    // AttachCached takes over the resource it is given. As the object already has one, the new one
    // is deleted during the call, which makes the count 1, so a caller must go on with GetResource
    // and not with its own pointer.
    ASSERT_TRUE(late.AttachCached(*new CountedResource(source, m_deletions)));
    EXPECT_EQ(resource, late.GetResource());
    EXPECT_EQ(1, m_deletions);

    attached.Release();
    by_reference.Release();
    by_value.Release();
    late.Release();
    EXPECT_EQ(1, m_deletions);  // the cache keeps it alive
    {
        // The resource mutex is held while the entry is removed. With all handles released, the
        // cache has the last reference, so the removal deletes the resource.
        const std::lock_guard<std::recursive_mutex> lock(m_pdf.Impl().GetResourceMutex());
        m_pdf.Impl().RemoveCachedResource(*source);
    }
    EXPECT_EQ(2, m_deletions);
    ResourceHandle gone;
    m_pdf.Impl().FindCachedResource(gone, source);
    EXPECT_EQ(nullptr, gone.GetResource());
}

// Attached to new bytes (here the bytes of a save), the document lets go of every cached
// resource: one that no handle holds goes, one a handle holds stays with that handle, and the
// next request for either object finds nothing to share.
TEST_F(ResourceCacheTest, AttachingNewBytesReleasesTheCachedResources) {
    Indirect* catalog = NewSource();
    catalog->PutName("Type", "Catalog");
    // The document is given a catalog under the trailer's /Root, which a PDF file needs, before it
    // is saved.
    m_pdf.Trailer().Put(Name("Root"), catalog);
    Indirect* kept_source = NewSource();
    Indirect* dropped_source = NewSource();
    ResourceHandle kept;
    ASSERT_TRUE(kept.AttachCached(*new CountedResource(kept_source, m_deletions)));
    {
        // This handle ends with the block, leaving the cache as the only holder of the resource.
        ResourceHandle dropped;
        ASSERT_TRUE(dropped.AttachCached(*new CountedResource(dropped_source, m_deletions)));
    }
    EXPECT_EQ(0, m_deletions);
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    m_pdf.Doc().SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    EXPECT_EQ(1, m_deletions);
    // The handle still has its resource although the cache has let go; only the final Release
    // deletes it.
    ASSERT_NE(nullptr, kept.GetResource());
    for (Indirect* source : {kept_source, dropped_source}) {
        ResourceHandle again;
        m_pdf.Impl().FindCachedResource(again, source);
        EXPECT_EQ(nullptr, again.GetResource());
    }
    kept.Release();
    EXPECT_EQ(2, m_deletions);
}

TEST_F(ResourceCacheTest, UnloadingTheSourceDropsItsEntry) {
    Indirect* source = NewSource();
    m_pdf.Impl().GetXRef().ClearModified();
    ResourceHandle handle;
    // Attached through the dictionary, but looked up below through the indirect object, which is
    // the same entry.
    ASSERT_TRUE(handle.AttachCached(*new CountedResource(source->GetRefObj(), m_deletions)));
    source->Unload();
    EXPECT_EQ(0, m_deletions);  // still held outside the cache
    EXPECT_EQ(nullptr, m_pdf.Impl().FindCachedResourceSlot(source));
    handle.Release();
    EXPECT_EQ(1, m_deletions);
}

TEST_F(ResourceCacheTest, AFreeStandingSourceIsNotCached) {
    Dict free_standing;
    // The resource lives on the stack, so it must never be deleted by a handle. When AttachCached
    // returns false it has not taken ownership, and the handle stays empty.
    CountedResource resource(&free_standing, m_deletions);
    ResourceHandle handle;
    EXPECT_FALSE(handle.AttachCached(resource));
    EXPECT_EQ(nullptr, handle.GetResource());
}

TEST_F(ResourceCacheTest, EvictionTakesOnlyResourcesNoOneHolds) {
    // Held for the whole test, across the attachments and the slot lookups. The mutex is
    // recursive, so this thread may lock it again inside those calls.
    const std::lock_guard<std::recursive_mutex> lock(m_pdf.Impl().GetResourceMutex());
    std::vector<std::unique_ptr<ResourceHandle>> users;
    std::vector<Indirect*> sources;
    // Each source gets a resource with a handle that stays in `users`, so none of the 21 entries
    // is free to go.
    for (int i = 0; i < 21; ++i) {
        sources.push_back(NewSource());
        users.push_back(std::make_unique<ResourceHandle>());
        users.back()->AttachCached(*new CountedResource(sources.back(), m_deletions));
    }
    // All in use: the 22nd entry evicts nothing.
    Indirect* extra = NewSource();
    ResourceHandle extra_user;
    extra_user.AttachCached(*new CountedResource(extra, m_deletions));
    EXPECT_EQ(0, m_deletions);

    // One unused among the cached ones: the next insertion evicts exactly it.
    users[5]->Release();
    Indirect* another = NewSource();
    ResourceHandle another_user;
    // Only the resource of sources[5] is without a handle, so it is the one deleted. Its
    // neighbour, sources[6], must still have its slot.
    another_user.AttachCached(*new CountedResource(another, m_deletions));
    EXPECT_EQ(1, m_deletions);
    EXPECT_EQ(nullptr, m_pdf.Impl().FindCachedResourceSlot(sources[5]));
    EXPECT_NE(nullptr, m_pdf.Impl().FindCachedResourceSlot(sources[6]));
}

}  // namespace
}  // namespace SDF
}  // namespace qel
