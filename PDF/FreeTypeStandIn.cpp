#include "PDF/FreeTypeStandIn.h"

namespace qel {
namespace FT {
namespace {

std::mutex& GetLibraryPointerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<FreeTypeLibrary> g_library;

}  // namespace

void FreeTypeLibrary::LoadFontList(const StringList&) {}

void FreeTypeLibrary::GetWebFontProvider() {}

std::mutex& GetGlobalFreeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

void CreateFreeTypeLibrary(const UString& cache_folder, PDF::LibraryInstance* library_instance) {
    auto library = std::make_shared<FreeTypeLibrary>(cache_folder, library_instance);
    const std::lock_guard<std::mutex> lock(GetLibraryPointerMutex());
    g_library = std::move(library);
}

std::shared_ptr<FreeTypeLibrary> GetFreeTypeLibrary() {
    const std::lock_guard<std::mutex> lock(GetLibraryPointerMutex());
    return g_library;
}

void ReleaseFreeTypeLibrary() {
    std::shared_ptr<FreeTypeLibrary> released;
    {
        const std::lock_guard<std::mutex> lock(GetLibraryPointerMutex());
        released.swap(g_library);
    }
}

}  // namespace FT
}  // namespace qel
