#include "Common/Crypto/SigningCache.h"

#include <mutex>
#include <utility>
#include <vector>

#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"

namespace qel {
namespace Crypto {

namespace {

struct SigningCacheEntry {
    RefCountedPtr<RefCountedObject> m_object;
    std::uintptr_t m_word = 0;
};

std::mutex g_cache_mutex;
// Released with the process's static objects, at exit.
std::vector<SigningCacheEntry> g_cache;

}  // namespace

void ResetSigningCache(std::int32_t capacity) {
    std::vector<SigningCacheEntry> fresh;
    if (capacity > 0) {
        fresh.reserve(static_cast<std::size_t>(capacity));
    }
    std::vector<SigningCacheEntry> old;
    {
        const std::lock_guard<std::mutex> lock(g_cache_mutex);
        old.swap(g_cache);
        g_cache.swap(fresh);
    }
    // The old entries are released outside the lock.
}

}  // namespace Crypto
}  // namespace qel
