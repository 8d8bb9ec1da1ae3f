/*
 * Maps filter names to factories that build security handlers, behind one shared instance made on
 * first use. A lookup finds the registration by name, optionally insists on the built-in factory,
 * and passes it the key length and version. The standard handler is registered at construction, so
 * it can be requested without any setup.
 */
#include "SDF/SecurityManager.h"

#include <mutex>
#include <utility>

#include "Common/Exception.h"
#include "SDF/DefaultSecurityHandler.h"
#include "SDF/Private/DocImpl.h"

namespace qel {
namespace SDF {

namespace {

// A function-local static is built on the first call, so the mutex is ready even for callers that
// run during static initialization.
std::mutex& InstanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<SecurityManager>& InstanceSlot() {
    static std::unique_ptr<SecurityManager> instance;
    return instance;
}

// The revision a standard handler assumes for V until /R is read.
std::int32_t GuessRevision(std::int32_t version) {
    if (version == 1) {
        return 2;
    }
    if (version == 4) {
        return 4;
    }
    if (version >= 5) {
        return 6;
    }
    // Versions 2 and 3 end here, and so do zero and negative values.
    return 3;
}

}  // namespace

SecurityManager::SecurityManager() {
    m_registrations.emplace("Standard",
                            Registration{"Standard Security", &StdSecurityHandlerFactory});
}

SecurityManager& SecurityManager::Instance() {
    std::lock_guard<std::mutex> lock(InstanceMutex());
    std::unique_ptr<SecurityManager>& instance = InstanceSlot();
    if (!instance) {
        instance.reset(new SecurityManager());
    }
    return *instance;
}

// References returned by Instance dangle after this. The next Instance call builds a new manager
// that knows only the standard registration.
void SecurityManager::DestroyInstance() {
    std::lock_guard<std::mutex> lock(InstanceMutex());
    InstanceSlot().reset();
}

std::unique_ptr<SecurityHandler> SecurityManager::StdSecurityHandlerFactory(
    const std::string& filter_name, std::int32_t length_bits, std::int32_t version,
    void* /*custom_data*/) {
    SecHdlrNumbers numbers;
    numbers.m_r = GuessRevision(version);
    numbers.m_v = version;
    numbers.m_length = length_bits;
    return std::make_unique<DefaultSecurityHandler>(numbers, filter_name);
}

void SecurityManager::RegisterSecurityHandler(const std::string& filter_name,
                                              Registration registration) {
    // Erased first because emplace leaves an existing key untouched, so a second registration
    // under the same name would otherwise be ignored.
    m_registrations.erase(filter_name);
    m_registrations.emplace(filter_name, std::move(registration));
}

std::unique_ptr<SecurityHandler> SecurityManager::GetSecurityHandler(const std::string& filter_name,
                                                                     const SecHdlrNumbers& numbers,
                                                                     void* custom_data,
                                                                     bool standard_only) const {
    const auto found = m_registrations.find(filter_name);
    if (found == m_registrations.end()) {
        throw Common::FormatException("false", 74, "SDF/SecurityManager", "GetSecurityHandler",
                                      "Requested security handler was not found.");
    }
    const Factory factory = found->second.m_factory;
    // The factory is compared, not the name: "Standard" re-registered with another factory yields
    // null here, while an unknown name has already raised.
    if (standard_only && factory != &StdSecurityHandlerFactory) {
        return nullptr;
    }
    // The revision in `numbers` is not passed on, which is why the standard factory starts from a
    // guess.
    return factory(filter_name, numbers.m_length, numbers.m_v, custom_data);
}

}  // namespace SDF
}  // namespace qel
