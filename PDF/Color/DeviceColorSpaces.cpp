/*
 * Keeps one process-wide table of four colour spaces and hands out copies of its handles. The
 * ColorSpace factory functions at the end go through Instance, so the first use builds the table
 * if start-up has not. One mutex covers making, reading and deleting the table pointer. It is
 * released before the caller uses the result, so Destroy must wait until no thread works with the
 * table.
 */
#include "PDF/Color/DeviceColorSpaces.h"

#include <mutex>

#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"
#include "PDF/Color/Pattern.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

// A function-local static is constructed at the first call, so the lock also works for callers
// that run during static initialisation.
std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}

DeviceColorSpaces*& TableSlot() {
    static DeviceColorSpaces* table = nullptr;
    return table;
}

}  // namespace

DeviceColorSpaces::DeviceColorSpaces() {
    static const char* const kNames[e_count] = {"DeviceGray", "DeviceRGB", "DeviceCMYK", "Pattern"};
    // Names come first because each implementation below is given a raw pointer to its name.
    for (int i = 0; i < e_count; ++i) {
        m_entries[i].name = std::make_unique<SDF::Name>(kNames[i]);
    }
    m_entries[e_gray].impl = std::make_unique<DeviceGray>(m_entries[e_gray].name.get());
    m_entries[e_rgb].impl = std::make_unique<DeviceRGB>(m_entries[e_rgb].name.get());
    m_entries[e_cmyk].impl = std::make_unique<DeviceCMYK>(m_entries[e_cmyk].name.get());
    m_entries[e_pattern].impl = std::make_unique<Pattern>(m_entries[e_pattern].name.get(), 0);
    for (Slot& slot : m_entries) {
        // Assigns only the ResourceHandle base of the handle, pointing it at the implementation
        // that the slot's `impl` owns.
        static_cast<SDF::ResourceHandle&>(slot.handle) = SDF::ResourceHandle(slot.impl.get(), true);
    }
}

DeviceColorSpaces::~DeviceColorSpaces() {
    for (int i = e_count - 1; i >= 0; --i) {
        m_entries[i].handle.Release();
        m_entries[i].impl.reset();
        m_entries[i].name.reset();
    }
}

DeviceColorSpaces& DeviceColorSpaces::Instance() {
    // Held while the table is built, so that two first callers cannot make two tables.
    const std::lock_guard<std::mutex> lock(TableMutex());
    DeviceColorSpaces*& table = TableSlot();
    if (table == nullptr) {
        table = new DeviceColorSpaces;
    }
    return *table;
}

void DeviceColorSpaces::CreateIfNone() {
    Instance();
}

void DeviceColorSpaces::Destroy() {
    const std::lock_guard<std::mutex> lock(TableMutex());
    DeviceColorSpaces*& table = TableSlot();
    // Deleting a null pointer does nothing, so a call without a table is harmless.
    delete table;
    table = nullptr;
}

DeviceColorSpaces* DeviceColorSpaces::Current() {
    const std::lock_guard<std::mutex> lock(TableMutex());
    return TableSlot();
}

}  // namespace Color

ColorSpace ColorSpace::CreateDeviceGray() {
    return Color::DeviceColorSpaces::Instance().Get(Color::DeviceColorSpaces::e_gray);
}

ColorSpace ColorSpace::CreateDeviceRGB() {
    return Color::DeviceColorSpaces::Instance().Get(Color::DeviceColorSpaces::e_rgb);
}

ColorSpace ColorSpace::CreateDeviceCMYK() {
    return Color::DeviceColorSpaces::Instance().Get(Color::DeviceColorSpaces::e_cmyk);
}

ColorSpace ColorSpace::CreateDeviceForComponents(std::int32_t count) {
    // Every count other than 1 and 3 gives DeviceCMYK, so 0 or 2 does as well as 4.
    return count == 1 ? CreateDeviceGray() : count == 3 ? CreateDeviceRGB() : CreateDeviceCMYK();
}

ColorSpace ColorSpace::SharedPatternHandle() {
    return Color::DeviceColorSpaces::Instance().Get(Color::DeviceColorSpaces::e_pattern);
}

}  // namespace PDF
}  // namespace qel
