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

// The caller holds the colour-management mutex.
void UpdateInstanceUnlocked() {
    const std::int32_t mode = g_mode.load();
    CMSBase* engine = g_engine.load();
    if (engine != nullptr && engine->GetCMSType() == mode) {
        return;
    }
    if (engine != nullptr) {
        g_engine.store(nullptr);
        delete engine;
    }
    if (mode != kLittleCMSMode) {
        return;
    }
    // The engine makes its transforms on first use: building the four default ones here took
    // most of a short run's start-up, and most runs convert no colour at all.
    g_engine.store(new LittleCMS);
}

}  // namespace

std::recursive_mutex& GetColorManagementMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

void InitColorManagement(std::int32_t mode) {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    g_mode.store(mode);
    UpdateInstanceUnlocked();
}

void UpdateInstance() {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    UpdateInstanceUnlocked();
}

CMSBase* GetInstanceLocked() {
    CMSBase* const engine = g_engine.load();
    if (engine != nullptr || g_mode.load() == kNoColorManagementMode) {
        return engine;
    }
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    UpdateInstanceUnlocked();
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
