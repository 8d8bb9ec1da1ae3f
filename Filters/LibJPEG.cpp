/*
 * Opens libjpeg at the first call of LibJPEG and looks up its functions by name; later calls
 * return the same table.
 */
#include "Filters/LibJPEG.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Filters {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibJPEG = "libjpeg.so.62";

}  // namespace

const LibJPEGFunctions& LibJPEG() {
    // Initialising a local static is thread-safe, and one that throws is run again at the next
    // call. The library object is static too, so the function pointers stay valid after the lambda
    // returns.
    static const LibJPEGFunctions functions = [] {
        static const SharedLibrary library(kLibJPEG);
        // Values are matched to the members of LibJPEGFunctions by position, so both lists must
        // keep the same order. The compiler does not catch every mix-up: jpeg_start_decompress and
        // jpeg_finish_decompress, for example, have the same type and could be swapped unnoticed.
        return LibJPEGFunctions{
            library.Function<decltype(::jpeg_std_error)>("jpeg_std_error"),
            library.Function<decltype(::jpeg_resync_to_restart)>("jpeg_resync_to_restart"),
            library.Function<decltype(::jpeg_CreateDecompress)>("jpeg_CreateDecompress"),
            library.Function<decltype(::jpeg_destroy_decompress)>("jpeg_destroy_decompress"),
            library.Function<decltype(::jpeg_save_markers)>("jpeg_save_markers"),
            library.Function<decltype(::jpeg_read_header)>("jpeg_read_header"),
            library.Function<decltype(::jpeg_read_icc_profile)>("jpeg_read_icc_profile"),
            library.Function<decltype(::jpeg_start_decompress)>("jpeg_start_decompress"),
            library.Function<decltype(::jpeg_read_scanlines)>("jpeg_read_scanlines"),
            library.Function<decltype(::jpeg_finish_decompress)>("jpeg_finish_decompress"),
            library.Function<decltype(::jpeg_CreateCompress)>("jpeg_CreateCompress"),
            library.Function<decltype(::jpeg_destroy_compress)>("jpeg_destroy_compress"),
            library.Function<decltype(::jpeg_set_defaults)>("jpeg_set_defaults"),
            library.Function<decltype(::jpeg_set_quality)>("jpeg_set_quality"),
            library.Function<decltype(::jpeg_start_compress)>("jpeg_start_compress"),
            library.Function<decltype(::jpeg_write_scanlines)>("jpeg_write_scanlines"),
            library.Function<decltype(::jpeg_finish_compress)>("jpeg_finish_compress")};
    }();
    return functions;
}

}  // namespace Filters
}  // namespace qel
