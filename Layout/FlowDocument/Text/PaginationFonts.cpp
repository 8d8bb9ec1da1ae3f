// The fonts of a pagination context: the provider list and its changes, the cached font finder
// with its memory of failed requests, and the box library's last-resort answer.
#include <algorithm>

#include "Common/ConcatArg.h"
#include "FontSupport/CachedFontProvider.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/WebFontProvider.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/RunInfoSink.h"
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/PaginationContext";

// The found-face memory's bit of an excluded box library, and the provider positions below it.
constexpr std::uint64_t kBoxBit = std::uint64_t{1} << 63;
// Providers are remembered only while there are fewer than 63, so their bits are 0 to 61 and never
// meet the box library's bit 63.
constexpr std::size_t kMaxRememberedProviders = 63;

// Exclusion goes by provider name, so one entry shuts out every provider in the list that bears
// the name.
bool Holds(const PaginationContext::ExclusionList& list, StringRef name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool IsSystemProviderName(StringRef name) {
    return name == "FontConfigFontProvider" || name == "WinFontProvider";
}

}  // namespace

// A new provider goes right behind the last embedded or system provider. Without one it goes to
// position 1, so the first provider keeps its lead; an empty list takes it at 0. For example
// [Cached, Embedded, Box] takes it at 2, between Embedded and Box. A null provider is ignored.
void PaginationContext::AddFontProvider(
    const std::shared_ptr<FontSupport::iFontProvider>& provider) {
    if (!provider) {
        return;
    }
    if (IsSystemProviderName(provider->GetName())) {
        // This is a plain pointer; the shared pointer inserted into the list below keeps the
        // object alive. A system provider added later takes the place of an earlier one here.
        m_fallback_provider = provider.get();
    }
    std::size_t position = m_font_providers.empty() ? 0 : 1;
    for (std::size_t i = 0; i < m_font_providers.size(); ++i) {
        const StringRef name = m_font_providers[i]->GetName();
        if (name == "EmbeddedFontProvider" || IsSystemProviderName(name)) {
            position = i + 1;
        }
    }
    position = std::min(position, m_font_providers.size());
    m_font_providers.insert(m_font_providers.begin() + static_cast<std::ptrdiff_t>(position),
                            provider);
    // Remembered faces are keyed by provider positions, which the insertion has just shifted, and
    // the new provider may now answer before the one that gave a remembered face.
    m_face_cache.ForgetFaces();
    if (m_reorder) {
        PutBoxBeforeWeb();
    }
}

void PaginationContext::SetWebFontRootURL(StringRef url) {
    // An existing web provider only takes the new root, wherever the reorder rule put it.
    const auto web = std::find_if(m_font_providers.begin(), m_font_providers.end(),
                                  [](const auto& p) { return p->GetName() == "WebFontProvider"; });
    if (web != m_font_providers.end()) {
        // A provider that bears the name but is of another type is left as it is.
        if (auto* provider = dynamic_cast<FontSupport::WebFontProvider*>(web->get())) {
            provider->SetRootURL(url);
        }
    } else {
        // A new web provider is built over the first cached provider, which it needs for its
        // construction; without one the list stays unchanged.
        for (const auto& provider : m_font_providers) {
            auto* cached = provider->GetName() == "CachedFontProvider"
                               ? dynamic_cast<FontSupport::CachedFontProvider*>(provider.get())
                               : nullptr;
            if (cached == nullptr) {
                continue;
            }
            auto made =
                std::make_shared<FontSupport::WebFontProvider>(cached, StringRef(), nullptr);
            made->SetRootURL(url);
            // The web provider takes over as the fallback provider from any system provider
            // recorded earlier.
            m_fallback_provider = made.get();
            m_font_providers.push_back(made);
            const std::size_t last = m_font_providers.size() - 1;
            // The box library stays last when it was last: [Cached, Box] becomes [Cached, Box,
            // Web] and then [Cached, Web, Box]. When the reorder rule is on, the call at the end
            // of the method turns this pair round again.
            if (last > 0 && m_font_providers[last - 1]->GetName() == "BoxFontLibrary") {
                std::swap(m_font_providers[last - 1], m_font_providers[last]);
            }
            break;
        }
    }
    // A face found under the old root must not answer for the new one.
    m_face_cache.ForgetFaces();
    if (m_reorder) {
        PutBoxBeforeWeb();
    }
}

void PaginationContext::EnableFontReplacement() {
    PutBoxBeforeWeb();
}

// Once called, the rule stays on: m_reorder makes later changes of the list apply it again. Only
// the two providers trade places, so [Web, X, Box] becomes [Box, X, Web] and X keeps its position.
void PaginationContext::PutBoxBeforeWeb() {
    m_reorder = true;
    std::ptrdiff_t box = -1;
    std::ptrdiff_t web = -1;
    for (std::size_t i = 0; i < m_font_providers.size(); ++i) {
        const StringRef name = m_font_providers[i]->GetName();
        if (name == "BoxFontLibrary") {
            box = static_cast<std::ptrdiff_t>(i);
        } else if (name == "WebFontProvider") {
            web = static_cast<std::ptrdiff_t>(i);
        }
    }
    // The value -1 marks a provider that is not in the list; then, or when the order is right
    // already, the remembered faces are kept.
    if (box >= 0 && web >= 0 && web < box) {
        std::swap(m_font_providers[static_cast<std::size_t>(box)],
                  m_font_providers[static_cast<std::size_t>(web)]);
        m_face_cache.ForgetFaces();
    }
}

