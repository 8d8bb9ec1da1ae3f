// The fonts of one drawing of the SVG kit on librsvg and cairo: the kit's font options read into
// font files and search folders, and the fontconfig configuration of the drawing's own, made of
// the system's configuration with those fonts added. The configuration is never made the
// process's current one: the kit hands it to Pango for the one render only, so the fonts of one
// drawing reach neither another drawing nor the rest of the process.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace qel {
namespace PDF {

// The fonts that the options of one drawing give, in the order given. Paths are UTF-8.
struct DrawingFontSources {
    // The files of "FontOutline={{name}={path}}".
    std::vector<std::string> font_files;
    // The folders of "SearchPath={{path}}".
    std::vector<std::string> folders;
};

// Whether the option is a font option, "FontOutline={{name}={path}}" or "SearchPath={{path}}";
// when it is, its path is added to `sources`. An option without its closing "}}" or with an
// empty path is none.
bool AddFontOption(const std::wstring& option, DrawingFontSources& sources);

// A new configuration: fontconfig's default one with its fonts, every font file of `sources`
// that it lacks, and the fonts directly in each folder of `sources` (the regular files with a
// font file's extension; sub-folders are not entered). A file that is no font is left out. The
// caller owns it (FcConfigDestroy); none when fontconfig makes none. Raises "The library could
// not be loaded" when fontconfig cannot be opened.
FcConfig* MakeDrawingFontConfig(const DrawingFontSources& sources);

}  // namespace PDF
}  // namespace qel
