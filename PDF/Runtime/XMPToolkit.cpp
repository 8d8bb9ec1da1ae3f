#include "PDF/Runtime/XMPToolkit.h"

#include <exempi/xmp.h>

#include <mutex>

#include "Common/SharedLibrary.h"

namespace qel {
namespace PDF {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kExempiLibrary = "libexempi.so.8";

struct ExempiFunctions {
    decltype(&::xmp_init) xmp_init;
    decltype(&::xmp_get_error) xmp_get_error;
    decltype(&::xmp_terminate) xmp_terminate;
};

// The functions, found once; a library that cannot be loaded raises, and the next call tries
// again.
const ExempiFunctions& Exempi() {
    static const ExempiFunctions functions = [] {
        static const SharedLibrary library(kExempiLibrary);
        return ExempiFunctions{library.Function<decltype(::xmp_init)>("xmp_init"),
                               library.Function<decltype(::xmp_get_error)>("xmp_get_error"),
                               library.Function<decltype(::xmp_terminate)>("xmp_terminate")};
    }();
    return functions;
}

// Both guarded by the mutex: whether the toolkit runs.
std::mutex g_toolkit_mutex;
bool g_started = false;

}  // namespace

void InitXMPToolkit() {
    const std::lock_guard<std::mutex> lock(g_toolkit_mutex);
    if (g_started) {
        return;
    }
    const ExempiFunctions& exempi = Exempi();
    if (!exempi.xmp_init()) {
        throw XMPError(exempi.xmp_get_error(), "The XMP toolkit could not be initialized.");
    }
    g_started = true;
}

void TerminateXMPToolkit() {
    const std::lock_guard<std::mutex> lock(g_toolkit_mutex);
    if (!g_started) {
        return;
    }
    Exempi().xmp_terminate();
    g_started = false;
}

}  // namespace PDF
}  // namespace qel
