/*
 * Keeps one marker in an atomic pointer, which can be freed and made again without a lock.
 */
#include "PDF/Runtime/LibraryInstance.h"

#include <atomic>
#include <mutex>

namespace qel {
namespace PDF {

LibraryInstance* GetLibraryInstance(std::int32_t mode) {
    static std::atomic<LibraryInstance*> instance{nullptr};
    static std::once_flag once;
    std::call_once(once, [] { instance.store(new LibraryInstance); });
    if (mode == 1) {
        // The exchange hands the pointer to one caller only, so concurrent mode 1 calls cannot
        // free it twice.
        delete instance.exchange(nullptr);
        return nullptr;
    }
    if (mode == 2 && instance.load() == nullptr) {
        LibraryInstance* made = new LibraryInstance;
        LibraryInstance* expected = nullptr;
        // Another thread may have stored a marker since the test; the loser frees its own.
        if (!instance.compare_exchange_strong(expected, made)) {
            delete made;
        }
    }
    return instance.load();
}

}  // namespace PDF
}  // namespace qel
