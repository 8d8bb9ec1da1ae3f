// The hooks between libjpeg's compressor and the library: a destination manager that writes
// the compressed bytes into a filter through the filter's output window, and an error manager
// that turns a libjpeg error into a failure flag and a jump back to the compression call.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <exception>

#include "Filters/Filter.h"
#include "Filters/LibJPEG.h"

namespace qel {
namespace Filters {

// libjpeg's destination manager with the output filter. The callbacks never let an exception
// into libjpeg: an error of the filter is kept in `output_error`, and libjpeg is left through
// the error manager.
struct JPEGFilterDestination {
    jpeg_destination_mgr manager{};
    Filter* output = nullptr;
    std::exception_ptr output_error;
};

// The state of one compression that the hooks reach through the compressor's client data: the
// failure flag (0 until libjpeg fails), the point error_exit jumps back to, and the
// destination. The frames between a setjmp on `recovery` and libjpeg hold no object with a
// destructor.
struct JPEGCompression {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    JPEGFilterDestination destination;
    std::jmp_buf recovery;
    std::uint8_t failed = 0;
};

// Installs the error manager on `c.cinfo` (before jpeg_create_compress): error_exit sets the
// failure flag and jumps to `c.recovery`; emit_message and output_message do nothing. The
// client data becomes `c`.
void InstallJPEGErrorHooks(JPEGCompression& c);
// Makes `output` the compressor's destination: init_destination takes the filter's window,
// empty_output_buffer commits the whole window and takes the next one, term_destination
// commits the bytes written into the last window. A filter that offers no window, or raises,
// fails the compression.
void InstallJPEGFilterDestination(JPEGCompression& c, Filter& output);

// JPEGCompressRows into `output` (left unflushed): true when libjpeg completed the data.
bool JPEGCompressRowsInto(Filter& rows, Filter& output, std::uint32_t width, std::uint32_t height,
                          std::int32_t components, std::int32_t quality);

}  // namespace Filters
}  // namespace qel
