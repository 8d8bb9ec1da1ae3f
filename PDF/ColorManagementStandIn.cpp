/*
 * Keeps one table behind a file-level pointer, which Instance fills on demand, Release empties and
 * Current just reads.
 */
#include "PDF/ColorManagementStandIn.h"

namespace qel {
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
    // Lets a later Instance make a new table and turns a repeated Release into a harmless delete
    // of null.
    g_device_color_spaces = nullptr;
}

DeviceColorSpaces* DeviceColorSpaces::Current() {
    return g_device_color_spaces;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
