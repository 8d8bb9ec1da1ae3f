#include "Morvat/global/mvtPlatform.h"

#include <unistd.h>

namespace qel {
namespace {

MvtPlatform DefaultPlatform() {
    return MvtPlatform{&::getcwd, &std::time, &std::clock, &::sleep};
}

MvtPlatform g_platform = DefaultPlatform();

}  // namespace

MvtPlatform& mvtPlatform() {
    return g_platform;
}

void mvtPlatformReset() {
    g_platform = DefaultPlatform();
}

}  // namespace qel
