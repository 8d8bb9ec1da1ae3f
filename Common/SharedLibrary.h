// A shared library of the system that the process opens when a feature first needs it instead of
// linking it: a library linked into the program is loaded, relocated and started (with every
// library it stands on) by each run, also by the runs that never call it.
#pragma once

#include <string>

namespace qel {

// One library opened by its file name (dlopen, with its symbols kept to itself) and the functions
// found in it by name. The library is never closed, since the functions taken from it may be
// kept until the process ends.
class SharedLibrary {
public:
    // Opens the library `name` ("libcurl.so.4"), searched as the dynamic linker searches; raises
    // "The library could not be loaded" with the name and the linker's reason when it cannot be.
    explicit SharedLibrary(const char* name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function `symbol` of the library or of a library it stands on, typed as `tFunction`
    // (give it the declaration of the library's header: `Function<decltype(curl_easy_init)>`);
    // raises "The library has no such function" with both names when there is none.
    template <class tFunction>
    tFunction* Function(const char* symbol) const {
        return reinterpret_cast<tFunction*>(Address(symbol));
    }

private:
    void* Address(const char* symbol) const;

    std::string m_name;
    void* mp_handle;
};

}  // namespace qel
