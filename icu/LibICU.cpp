#include "icu/LibICU.h"

#include "Common/SharedLibrary.h"

// The function of `library` that the headers declare as `function`, found by the name that the
// headers' renaming macro gives it (`ubidi_open` is `ubidi_open_72`): the name is stringized after
// the macro has expanded, hence the two steps.
#define QEL_ICU_NAME(renamed) #renamed
#define QEL_ICU_FUNCTION(library, function) \
    (library).Function<decltype(::function)>(QEL_ICU_NAME(function))

namespace qel {
namespace ICU {
namespace {

// The library's file name: the version of the headers the code is built with.
constexpr const char* kLibICU = "libicuuc.so." U_ICU_VERSION_SHORT;

}  // namespace

const LibICUFunctions& LibICU() {
    static const LibICUFunctions functions = [] {
        static const SharedLibrary library(kLibICU);
        return LibICUFunctions{QEL_ICU_FUNCTION(library, ubidi_open),
                               QEL_ICU_FUNCTION(library, ubidi_close),
                               QEL_ICU_FUNCTION(library, ubidi_setReorderingMode),
                               QEL_ICU_FUNCTION(library, ubidi_setPara),
                               QEL_ICU_FUNCTION(library, ubidi_writeReordered),
                               QEL_ICU_FUNCTION(library, ubidi_countRuns),
                               QEL_ICU_FUNCTION(library, ubidi_getVisualRun),
                               QEL_ICU_FUNCTION(library, u_shapeArabic),
                               QEL_ICU_FUNCTION(library, u_errorName),
                               QEL_ICU_FUNCTION(library, u_charDirection),
                               QEL_ICU_FUNCTION(library, u_isspace),
                               QEL_ICU_FUNCTION(library, u_isalpha),
                               QEL_ICU_FUNCTION(library, u_isdigit),
                               QEL_ICU_FUNCTION(library, u_tolower),
                               QEL_ICU_FUNCTION(library, uscript_getScript),
                               QEL_ICU_FUNCTION(library, ucnv_open),
                               QEL_ICU_FUNCTION(library, ucnv_close),
                               QEL_ICU_FUNCTION(library, ucnv_setFromUCallBack),
                               QEL_ICU_FUNCTION(library, ucnv_toUChars),
                               QEL_ICU_FUNCTION(library, ucnv_cbFromUWriteUChars)};
    }();
    return functions;
}

}  // namespace ICU
}  // namespace qel

#undef QEL_ICU_FUNCTION
#undef QEL_ICU_NAME
