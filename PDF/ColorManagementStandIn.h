// Stand-in for what the start-up needs of the colour subsystem until the device-space table
// exists: the shared device colour spaces.
#pragma once

namespace qel {
namespace PDF {
namespace Color {

// The process-wide table of the device colour spaces; it holds nothing yet.
class DeviceColorSpaces {
public:
    // The table, made when its pointer is null.
    static DeviceColorSpaces* Instance();
    // Deletes the table and clears the pointer.
    static void Release();
    // The table without making one; null when there is none.
    static DeviceColorSpaces* Current();
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
