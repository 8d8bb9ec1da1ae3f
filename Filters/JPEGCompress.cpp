/*
 * Compresses image rows pulled from one filter into JPEG data pushed to another, through libjpeg.
 * libjpeg writes straight into the output filter's window: the destination callbacks commit filled
 * windows and fetch new ones. A JPEGCompression, found again through client_data, ties the
 * callbacks to the calling code. Failures leave libjpeg by longjmp to the recovery point of the
 * current Call function, and an exception of the output filter is kept in output_error until it
 * can be rethrown. The order is fixed: error hooks, creation, destination, start, each row,
 * finish.
 */
#include "Filters/JPEGCompress.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Common/Warning.h"
#include "Filters/FilterReader.h"
#include "Filters/Private/JPEGDestination.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JPEGCompress";
// The first capacity of the output: the raw image size, at most this.
constexpr std::uint64_t kMaxInitialCapacity = 8u << 20;

// The callbacks get only libjpeg's struct, so client_data must point to the JPEGCompression before
// any of them can run.
JPEGCompression& Of(j_common_ptr cinfo) {
    return *static_cast<JPEGCompression*>(cinfo->client_data);
}
JPEGCompression& Of(j_compress_ptr cinfo) {
    return *static_cast<JPEGCompression*>(cinfo->client_data);
}

// libjpeg may not be returned into after an error: the compression is abandoned.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    JPEGCompression& c = Of(cinfo);
    // libjpeg requires that error_exit does not return to its caller, hence the jump.
    c.failed = 1;
    std::longjmp(c.recovery, 1);
}

// These two stand in for libjpeg's own hooks, which would print to stderr and count warnings; here
// a warning neither stops the compression nor leaves a trace.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// Leaves libjpeg after the output filter failed.
[[noreturn]] void FailOutput(JPEGCompression& c) {
    c.failed = 1;
    std::longjmp(c.recovery, 1);
}

// Points libjpeg at the output's window; false when there is none or the filter raised.
bool TakeWindow(JPEGCompression& c) {
    JPEGFilterDestination& d = c.destination;
    try {
        const std::uint32_t size = d.output->Size();
        // No exception is stored in this case, so the compression ends with false and nothing is
        // rethrown.
        if (size == 0) {
            return false;
        }
        d.manager.next_output_byte = d.output->Begin();
        d.manager.free_in_buffer = size;
        return true;
    } catch (...) {
        // A C++ exception must not unwind through libjpeg's C frames; it is stored here and
        // JPEGCompressRowsInto rethrows it after the library has been left.
        d.output_error = std::current_exception();
        return false;
    }
}

// Commits n bytes of the output's window; false when the filter raised.
bool Commit(JPEGCompression& c, std::size_t n) {
    JPEGFilterDestination& d = c.destination;
    try {
        d.output->Consume(n);
        return true;
    } catch (...) {
        d.output_error = std::current_exception();
        return false;
    }
}

void InitDestination(j_compress_ptr cinfo) {
    JPEGCompression& c = Of(cinfo);
    if (!TakeWindow(c)) {
        FailOutput(c);
    }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    JPEGCompression& c = Of(cinfo);
    // libjpeg calls this with the whole window filled, whatever free_in_buffer says.
    std::uint32_t size = 0;
    try {
        size = c.destination.output->Size();
    } catch (...) {
        c.destination.output_error = std::current_exception();
        FailOutput(c);
    }
    // The full window is committed before the next is taken, because TakeWindow must point libjpeg
    // at the room after those bytes.
    if (!Commit(c, size) || !TakeWindow(c)) {
        FailOutput(c);
    }
    // FALSE would mean suspension to libjpeg; here the callback either supplies a new window or
    // jumps.
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    JPEGCompression& c = Of(cinfo);
    std::uint32_t size = 0;
    try {
        size = c.destination.output->Size();
    } catch (...) {
        c.destination.output_error = std::current_exception();
        FailOutput(c);
    }
    // Only the used part of the last window is committed: of 4096 bytes with 1000 still free,
    // 3096.
    if (!Commit(c, size - c.destination.manager.free_in_buffer)) {
        FailOutput(c);
    }
}

// The libjpeg calls, each under its own recovery point: true when the call returned.
bool CallCreate(JPEGCompression& c) {
    // A jump buffer is valid only while the function that called setjmp is still running, so each
    // Call function sets its own. None of them holds a local object with a destructor, which a
    // longjmp would skip.
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    LibJPEG().jpeg_CreateCompress(&c.cinfo, JPEG_LIB_VERSION, sizeof c.cinfo);
    return true;
}

bool CallStart(JPEGCompression& c, std::uint32_t width, std::uint32_t height,
               std::int32_t components, std::int32_t quality) {
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    c.cinfo.image_width = width;
    c.cinfo.image_height = height;
    c.cinfo.input_components = components;
    // Two components, for example, end up as gray, which libjpeg refuses at jpeg_start_compress
    // because gray needs exactly one.
    c.cinfo.in_color_space = components == 3 ? JCS_RGB : components == 4 ? JCS_CMYK : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that must be set first; they also reset the
    // quantisation tables, so the quality must come after.
    LibJPEG().jpeg_set_defaults(&c.cinfo);
    if (quality >= 0) {
        LibJPEG().jpeg_set_quality(&c.cinfo, quality, TRUE);
    }
    // This calls InitDestination, so the output filter must be in place by now.
    LibJPEG().jpeg_start_compress(&c.cinfo, TRUE);
    return true;
}

