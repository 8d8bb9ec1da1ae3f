// A face provider over fixed font files of the machine's packages (fonts-liberation2 and
// fonts-dejavu-core), so that font substitution in tests and fuzz runs does not depend on the
// fonts a machine has installed or on fontconfig: serif requests get Liberation Serif, monospace
// requests Liberation Mono and the others Liberation Sans, each bold and italic as asked; a
// request these do not cover gets DejaVu Sans when that covers it. Header-only: the font tests
// and the fuzz programs both use it.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FontSupport/FontProvider.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TestingFontProvider.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace TestSupport {

class TestingFaceProvider : public FontSupport::iFontProvider {
public:
    static constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2/";
    static constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override {
        ++m_requests;
        for (const std::string& path : {LiberationFileOf(request), std::string(kDejaVuSans)}) {
            std::shared_ptr<FT::FreeTypeFace> face = FaceOf(path, size, resolution);
            if (face == nullptr) {
                continue;
            }
            const FT::LockFreeType lock;
            if (face->CoversAll(request.GetCoverage())) {
                return face;
            }
        }
        return nullptr;
    }
    StringRef GetName() const override { return "TestingFaceProvider"; }

    // The number of GetFace calls so far.
    std::uint32_t GetRequestCount() const { return m_requests; }

private:
    static std::string LiberationFileOf(const FontSupport::FontRequest& request) {
        std::string family = "LiberationSans";
        if (request.HasStyle(FontSupport::FontRequest::kMonospace)) {
            family = "LiberationMono";
        } else if (request.HasStyle(FontSupport::FontRequest::kSerif)) {
            family = "LiberationSerif";
        }
        const bool bold = request.IsBold();
        const bool italic = request.IsItalic();
        const char* const style = bold && italic ? "BoldItalic"
                                  : bold         ? "Bold"
                                  : italic       ? "Italic"
                                                 : "Regular";
        return std::string(kLiberationFolder) + family + "-" + style + ".ttf";
    }

    std::shared_ptr<FT::FreeTypeFace> FaceOf(const std::string& path, std::int32_t size,
                                             std::int32_t resolution) {
        const auto key = std::make_pair(path, std::make_pair(size, resolution));
        const auto found = m_faces.find(key);
        if (found != m_faces.end()) {
            return found->second;
        }
        FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
        const std::string bytes = ReadFile(path);
        if (library == nullptr || bytes.empty()) {
            return nullptr;
        }
        auto data = std::make_shared<FT::FontData>();
        data->Allocate(static_cast<std::uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->GetData());
        const FT::LockFreeType lock;
        auto face = std::make_shared<FT::FreeTypeFace>(library, data, size, resolution);
        m_faces[key] = face;
        return face;
    }

    std::map<std::pair<std::string, std::pair<std::int32_t, std::int32_t>>,
             std::shared_ptr<FT::FreeTypeFace>>
        m_faces;
    std::uint32_t m_requests = 0;
};

// Installs the provider as the testing provider for the scope.
class ScopedTestingFontProvider {
public:
    explicit ScopedTestingFontProvider(FontSupport::iFontProvider& provider) {
        FontSupport::gl_testing_font_provider.store(&provider);
    }
    ~ScopedTestingFontProvider() { FontSupport::gl_testing_font_provider.store(nullptr); }
    ScopedTestingFontProvider(const ScopedTestingFontProvider&) = delete;
    ScopedTestingFontProvider& operator=(const ScopedTestingFontProvider&) = delete;
};

}  // namespace TestSupport
}  // namespace qel
