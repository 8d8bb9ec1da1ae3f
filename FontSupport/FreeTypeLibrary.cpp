/*
 * Finds or opens the FreeType face for a record and a font request, and keeps the process's one
 * shared library object. A lookup tries the requests it remembers, then the live faces of the
 * record's source, and only then gets the font bytes and opens a new face, which it registers for
 * later lookups. Sources hold their faces weakly, while a short list of recent faces holds them
 * strongly. The lookup mutex guards these tables; the optional external mutex guards FreeType's
 * face calls, the web font provider and the font list root. The external mutex may be taken under
 * the lookup mutex, but not the other way round.
 */
#include "FontSupport/FreeTypeLibrary.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "FontSupport/FontListFile.h"
#include "FontSupport/FreeTypeError.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/LibFreeType.h"
#include "FontSupport/WebFontProvider.h"

namespace qel {
namespace FT {

namespace {

constexpr const char* kFile = "FontSupport/FreeTypeLibrary";

// The three callbacks must share one heap, since FreeType hands blocks from any of them to the
// others. A null result on failure is what FreeType expects and reports as its out-of-memory
// error.
void* FreeTypeAlloc(FT_Memory, long size) {
    return std::malloc(static_cast<std::size_t>(size));
}

void FreeTypeFree(FT_Memory, void* block) {
    std::free(block);
}

// The old size goes unused because the C heap knows it. When realloc fails it gives null and
// leaves the old block valid, so FreeType can still free it.
void* FreeTypeRealloc(FT_Memory, long, long new_size, void* block) {
    return std::realloc(block, static_cast<std::size_t>(new_size));
}

bool IsEmptyData(const std::shared_ptr<FontData>& data) {
    return !data || data->GetSize() == 0;
}

std::shared_ptr<FreeTypeLibrary>& ProcessLibrary() {
    static std::shared_ptr<FreeTypeLibrary> library;
    return library;
}

// A plain copy of the owner's pointer, so that readers do not touch the reference count.
// CreateFreeTypeLibrary and ReleaseFreeTypeLibrary must keep it in step with ProcessLibrary.
FreeTypeLibrary*& ProcessLibraryPointer() {
    static FreeTypeLibrary* pointer = nullptr;
    return pointer;
}

}  // namespace

// Only prepares the memory callbacks; FreeType itself is started by the first get(). FreeType
// keeps the address of m_memory, so the struct must stay in place for as long as the FT_Library
// lives.
FreeTypeLibrary::FreeTypeLibrary(const UString& cache_folder, void* instance)
    : m_data_cache(kDataCacheBudget), m_cache_folder(cache_folder), m_instance(instance) {
    m_memory.user = this;
    m_memory.alloc = FreeTypeAlloc;
    m_memory.free = FreeTypeFree;
    m_memory.realloc = FreeTypeRealloc;
    m_cached_provider = std::make_unique<FontSupport::CachedFontProvider>(this);
}

// Faces go before the FreeType library: releasing one calls DoneFace on this object, and
// FT_Done_Library would destroy the faces still open on it, leaving their handles dangling.
FreeTypeLibrary::~FreeTypeLibrary() {
    m_requests.clear();
    m_recent_faces.clear();
    m_web_provider.reset();
    // Null when get() never succeeded; there is then nothing to shut down.
    const FT_Library library = m_library.load();
    if (library != nullptr) {
        FontSupport::LibFreeType().FT_Done_Library(library);
    }
}

// Starts FreeType on first use, with double-checked locking: once the pointer is stored, callers
// return it without the mutex. A failed start throws and stores nothing, so a later call tries
// again.
FT_Library FreeTypeLibrary::get() const {
    FT_Library library = m_library.load(std::memory_order_acquire);
    if (library != nullptr) {
        return library;
    }
    const std::lock_guard<std::mutex> lock(m_library_mutex);
    // Another thread may have finished the start while this one waited. Relaxed order is enough
    // here, as the mutex already orders the two threads.
    library = m_library.load(std::memory_order_relaxed);
    if (library != nullptr) {
        return library;
    }
    const FontSupport::LibFreeTypeFunctions& freetype = FontSupport::LibFreeType();
    const FT_Error error = freetype.FT_New_Library(&m_memory, &library);
    if (error != 0) {
        const std::string message =
            "Freetype Library Inititialization Failed: " + std::to_string(error);
        throw FreeTypeException("Freetype Library Inititialization Failed: ", 0, kFile,
                                "FreeTypeLibrary", message.c_str(),
                                static_cast<std::uint32_t>(error));
    }
    // FT_New_Library gives a library without modules, which could not open any font until the
    // drivers are added.
    freetype.FT_Add_Default_Modules(library);
    const FT_Bool no_stem_darkening = 1;
    freetype.FT_Property_Set(library, "cff", "no-stem-darkening", &no_stem_darkening);
    // Stored last, with release order matching the acquire load above, so a thread that skips the
    // mutex sees the library with its modules and property already set.
    m_library.store(library, std::memory_order_release);
    return library;
}

UString FreeTypeLibrary::GetCacheFolder() const {
    const std::lock_guard<std::mutex> lock(m_lookup_mutex);
    return m_cache_folder;
}

void FreeTypeLibrary::SetCacheFolder(const UString& folder) {
    bool changed;
    {
        // The lookup mutex is let go at the end of this block, before LockExternal below, so the
        // two are not nested here.
        const std::lock_guard<std::mutex> lock(m_lookup_mutex);
        changed = !folder.IsEqual(m_cache_folder);
        m_cache_folder = folder;
    }
    if (changed) {
        // Declared before the lock and therefore destroyed after it: the old provider, made for
        // the old folder, is torn down with the external mutex free. The next GetWebFontProvider
        // makes a new one.
        std::shared_ptr<FontSupport::WebFontProvider> dropped;
        const std::unique_lock<std::mutex> lock = LockExternal();
        dropped.swap(m_web_provider);
    }
}

// Without an external mutex the result owns no lock, and callers can hold it all the same.
std::unique_lock<std::mutex> FreeTypeLibrary::LockExternal() const {
    return m_external_mutex != nullptr ? std::unique_lock<std::mutex>(*m_external_mutex)
                                       : std::unique_lock<std::mutex>();
}

void FreeTypeLibrary::DoneFace(FreeTypeFace& face) {
    const std::unique_lock<std::mutex> lock = LockExternal();
    FontSupport::LibFreeType().FT_Done_Face(face.GetFTFace());
    face.ClearFTFace();
}

// Both record and data are in-out: the record may be replaced by the remembered one and data
// filled with the bytes that were read, even when no face is returned.
std::shared_ptr<FreeTypeFace> FreeTypeLibrary::FindFace(FontSupport::FaceRecord& record,
                                                        const FontSupport::FontRequest& request,
                                                        std::int32_t size, std::int32_t resolution,
                                                        std::shared_ptr<FontData>& data,
                                                        const FontRemap* remap) {
    // Released after the lookup mutex: releasing a face takes the external mutex.
    std::vector<std::shared_ptr<FreeTypeFace>> released;
    const std::lock_guard<std::mutex> lock(m_lookup_mutex);
    return Lookup(record, request, size, resolution, data, remap, released);
}

// Takes record and data by value, so whatever the lookup writes to them stays out of the caller's
// sight.
std::shared_ptr<FreeTypeFace> FreeTypeLibrary::CreateFace(
    FontSupport::FaceRecord record, const FontSupport::FontRequest& request, std::int32_t size,
    std::int32_t resolution, std::shared_ptr<FontData> data, const FontRemap* remap) {
    return FindFace(record, request, size, resolution, data, remap);
}

// Runs with the lookup mutex held. Faces that must go are handed back in released, not destroyed
// here.
std::shared_ptr<FreeTypeFace> FreeTypeLibrary::Lookup(
    FontSupport::FaceRecord& record, const FontSupport::FontRequest& request, std::int32_t size,
    std::int32_t resolution, std::shared_ptr<FontData>& data, const FontRemap* remap,
    std::vector<std::shared_ptr<FreeTypeFace>>& released) {
    // A record without a path names no source, so the one remembered for an equal request stands
    // in for it, if there is one.
    if (record.GetPath().IsEmpty()) {
        const FontSupport::FaceRecord* remembered = FindRequestSource(request);
        if (remembered != nullptr) {
            record = *remembered;
        }
    }
    if (request.UsesRequestCache()) {
        std::shared_ptr<FreeTypeFace> face = FindFaceForSimilarRequest(request, size, resolution);
        if (face) {
            return face;
        }
    }
    FaceEntry* entry = nullptr;
    const auto source = m_sources.find(record);
    if (source != m_sources.end()) {
        entry = &source->second;
        // The source's coverage is known from an earlier face, so a font that lacks the requested
        // code points is turned down without reading or opening it again.
        if (!entry->coverage.ContainsAll(request.GetCoverage())) {
            return nullptr;
        }
        // A live face at another size or resolution does not count; the code then goes on to open
        // a further face for the same record.
        std::shared_ptr<FreeTypeFace> face = FindLiveFace(*entry, size, resolution);
        if (face) {
            RegisterFace(request, face, false);
            return face;
        }
    }
    // FreeType opened and started before any face is made, outside the catch below: a FreeType
    // that cannot be loaded or started raises to the caller, instead of reading as a font that
    // could not be opened (every lookup would then fail without its reason).
    get();
    try {
        if (IsEmptyData(data)) {
            data = GetFontData(record, request);
            if (IsEmptyData(data)) {
                return nullptr;
            }
        }
        // FreeType opens and closes faces of one library only one at a time.
        std::shared_ptr<FreeTypeFace> face;
        {
            const std::unique_lock<std::mutex> external = LockExternal();
            face = std::make_shared<FreeTypeFace>(this, data, record, size, resolution);
        }
        // New ranges drop the face's coverage, so it is worked out again from them. Without a
        // remap, the coverage already known for the source is handed over and need not be built
        // from the charmap.
        if (remap != nullptr) {
            face->SetRemapRanges(remap->ranges, remap->name.AsStringRef());
        } else if (entry != nullptr) {
            face->SetCoverage(entry->coverage);
        }
        if (!face->CoversAll(request.GetCoverage())) {
            released.push_back(std::move(face));
            return nullptr;
        }
        // Registered only after the coverage check, so a face that falls short leaves neither a
        // remembered request nor cached bytes behind.
        RegisterFace(request, face, true);
        // The source entry holds the face weakly; this list is what keeps it open once the caller
        // lets go.
        TouchRecentFace(face, released);
        return face;
    } catch (const std::exception&) {
        // A failure to read, open or register the font counts as no face found.
        return nullptr;
    }
}

// Looks under the path, then under the request's text, where RegisterFace files bytes that have no
// path, and reads from the record last. Freshly read bytes are not cached here but by
// RegisterFace.
std::shared_ptr<FontData> FreeTypeLibrary::GetFontData(const FontSupport::FaceRecord& record,
                                                       const FontSupport::FontRequest& request) {
    std::shared_ptr<FontData> data = m_data_cache.Get(record.GetPath());
    if (!data) {
        data = m_data_cache.Get(request.ToString().AsStringRef());
    }
    if (!data) {
        data = record.ReadData();
    }
    return data;
}

void FreeTypeLibrary::RegisterFace(const FontSupport::FontRequest& request,
                                   const std::shared_ptr<FreeTypeFace>& face, bool add_to_list) {
    const FontSupport::FaceRecord& record = face->GetFaceRecord();
    // Without a path the record cannot serve as a key, so only the bytes are kept, under the
    // request's text; neither a source nor a request is remembered.
    if (record.GetPath().IsEmpty()) {
        m_data_cache.Put(request.ToString().AsStringRef(), face->GetDataProvider());
        return;
    }
    if (request.StoresInRequestCache()) {
        const auto found = m_requests.find(request);
        if (found != m_requests.end()) {
            found->second = record;
        } else {
            m_requests.emplace(request, record);
        }
    }
    FaceEntry& entry = m_sources[record];
    // False for a face that Lookup took from this very list; adding it again would list it twice.
    if (add_to_list) {
        entry.faces.push_back(face);
    }
    // Taken from the first face registered for the source and then kept for later ones, since each
    // size of a font has the same characters.
    if (entry.coverage.Size() == 0) {
        entry.coverage = face->GetCoverage();
    }
    m_data_cache.Put(record.GetPath(), face->GetDataProvider());
}

// The result points into m_requests and holds only until that entry is erased or overwritten. A
// record whose provider is gone is forgotten together with its source.
const FontSupport::FaceRecord* FreeTypeLibrary::FindRequestSource(
    const FontSupport::FontRequest& request) {
    const auto found = m_requests.find(request);
    if (found == m_requests.end()) {
        return nullptr;
    }
    const FontSupport::FaceRecord& record = found->second;
    if (!record.GetPath().IsEmpty() && record.IsProviderGone()) {
        // The source goes first, because record refers into the request entry that the next line
        // erases.
        m_sources.erase(record);
        m_requests.erase(found);
        return nullptr;
    }
    return &record;
}

// Looks for a live face among requests that differ only in coverage. This relies on the order of
// m_requests placing them side by side, the empty coverage first. For example, a request for {A,
// B} can reuse the face remembered for {A} if that source covers A to Z and has a live face of the
// right size.
std::shared_ptr<FreeTypeFace> FreeTypeLibrary::FindFaceForSimilarRequest(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution) {
    FontSupport::FontRequest bare = request;
    bare.ClearCoverage();
    for (auto it = m_requests.lower_bound(bare); it != m_requests.end(); ++it) {
        FontSupport::FontRequest key = it->first;
        key.ClearCoverage();
        if (!(key == bare)) {
            break;
        }
        const auto source = m_sources.find(it->second);
        // It is the source's coverage that counts, not the remembered request's. A miss moves on,
        // as the next request may name another source.
        if (source == m_sources.end() ||
            !source->second.coverage.ContainsAll(request.GetCoverage())) {
            continue;
        }
        std::shared_ptr<FreeTypeFace> face = FindLiveFace(source->second, size, resolution);
        if (face) {
            return face;
        }
    }
    return nullptr;
}

// Searches and tidies in one pass: the first face with this size and resolution is the result, but
// the loop runs on so that every expired pointer is dropped. A face at size 768 (12 points) and 72
// dpi does not match 768 at 96 dpi.
std::shared_ptr<FreeTypeFace> FreeTypeLibrary::FindLiveFace(FaceEntry& entry, std::int32_t size,
                                                            std::int32_t resolution) {
    std::shared_ptr<FreeTypeFace> result;
    std::vector<std::weak_ptr<FreeTypeFace>> live;
    live.reserve(entry.faces.size());
    for (const std::weak_ptr<FreeTypeFace>& weak : entry.faces) {
        std::shared_ptr<FreeTypeFace> face = weak.lock();
        if (!face) {
            continue;
        }
        if (!result && face->HasSize(size, resolution)) {
            result = face;
        }
        live.push_back(weak);
    }
    entry.faces.swap(live);
    return result;
}

// Keeps the newest face at the front. A listed face only moves forward; the return must follow at
// once, since erase has made the iterator invalid.
void FreeTypeLibrary::TouchRecentFace(const std::shared_ptr<FreeTypeFace>& face,
                                      std::vector<std::shared_ptr<FreeTypeFace>>& released) {
    for (auto it = m_recent_faces.begin(); it != m_recent_faces.end(); ++it) {
        if (*it == face) {
            m_recent_faces.erase(it);
            m_recent_faces.push_front(face);
            return;
        }
    }
    // Makes room for one more, so the list holds at most kRecentFaces after the push. The oldest
    // faces move to released and are closed once the lookup mutex is free.
    while (m_recent_faces.size() >= kRecentFaces) {
        released.push_back(std::move(m_recent_faces.back()));
        m_recent_faces.pop_back();
    }
    m_recent_faces.push_front(face);
}

// Stops lookups from handing out this request's faces of the given size and resolution; faces of
// other sizes stay listed. Nothing is closed here: whoever holds such a face, the recent list
// included, keeps it.
void FreeTypeLibrary::ForgetFaces(const FontSupport::FontRequest& request, std::int32_t size,
                                  std::int32_t resolution) {
    const std::lock_guard<std::mutex> lock(m_lookup_mutex);
    const FontSupport::FaceRecord* record = FindRequestSource(request);
    if (record != nullptr) {
        const auto source = m_sources.find(*record);
        if (source != m_sources.end()) {
            std::vector<std::weak_ptr<FreeTypeFace>>& faces = source->second.faces;
            std::vector<std::weak_ptr<FreeTypeFace>> kept;
            for (const std::weak_ptr<FreeTypeFace>& weak : faces) {
                const std::shared_ptr<FreeTypeFace> face = weak.lock();
                if (face && !face->HasSize(size, resolution)) {
                    kept.push_back(weak);
                }
            }
            faces.swap(kept);
        }
    }
    // Erased last, because record points into this map. It does nothing if FindRequestSource has
    // already removed the entry.
    m_requests.erase(request);
}

// The folder comes as a parameter because the callers hold the external mutex, under which
// GetCacheFolder must not take the lookup mutex.
std::shared_ptr<FontSupport::WebFontProvider> FreeTypeLibrary::MakeWebFontProvider(
    const UString& cache_folder) const {
    return std::make_shared<FontSupport::WebFontProvider>(
        m_cached_provider.get(), StringRef(cache_folder.ConvertToUtf8()), m_instance);
}

// The plain pointer does not keep the provider alive: a change of cache folder or list root, or a
// successful LoadFontList, drops the library's hold on it.
FontSupport::WebFontProvider* FreeTypeLibrary::GetWebFontProvider() {
    // Read before the external mutex: the lookup mutex is never taken under it.
    const UString cache_folder = GetCacheFolder();
    const std::unique_lock<std::mutex> lock = LockExternal();
    if (!m_web_provider) {
        m_web_provider = MakeWebFontProvider(cache_folder);
    }
    return m_web_provider.get();
}

// Does not make a provider just to ask. The shared copy keeps the provider alive while it is asked
// outside the lock, even if another thread replaces it meanwhile.
bool FreeTypeLibrary::HasWebFontList() {
    std::shared_ptr<FontSupport::WebFontProvider> provider;
    {
        const std::unique_lock<std::mutex> lock = LockExternal();
        provider = m_web_provider;
    }
    return provider && provider->HasFontList();
}

UString FreeTypeLibrary::GetFontListRoot() const {
    const std::unique_lock<std::mutex> lock = LockExternal();
    return m_font_list_root;
}

void FreeTypeLibrary::SetFontListRoot(const UString& root) {
    // Destroyed after the lock, so the old provider is not torn down under the external mutex.
    std::shared_ptr<FontSupport::WebFontProvider> dropped;
    const std::unique_lock<std::mutex> lock = LockExternal();
    if (m_font_list_root.Compare(root) == 0) {
        return;
    }
    m_font_list_root = root;
    dropped.swap(m_web_provider);
}

// Takes the first folder with a usable list and points a new provider at it. If the provider
// already reads from a "file:" root, nothing changes and the result is false.
bool FreeTypeLibrary::LoadFontList(const StringList& folders) {
    std::shared_ptr<FontSupport::WebFontProvider> replaced;
    const UString cache_folder = GetCacheFolder();
    const std::unique_lock<std::mutex> lock = LockExternal();
    if (m_web_provider && StringRef(m_web_provider->GetRootURL()).StartsWith("file:")) {
        return false;
    }
    // Cleared before the search, so when no folder has a list the root stays empty, while the
    // current provider remains.
    m_font_list_root = UString();
    for (std::uint32_t i = 0; i < folders.GetCount(); ++i) {
        // The current folder "./" of the search paths becomes the folder itself.
        const std::string folder =
            std::filesystem::path(
                MakeAbsolutePath(StringRef(folders[i].ConvertToUtf8())).AsStringRef().ToString())
                .lexically_normal()
                .string();
        Path file{StringRef(folder)};
        // An entry may name the folder or the list file itself: "web" gets the file name appended,
        // "web/fonts.json" is used as it stands.
        if (!file.AsStringRef().EndsWith("fonts.json")) {
            file.Append("fonts.json");
        }
        if (!FontSupport::IsFontList(FontSupport::ReadFontListFile(file.AsStringRef()))) {
            continue;
        }
        file.RemoveFileName();
        m_font_list_root = UString(StringRef("file://" + file.AsStringRef().ToString() + "/"));
        break;
    }
    if (m_font_list_root.IsEmpty()) {
        return false;
    }
    replaced.swap(m_web_provider);
    m_web_provider = MakeWebFontProvider(cache_folder);
    // Set while the mutex is still held, so GetWebFontProvider cannot hand out the new provider
    // before it has its root.
    m_web_provider->SetRootURL(StringRef(m_font_list_root.ConvertToUtf8()));
    return true;
}

std::mutex& GetFreeTypeMutex() {
    // Never destroyed, so that no face released at exit meets a destroyed mutex.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Both globals name the new library before the previous one, swapped into the local, is let go at
// the end. No lock is taken, so other threads must not be using GetFreeTypeLibrary at the time.
void CreateFreeTypeLibrary(const UString& cache_folder, void* instance) {
    auto library = std::make_shared<FreeTypeLibrary>(cache_folder, instance);
    ProcessLibraryPointer() = library.get();
    ProcessLibrary().swap(library);
}

// The pointer is cleared before the local lets the library go, so code that runs during its
// destruction already gets null from GetFreeTypeLibrary.
void ReleaseFreeTypeLibrary() {
    std::shared_ptr<FreeTypeLibrary> released;
    released.swap(ProcessLibrary());
    ProcessLibraryPointer() = nullptr;
}

// Null before creation and after release; the caller gets no ownership.
FreeTypeLibrary* GetFreeTypeLibrary() {
    return ProcessLibraryPointer();
}

}  // namespace FT
}  // namespace qel
