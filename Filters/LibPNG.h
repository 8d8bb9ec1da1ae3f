// libpng, opened at the first PNG encode or decode of a run instead of linked: linked, it would be
// loaded and relocated by every run of the program, also by the runs that never touch a PNG
// image. The PNG compressor of Filters and the PNG import of Image call it through this kit.
#pragma once

#include <png.h>

namespace qel {
namespace Filters {

// The functions of libpng that the library calls, under their own names. The header's
// png_jmpbuf stands for png_set_longjmp_fn with longjmp and the size of jmp_buf:
// `setjmp(*LibPNG().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))`.
struct LibPNGFunctions {
    decltype(&::png_create_read_struct) png_create_read_struct;
    decltype(&::png_create_write_struct) png_create_write_struct;
    decltype(&::png_create_info_struct) png_create_info_struct;
    decltype(&::png_destroy_read_struct) png_destroy_read_struct;
    decltype(&::png_destroy_write_struct) png_destroy_write_struct;
    decltype(&::png_set_longjmp_fn) png_set_longjmp_fn;
    decltype(&::png_longjmp) png_longjmp;
    decltype(&::png_error) png_error;
    decltype(&::png_set_error_fn) png_set_error_fn;
    decltype(&::png_malloc) png_malloc;
    decltype(&::png_free) png_free;
    decltype(&::png_get_io_ptr) png_get_io_ptr;
    decltype(&::png_set_read_fn) png_set_read_fn;
    decltype(&::png_set_write_fn) png_set_write_fn;
    decltype(&::png_set_crc_action) png_set_crc_action;
    decltype(&::png_set_chunk_malloc_max) png_set_chunk_malloc_max;
    decltype(&::png_read_info) png_read_info;
    decltype(&::png_read_update_info) png_read_update_info;
    decltype(&::png_read_row) png_read_row;
    decltype(&::png_set_interlace_handling) png_set_interlace_handling;
    decltype(&::png_get_IHDR) png_get_IHDR;
    decltype(&::png_get_valid) png_get_valid;
    decltype(&::png_get_pHYs) png_get_pHYs;
    decltype(&::png_get_PLTE) png_get_PLTE;
    decltype(&::png_get_tRNS) png_get_tRNS;
    decltype(&::png_get_rowbytes) png_get_rowbytes;
    decltype(&::png_set_IHDR) png_set_IHDR;
    decltype(&::png_set_pHYs) png_set_pHYs;
    decltype(&::png_set_PLTE) png_set_PLTE;
    decltype(&::png_set_tRNS) png_set_tRNS;
    decltype(&::png_set_compression_level) png_set_compression_level;
    decltype(&::png_write_info) png_write_info;
    decltype(&::png_write_row) png_write_row;
    decltype(&::png_write_end) png_write_end;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibPNGFunctions& LibPNG();

}  // namespace Filters
}  // namespace qel
