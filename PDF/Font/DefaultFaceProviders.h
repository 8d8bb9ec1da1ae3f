// The face providers that a layout font library asks by default: the standard fonts, the
// system fonts through fontconfig and the web font list.
#pragma once

#include <functional>
#include <memory>

#include "FontSupport/FontProvider.h"

namespace qel {
namespace FT {
class FreeTypeLibrary;
}  // namespace FT

namespace PDF {

// Receives the providers in the order the library should ask them.
using FaceProviderSink = std::function<void(std::shared_ptr<FontSupport::iFontProvider>)>;

// Gives a layout font library's FreeType library the font-list root of the process-wide one and
// hands `add`, in this order, the standard-font provider over it, the fontconfig provider unless
// the fontconfig set-up failed, and, when web fonts take part, a web font provider of the same
// font list over it. Nothing but the standard fonts before the library starts. The layout font
// library, which stands above the fonts, calls this with its own FreeType library and list.
void InstallDefaultFaceProviders(FT::FreeTypeLibrary& library, const FaceProviderSink& add);

}  // namespace PDF
}  // namespace qel
