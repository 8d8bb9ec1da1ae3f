// fontconfig opened at the first search for a system font and its functions found once.
#include "FontSupport/LibFontConfig.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace FontSupport {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibFontConfig = "libfontconfig.so.1";

}  // namespace

// Gives callers one shared table of fontconfig entry points, built by the first call and returned
// by reference from then on. That first call opens the library and looks up each function by its
// exported name, so the program needs no link-time reference to fontconfig. Filling the table
// calls none of the functions: setting up a configuration stays with the callers, through entries
// such as FcInitLoadConfigAndFonts.
const LibFontConfigFunctions& LibFontConfig() {
    // The lambda runs inside the initialisation of a local static, so threads that arrive together
    // wait for one of them to fill the table. An exception leaves the static uninitialised, which
    // is why a failed first call can be followed by a successful one.
    static const LibFontConfigFunctions functions = [] {
        // Static although it is used only here: a plain local would be destroyed when the lambda
        // returns, before a caller could use the pointers taken from it. Once it is constructed, a
        // later run of the lambda reuses it.
        static const SharedLibrary library(kLibFontConfig);
        // The braces fill the members by position, so this list must keep the order of
        // LibFontConfigFunctions. The compiler catches a swap only where the signatures differ:
        // FcConfigCreate and FcInitLoadConfigAndFonts both take nothing and return an FcConfig
        // pointer, so exchanging them would compile and call the wrong one. An entry left off the
        // end would leave a null pointer.
        return LibFontConfigFunctions{
            library.Function<decltype(::FcInit)>("FcInit"),
            library.Function<decltype(::FcFini)>("FcFini"),
            library.Function<decltype(::FcConfigCreate)>("FcConfigCreate"),
            library.Function<decltype(::FcInitLoadConfigAndFonts)>("FcInitLoadConfigAndFonts"),
            library.Function<decltype(::FcConfigGetFonts)>("FcConfigGetFonts"),
            library.Function<decltype(::FcConfigAppFontAddFile)>("FcConfigAppFontAddFile"),
            library.Function<decltype(::FcConfigDestroy)>("FcConfigDestroy"),
            library.Function<decltype(::FcConfigGetFontDirs)>("FcConfigGetFontDirs"),
            library.Function<decltype(::FcConfigParseAndLoad)>("FcConfigParseAndLoad"),
            library.Function<decltype(::FcConfigSetCurrent)>("FcConfigSetCurrent"),
            library.Function<decltype(::FcConfigBuildFonts)>("FcConfigBuildFonts"),
            library.Function<decltype(::FcConfigSubstitute)>("FcConfigSubstitute"),
            library.Function<decltype(::FcDefaultSubstitute)>("FcDefaultSubstitute"),
            library.Function<decltype(::FcFontSort)>("FcFontSort"),
            library.Function<decltype(::FcFontSetDestroy)>("FcFontSetDestroy"),
            library.Function<decltype(::FcStrListNext)>("FcStrListNext"),
            library.Function<decltype(::FcStrListDone)>("FcStrListDone"),
            library.Function<decltype(::FcPatternCreate)>("FcPatternCreate"),
            library.Function<decltype(::FcPatternDestroy)>("FcPatternDestroy"),
            library.Function<decltype(::FcPatternDel)>("FcPatternDel"),
            library.Function<decltype(::FcPatternAddString)>("FcPatternAddString"),
            library.Function<decltype(::FcPatternAddInteger)>("FcPatternAddInteger"),
            library.Function<decltype(::FcPatternAddCharSet)>("FcPatternAddCharSet"),
            library.Function<decltype(::FcPatternAddLangSet)>("FcPatternAddLangSet"),
            library.Function<decltype(::FcPatternGetString)>("FcPatternGetString"),
            library.Function<decltype(::FcPatternGetInteger)>("FcPatternGetInteger"),
            library.Function<decltype(::FcPatternGetBool)>("FcPatternGetBool"),
            library.Function<decltype(::FcPatternGetCharSet)>("FcPatternGetCharSet"),
            library.Function<decltype(::FcPatternGetLangSet)>("FcPatternGetLangSet"),
            library.Function<decltype(::FcCharSetCreate)>("FcCharSetCreate"),
            library.Function<decltype(::FcCharSetDestroy)>("FcCharSetDestroy"),
            library.Function<decltype(::FcCharSetAddChar)>("FcCharSetAddChar"),
            library.Function<decltype(::FcCharSetHasChar)>("FcCharSetHasChar"),
            library.Function<decltype(::FcCharSetIsSubset)>("FcCharSetIsSubset"),
            library.Function<decltype(::FcLangSetCreate)>("FcLangSetCreate"),
            library.Function<decltype(::FcLangSetDestroy)>("FcLangSetDestroy"),
            library.Function<decltype(::FcLangSetAdd)>("FcLangSetAdd"),
            library.Function<decltype(::FcLangSetContains)>("FcLangSetContains")};
    }();
    return functions;
}

}  // namespace FontSupport
}  // namespace qel
