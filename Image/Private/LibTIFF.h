// libtiff, opened at the first TIFF image of a run instead of linked: linked, it would be loaded
// and relocated by every run of the program, with the codec libraries it stands on (Lerc, zstd,
// LZMA, JBIG, libdeflate, WebP), also by the runs that never read a TIFF image.
#pragma once

#include <tiffio.h>

namespace qel {
namespace Img {

// The functions of libtiff that the TIFF import calls, under their own names.
struct LibTIFFFunctions {
    decltype(&::TIFFOpenOptionsAlloc) TIFFOpenOptionsAlloc;
    decltype(&::TIFFOpenOptionsFree) TIFFOpenOptionsFree;
    decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) TIFFOpenOptionsSetErrorHandlerExtR;
    decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) TIFFOpenOptionsSetWarningHandlerExtR;
    decltype(&::TIFFClientOpenExt) TIFFClientOpenExt;
    decltype(&::TIFFClientdata) TIFFClientdata;
    decltype(&::TIFFClose) TIFFClose;
    decltype(&::TIFFReadDirectory) TIFFReadDirectory;
    decltype(&::TIFFGetField) TIFFGetField;
    decltype(&::TIFFGetFieldDefaulted) TIFFGetFieldDefaulted;
    decltype(&::TIFFSetField) TIFFSetField;
    decltype(&::TIFFIsCODECConfigured) TIFFIsCODECConfigured;
    decltype(&::TIFFFindCODEC) TIFFFindCODEC;
    decltype(&::TIFFIsTiled) TIFFIsTiled;
    decltype(&::TIFFStripSize) TIFFStripSize;
    decltype(&::TIFFNumberOfStrips) TIFFNumberOfStrips;
    decltype(&::TIFFReadEncodedStrip) TIFFReadEncodedStrip;
    decltype(&::TIFFTileSize) TIFFTileSize;
    decltype(&::TIFFComputeTile) TIFFComputeTile;
    decltype(&::TIFFReadEncodedTile) TIFFReadEncodedTile;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibTIFFFunctions& LibTIFF();

}  // namespace Img
}  // namespace qel
