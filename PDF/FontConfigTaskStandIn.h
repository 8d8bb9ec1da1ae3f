// Stand-in for the "FontConfig Setup" task of font support until that task exists: the list of
// font folders that its configuration text is built from.
#pragma once

#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"

namespace qel {
namespace PDF {
namespace fc_impl {

class FontConfigInitTask {
public:
    // The font folders, in order.
    std::vector<UString> m_font_folders;

    // The fontconfig configuration text that the task writes to "font.conf" (FontConfigText.cpp).
    static std::string BuildConfigText(const FontConfigInitTask& task, StringRef cache_folder);
};

}  // namespace fc_impl
}  // namespace PDF
}  // namespace qel
