// fontconfig, opened at the first search for a system font instead of linked: linked, it would be
// loaded and relocated by every run of the program with FreeType, which it stands on, also by the
// runs that never look for a font. Every fontconfig call of the libraries goes through this kit
// (`LibFontConfig().FcPatternCreate()`); its header gives fontconfig's types and constants.
#pragma once

#include <fontconfig/fontconfig.h>

namespace qel {
namespace FontSupport {

// The functions of fontconfig that the libraries call, under their own names.
struct LibFontConfigFunctions {
    decltype(&::FcInit) FcInit;
    decltype(&::FcFini) FcFini;
    decltype(&::FcConfigCreate) FcConfigCreate;
    decltype(&::FcInitLoadConfigAndFonts) FcInitLoadConfigAndFonts;
    decltype(&::FcConfigGetFonts) FcConfigGetFonts;
    decltype(&::FcConfigAppFontAddFile) FcConfigAppFontAddFile;
    decltype(&::FcConfigDestroy) FcConfigDestroy;
    decltype(&::FcConfigGetFontDirs) FcConfigGetFontDirs;
    decltype(&::FcConfigParseAndLoad) FcConfigParseAndLoad;
    decltype(&::FcConfigSetCurrent) FcConfigSetCurrent;
    decltype(&::FcConfigBuildFonts) FcConfigBuildFonts;
    decltype(&::FcConfigSubstitute) FcConfigSubstitute;
    decltype(&::FcDefaultSubstitute) FcDefaultSubstitute;
    decltype(&::FcFontSort) FcFontSort;
    decltype(&::FcFontSetDestroy) FcFontSetDestroy;
    decltype(&::FcStrListNext) FcStrListNext;
    decltype(&::FcStrListDone) FcStrListDone;
    decltype(&::FcPatternCreate) FcPatternCreate;
    decltype(&::FcPatternDestroy) FcPatternDestroy;
    decltype(&::FcPatternDel) FcPatternDel;
    decltype(&::FcPatternAddString) FcPatternAddString;
    decltype(&::FcPatternAddInteger) FcPatternAddInteger;
    decltype(&::FcPatternAddCharSet) FcPatternAddCharSet;
    decltype(&::FcPatternAddLangSet) FcPatternAddLangSet;
    decltype(&::FcPatternGetString) FcPatternGetString;
    decltype(&::FcPatternGetInteger) FcPatternGetInteger;
    decltype(&::FcPatternGetBool) FcPatternGetBool;
    decltype(&::FcPatternGetCharSet) FcPatternGetCharSet;
    decltype(&::FcPatternGetLangSet) FcPatternGetLangSet;
    decltype(&::FcCharSetCreate) FcCharSetCreate;
    decltype(&::FcCharSetDestroy) FcCharSetDestroy;
    decltype(&::FcCharSetAddChar) FcCharSetAddChar;
    decltype(&::FcCharSetHasChar) FcCharSetHasChar;
    decltype(&::FcCharSetIsSubset) FcCharSetIsSubset;
    decltype(&::FcLangSetCreate) FcLangSetCreate;
    decltype(&::FcLangSetDestroy) FcLangSetDestroy;
    decltype(&::FcLangSetAdd) FcLangSetAdd;
    decltype(&::FcLangSetContains) FcLangSetContains;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibFontConfigFunctions& LibFontConfig();

}  // namespace FontSupport
}  // namespace qel
