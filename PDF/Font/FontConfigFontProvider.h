// System fonts through fontconfig: the process-wide set-up that the library's start runs in the
// background ("FontConfig Setup"), its end, and the face provider that searches the installed
// fonts for a font request.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringList.h"
#include "Common/StringRef.h"
#include "Common/Task.h"
#include "Common/UString.h"
#include "FontSupport/FontProvider.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Font/FontConfigStart.h"

namespace qel {
namespace FontSupport {
class CachedFontProvider;
}
namespace FT {
class FreeTypeLibrary;
}

namespace PDF {
namespace fc_impl {

// The set-up of the process-wide fontconfig state. With a configuration folder it writes
// "font.conf" there (the font folders, the cache folder "fontcache" and two family rules) and
// loads it; with an empty folder the system's configuration is used.
class FontConfigInitTask : public iTask {
public:
    FontConfigInitTask(const UString& folder, std::vector<UString> font_folders);

    // Runs the whole set-up once; a failure leaves the state failed and is not passed on.
    bool Run() override;

    // The configuration text that the task writes to "font.conf".
    static std::string BuildConfigText(const std::vector<UString>& font_folders,
                                       StringRef cache_folder);

    UString m_folder;
    std::vector<UString> m_font_folders;

private:
    void RunLocked();
};

}  // namespace fc_impl

// Starts the set-up and returns at once: kOnThread runs it on a thread of its own named
// "FontConfig Setup", kOnFirstUse keeps it (with the folders given now) for the first
// WaitForFontConfig to run on its own thread. Only the first call after the start of the process
// (or after TerminateFontConfig) starts it.
void StartFontConfigSetup(const UString& config_folder, const StringList& font_folders,
                          FontConfigStart start);
// Whether the set-up was started (run or kept for its first use) and not ended by
// TerminateFontConfig.
bool HasFontConfigSetupStarted();
// Runs a set-up kept for its first use, or waits for a started one to end; whether it succeeded.
// False at once when none was started.
bool WaitForFontConfig();
// Whether the set-up failed: fontconfig is not used then.
bool HasFontConfigFailed();
// Waits for a running set-up, drops one kept for its first use, releases the fontconfig state
// (FcFini) and clears the started flag, so that a later start sets fontconfig up again. Nothing
// when no set-up was started.
void TerminateFontConfig();
// Leaves fontconfig itself to the end of the process: a library that keeps threads of its own
// inside fontconfig (Pango, once it has set text) may still be in it when the library ends, and
// ending fontconfig then (FcFini) aborts in fontconfig's own checks. TerminateFontConfig still
// releases what the set-up made; fontconfig's own state goes with the process.
void KeepFontConfigToProcessEnd();

// The face provider over the installed fonts: the face cache first, then a fontconfig search.
class FontConfigFontProvider : public FontSupport::iFontProvider {
public:
    // The cache is not owned and must outlive the provider.
    explicit FontConfigFontProvider(FontSupport::CachedFontProvider* cache) : m_cache(cache) {}

    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override;
    StringRef GetName() const override { return "FontConfigFontProvider"; }

private:
    FontSupport::CachedFontProvider* m_cache;
};

// The face of the installed font that best matches the request, created through the cache; none
// when fontconfig failed, nothing matches or the match has no file.
std::shared_ptr<FT::FreeTypeFace> FindFaces(FontSupport::CachedFontProvider* cache,
                                            const FontSupport::FontRequest& request,
                                            std::int32_t size, std::int32_t resolution);

// The family of the installed face that the font configuration gives for the request's family,
// weight and slant (what fc-match answers); empty when the family is installed itself, when
// fontconfig was not set up or failed, and when it gives nothing.
std::string FontConfigSubstituteFamily(const FontSupport::FontRequest& request);

// A provider over the library's face cache; none when the set-up failed.
std::shared_ptr<FontSupport::iFontProvider> CreateFontConfigProvider(FT::FreeTypeLibrary& library);

// The request that a fontconfig pattern describes: its family, italic for slant 100 or 110 and
// the weight index of its weight; the default request without a family.
FontSupport::FontRequest RequestFromPattern(FcPattern* pattern);

}  // namespace PDF
}  // namespace qel
