// OpenJPEG, opened at the first JPEG 2000 decode or encode of a run instead of linked: linked, it
// would be loaded and relocated by every run of the program, also by the runs that never touch a
// JPEG 2000 image.
#pragma once

#include <openjpeg.h>

namespace qel {
namespace Filters {

// The functions of OpenJPEG that the JPX filters call, under their own names.
struct LibOpenJPEGFunctions {
    decltype(&::opj_stream_create) opj_stream_create;
    decltype(&::opj_stream_destroy) opj_stream_destroy;
    decltype(&::opj_stream_set_user_data) opj_stream_set_user_data;
    decltype(&::opj_stream_set_user_data_length) opj_stream_set_user_data_length;
    decltype(&::opj_stream_set_read_function) opj_stream_set_read_function;
    decltype(&::opj_stream_set_write_function) opj_stream_set_write_function;
    decltype(&::opj_stream_set_skip_function) opj_stream_set_skip_function;
    decltype(&::opj_stream_set_seek_function) opj_stream_set_seek_function;
    decltype(&::opj_create_decompress) opj_create_decompress;
    decltype(&::opj_create_compress) opj_create_compress;
    decltype(&::opj_destroy_codec) opj_destroy_codec;
    decltype(&::opj_set_warning_handler) opj_set_warning_handler;
    decltype(&::opj_set_error_handler) opj_set_error_handler;
    decltype(&::opj_set_default_decoder_parameters) opj_set_default_decoder_parameters;
    decltype(&::opj_setup_decoder) opj_setup_decoder;
    decltype(&::opj_decoder_set_strict_mode) opj_decoder_set_strict_mode;
    decltype(&::opj_read_header) opj_read_header;
    decltype(&::opj_decode) opj_decode;
    decltype(&::opj_end_decompress) opj_end_decompress;
    decltype(&::opj_set_default_encoder_parameters) opj_set_default_encoder_parameters;
    decltype(&::opj_setup_encoder) opj_setup_encoder;
    decltype(&::opj_start_compress) opj_start_compress;
    decltype(&::opj_encode) opj_encode;
    decltype(&::opj_end_compress) opj_end_compress;
    decltype(&::opj_image_create) opj_image_create;
    decltype(&::opj_image_destroy) opj_image_destroy;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibOpenJPEGFunctions& LibOpenJPEG();

}  // namespace Filters
}  // namespace qel
