/*
 * Creates and tears down the shared internals under a recursive mutex, with the open resources
 * document serving as the sign that set-up has been done.
 */
#include "PDF/Runtime/Internals.h"

#include <cstdlib>

#include "PDF/Color/DeviceColorSpaces.h"
#include "PDF/Runtime/ClientInfoFetcher.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "PDF/Runtime/Settings.h"

namespace qel {
namespace PDF {
namespace {

// Held while the internals are torn down; after the internals mutex.
std::mutex& GetReleaseMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::recursive_mutex& GetInternalsMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

void InitInternals() {
    const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
    if (IsResourcesDocOpen()) {
        return;
    }
    std::srand(1);
    Settings::CreateInstanceIfNone();
    Color::DeviceColorSpaces::CreateIfNone();
    iClientInfoFetcher*& platform = GetClientInfoFetcher();
    // The accessor fills the slot only on its first call in the process, so after ReleaseInternals
    // a new provider has to be made here.
    if (platform == nullptr) {
        platform = new LinuxInfoFetcher;
    }
    OpenResourcesDocAtFirstUse();
}

void ReleaseInternals() {
    const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
    const std::lock_guard<std::mutex> release_lock(GetReleaseMutex());
    ReleaseResourcesDoc();
    Settings::ReleaseInstance();
    Color::DeviceColorSpaces::Destroy();
    iClientInfoFetcher*& platform = GetClientInfoFetcher();
    delete platform;
    // The reference writes to the shared slot itself: null lets the next InitInternals make a new
    // provider and keeps a repeated release from deleting the old one twice.
    platform = nullptr;
}

}  // namespace PDF
}  // namespace qel
