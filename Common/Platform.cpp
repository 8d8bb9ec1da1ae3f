#include "Common/Platform.h"

namespace qel {
namespace Common {

namespace {

constexpr std::int32_t kBuildArchitecture =
#if defined(__x86_64__)
    2;
#elif defined(__i386__)
    1;
#elif defined(__EMSCRIPTEN__)
    8;
#elif defined(__arm__) || defined(__aarch64__)
    4;
#else
    0;
#endif

struct ArchitectureRecord {
    std::int32_t code;
    const char* name;
};

}  // namespace

const char* GetPlatformName() {
    return "Linux";
}

std::int32_t GetPlatformCode() {
    return 6;
}

const char* ArchitectureNameOf(std::int32_t code) {
    switch (code) {
        case 1:
            return "x86";
        case 2:
            return "AMD64";
        case 4:
            return "Arm";
        case 8:
            return "Emscripten";
        default:
            return "unknown Arch";
    }
}

const char* GetArchitectureName() {
    static const ArchitectureRecord record{kBuildArchitecture,
                                           ArchitectureNameOf(kBuildArchitecture)};
    return record.name;
}

}  // namespace Common
}  // namespace qel
