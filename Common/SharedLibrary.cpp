// A shared library opened at first use and its functions found by name.
#include "Common/SharedLibrary.h"

#include <dlfcn.h>

#include "Common/Exception.h"

namespace qel {

namespace {

constexpr const char* kFile = "Common/SharedLibrary";

}  // namespace

SharedLibrary::SharedLibrary(const char* name) : m_name(name), mp_handle(nullptr) {
    mp_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (mp_handle == nullptr) {
        const char* const reason = dlerror();
        throw Common::FormatException("handle != 0", 19, kFile, "SharedLibrary",
                                      "The library could not be loaded: %s (%s)", name,
                                      reason != nullptr ? reason : "no reason given");
    }
}

void* SharedLibrary::Address(const char* symbol) const {
    // dlsym answers null also for a symbol whose value is null; no function of a library is.
    void* const address = dlsym(mp_handle, symbol);
    if (address == nullptr) {
        throw Common::FormatException("address != 0", 30, kFile, "Function",
                                      "The library has no such function: %s in %s", symbol,
                                      m_name.c_str());
    }
    return address;
}

}  // namespace qel
