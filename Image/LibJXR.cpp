#include "Image/Private/LibJXR.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Img {
namespace {

// The library's file name: the ABI of the headers the code is built with. It stands on
// libjpegxr, which the dynamic linker loads with it.
constexpr const char* kLibJXRGlue = "libjxrglue.so.0";

}  // namespace

const LibJXRFunctions& LibJXR() {
    static const LibJXRFunctions functions = [] {
        static const SharedLibrary library(kLibJXRGlue);
        return LibJXRFunctions{
            library.Function<decltype(::PKCreateFactory)>("PKCreateFactory"),
            library.Function<decltype(::PKCreateCodecFactory)>("PKCreateCodecFactory"),
            library.Function<decltype(::CreateWS_Memory)>("CreateWS_Memory"),
            library.Function<decltype(::PKImageDecode_Create_WMP)>("PKImageDecode_Create_WMP"),
            library.Function<decltype(::PixelFormatLookup)>("PixelFormatLookup"),
            // A constant is found by name as a function is.
            library.Function<const PKPixelFormatGUID>("GUID_PKPixelFormat24bppBGR")};
    }();
    return functions;
}

}  // namespace Img
}  // namespace qel
