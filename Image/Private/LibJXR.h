// jxrlib (libjxrglue with the codec libjpegxr under it), opened at the first HD Photo image of a
// run instead of linked: linked, both would be loaded and relocated by every run of the program,
// also by the runs that never read such an image.
#pragma once

// jxrlib's headers define min and max as macros: the macros go.
#include <JXRGlue.h>
#undef min
#undef max

namespace qel {
namespace Img {

// The functions of jxrlib that the HD Photo import calls under their own names, and the one
// constant of the library it reads.
struct LibJXRFunctions {
    decltype(&::PKCreateFactory) PKCreateFactory;
    decltype(&::PKCreateCodecFactory) PKCreateCodecFactory;
    decltype(&::CreateWS_Memory) CreateWS_Memory;
    decltype(&::PKImageDecode_Create_WMP) PKImageDecode_Create_WMP;
    decltype(&::PixelFormatLookup) PixelFormatLookup;
    const PKPixelFormatGUID* GUID_PKPixelFormat24bppBGR;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again. The decoding child process finds them already found:
// the image asks for them before it starts the child, which must not open libraries.
const LibJXRFunctions& LibJXR();

}  // namespace Img
}  // namespace qel
