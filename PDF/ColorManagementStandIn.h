// Stand-ins for what the start-up needs of colour management until the colour subsystem exists:
// the process-wide colour-management engine for a mode, and the shared device colour spaces.
#pragma once

#include <cstdint>

namespace qel {
namespace CMS {

// The engine of mode 0 (Little CMS); it holds nothing yet.
class LittleCMS {};

// Under the colour-management mutex, stores the mode and makes its engine (GetInstance).
void InitColorManagement(std::int32_t mode);
// The engine of the stored mode, made when missing: mode 0 a LittleCMS; mode 1 none (null).
LittleCMS* GetInstance();
// Deletes the engine and clears the pointer.
void ReleaseInstance();

}  // namespace CMS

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
