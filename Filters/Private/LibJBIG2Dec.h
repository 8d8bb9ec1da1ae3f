// jbig2dec, opened at the first JBIG2 stream of a run instead of linked: linked, it would be
// loaded and relocated by every run of the program, also by the runs that decode no such stream.
#pragma once

// jbig2.h needs size_t and the fixed-width integer types declared before it.
// clang-format off
#include <cstddef>
#include <cstdint>
#include <jbig2.h>
// clang-format on

namespace qel {
namespace Filters {

// The functions of jbig2dec that the JBIG2 decoder calls, under their own names (the context's
// constructor under the name that the header's jbig2_ctx_new stands for).
struct LibJBIG2DecFunctions {
    decltype(&::jbig2_ctx_new_imp) jbig2_ctx_new_imp;
    decltype(&::jbig2_ctx_free) jbig2_ctx_free;
    decltype(&::jbig2_data_in) jbig2_data_in;
    decltype(&::jbig2_complete_page) jbig2_complete_page;
    decltype(&::jbig2_page_out) jbig2_page_out;
    decltype(&::jbig2_release_page) jbig2_release_page;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibJBIG2DecFunctions& LibJBIG2Dec();

}  // namespace Filters
}  // namespace qel
