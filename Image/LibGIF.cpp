/*
 * Loads the GIF library at run time and hands out a table of its functions. The first call to
 * LibGIF opens the library and looks up each name; later calls return the same table.
 */
#include "Image/Private/LibGIF.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Img {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibGIF = "libgif.so.7";

}  // namespace

const LibGIFFunctions& LibGIF() {
    // Initialised once, even with several threads calling; if an exception leaves the lambda, the
    // next call tries again.
    static const LibGIFFunctions functions = [] {
        // Static, so the library object outlives the lambda and the pointers taken from it.
        static const SharedLibrary library(kLibGIF);
        return LibGIFFunctions{
            library.Function<decltype(::DGifOpen)>("DGifOpen"),
            library.Function<decltype(::DGifCloseFile)>("DGifCloseFile"),
            library.Function<decltype(::DGifGetRecordType)>("DGifGetRecordType"),
            library.Function<decltype(::DGifGetExtension)>("DGifGetExtension"),
            library.Function<decltype(::DGifGetExtensionNext)>("DGifGetExtensionNext"),
            library.Function<decltype(::DGifExtensionToGCB)>("DGifExtensionToGCB"),
            library.Function<decltype(::DGifGetImageDesc)>("DGifGetImageDesc"),
            library.Function<decltype(::DGifGetLine)>("DGifGetLine")};
    }();
    return functions;
}

}  // namespace Img
}  // namespace qel
