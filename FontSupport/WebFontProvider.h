// The font provider over a font collection published under a root URL: a font list "fonts.json"
// naming per-family CSS files of @font-face rules (or, in the newer format, font files through a
// font matcher). Only "file:" URLs are read; the provider makes no network request.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/Events.h"
#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "Filters/DataProvider.h"
#include "FontSupport/CachedFontProvider.h"
#include "FontSupport/CodePointSet.h"
#include "FontSupport/FontMatcher.h"
#include "FontSupport/FontProvider.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/WebFontCss.h"

namespace qel {
namespace FontSupport {

// One entry of the CSS-based font list.
struct WebFontListEntry {
    // The entry's CSS file, relative to the root.
    std::string css;
    // The family-name prefix that selects the entry.
    SmallString<16> starts_with;
    // At most 7 bytes.
    std::string lang;
    // FontRequest::kSerif, FontRequest::kMonospace.
    std::uint8_t flags = 0;
    CodePointSet coverage;
};

// A loaded "fonts.json" in its CSS-based form.
struct WebFontList {
    std::vector<WebFontListEntry> entries;
    // The "fonts" array ended at an element that is not a dictionary (or was missing).
    bool failed = false;
};

// Always made as a shared object (GetFace hands itself to the faces' records). Not locked:
// callers serialise the use of one provider.
class WebFontProvider : public iFontProvider,
                        public iEventSource,
                        public Filters::iDataProvider,
                        public std::enable_shared_from_this<WebFontProvider> {
public:
    // The name of the provider's sub-folder of a cache folder.
    static constexpr const char* kCacheFolderName = "sheafmillwebfont";
    // The content of the sub-folder's "version.id".
    static constexpr const char* kCacheVersion = "2.0";

    // Faces are made through the cached provider, which must outlive this one. The instance is
    // only kept.
    WebFontProvider(CachedFontProvider* cached_provider, StringRef cache_folder, void* instance);
    ~WebFontProvider() override;

    // A face from the cached provider, else from the file the list gives for the request, when
    // it covers the request; none otherwise.
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontRequest& request, std::int32_t size,
                                              std::int32_t resolution) override;
    StringRef GetName() const override { return "WebFontProvider"; }
    // A filter over the bytes of the URL (Brotli- or LZMA-decoded for ".brotli" and ".lzma"), or
    // none. The path of a remapped face (its URL with the remap name appended) reads the URL.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* url) override;

    // Stores the root; "https:" and "http:" roots also give the scheme for URLs without one. The
    // list already loaded stays.
    void SetRootURL(StringRef url);
    // The root, or the default root when none was set.
    std::string GetRootURL() const;
    // Uses the provider's sub-folder of the folder (none for an empty folder), made with its
    // parents, closed to others and stamped with "version.id"; a sub-folder of another version
    // is removed and made again. A sub-folder that is a symbolic link or another user's is
    // neither used nor removed, and one that cannot be made is not used.
    void UseCacheFolder(StringRef folder);
    // The sub-folder in use, or empty.
    StringRef GetCacheFolder() const { return m_cache_folder; }

    // Whether the list (loaded when needed) has entries or its matcher has fonts.
    bool HasFontList();
    // The URL of the font file for the request, or empty.
    std::string ResolveFontURL(const FontRequest& request);
    // The remapping of the last resolution.
    const FT::FontRemap& GetRemap() const { return m_remap; }
    // The library instance the provider was made with.
    void* GetLibraryInstance() const { return m_instance; }

private:
    // Whether the URL is a "file:" URL whose file (at most max_bytes) was read into the buffer.
    static bool FetchResource(StringRef url, std::uint64_t max_bytes, AlignedBuffer<16>& buffer);
    static void ClearCacheFolder(StringRef folder);
    void EnsureFontList();
    void LoadFontMatcher(const WorkerVar& document);
    std::string SelectCssFile(const FontRequest& request);
    std::string FindFontInCss(const FontRequest& request);
    std::string CompleteURL(std::string url) const;

    std::string m_root_scheme = "https:";
    std::map<std::string, std::unique_ptr<WebFontCss>> m_css_files;
    void* m_instance;
    CachedFontProvider* m_cached_provider;
    std::string m_cache_folder;
    FT::FontRemap m_remap;
    std::unique_ptr<WebFontList> m_font_list;
    bool m_list_failed = false;
    std::string m_root_url;
    std::unique_ptr<FontMatcher> m_matcher;
    // Record paths of remapped faces and the URLs they read.
    std::map<std::string, std::string> m_remapped_paths;
};

// Whether web fonts take part in font substitution: true.
bool WebFontsEnabled();
// Whether web fonts can be had: true.
bool WebFontsAvailable();

}  // namespace FontSupport
}  // namespace qel
