/*
 * Resolves the functions of libpng at run time and keeps their addresses in one struct for the
 * rest of the run. The first call of the accessor opens the shared library, then looks up one name
 * after another; later calls only return the finished struct. Both the library object and the
 * struct are function-local statics, so nothing happens at program start.
 */
#include "Filters/LibPNG.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Filters {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibPNG = "libpng16.so.16";

}  // namespace

const LibPNGFunctions& LibPNG() {
    // The language runs this initialiser once even when several threads call at the same moment;
    // the others wait for it. If it throws, the static stays uninitialised and the next call runs
    // the lambda again.
    static const LibPNGFunctions functions = [] {
        // Static, because a plain local would be destroyed when the lambda returns, while the
        // addresses are needed as long as the library is in use. When a lookup throws, this object
        // is already built and the next call repeats only the lookups.
        static const SharedLibrary library(kLibPNG);
        // The values go to the members by position, so this order must be that of the struct. The
        // compiler does not catch every swap: png_read_info and png_read_update_info have the same
        // type.
        return LibPNGFunctions{
            library.Function<decltype(::png_create_read_struct)>("png_create_read_struct"),
            library.Function<decltype(::png_create_write_struct)>("png_create_write_struct"),
            library.Function<decltype(::png_create_info_struct)>("png_create_info_struct"),
            library.Function<decltype(::png_destroy_read_struct)>("png_destroy_read_struct"),
            library.Function<decltype(::png_destroy_write_struct)>("png_destroy_write_struct"),
            library.Function<decltype(::png_set_longjmp_fn)>("png_set_longjmp_fn"),
            library.Function<decltype(::png_longjmp)>("png_longjmp"),
            library.Function<decltype(::png_error)>("png_error"),
            library.Function<decltype(::png_set_error_fn)>("png_set_error_fn"),
            library.Function<decltype(::png_malloc)>("png_malloc"),
            library.Function<decltype(::png_free)>("png_free"),
            library.Function<decltype(::png_get_io_ptr)>("png_get_io_ptr"),
            library.Function<decltype(::png_set_read_fn)>("png_set_read_fn"),
            library.Function<decltype(::png_set_write_fn)>("png_set_write_fn"),
            library.Function<decltype(::png_set_crc_action)>("png_set_crc_action"),
            library.Function<decltype(::png_set_chunk_malloc_max)>("png_set_chunk_malloc_max"),
            library.Function<decltype(::png_read_info)>("png_read_info"),
            library.Function<decltype(::png_read_update_info)>("png_read_update_info"),
            library.Function<decltype(::png_read_row)>("png_read_row"),
            library.Function<decltype(::png_set_interlace_handling)>("png_set_interlace_handling"),
            library.Function<decltype(::png_get_IHDR)>("png_get_IHDR"),
            library.Function<decltype(::png_get_valid)>("png_get_valid"),
            library.Function<decltype(::png_get_pHYs)>("png_get_pHYs"),
            library.Function<decltype(::png_get_PLTE)>("png_get_PLTE"),
            library.Function<decltype(::png_get_tRNS)>("png_get_tRNS"),
            library.Function<decltype(::png_get_rowbytes)>("png_get_rowbytes"),
            library.Function<decltype(::png_set_IHDR)>("png_set_IHDR"),
            library.Function<decltype(::png_set_pHYs)>("png_set_pHYs"),
            library.Function<decltype(::png_set_PLTE)>("png_set_PLTE"),
            library.Function<decltype(::png_set_tRNS)>("png_set_tRNS"),
            library.Function<decltype(::png_set_compression_level)>("png_set_compression_level"),
            library.Function<decltype(::png_write_info)>("png_write_info"),
            library.Function<decltype(::png_write_row)>("png_write_row"),
            library.Function<decltype(::png_write_end)>("png_write_end")};
    }();
    return functions;
}

}  // namespace Filters
}  // namespace qel
