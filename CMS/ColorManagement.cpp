#include "CMS/ColorManagement.h"

#include <atomic>

#include "CMS/LittleCMS.h"
#include "CMS/Private/ColorManagementMutex.h"

namespace qel {
namespace CMS {
namespace {

constexpr std::int32_t kLittleCMSMode = 0;
constexpr std::int32_t kNoColorManagementMode = 2;

// Both written only under the colour-management mutex; read without it by GetInstanceLocked.
// The engine, once made, is never deleted: conversions on any thread hold it and its transforms
// without a lock or a count of their uses, so no moment would be safe to delete it. A mode
// without an engine only stops giving it; the next request of mode 0 gives it again, with its
// profiles and transforms.
std::atomic<std::int32_t> g_mode{kNoColorManagementMode};
std::atomic<CMSBase*> g_engine{nullptr};
CMSBase* g_made = nullptr;

}  // namespace

std::recursive_mutex& GetColorManagementMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

void InitColorManagement(std::int32_t mode) {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    g_mode.store(mode);
    CMSBase* const engine = g_engine.load();
    if (engine != nullptr && engine->GetCMSType() != mode) {
        g_engine.store(nullptr);
    }
}

CMSBase* GetInstanceLocked() {
    CMSBase* const engine = g_engine.load();
    if (engine != nullptr || g_mode.load() != kLittleCMSMode) {
        return engine;
    }
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    // The engine is made at the first request, not when the mode is set: making it opens Little
    // CMS, and most runs convert no colour at all. Another thread may have made it meanwhile.
    if (g_engine.load() == nullptr && g_mode.load() == kLittleCMSMode) {
        if (g_made == nullptr) {
            g_made = new LittleCMS;
        }
        g_engine.store(g_made);
    }
    return g_engine.load();
}

ColorTransform* GetDefaultRGB2CMYKTransform() {
    CMSBase* const engine = GetInstanceLocked();
    return engine != nullptr ? engine->GetRGB2CMYKTransform() : nullptr;
}

ColorTransform* GetDefaultCMYK2RGBTransform() {
    CMSBase* const engine = GetInstanceLocked();
    return engine != nullptr ? engine->GetCMYK2RGBTransform() : nullptr;
}

ColorTransform* GetDefaultGray2RGBTransform() {
    CMSBase* const engine = GetInstanceLocked();
    return engine != nullptr ? engine->GetGray2RGBTransform() : nullptr;
}

}  // namespace CMS
}  // namespace qel
