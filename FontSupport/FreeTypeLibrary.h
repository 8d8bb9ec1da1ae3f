// The FreeType library object: one FreeType library instance and the face lookup over it (request
// cache, source registry, font data cache, recently made faces), its cached provider and its web
// font provider; the process-wide library and the global FreeType lock.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/SmallString.h"
#include "Common/StringList.h"
#include "Common/UString.h"
#include "FontSupport/CachedFontProvider.h"
#include "FontSupport/CodePointSet.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FontDataCache.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/RemapRange.h"

namespace qel {
namespace FontSupport {
class WebFontProvider;
}

namespace FT {

class FreeTypeFace;

// The remapped code ranges of a font-list entry and the name they were given for.
struct FontRemap {
    SmallString<16> name;
    std::vector<RemapRange> ranges;
};

// Faces made on a library keep a pointer to it: the library must outlive them.
//
// Locks: the lookup mutex (not recursive) guards the request cache, the source registry, the
// recent faces, the data cache and the cache folder; the external mutex (the global FreeType
// mutex for the process-wide library) guards the web font provider, and FreeType's opening and
// closing of faces, which FreeType allows only one at a time per library. The lookup takes the
// external mutex inside the lookup mutex only to open a face; nothing takes the lookup mutex
// under the external one. A thread that holds the external mutex must not release a face of
// this library nor call FindFace, CreateFace, ForgetFaces, LoadFontList, GetWebFontProvider,
// HasWebFontList, GetCacheFolder or SetCacheFolder.
// The handle mutex guards the making of the FreeType library handle at the first `get`; it is
// taken under either of the others and takes none.
class FreeTypeLibrary {
public:
    // The bytes of font files kept after their faces are gone.
    static constexpr std::uint64_t kDataCacheBudget = 104857600;
    // The most recently made faces that the library keeps alive.
    static constexpr std::uint32_t kRecentFaces = 8;

    // A library whose FreeType handle is made at its first use (`get`). The cache folder is
    // handed to the web font provider; the instance is only handed on.
    FreeTypeLibrary(const UString& cache_folder, void* instance);
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // The FreeType library handle, valid as long as this object. The first call opens FreeType
    // and starts it with its default modules (and CFF stem darkening off); it raises "The library
    // could not be loaded" when FreeType cannot be opened, and FreeTypeException "Freetype
    // Library Inititialization Failed: " when it cannot start; the next call tries again.
    FT_Library get() const;

    // The face for the request from the record's source at the size and resolution, or none. An
    // empty record path takes the source remembered for the request (written back to the
    // record); with the request's use-request-cache switch a live face of a similar request whose
    // source covers it answers. A source known not to cover the request is refused unread. Empty
    // `data` is filled from the data cache or read through the record; the face gets the remap
    // when one is given. A new face that does not cover the request is refused. Failures to read
    // or open give none (nothing is registered then).
    std::shared_ptr<FreeTypeFace> FindFace(FontSupport::FaceRecord& record,
                                           const FontSupport::FontRequest& request,
                                           std::int32_t size, std::int32_t resolution,
                                           std::shared_ptr<FontData>& data, const FontRemap* remap);
    // FindFace on copies of the record and of the data reference.
    std::shared_ptr<FreeTypeFace> CreateFace(FontSupport::FaceRecord record,
                                             const FontSupport::FontRequest& request,
                                             std::int32_t size, std::int32_t resolution,
                                             std::shared_ptr<FontData> data,
                                             const FontRemap* remap);
    // Forgets the request and the faces of its source at the size and resolution.
    void ForgetFaces(const FontSupport::FontRequest& request, std::int32_t size,
                     std::int32_t resolution);

    FontSupport::CachedFontProvider* GetCachedProvider() const { return m_cached_provider.get(); }
    UString GetCacheFolder() const;
    // A different folder drops the web font provider; the next GetWebFontProvider makes one.
    void SetCacheFolder(const UString& folder);
    void SetExternalMutex(std::mutex* mutex) { m_external_mutex = mutex; }

