// libjpeg (libjpeg-turbo), opened at the first JPEG decode or encode of a run instead of linked:
// linked, it would be loaded and relocated by every run of the program, also by the runs that
// never touch a JPEG image. The DCT filters and the JPEG import of Image call it through this kit.
#pragma once

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace qel {
namespace Filters {

// The functions of libjpeg that the library calls, under their own names. The header's
// jpeg_create_decompress and jpeg_create_compress stand for jpeg_CreateDecompress and
// jpeg_CreateCompress with the header's version and structure size:
// `LibJPEG().jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo)`.
struct LibJPEGFunctions {
    decltype(&::jpeg_std_error) jpeg_std_error;
    decltype(&::jpeg_resync_to_restart) jpeg_resync_to_restart;
    decltype(&::jpeg_CreateDecompress) jpeg_CreateDecompress;
    decltype(&::jpeg_destroy_decompress) jpeg_destroy_decompress;
    decltype(&::jpeg_save_markers) jpeg_save_markers;
    decltype(&::jpeg_read_header) jpeg_read_header;
    decltype(&::jpeg_read_icc_profile) jpeg_read_icc_profile;
    decltype(&::jpeg_start_decompress) jpeg_start_decompress;
    decltype(&::jpeg_read_scanlines) jpeg_read_scanlines;
    decltype(&::jpeg_finish_decompress) jpeg_finish_decompress;
    decltype(&::jpeg_CreateCompress) jpeg_CreateCompress;
    decltype(&::jpeg_destroy_compress) jpeg_destroy_compress;
    decltype(&::jpeg_set_defaults) jpeg_set_defaults;
    decltype(&::jpeg_set_quality) jpeg_set_quality;
    decltype(&::jpeg_start_compress) jpeg_start_compress;
    decltype(&::jpeg_write_scanlines) jpeg_write_scanlines;
    decltype(&::jpeg_finish_compress) jpeg_finish_compress;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibJPEGFunctions& LibJPEG();

}  // namespace Filters
}  // namespace qel
