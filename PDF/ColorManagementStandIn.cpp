#include "PDF/ColorManagementStandIn.h"

#include <mutex>

namespace qel {
namespace CMS {
namespace {

std::recursive_mutex& GetColorManagementMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::int32_t g_mode = 0;
LittleCMS* g_engine = nullptr;

}  // namespace

void InitColorManagement(std::int32_t mode) {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    g_mode = mode;
    GetInstance();
}

LittleCMS* GetInstance() {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    if (g_mode != 0) {
        return nullptr;
    }
    if (g_engine == nullptr) {
        g_engine = new LittleCMS;
    }
    return g_engine;
}

void ReleaseInstance() {
    const std::lock_guard<std::recursive_mutex> lock(GetColorManagementMutex());
    delete g_engine;
    g_engine = nullptr;
}

}  // namespace CMS

namespace PDF {
namespace Color {
namespace {

DeviceColorSpaces* g_device_color_spaces = nullptr;

}  // namespace

DeviceColorSpaces* DeviceColorSpaces::Instance() {
    if (g_device_color_spaces == nullptr) {
        g_device_color_spaces = new DeviceColorSpaces;
    }
    return g_device_color_spaces;
}

void DeviceColorSpaces::Release() {
    delete g_device_color_spaces;
    g_device_color_spaces = nullptr;
}

DeviceColorSpaces* DeviceColorSpaces::Current() {
    return g_device_color_spaces;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