    // The web font provider, made on first use; valid until the library drops or replaces it.
    FontSupport::WebFontProvider* GetWebFontProvider();
    // Whether there is a web font provider whose font list has entries.
    bool HasWebFontList();
    // Installs the first "fonts.json" of the folders (a folder, or the file itself) that reads as
    // a font list, with a new web font provider rooted at its folder as a "file://" URL; true
    // when one was installed. Nothing while the provider has a "file:" root already.
    bool LoadFontList(const StringList& folders);
    // The root of the installed font list ("file://" folder "/"), or empty.
    UString GetFontListRoot() const;
    // Takes another library's root; a different root drops the web font provider, so that the
    // next GetWebFontProvider makes one.
    void SetFontListRoot(const UString& root);

    // Done the face's FreeType face under the external mutex and clears its handle.
    void DoneFace(FreeTypeFace& face);

private:
    struct FaceEntry {
        std::vector<std::weak_ptr<FreeTypeFace>> faces;
        FontSupport::CodePointSet coverage;
    };

    std::shared_ptr<FreeTypeFace> Lookup(FontSupport::FaceRecord& record,
                                         const FontSupport::FontRequest& request, std::int32_t size,
                                         std::int32_t resolution, std::shared_ptr<FontData>& data,
                                         const FontRemap* remap,
                                         std::vector<std::shared_ptr<FreeTypeFace>>& released);
    std::shared_ptr<FontData> GetFontData(const FontSupport::FaceRecord& record,
                                          const FontSupport::FontRequest& request);
    void RegisterFace(const FontSupport::FontRequest& request,
                      const std::shared_ptr<FreeTypeFace>& face, bool add_to_list);
    // The record remembered for the request, or none; forgets it when its provider is gone.
    const FontSupport::FaceRecord* FindRequestSource(const FontSupport::FontRequest& request);
    std::shared_ptr<FreeTypeFace> FindFaceForSimilarRequest(const FontSupport::FontRequest& request,
                                                            std::int32_t size,
                                                            std::int32_t resolution);
    static std::shared_ptr<FreeTypeFace> FindLiveFace(FaceEntry& entry, std::int32_t size,
                                                      std::int32_t resolution);
    void TouchRecentFace(const std::shared_ptr<FreeTypeFace>& face,
                         std::vector<std::shared_ptr<FreeTypeFace>>& released);
    std::unique_lock<std::mutex> LockExternal() const;
    std::shared_ptr<FontSupport::WebFontProvider> MakeWebFontProvider(
        const UString& cache_folder) const;

    std::map<FontSupport::FontRequest, FontSupport::FaceRecord> m_requests;
    std::map<FontSupport::FaceRecord, FaceEntry> m_sources;
    std::deque<std::shared_ptr<FreeTypeFace>> m_recent_faces;
    FontDataCache m_data_cache;
    std::unique_ptr<FontSupport::CachedFontProvider> m_cached_provider;
    std::shared_ptr<FontSupport::WebFontProvider> m_web_provider;
    UString m_font_list_root;
    mutable FT_MemoryRec_ m_memory{};
    // Read without the handle mutex once made.
    mutable std::atomic<FT_Library> m_library{nullptr};
    mutable std::mutex m_library_mutex;
    UString m_cache_folder;
    void* m_instance;
    std::mutex* m_external_mutex = nullptr;
    mutable std::mutex m_lookup_mutex;
};

// The global FreeType mutex (not recursive): the fonts hold it around every FreeType call, and
// the process-wide library takes it as its external mutex. It lives until the process exits.
std::mutex& GetFreeTypeMutex();

// A scoped lock of the global FreeType mutex.
class LockFreeType {
public:
    LockFreeType() : m_lock(GetFreeTypeMutex()) {}

private:
    std::unique_lock<std::mutex> m_lock;
};

// Makes a library the process-wide one; a previous one loses that reference. Errors of the
// constructor pass and change nothing.
void CreateFreeTypeLibrary(const UString& cache_folder, void* instance);
// Drops the process-wide library (destroyed when nothing else holds it).
void ReleaseFreeTypeLibrary();
// The process-wide library; none before the library starts and after it stops.
FreeTypeLibrary* GetFreeTypeLibrary();

}  // namespace FT
}  // namespace qel
