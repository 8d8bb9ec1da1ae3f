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
std::atomic<std::int32_t> g_mode{kNoColorManagementMode};
std::atomic<CMSBase*> g_engine{nullptr};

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
        delete engine;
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
        g_engine.store(new LittleCMS);
    }
    return g_engine.load();
}

void ReleaseInstance() {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    delete g_engine.exchange(nullptr);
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