// The lookup runs from cheap to costly: the remembered outcome of the request, the remembered
// face, the providers in list order, and last the box library. The result is null when none of
// them has a face, and that outcome is remembered too.
std::shared_ptr<FT::FreeTypeFace> PaginationContext::GetFontFace(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution,
    const ExclusionList& excluded) {
    const bool box_excluded = Holds(excluded, "BoxFontLibrary");
    switch (m_face_cache.Find(request)) {
        case FaceLookupCache::eNotFound:
            return nullptr;
        case FaceLookupCache::eNotFoundBoxExcluded:
            // The earlier failure was found with the box library shut out. A request that allows
            // it may still succeed there, so the search runs again.
            if (box_excluded) {
                return nullptr;
            }
            break;
        case FaceLookupCache::eFromBoxLibrary:
            // The providers had no face for this request before, so they are not asked again.
            return box_excluded ? nullptr : FindBoxFontFace(request, size, resolution);
        case FaceLookupCache::eUnknown:
            break;
    }
    // A face found before stands for its lookup for the rest of the pagination: asking the
    // providers again can mean a system font search per call.
    FaceLookupCache::FaceKey key{request, size, resolution, box_excluded ? kBoxBit : 0};
    const bool remembers = m_font_providers.size() < kMaxRememberedProviders;
    if (remembers) {
        for (std::size_t i = 0; i < m_font_providers.size(); ++i) {
            if (m_font_providers[i] && Holds(excluded, m_font_providers[i]->GetName())) {
                key.excluded |= std::uint64_t{1} << i;
            }
        }
        if (std::shared_ptr<FT::FreeTypeFace> known = m_face_cache.FindFace(key)) {
            return known;
        }
    }
    StringRef name;
    std::shared_ptr<FT::FreeTypeFace> face;
    // The first face ends the loop, so the list order is the order of preference.
    for (std::size_t i = 0; i < m_font_providers.size() && !face; ++i) {
        if (!m_font_providers[i]) {
            RaiseLayoutAssert("m_font_providers[i]", 2291, kFile, "GetFontFace");
        }
        if (Holds(excluded, m_font_providers[i]->GetName())) {
            continue;
        }
        name = m_font_providers[i]->GetName();
        face = m_font_providers[i]->GetFace(request, size, resolution);
    }
    if (!face) {
        // A request with a fuzzy name, such as the fallback search for a single code point makes,
        // gets no answer from this last resort.
        if (m_box_library && !box_excluded && !request.IsFuzzyName()) {
            face = FindBoxFontFace(request, size, resolution);
        }
        if (!face) {
            // The two kinds of failure are kept apart so that one found without the box library
            // does not block a later request that may use it.
            m_face_cache.Set(request, box_excluded ? FaceLookupCache::eNotFoundBoxExcluded
                                                   : FaceLookupCache::eNotFound);
            return nullptr;
        }
        m_face_cache.Set(request, FaceLookupCache::eFromBoxLibrary);
        // The loop left the name of the last provider it asked, which is not the one that gave
        // this face.
        name = "BoxFontLibrary";
    } else if (remembers) {
        m_face_cache.SetFace(key, face);
    }
    // Sizes are in 64ths of a point, so 768 is reported as 12pt. Faces from the two cached
    // providers are not reported, nor are those returned early from the memory above.
    if (m_sink != nullptr && name != "CachedFontFinder" && name != "CachedFontProvider") {
        const SmallString<128> text = request.ToString();
        m_sink->AddToList("fonts", (ConcatArg("found ") + text.AsStringRef() + " " + size / 64.0 +
                                    "pt using the " + name)
                                       .ToString());
    }
    return face;
}

// The box library answers only for a full name that it holds as a chunk, so the container is
// checked before a face is made.
std::shared_ptr<FT::FreeTypeFace> PaginationContext::FindBoxFontFace(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t resolution) {
    if (!m_box_library) {
        return nullptr;
    }
    ChunkedFileContainer& container = m_box_library->GetContainer();
    const SmallString<128> full = request.GetFullName();
    if (!container.HasChunk(full.AsStringRef())) {
        return nullptr;
    }
    const StringRef family = request.GetFamilyName();
    // When the full name differs from the family name and the family's own chunk gives a face
    // without the style, the answer is none. The chunk of the full name is used only where that
    // plain face cannot be had.
    if (full.AsStringRef() != family && container.HasChunk(family)) {
        FontSupport::FontRequest plain = request;
        plain.ClearStyle();
        plain.SetStoreInRequestCache(false);
        if (m_box_library->GetFace(plain, size, resolution)) {
            return nullptr;
        }
    }
    // The coverage is dropped, so the face is given whatever characters the caller asked for. The
    // work is done on a copy because the caller's request also serves as the key of the lookup
    // memory.
    FontSupport::FontRequest copy = request;
    copy.ClearCoverage();
    copy.SetStoreInRequestCache(false);
    return m_box_library->GetFace(copy, size, resolution);
}

}  // namespace Layout
}  // namespace qel
