// Version, platform and processor architecture texts named by exception reports.
#pragma once

#include <cstdint>

namespace qel {
namespace Common {

constexpr const char* kLibraryVersion = "11.9.0-ee437c0";

const char* GetPlatformName();
std::int32_t GetPlatformCode();
const char* GetArchitectureName();
// The architecture name of an architecture code (1 x86, 2 AMD64, 4 Arm, 8 Emscripten).
const char* ArchitectureNameOf(std::int32_t code);

}  // namespace Common
}  // namespace qel
