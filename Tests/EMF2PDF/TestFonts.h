// The fonts of the converter's tests: a face provider of DejaVu Sans alone, installed as the
// testing provider for the whole test program with the FreeType library and the library's
// document services over the built-in resources document (its predefined CMaps), and a provider of
// no face for the tests of fonts that cannot be made.
#pragma once

#include <memory>

#include "FontSupport/FontProvider.h"
#include "FontSupport/FreeTypeFace.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

class DejaVuSansProvider : public FontSupport::iFontProvider {
public:
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override;
    StringRef GetName() const override { return "DejaVuSansProvider"; }
    // Gives the face back before the FreeType library goes.
    void Release() { m_face.reset(); }

private:
    std::shared_ptr<FT::FreeTypeFace> m_face;
};

class NoFaceProvider : public FontSupport::iFontProvider {
public:
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest&, std::int32_t,
                                              std::int32_t) override {
        return nullptr;
    }
    StringRef GetName() const override { return "NoFaceProvider"; }
};

// The program-wide provider, to put back after a test installed another.
DejaVuSansProvider& ProgramFontProvider();

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
