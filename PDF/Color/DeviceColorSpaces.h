// The process-wide table of the device colour spaces: DeviceGray, DeviceRGB, DeviceCMYK and the
// plain Pattern space, each made over a name object of no document, so that its implementation
// is never cached and never freed through handles.
#pragma once

#include <memory>

#include "PDF/Color/ColorSpace.h"

namespace qel {

namespace SDF {
class Name;
}  // namespace SDF

namespace PDF {
namespace Color {

class DeviceColorSpaces {
public:
    // The entries, in the order the table makes them.
    enum Entry { e_gray = 0, e_rgb = 1, e_cmyk = 2, e_pattern = 3, e_count = 4 };

    DeviceColorSpaces(const DeviceColorSpaces&) = delete;
    DeviceColorSpaces& operator=(const DeviceColorSpaces&) = delete;
    // Destroys the entries in reverse order: each one's handle, implementation and name.
    ~DeviceColorSpaces();

    // The table, made when there is none (under the table's lock).
    static DeviceColorSpaces& Instance();
    // Makes the table when there is none (the library's start-up).
    static void CreateIfNone();
    // Destroys the table (the library's terminate); a later Instance makes a new one. Handles
    // copied from the table must not outlive it.
    static void Destroy();
    // The table without making one; none when there is none.
    static DeviceColorSpaces* Current();

    // The table's weak handle of the entry.
    const ColorSpace& Get(Entry entry) const { return m_entries[entry].handle; }

private:
    struct Slot {
        std::unique_ptr<SDF::Name> name;
        std::unique_ptr<ColorSpaceImpl> impl;
        ColorSpace handle;
    };

    DeviceColorSpaces();

    Slot m_entries[e_count];
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
