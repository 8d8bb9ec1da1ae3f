/*
 * Loads libtiff at run time and hands out a table of the functions used from it. The first call to
 * LibTIFF opens the library and looks up each function by name, and later calls return the same
 * table without another lookup.
 */
#include "Image/Private/LibTIFF.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Img {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibTIFF = "libtiff.so.6";

}  // namespace

// The reference stays valid until static objects are destroyed at program exit, so callers may
// keep it.
const LibTIFFFunctions& LibTIFF() {
    static const LibTIFFFunctions functions = [] {
        // Static rather than local to the lambda, so that the library object is still there when
        // the pointers in the table are used.
        static const SharedLibrary library(kLibTIFF);
        // The table is filled by position, so a new entry must stand at the same place here as in
        // LibTIFFFunctions. The type comes from the header and the name is a plain string: the
        // compiler does not notice when the two differ.
        return LibTIFFFunctions{
            library.Function<decltype(::TIFFOpenOptionsAlloc)>("TIFFOpenOptionsAlloc"),
            library.Function<decltype(::TIFFOpenOptionsFree)>("TIFFOpenOptionsFree"),
            library.Function<decltype(::TIFFOpenOptionsSetErrorHandlerExtR)>(
                "TIFFOpenOptionsSetErrorHandlerExtR"),
            library.Function<decltype(::TIFFOpenOptionsSetWarningHandlerExtR)>(
                "TIFFOpenOptionsSetWarningHandlerExtR"),
            library.Function<decltype(::TIFFClientOpenExt)>("TIFFClientOpenExt"),
            library.Function<decltype(::TIFFClientdata)>("TIFFClientdata"),
            library.Function<decltype(::TIFFClose)>("TIFFClose"),
            library.Function<decltype(::TIFFReadDirectory)>("TIFFReadDirectory"),
            library.Function<decltype(::TIFFGetField)>("TIFFGetField"),
            library.Function<decltype(::TIFFGetFieldDefaulted)>("TIFFGetFieldDefaulted"),
            library.Function<decltype(::TIFFSetField)>("TIFFSetField"),
            library.Function<decltype(::TIFFIsCODECConfigured)>("TIFFIsCODECConfigured"),
            library.Function<decltype(::TIFFFindCODEC)>("TIFFFindCODEC"),
            library.Function<decltype(::TIFFIsTiled)>("TIFFIsTiled"),
            library.Function<decltype(::TIFFStripSize)>("TIFFStripSize"),
            library.Function<decltype(::TIFFNumberOfStrips)>("TIFFNumberOfStrips"),
            library.Function<decltype(::TIFFReadEncodedStrip)>("TIFFReadEncodedStrip"),
            library.Function<decltype(::TIFFTileSize)>("TIFFTileSize"),
            library.Function<decltype(::TIFFComputeTile)>("TIFFComputeTile"),
            library.Function<decltype(::TIFFReadEncodedTile)>("TIFFReadEncodedTile")};
    }();
    return functions;
}

}  // namespace Img
}  // namespace qel
