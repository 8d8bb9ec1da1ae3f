/*
 * Opens OpenJPEG at the first call of LibOpenJPEG and gathers the functions needed for streams,
 * codecs, messages, decoding, encoding and images in one table. The stream glue and the message
 * handlers call OpenJPEG through this table, so using a further function takes a new member in
 * LibOpenJPEGFunctions and a lookup here.
 */
#include "Filters/Private/LibOpenJPEG.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Filters {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibOpenJPEG = "libopenjp2.so.7";

}  // namespace

const LibOpenJPEGFunctions& LibOpenJPEG() {
    // Runs once, also when several threads arrive together. If a lookup throws, the table stays
    // unset and the next call runs the lambda again, with the library that is already open.
    static const LibOpenJPEGFunctions functions = [] {
        static const SharedLibrary library(kLibOpenJPEG);
        // The order must be that of the members of LibOpenJPEGFunctions. Several neighbours share
        // one type, so the compiler would accept them swapped: the setters of the read and write
        // functions, the warning and error handlers, or opj_encode and opj_end_compress. Each name
        // string must also match the function in its decltype, because the type of a symbol found
        // by name is not checked.
        return LibOpenJPEGFunctions{
            library.Function<decltype(::opj_stream_create)>("opj_stream_create"),
            library.Function<decltype(::opj_stream_destroy)>("opj_stream_destroy"),
            library.Function<decltype(::opj_stream_set_user_data)>("opj_stream_set_user_data"),
            library.Function<decltype(::opj_stream_set_user_data_length)>(
                "opj_stream_set_user_data_length"),
            library.Function<decltype(::opj_stream_set_read_function)>(
                "opj_stream_set_read_function"),
            library.Function<decltype(::opj_stream_set_write_function)>(
                "opj_stream_set_write_function"),
            library.Function<decltype(::opj_stream_set_skip_function)>(
                "opj_stream_set_skip_function"),
            library.Function<decltype(::opj_stream_set_seek_function)>(
                "opj_stream_set_seek_function"),
            library.Function<decltype(::opj_create_decompress)>("opj_create_decompress"),
            library.Function<decltype(::opj_create_compress)>("opj_create_compress"),
            library.Function<decltype(::opj_destroy_codec)>("opj_destroy_codec"),
            library.Function<decltype(::opj_set_warning_handler)>("opj_set_warning_handler"),
            library.Function<decltype(::opj_set_error_handler)>("opj_set_error_handler"),
            library.Function<decltype(::opj_set_default_decoder_parameters)>(
                "opj_set_default_decoder_parameters"),
            library.Function<decltype(::opj_setup_decoder)>("opj_setup_decoder"),
            library.Function<decltype(::opj_decoder_set_strict_mode)>(
                "opj_decoder_set_strict_mode"),
            library.Function<decltype(::opj_read_header)>("opj_read_header"),
            library.Function<decltype(::opj_decode)>("opj_decode"),
            library.Function<decltype(::opj_end_decompress)>("opj_end_decompress"),
            library.Function<decltype(::opj_set_default_encoder_parameters)>(
                "opj_set_default_encoder_parameters"),
            library.Function<decltype(::opj_setup_encoder)>("opj_setup_encoder"),
            library.Function<decltype(::opj_start_compress)>("opj_start_compress"),
            library.Function<decltype(::opj_encode)>("opj_encode"),
            library.Function<decltype(::opj_end_compress)>("opj_end_compress"),
            library.Function<decltype(::opj_image_create)>("opj_image_create"),
            library.Function<decltype(::opj_image_destroy)>("opj_image_destroy")};
    }();
    return functions;
}

}  // namespace Filters
}  // namespace qel
