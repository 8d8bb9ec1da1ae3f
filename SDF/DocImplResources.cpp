// The document's cache of shared resources by source object.
#include <mutex>
#include <tuple>
#include <utility>

#include "SDF/Obj.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/SharedResource.h"

namespace qel {
namespace SDF {

namespace {

// The cache key of an object: the loaded value of an indirect object (it is not loaded here).
Obj* CacheKey(Obj* obj) {
    return obj->IsIndirect() ? obj->GetDirectObj(false) : obj;
}

// The eviction bound that every counter starts below.
constexpr std::int32_t kNoEvictionBound = 10000000;

}  // namespace

void DocImpl::FindCachedResource(ResourceHandle& handle, Obj* obj) {
    if (obj == nullptr) {
        return;
    }
    std::unique_lock<std::recursive_mutex> lock;
    SDFDoc* const doc = obj->GetDoc();
    if (doc != nullptr && doc->GetImpl() != nullptr) {
        lock = std::unique_lock<std::recursive_mutex>(doc->GetImpl()->GetResourceMutex());
    }
    if (ResourceHandle* const cached = FindCachedResourceSlot(obj)) {
        handle.Release();
        handle.LinkAfter(*cached);
    }
}

ResourceHandle* DocImpl::FindCachedResourceSlot(Obj* obj) {
    Obj* const key = obj != nullptr ? CacheKey(obj) : nullptr;
    if (key == nullptr) {
        return nullptr;
    }
    const auto pos = m_resource_cache.find(key);
    if (pos == m_resource_cache.end()) {
        return nullptr;
    }
    pos->second.uses = 1;
    return &pos->second.handle;
}

ResourceHandle* DocImpl::CacheResource(SharedResource& resource) {
    Obj* const source = resource.GetSDFObj();
    Obj* const key = source != nullptr ? CacheKey(source) : nullptr;
    if (key == nullptr) {
        return nullptr;
    }
    const auto found = m_resource_cache.find(key);
    if (found != m_resource_cache.end()) {
        return &found->second.handle;
    }
    if (m_resource_cache.size() > kResourceCacheLimit) {
        auto victim = m_resource_cache.end();
        std::int32_t lowest = kNoEvictionBound;
        for (auto pos = m_resource_cache.begin(); pos != m_resource_cache.end(); ++pos) {
            if (pos->second.handle.HasNext()) {
                continue;
            }
            --pos->second.uses;
            if (pos->second.uses < lowest) {
                lowest = pos->second.uses;
                victim = pos;
            }
        }
        if (victim != m_resource_cache.end()) {
            m_resource_cache.erase(victim);
        }
    }
    return &m_resource_cache
                .emplace(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(&resource))
                .first->second.handle;
}

void DocImpl::ClearSharedResources() {
    // A resource that a handle still holds stays with that handle; the next request for its
    // object makes it anew from the new source.
    const std::lock_guard<std::recursive_mutex> lock(m_resource_mutex);
    m_resource_cache.clear();
}

void DocImpl::RemoveCachedResource(Obj& obj) {
    Obj* const key = CacheKey(&obj);
    if (key != nullptr) {
        m_resource_cache.erase(key);
    }
}

}  // namespace SDF
}  // namespace qel
