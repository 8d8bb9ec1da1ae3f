/*
 * Gives the process one FreeType library, made on first use, and one mutex to guard calls into it.
 * Failures of FreeType are raised as format exceptions with the failed call and its error code.
 */
#include "PDF/Font/Private/FreeTypeStandIn.h"

#include "Common/Exception.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

std::mutex& FreeTypeMutex() {
    // Lives as long as the process, so that no thread waits on a destroyed mutex.
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

}  // namespace

FT_Library GetFreeTypeLibraryHandle() {
    // Fetch the handle before calling LockFreeType: the first call takes the same mutex, which is
    // not recursive. If the initialization raises, the next call tries it again.
    static const FT_Library library = [] {
        FT_Library made = nullptr;
        const std::lock_guard<std::mutex> lock(FreeTypeMutex());
        const FT_Error error = FT_Init_FreeType(&made);
        if (error != 0) {
            ThrowFreeTypeError("FT_Init_FreeType(&library)", 30, "PDF/Font/FreeTypeStandIn",
                               "GetFreeTypeLibraryHandle", error);
        }
        return made;
    }();
    return library;
}

// The mutex is held for as long as the caller keeps the returned object.
std::unique_lock<std::mutex> LockFreeType() {
    return std::unique_lock<std::mutex>(FreeTypeMutex());
}

void ThrowFreeTypeError(const char* call, std::int32_t line, const char* file, const char* function,
                        FT_Error error) {
    throw Common::FormatException(call, line, file, function, "FreeType error: %s (%d)", call,
                                  static_cast<int>(error));
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
