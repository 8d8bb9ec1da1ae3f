#include "Filters/Private/LibJBIG2Dec.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Filters {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibJBIG2Dec = "libjbig2dec.so.0";

}  // namespace

const LibJBIG2DecFunctions& LibJBIG2Dec() {
    static const LibJBIG2DecFunctions functions = [] {
        static const SharedLibrary library(kLibJBIG2Dec);
        return LibJBIG2DecFunctions{
            library.Function<decltype(::jbig2_ctx_new_imp)>("jbig2_ctx_new_imp"),
            library.Function<decltype(::jbig2_ctx_free)>("jbig2_ctx_free"),
            library.Function<decltype(::jbig2_data_in)>("jbig2_data_in"),
            library.Function<decltype(::jbig2_complete_page)>("jbig2_complete_page"),
            library.Function<decltype(::jbig2_page_out)>("jbig2_page_out"),
            library.Function<decltype(::jbig2_release_page)>("jbig2_release_page")};
    }();
    return functions;
}

}  // namespace Filters
}  // namespace qel
