// giflib, opened at the first GIF image of a run instead of linked: linked, it would be loaded and
// relocated by every run of the program, also by the runs that never read a GIF image.
#pragma once

#include <gif_lib.h>

namespace qel {
namespace Img {

// The functions of giflib that the GIF import calls, under their own names.
struct LibGIFFunctions {
    decltype(&::DGifOpen) DGifOpen;
    decltype(&::DGifCloseFile) DGifCloseFile;
    decltype(&::DGifGetRecordType) DGifGetRecordType;
    decltype(&::DGifGetExtension) DGifGetExtension;
    decltype(&::DGifGetExtensionNext) DGifGetExtensionNext;
    decltype(&::DGifExtensionToGCB) DGifExtensionToGCB;
    decltype(&::DGifGetImageDesc) DGifGetImageDesc;
    decltype(&::DGifGetLine) DGifGetLine;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibGIFFunctions& LibGIF();

}  // namespace Img
}  // namespace qel