bool CallWriteRow(JPEGCompression& c, JSAMPROW row) {
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    // The returned row count would be 0 only for a destination that suspends, which
    // EmptyOutputBuffer does not do.
    LibJPEG().jpeg_write_scanlines(&c.cinfo, &row, 1);
    return true;
}

bool CallFinish(JPEGCompression& c) {
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    // Finishing calls TermDestination, which commits the bytes still in the last window.
    LibJPEG().jpeg_finish_compress(&c.cinfo);
    return true;
}

// Destroys the compressor when the compression ends, however it ends. The library is found
// before the guard exists, so that its end never raises.
class CompressorGuard {
public:
    explicit CompressorGuard(JPEGCompression& c) : m_jpeg(LibJPEG()), m_c(c) {}
    CompressorGuard(const CompressorGuard&) = delete;
    CompressorGuard& operator=(const CompressorGuard&) = delete;
    ~CompressorGuard() { m_jpeg.jpeg_destroy_compress(&m_c.cinfo); }

private:
    const LibJPEGFunctions& m_jpeg;
    JPEGCompression& m_c;
};

}  // namespace

void InstallJPEGErrorHooks(JPEGCompression& c) {
    // jpeg_std_error fills in all the hooks, so the replacements must follow it. The whole set
    // must be in place before CallCreate, which can already report errors.
    c.cinfo.err = LibJPEG().jpeg_std_error(&c.error);
    c.error.error_exit = &ErrorExit;
    c.error.emit_message = &EmitMessage;
    c.error.output_message = &OutputMessage;
    c.cinfo.client_data = &c;
}

void InstallJPEGFilterDestination(JPEGCompression& c, Filter& output) {
    c.destination.output = &output;
    c.destination.manager.init_destination = &InitDestination;
    c.destination.manager.empty_output_buffer = &EmptyOutputBuffer;
    c.destination.manager.term_destination = &TermDestination;
    c.cinfo.dest = &c.destination.manager;
}

bool JPEGCompressRowsInto(Filter& rows, Filter& output, std::uint32_t width, std::uint32_t height,
                          std::int32_t components, std::int32_t quality) {
    auto c = std::make_unique<JPEGCompression>();
    // Declared after c, so it is destroyed first, while cinfo still exists. It also runs when
    // CallCreate fails; jpeg_destroy_compress copes with that as long as the memory manager
    // pointer is null or valid.
    CompressorGuard guard(*c);
    InstallJPEGErrorHooks(*c);
    if (!CallCreate(*c)) {
        return false;
    }
    // jpeg_CreateCompress clears the struct, destination pointer included, so the destination can
    // be installed only from here on.
    c->cinfo.client_data = c.get();
    InstallJPEGFilterDestination(*c, output);

    bool ok = CallStart(*c, width, height, components, quality);
    if (ok) {
        // libjpeg has accepted the geometry: a row is at most 65500 × 4 bytes.
        const std::uint32_t row_bytes = width * static_cast<std::uint32_t>(components);
        std::vector<JSAMPLE> row(row_bytes);
        FilterReader reader(&rows);
        for (std::uint32_t y = 0; ok && y < height; ++y) {
            const std::uint32_t read = reader.Read(row.data(), row_bytes);
            // A short row does not end the loop: libjpeg raises an error at the finish if fewer
            // than height rows were written. Each later row that is short is reported again.
            if (read != row_bytes) {
                Common::ReportWarning("bytes_read == row_stride", 0, kFile, "JPEGCompressRows",
                                      "Insufficent image data");
            }
            ok = CallWriteRow(*c, row.data());
        }
    }
    ok = ok && CallFinish(*c);
    // The output filter's own exception takes precedence over a plain false.
    if (c->destination.output_error) {
        std::rethrow_exception(c->destination.output_error);
    }
    return ok && c->failed == 0;
}

std::unique_ptr<MemoryFilter> JPEGCompressRows(Filter& rows, std::uint32_t width,
                                               std::uint32_t height, std::int32_t components,
                                               std::int32_t quality) {
    // The product is formed in 64 bits, and a component count below 1 counts as 1, since a
    // negative one would turn into a huge number. For example, 1000 × 1000 × 3 starts with
    // 3,000,000 bytes, while 4000 × 3000 × 4 is held to 8,388,608.
    const std::uint64_t raw_size = static_cast<std::uint64_t>(width) * height *
                                   static_cast<std::uint64_t>(std::max(components, 1));
    auto output = std::make_unique<MemoryFilter>(
        static_cast<std::uint32_t>(std::min(raw_size, kMaxInitialCapacity)), false);
    if (!JPEGCompressRowsInto(rows, *output, width, height, components, quality)) {
        return nullptr;
    }
    output->SetAsInputFilter();
    return output;
}

}  // namespace Filters
}  // namespace qel
