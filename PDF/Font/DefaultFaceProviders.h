// The face providers that a layout font library asks by default: the standard fonts, the
// system fonts through fontconfig and the web font list.
#pragma once

namespace qel {
namespace Layout {
class BoxFontLibrary;
}  // namespace Layout

namespace PDF {

// Gives the layout library's FreeType library the font-list root of the process-wide one and
// adds, in this order, the standard-font provider over it, the fontconfig provider unless the
// fontconfig set-up failed, and, when web fonts take part, a web font provider of the same font
// list over it. Nothing but the standard fonts before the library starts.
void InstallDefaultFaceProviders(Layout::BoxFontLibrary& fonts);

}  // namespace PDF
}  // namespace qel
