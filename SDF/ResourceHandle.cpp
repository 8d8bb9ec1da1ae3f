/*
 * Implements shared ownership through a linked list of handles instead of a counter: a handle with
 * no neighbour on either side is the last one. Public operations take the resource mutexes of the
 * documents concerned, then call Unlink and LinkAfterUnlocked, which assume the locks are held.
 * Weak handles copy the pointer and stay out of the list. The document's cache supplies handles to
 * link after, so one source object shares one resource.
 */
#include "SDF/ResourceHandle.h"

#include <mutex>

#include "SDF/Obj.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SharedResource.h"

namespace qel {
namespace SDF {

namespace {

// Null means there is nothing to lock: no resource, no document or a document without its
// implementation.
std::recursive_mutex* FindResourceMutex(const SharedResource* resource) {
    if (resource == nullptr) {
        return nullptr;
    }
    SDFDoc* const doc = resource->GetSDFDoc();
    if (doc == nullptr || doc->GetImpl() == nullptr) {
        return nullptr;
    }
    return &doc->GetImpl()->GetResourceMutex();
}

// The resource mutexes of the documents of two resources, the first one's first, a mutex
// shared by both only once.
class ResourceLocks {
public:
    ResourceLocks(const SharedResource* first, const SharedResource* second) {
        std::recursive_mutex* const first_mutex = FindResourceMutex(first);
        std::recursive_mutex* const second_mutex = FindResourceMutex(second);
        if (first_mutex != nullptr) {
            m_first = std::unique_lock<std::recursive_mutex>(*first_mutex);
        }
        if (second_mutex != nullptr && second_mutex != first_mutex) {
            m_second = std::unique_lock<std::recursive_mutex>(*second_mutex);
        }
    }
    ResourceLocks(const ResourceLocks&) = delete;
    ResourceLocks& operator=(const ResourceLocks&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_first;
    std::unique_lock<std::recursive_mutex> m_second;
};

}  // namespace

ResourceHandle::ResourceHandle(SharedResource* resource, bool weak)
    : m_resource(resource), m_weak(weak) {}

// m_resource is still null here, so LinkAfter locks only for the other's document.
ResourceHandle::ResourceHandle(const ResourceHandle& other) : m_weak(other.m_weak) {
    LinkAfter(other);
}

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other) {
    // Without this test, Unlink could delete the resource that is about to be shared again.
    if (this == &other) {
        return *this;
    }
    // Neither side has a list to change here, so no lock is needed. A non-weak handle that holds a
    // resource goes on below, since it must first be unlinked.
    if (other.m_weak && (m_weak || m_resource == nullptr)) {
        m_resource = other.m_resource;
        m_weak = true;
        return *this;
    }
    const ResourceLocks locks(m_resource, other.m_resource);
    Unlink();
    // The flag changes between the two steps: Unlink needs the old one to know whether this handle
    // was in a list, linking needs the new one.
    m_weak = other.m_weak;
    LinkAfterUnlocked(other);
    return *this;
}

void ResourceHandle::Release() {
    std::unique_lock<std::recursive_mutex> lock;
    // The mutex is looked up before Unlink, which clears m_resource and may delete the resource.
    if (std::recursive_mutex* const mutex = FindResourceMutex(m_resource)) {
        lock = std::unique_lock<std::recursive_mutex>(*mutex);
    }
    Unlink();
}

void ResourceHandle::LinkAfter(const ResourceHandle& other) {
    const ResourceLocks locks(m_resource, other.m_resource);
    LinkAfterUnlocked(other);
}

bool ResourceHandle::AttachCached(SharedResource& resource) {
    Obj* const source = resource.GetSDFObj();
    SDFDoc* const doc = source != nullptr ? source->GetDoc() : nullptr;
    // This return comes before Release, so on failure the handle keeps what it held; FindCached
    // releases first and ends up empty.
    if (doc == nullptr || doc->GetImpl() == nullptr) {
        return false;
    }
    Release();
    DocImpl& impl = *doc->GetImpl();
    const std::lock_guard<std::recursive_mutex> lock(impl.GetResourceMutex());
    const ResourceHandle* const cached = impl.CacheResource(resource);
    if (cached == nullptr) {
        // Nothing to share it under: this handle alone owns the resource.
        m_resource = &resource;
        return true;
    }
    if (cached->m_resource != &resource) {
        // The source object has its resource already; the new one would have no owner.
        delete &resource;
    }
    LinkAfterUnlocked(*cached);
    return true;
}

bool ResourceHandle::FindCached(Obj* obj) {
    Release();
    SDFDoc* const doc = obj != nullptr ? obj->GetDoc() : nullptr;
    if (doc == nullptr || doc->GetImpl() == nullptr) {
        return false;
    }
    doc->GetImpl()->FindCachedResource(*this, obj);
    return m_resource != nullptr;
}

void ResourceHandle::Unlink() {
    if (m_resource != nullptr && !m_weak) {
        if (m_prev != nullptr) {
            m_prev->m_next = m_next;
        }
        if (m_next != nullptr) {
            m_next->m_prev = m_prev;
        }
        // In a list A, B, C, removing B joins A to C and deletes nothing; a handle without
        // neighbours takes the resource with it.
        if (m_prev == nullptr && m_next == nullptr) {
            delete m_resource;
        }
    }
    m_resource = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
}

void ResourceHandle::LinkAfterUnlocked(const ResourceHandle& other) {
    m_resource = other.m_resource;
    if (m_resource == nullptr || m_weak) {
        return;
    }
    m_prev = &other;
    m_next = other.m_next;
    // The old follower is redirected before other.m_next is overwritten: inserting B after A in A,
    // C gives A, B, C.
    if (other.m_next != nullptr) {
        other.m_next->m_prev = this;
    }
    other.m_next = this;
}

}  // namespace SDF
}  // namespace qel
