// ICU's common library (libicuuc, with its data library), opened at the first call of one of its
// functions instead of linked: linked, it would be loaded and relocated by every run of the
// program, also by the runs that never reorder, classify or convert text. It is the one way into
// ICU for this library and for the text-editing engine's global layer (`Morvat/global`), which
// stands on this library for it.
#pragma once

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uscript.h>
#include <unicode/ushape.h>
#include <unicode/utypes.h>

namespace qel {
namespace ICU {

// The functions of ICU that the code calls, under their own names. ICU's headers rename each
// function after the library's version (`ubidi_open` stands for `ubidi_open_72`), and the
// members and their calls (`LibICU().ubidi_open(...)`) are renamed with them.
struct LibICUFunctions {
    decltype(&::ubidi_open) ubidi_open;
    decltype(&::ubidi_close) ubidi_close;
    decltype(&::ubidi_setReorderingMode) ubidi_setReorderingMode;
    decltype(&::ubidi_setPara) ubidi_setPara;
    decltype(&::ubidi_writeReordered) ubidi_writeReordered;
    decltype(&::ubidi_countRuns) ubidi_countRuns;
    decltype(&::ubidi_getVisualRun) ubidi_getVisualRun;
    decltype(&::u_shapeArabic) u_shapeArabic;
    decltype(&::u_errorName) u_errorName;
    decltype(&::u_charDirection) u_charDirection;
    decltype(&::u_isspace) u_isspace;
    decltype(&::u_isalpha) u_isalpha;
    decltype(&::u_isdigit) u_isdigit;
    decltype(&::u_tolower) u_tolower;
    decltype(&::uscript_getScript) uscript_getScript;
    decltype(&::ucnv_open) ucnv_open;
    decltype(&::ucnv_close) ucnv_close;
    decltype(&::ucnv_setFromUCallBack) ucnv_setFromUCallBack;
    decltype(&::ucnv_toUChars) ucnv_toUChars;
    decltype(&::ucnv_cbFromUWriteUChars) ucnv_cbFromUWriteUChars;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibICUFunctions& LibICU();

}  // namespace ICU
}  // namespace qel
