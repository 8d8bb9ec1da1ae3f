/*
 * Answers a font request for which the cached provider has no face: GetFace has ResolveFontURL
 * turn the request into a URL, then asks the cached provider to make a face from it with this
 * object as the data source. The font list is loaded when first needed and leads either through a
 * CSS file of faces or through a FontMatcher. Resolving also fills m_remap as a side result, so
 * GetFace clears it before and reads it after. A remapped face is recorded under a made-up path,
 * which GetDataForPath turns back into the URL. The cache folder is handled apart from this, and
 * only a version stamp is written to it here.
 */
#include "FontSupport/WebFontProvider.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "Common/FileSystem.h"
#include "Common/Path.h"
#include "Common/RefCountedBuffer.h"
#include "Common/URI.h"
#include "Common/UString.h"
#include "Common/WorkerVarJson.h"
#include "Filters/BrotliDecode.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/LZMADecode.h"
#include "Filters/WholeFile.h"
#include "FontSupport/FontListFile.h"
#include "FontSupport/FreeTypeFace.h"

namespace qel {
namespace FontSupport {

namespace {

// No request is ever made: the provider reads "file:" URLs only, and the host cannot resolve.
constexpr const char* kDefaultRoot = "https://fonts.sheafmill.invalid/webfonts/v2/";
constexpr std::uint32_t kBrotliBufferBytes = 65536;
constexpr std::uint32_t kLzmaBufferBytes = 16384;

// A view, not a copy: it holds only while the buffer lives and keeps its size.
StringRef BytesOf(const AlignedBuffer<16>& buffer) {
    return StringRef(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

// The root without trailing "/", one "/", the URL without leading "/".
std::string JoinURL(StringRef root, StringRef url) {
    return root.TrimRightAny("/").ToString() + "/" + url.TrimLeftAny("/").ToString();
}

// Whether the face covers each code point of the request; a coverage larger than Unicode cannot
// be covered.
// A folder, not a symbolic link, owned by the user the process runs as.
bool IsOwnFolder(StringRef path) {
    struct stat status;
    // lstat does not follow links, so a symbolic link to a folder fails the S_ISDIR test. A path
    // that does not exist gives false as well.
    return lstat(path.ToString().c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

bool CoversEveryCodePoint(FT::FreeTypeFace& face, const CodePointSet& coverage) {
    // This also bounds the loops below, which test code points one at a time. An empty coverage
    // passes them and counts as covered.
    if (coverage.Size() > kMaxExpandedCodePoints) {
        return false;
    }
    const CodePointSet& available = face.GetCoverage();
    const CodePointRange* ranges = coverage.GetRanges();
    for (std::uint32_t r = 0; r < coverage.GetRangeCount(); ++r) {
        for (std::uint32_t i = 0; i < ranges[r].count; ++i) {
            if (!available.Contains(ranges[r].first + i)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool WebFontsEnabled() {
    return true;
}

bool WebFontsAvailable() {
    return true;
}

WebFontProvider::WebFontProvider(CachedFontProvider* cached_provider, StringRef cache_folder,
                                 void* instance)
    : m_instance(instance), m_cached_provider(cached_provider) {
    UseCacheFolder(cache_folder);
}

WebFontProvider::~WebFontProvider() = default;

bool WebFontProvider::FetchResource(StringRef url, std::uint64_t max_bytes,
                                    AlignedBuffer<16>& buffer) {
    if (!url.StartsWith("file:/")) {
        return false;
    }
    // Exceptions from parsing the URL or reading the file become a plain false, so callers have
    // one kind of failure to handle.
    try {
        const URI uri(url, 0);
        return ReadFileWithin(uri.Path(), max_bytes, buffer);
    } catch (const std::exception&) {
        return false;
    }
}

void WebFontProvider::ClearCacheFolder(StringRef folder) {
    // The removal is recursive, so the path must end in the provider's own folder name and be a
    // real folder of this user. The empty m_cache_folder of a new provider does nothing here.
    if (!folder.IsEmpty() && GetFileName(folder) == kCacheFolderName && IsOwnFolder(folder)) {
        RemoveAll(folder);
    }
}

void WebFontProvider::UseCacheFolder(StringRef folder) {
    try {
        // Turning the cache off also removes the sub-folder used so far.
        if (folder.IsEmpty()) {
            ClearCacheFolder(m_cache_folder);
            m_cache_folder.clear();
            return;
        }
        const std::string wanted = Path::Combine(folder, kCacheFolderName).AsStringRef().ToString();
        // Moving to another folder removes the old sub-folder first. When the same folder is given
        // again, its content stays as long as the stamp below matches.
        if (wanted != m_cache_folder) {
            ClearCacheFolder(m_cache_folder);
            m_cache_folder = wanted;
        }
        // The folder may lie in a folder that every user can write to: one that is there and is
        // no real folder of the user's own is neither used nor removed; one of another version
        // is removed and made again. Only a real folder of the user's own, a new one closed to
        // others, is stamped and used.
        struct stat status;
        if (lstat(m_cache_folder.c_str(), &status) == 0 && !IsOwnFolder(m_cache_folder)) {
            m_cache_folder.clear();
            return;
        }
        const UString version(StringRef(m_cache_folder + "/version.id"));
        AlignedBuffer<16> stamp;
        // The whole file must equal kCacheVersion; a missing, longer or shorter stamp leads to a
        // fresh folder.
        if (Filters::TryReadFileIntoBuffer(version, stamp) && BytesOf(stamp) == kCacheVersion) {
            return;
        }
        ClearCacheFolder(m_cache_folder);
        CreateDirectories(GetDirectoryName(StringRef(m_cache_folder)));
        // The result is not looked at, because the ownership test that follows settles whether
        // there is a usable folder, whoever made it.
        mkdir(m_cache_folder.c_str(), 0700);
        if (!IsOwnFolder(m_cache_folder)) {
            m_cache_folder.clear();
            return;
        }
        // The mode given to mkdir is reduced by the process's umask and has no effect on a folder
        // that was already there; this sets it exactly.
        chmod(m_cache_folder.c_str(), 0700);
        // Written last, so a folder whose setup stopped earlier has no valid stamp and is made
        // again next time. The terminating null is not written, as the comparison above is over
        // the exact bytes.
        Filters::WriteBufferToFile(version, kCacheVersion, std::strlen(kCacheVersion));
    } catch (const std::exception&) {
        m_cache_folder.clear();
    }
}

// A root of another scheme, such as "file:", leaves m_root_scheme as it was.
void WebFontProvider::SetRootURL(StringRef url) {
    m_root_url = url.ToString();
    if (url.StartsWith("https:")) {
        m_root_scheme = "https:";
    } else if (url.StartsWith("http:")) {
        m_root_scheme = "http:";
    }
}

std::string WebFontProvider::GetRootURL() const {
    return m_root_url.empty() ? std::string(kDefaultRoot) : m_root_url;
}

void WebFontProvider::EnsureFontList() {
    // One outcome, good or bad, ends the loading for the life of the object. A list that could not
    // be read sets none of the three, so the next call tries again.
    if (m_font_list || m_matcher || m_list_failed) {
        return;
    }
    AlignedBuffer<16> bytes;
    // The name is appended as it is, so the root must end in "/": "file:/w/" gives
    // "file:/w/fonts.json".
    if (!FetchResource(StringRef(GetRootURL() + "fonts.json"), kMaxFontListBytes, bytes)) {
        return;
    }
    auto list = std::make_unique<WebFontList>();
    const WorkerVar document = ParseJsonToWorkerVar(BytesOf(bytes));
    if (document.GetKind() != WorkerVar::e_dict) {
        list->failed = true;
        m_list_failed = true;
        m_font_list = std::move(list);
        return;
    }
    // The newer format is known by a "fontList" array together with a major version of 2 or more.
    // Its matcher is loaded before "fonts" is looked at, since a document without that array
    // returns early below and must still have its matcher.
    const WorkerVar font_list = document.DictGetByName("fontList");
    const WorkerVar version = document.DictGetByName("versionMajor");
    if (font_list.GetKind() == WorkerVar::e_array &&
        (version.GetKind() == WorkerVar::e_int || version.GetKind() == WorkerVar::e_real) &&
        version.GetInt() > 1) {
        LoadFontMatcher(document);
    }
    const WorkerVar fonts = document.DictGetByName("fonts");
    if (fonts.GetKind() != WorkerVar::e_array) {
        list->failed = true;
        m_list_failed = true;
        m_font_list = std::move(list);
        return;
    }
    for (std::uint32_t i = 0; i < fonts.ArraySize(); ++i) {
        const WorkerVar& item = fonts.ArrayAt(i);
        if (item.GetKind() != WorkerVar::e_dict) {
            // The entries read so far are kept, but the failed mark makes SelectCssFile pass over
            // them and name its fixed CSS file.
            list->failed = true;
            break;
        }
        WebFontListEntry entry;
        entry.css = item.DictGetByName("css").GetStdString();
        entry.coverage = CodePointSet::Parse(item.DictGetByName("coverage").GetStringRef());
        entry.starts_with.Assign(item.DictGetByName("startsWith").GetStringRef());
        if (item.DictGetByName("serif").GetBool()) {
            entry.flags |= FontRequest::kSerif;
        }
        if (item.DictGetByName("mono").GetBool()) {
            entry.flags |= FontRequest::kMonospace;
        }
        entry.lang = item.DictGetByName("lang").GetStringRef().Substr(0, 7).ToString();
        list->entries.push_back(std::move(entry));
    }
    m_font_list = std::move(list);
}

void WebFontProvider::LoadFontMatcher(const WorkerVar& document) {
    try {
        auto matcher = std::make_unique<FontMatcher>(document);
        if (GetRootURL().compare(0, 5, "file:") == 0) {
            matcher->AddPreferredExtension("ttf");
            matcher->AddPreferredExtension("otf");
        }
        // Handed over only when complete: if the constructor or an extension call throws,
        // m_matcher stays null.
        m_matcher = std::move(matcher);
    } catch (const std::exception&) {
        m_list_failed = true;
    }
}

bool WebFontProvider::HasFontList() {
    EnsureFontList();
    if (m_font_list && !m_font_list->entries.empty()) {
        return true;
    }
    return m_matcher && m_matcher->GetFontCount() > 0;
}

std::string WebFontProvider::SelectCssFile(const FontRequest& request) {
    const std::string root = GetRootURL();
    // Without a usable list there is still one file to try, at a fixed name below the root.
    if (!m_font_list || m_font_list->failed) {
        return root + "OpenSans.css";
    }
    const std::vector<WebFontListEntry>& entries = m_font_list->entries;
    const WebFontListEntry* candidate = nullptr;
    const StringRef language = request.GetLanguageCode();
    const StringRef family = request.GetFamilyName();
    // The criteria are exclusive: a request with a language is matched by language alone, a
    // monospace one without a language by the flag alone, and only the rest by family prefix and
    // then serif.
    if (!language.IsEmpty()) {
        for (const WebFontListEntry& entry : entries) {
            if (StringRef(entry.lang) == language) {
                candidate = &entry;
                break;
            }
        }
    } else if (request.HasStyle(FontRequest::kMonospace)) {
        for (const WebFontListEntry& entry : entries) {
            if ((entry.flags & FontRequest::kMonospace) != 0) {
                candidate = &entry;
                break;
            }
        }
    } else {
        for (const WebFontListEntry& entry : entries) {
            // An entry without a prefix is skipped here, because every family name starts with the
            // empty string.
            if (!entry.starts_with.IsEmpty() &&
                family.StartsWith(entry.starts_with.AsStringRef())) {
                candidate = &entry;
                break;
            }
        }
        if (candidate == nullptr && request.HasStyle(FontRequest::kSerif)) {
            if (entries.empty()) {
                return std::string();
            }
            for (const WebFontListEntry& entry : entries) {
                if ((entry.flags & FontRequest::kSerif) != 0) {
                    candidate = &entry;
                }
            }
        }
    }
    const CodePointSet& coverage = request.GetCoverage();
    // Coverage outranks the criteria above: a candidate that lacks one requested code point gives
    // way to the first entry that has them all, or to none.
    if (candidate == nullptr || !candidate->coverage.ContainsAll(coverage)) {
        candidate = nullptr;
        for (const WebFontListEntry& entry : entries) {
            if (entry.coverage.ContainsAll(coverage)) {
                candidate = &entry;
                break;
            }
        }
    }
    if (candidate == nullptr || candidate->css.empty()) {
        return std::string();
    }
    // The prefix becomes the remap name, which GetFace appends to the record path when the CSS
    // file has remap ranges.
    if (!candidate->starts_with.IsEmpty()) {
        m_remap.name = candidate->starts_with;
    }
    return root + candidate->css;
}

std::string WebFontProvider::FindFontInCss(const FontRequest& request) {
    const std::string css_url = SelectCssFile(request);
    if (css_url.empty()) {
        return std::string();
    }
    // One record for each CSS URL, kept for later requests. A map keeps its elements in place, so
    // the reference stays good.
    std::unique_ptr<WebFontCss>& record = m_css_files[css_url];
    if (!record) {
        record = std::make_unique<WebFontCss>();
    }
    // A file that was read but gave no face is not read again. One that could not be read leaves
    // an empty record, which is tried again on the next request.
    if (record->HasFailed()) {
        return std::string();
    }
    if (record->GetFaces().empty()) {
        AlignedBuffer<16> text;
        if (!FetchResource(StringRef(css_url), kMaxFontListBytes, text)) {
            return std::string();
        }
        if (!record->Parse(BytesOf(text))) {
            return std::string();
        }
    }
    if (record->ExcludesRequest(request.GetCoverage()) || record->GetFaces().empty()) {
        return std::string();
    }
    m_remap.ranges = record->GetRemap();
    const std::vector<WebFontFace>& faces = record->GetFaces();
    StringRef best_url = faces.front().url;
    double best_score = -1000000;
    for (const WebFontFace& face : faces) {
        const double score = face.Score(request);
        // A score that is not a number compares false, so the first face's URL stands if no score
        // is usable. On a tie the earlier face wins.
        if (score > best_score) {
            best_score = score;
            best_url = face.url;
        }
    }
    // The views point into the record's text, so the URL is copied out.
    return best_url.ToString();
}

std::string WebFontProvider::CompleteURL(std::string url) const {
    if (url.empty()) {
        return url;
    }
    const StringRef text(url);
    // "http" covers "https" too. A relative "a.ttf" under the root "file:/w/" becomes
    // "file:/w/a.ttf".
    if (!text.StartsWith("/") && !text.StartsWith("http") && !text.StartsWith("file:")) {
        url = JoinURL(StringRef(GetRootURL()), text);
    }
    if (StringRef(url).StartsWith("/")) {
        return m_root_scheme + url;
    }
    // "https:" does not match this prefix, so only plain "http:" URLs are switched; substr(5)
    // drops those five characters.
    if (StringRef(url).StartsWith("http:")) {
        return m_root_scheme + url.substr(5);
    }
    return url;
}

std::string WebFontProvider::ResolveFontURL(const FontRequest& request) {
    EnsureFontList();
    std::string url;
    // A CSS-based list with entries comes first; the matcher serves only when there are none.
    if (m_font_list && !m_font_list->entries.empty()) {
        url = FindFontInCss(request);
    } else if (m_matcher) {
        const SubstituteFont* entry = nullptr;
        url = m_matcher->Match(request, StringRef(GetRootURL()), &entry).AsStringRef().ToString();
        if (entry != nullptr) {
            m_remap = FT::FontRemap();
            std::uint32_t count = 0;
            const RemappedRange* ranges = entry->GetRemappedRanges(count);
            if (count != 0) {
                m_remap.name.Assign(entry->GetFamilyName());
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                const RemappedRange& range = ranges[i];
                // A face remaps 8-bit codes only: a range that starts beyond them is left out,
                // one that runs past 0xFF keeps the codes up to 0xFF (the coverage the list
                // gives its entry holds those, `SubstituteFont::ParseRemappedRanges`).
                if (range.count == 0 || range.first > 0xFF) {
                    continue;
                }
                // A range from 0xF0 with count 0x20 keeps min(32, 16) = 16 codes, 0xF0 to 0xFF.
                // The test above keeps the subtraction from wrapping. A full range has 256 codes,
                // which is why the count is stored in 16 bits and the first code in 8.
                const std::uint32_t count = std::min(range.count, 0x100 - range.first);
                m_remap.ranges.push_back({static_cast<std::uint8_t>(range.first),
                                          static_cast<std::uint16_t>(count), range.target});
            }
        }
    }
    return CompleteURL(std::move(url));
}

std::shared_ptr<FT::FreeTypeFace> WebFontProvider::GetFace(const FontRequest& request,
                                                           std::int32_t size,
                                                           std::int32_t resolution) {
    std::shared_ptr<FT::FreeTypeFace> face = m_cached_provider->GetFace(request, size, resolution);
    if (!face) {
        // Resolution does not set every field on every path, so the remapping of an earlier
        // request would otherwise carry over to this face.
        m_remap = FT::FontRemap();
        const std::string url = ResolveFontURL(request);
        if (url.empty()) {
            return nullptr;
        }
        std::string path = url;
        const bool remapped = !m_remap.ranges.empty();
        // The same file can be wanted with and without remapping, so the remapped face gets a path
        // of its own: "file:/w/a.ttf" with the name "Sym" becomes "file:/w/a.ttfSym". The map must
        // hold it before CreateFace, which may already ask for the data.
        if (remapped) {
            path += m_remap.name.AsStringRef().ToString();
            m_remapped_paths[path] = url;
        }
        // Works only when a shared_ptr owns the provider, so this cannot be called from the
        // constructor or on a stack object.
        const std::shared_ptr<Filters::iDataProvider> self = shared_from_this();
        const FaceRecord record(StringRef(path), self);
        face = m_cached_provider->CreateFace(record, request, size, resolution, nullptr,
                                             remapped ? &m_remap : nullptr);
        if (!face) {
            return nullptr;
        }
    }
    // Applies to faces from the cache as well as new ones; a face with a gap is withheld, so the
    // caller can look elsewhere.
    if (CoversEveryCodePoint(*face, request.GetCoverage())) {
        return face;
    }
    m_cached_provider->ForgetFaces(request, size, resolution);
    return nullptr;
}

std::unique_ptr<Filters::Filter> WebFontProvider::GetDataForPath(const char* url) {
    std::string wanted = url != nullptr ? url : "";
    // A path not found here is taken as the URL itself.
    const auto remapped = m_remapped_paths.find(wanted);
    if (remapped != m_remapped_paths.end()) {
        wanted = remapped->second;
    }
    AlignedBuffer<16> bytes;
    if (!FetchResource(StringRef(wanted), kMaxBlockBytes, bytes)) {
        return nullptr;
    }
    RefCountedPtr<RefCountedBuffer> shared = RefCountedBuffer::Create(bytes.GetSize());
    if (!shared) {
        return nullptr;
    }
    // The buffer read into is local, so the filter, which outlives this call, gets a shared copy.
    std::memcpy(shared->Data(), bytes.GetData(), bytes.GetSize());
    auto source = std::make_unique<Filters::ExtSharedBufInputFilter>(std::move(shared));
    const StringRef name(wanted);
    // The suffix is tested on the URL, not on the path passed in: with a remap name appended, the
    // path would no longer end in ".brotli" or ".lzma" and the data would stay compressed.
    if (name.EndsWith(".brotli")) {
        return std::make_unique<Filters::BrotliDecode>(std::move(source), kBrotliBufferBytes);
    }
    if (name.EndsWith(".lzma")) {
        return std::make_unique<Filters::LZMADecode>(std::move(source), kLzmaBufferBytes);
    }
    return source;
}

}  // namespace FontSupport
}  // namespace qel
