#include "Filters/DCTDecode.h"

#include <climits>
#include <csetjmp>
#include <exception>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Filters/LibJPEG.h"
#include "Filters/Private/DecodeBounds.h"

namespace qel {
namespace Filters {

// libjpeg returns to `recovery` from its fatal-error exit. No object with a destructor may live
// in the frames between a setjmp on it and libjpeg, so each libjpeg call is made from a small
// function of its own (below) that only reports whether the call returned.
struct DCTDecompressor {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX] = {};
    Filter* input = nullptr;
    // Bytes of the input's window handed to libjpeg last; 0 while libjpeg reads the marker.
    std::uint32_t handed_over = 0;
    // An exception of the input, raised again once libjpeg has returned.
    std::exception_ptr input_error;
    JOCTET end_of_image[2] = {0xFF, 0xD9};
    // The rest of the data, once taken from the input to be measured (TakeRestOfInput).
    std::vector<std::uint8_t> data;
    bool created = false;
};

namespace {

constexpr const char* kFile = "Filters/DCTDecode";
// libjpeg's memory beside the whole-image buffers: tables and the buffers of a few rows.
constexpr std::uint64_t kWorkingMemory = std::uint64_t{64} << 20;

std::uint64_t RoundUp(std::uint64_t n, std::uint64_t multiple) {
    return multiple > 0 ? (n + multiple - 1) / multiple * multiple : n;
}

// The bytes of the coefficient buffers that libjpeg keeps for the whole image when the data
// come in more than one scan (every 8 x 8 block of every component, 64 two-byte coefficients),
// or 0 for data in one scan. Known once the header is read.
std::uint64_t WholeImageBufferBytes(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components) {
        return 0;
    }
    std::uint64_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        bytes += RoundUp(component.width_in_blocks, component.h_samp_factor) *
                 RoundUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    return bytes;
}

DCTDecompressor& Of(j_common_ptr cinfo) {
    return *static_cast<DCTDecompressor*>(cinfo->client_data);
}
DCTDecompressor& Of(j_decompress_ptr cinfo) {
    return *static_cast<DCTDecompressor*>(cinfo->client_data);
}

void ErrorExit(j_common_ptr cinfo) {
    DCTDecompressor& d = Of(cinfo);
    cinfo->err->format_message(cinfo, d.message);
    std::longjmp(d.recovery, 1);
}

void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

void ProgressMonitor(j_common_ptr cinfo) {
    DCTDecompressor& d = Of(cinfo);
    const int max_scans = d.cinfo.num_components * DCTDecode::kScansPerComponent;
    if (d.cinfo.input_scan_number > max_scans) {
        std::snprintf(d.message, sizeof d.message, "JPEG data with more than %d scans", max_scans);
        std::longjmp(d.recovery, 1);
    }
}

// Gives the input back the bytes libjpeg used of its window. False when the input raised.
bool ReturnUsedBytes(DCTDecompressor& d) {
    try {
        if (d.handed_over > 0 && d.input != nullptr) {
            d.input->Consume(d.handed_over - d.source.bytes_in_buffer);
        }
        d.handed_over = 0;
        return true;
    } catch (...) {
        d.input_error = std::current_exception();
        return false;
    }
}

// Hands libjpeg the input's next window, or the end-of-image marker when the input has no more
// data. False when the input raised.
bool HandOverNextWindow(DCTDecompressor& d) {
    d.source.bytes_in_buffer = 0;
    if (!ReturnUsedBytes(d)) {
        return false;
    }
    try {
        const std::uint32_t n = d.input != nullptr ? d.input->Size() : 0;
        if (n > 0) {
            d.source.next_input_byte = d.input->Begin();
            d.source.bytes_in_buffer = n;
            d.handed_over = n;
            return true;
        }
    } catch (...) {
        d.input_error = std::current_exception();
        return false;
    }
    d.source.next_input_byte = d.end_of_image;
    d.source.bytes_in_buffer = sizeof d.end_of_image;
    return true;
}

// Moves what libjpeg has not read yet (the rest of the window handed over and everything the
// input still delivers) into `d.data` and hands libjpeg that copy instead of the input, whose
// data are then all consumed. False when the input raised.
bool TakeRestOfInput(DCTDecompressor& d) {
    const bool at_marker = d.source.next_input_byte == d.end_of_image;
    try {
        d.data.assign(d.source.next_input_byte,
                      d.source.next_input_byte + d.source.bytes_in_buffer);
        if (d.input != nullptr && !at_marker) {
            d.input->Consume(d.handed_over);
            d.handed_over = 0;
            while (const std::uint32_t n = d.input->Size()) {
                d.data.insert(d.data.end(), d.input->Begin(), d.input->Begin() + n);
                d.input->Consume(n);
            }
        }
    } catch (...) {
        d.input_error = std::current_exception();
        return false;
    }
    d.input = nullptr;
    d.handed_over = 0;
    d.source.next_input_byte = d.data.data();
    d.source.bytes_in_buffer = d.data.size();
    return true;
}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    DCTDecompressor& d = Of(cinfo);
    if (!HandOverNextWindow(d)) {
        std::longjmp(d.recovery, 1);
    }
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long n) {
    DCTDecompressor& d = Of(cinfo);
    if (n <= 0) {
        return;
    }
    std::size_t rest = static_cast<std::size_t>(n);
    while (rest > d.source.bytes_in_buffer) {
        rest -= d.source.bytes_in_buffer;
        if (!HandOverNextWindow(d)) {
            std::longjmp(d.recovery, 1);
        }
        if (d.handed_over == 0) {
            // The input is exhausted: the skip ends in the end-of-image marker.
            return;
        }
    }
    d.source.next_input_byte += rest;
    d.source.bytes_in_buffer -= rest;
}

void TermSource(j_decompress_ptr cinfo) {
    DCTDecompressor& d = Of(cinfo);
    if (!ReturnUsedBytes(d)) {
        std::longjmp(d.recovery, 1);
    }
}

// The libjpeg calls, each under its own recovery point: true when the call returned.
bool CallCreate(DCTDecompressor& d) {
    if (setjmp(d.recovery) != 0) {
        return false;
    }
    LibJPEG().jpeg_CreateDecompress(&d.cinfo, JPEG_LIB_VERSION, sizeof d.cinfo);
    return true;
}

bool CallReadHeader(DCTDecompressor& d) {
    if (setjmp(d.recovery) != 0) {
        return false;
    }
    LibJPEG().jpeg_read_header(&d.cinfo, TRUE);
    return true;
}

bool CallStartDecompress(DCTDecompressor& d) {
    if (setjmp(d.recovery) != 0) {
        return false;
    }
    LibJPEG().jpeg_start_decompress(&d.cinfo);
    return true;
}

bool CallReadScanline(DCTDecompressor& d, JSAMPROW row) {
    if (setjmp(d.recovery) != 0) {
        return false;
    }
    LibJPEG().jpeg_read_scanlines(&d.cinfo, &row, 1);
    return true;
}

bool CallFinishDecompress(DCTDecompressor& d) {
    if (setjmp(d.recovery) != 0) {
        return false;
    }
    LibJPEG().jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

DCTDecode::DCTDecode(std::unique_ptr<Filter> source, std::int32_t color_transform)
    : BufFilter(std::move(source), 0, true),
      m_decompressor(std::make_unique<DCTDecompressor>()),
      m_color_transform(color_transform) {
    DCTDecompressor& d = *m_decompressor;
    d.cinfo.err = LibJPEG().jpeg_std_error(&d.error);
    d.error.error_exit = &ErrorExit;
    d.error.emit_message = &EmitMessage;
    d.error.output_message = &OutputMessage;
    d.cinfo.client_data = &d;
    if (!CallCreate(d)) {
        RaiseError("DCTDecode", 170);
    }
    d.created = true;
    d.cinfo.client_data = &d;
    d.progress.progress_monitor = &ProgressMonitor;
    d.cinfo.progress = &d.progress;
    d.source.init_source = &InitSource;
    d.source.fill_input_buffer = &FillInputBuffer;
    d.source.skip_input_data = &SkipInputData;
    d.source.resync_to_restart = LibJPEG().jpeg_resync_to_restart;
    d.source.term_source = &TermSource;
    d.cinfo.src = &d.source;
    d.input = GetAttachedFilter();
}

DCTDecode::~DCTDecode() {
    if (m_decompressor->created) {
        LibJPEG().jpeg_destroy_decompress(&m_decompressor->cinfo);
    }
}

void DCTDecode::RaiseError(const char* function, std::int32_t line) {
    DCTDecompressor& d = *m_decompressor;
    if (d.input_error) {
        std::exception_ptr error = std::move(d.input_error);
        d.input_error = nullptr;
        std::rethrow_exception(error);
    }
    throw Common::FormatException("false", line, kFile, function, "%s", d.message);
}

void DCTDecode::Initialize() {
    DCTDecompressor& d = *m_decompressor;
    d.input = GetAttachedFilter();
    if (Filter* const input = d.input) {
        // Leading garbage before the start-of-image marker, within the first window only.
        while (input->Size() > 1 && !(input->Begin()[0] == 0xFF && input->Begin()[1] == 0xD8)) {
            input->Consume(1);
        }
    }
    d.handed_over = 0;
    d.source.bytes_in_buffer = 0;
    if (!CallReadHeader(d)) {
        RaiseError("Initialize", 214);
    }
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (!cinfo.saw_Adobe_marker) {
        if (m_color_transform == -1) {
            m_color_transform = cinfo.num_components == 3 ? 1 : 0;
        }
        if (cinfo.num_components == 3) {
            cinfo.jpeg_color_space = m_color_transform == 1 ? JCS_YCbCr : JCS_RGB;
        } else if (cinfo.num_components == 4) {
            cinfo.jpeg_color_space = m_color_transform == 1 ? JCS_YCCK : JCS_CMYK;
        }
    }
    const std::uint64_t buffer_bytes = WholeImageBufferBytes(cinfo);
    if (buffer_bytes > kMaxImageBufferBytes) {
        throw Common::FormatException("buffer_bytes <= kMaxImageBufferBytes", 227, kFile,
                                      "Initialize", "JPEG image is too large to decode");
    }
    // Beyond the free size, the data must be long enough for what the header declares.
    const std::uint64_t samples = buffer_bytes / sizeof(JCOEF);
    if (samples > kFreeImageSamples) {
        if (!TakeRestOfInput(d)) {
            RaiseError("Initialize", 222);
        }
        if (!DataCanHoldSamples(samples, d.data.size())) {
            throw Common::FormatException("DataCanHoldSamples(samples, data_bytes)", 224, kFile,
                                          "Initialize", "JPEG image is too large for its data");
        }
    }
    // libjpeg allocates no whole-image buffer beyond what the header was checked for.
    const std::uint64_t memory = buffer_bytes + kWorkingMemory;
    cinfo.mem->max_memory_to_use =
        memory < static_cast<std::uint64_t>(LONG_MAX) ? static_cast<long>(memory) : LONG_MAX;
    if (!CallStartDecompress(d)) {
        RaiseError("Initialize", 229);
    }
    const std::uint64_t row_size =
        static_cast<std::uint64_t>(cinfo.output_width) * cinfo.output_components;
    m_row.assign(static_cast<std::size_t>(row_size), 0);
    SetBuffer(m_row.data(), static_cast<std::uint32_t>(row_size), 0);
    ResetBuffer();
    m_initialized = true;
}

std::uint32_t DCTDecode::Process() {
    if (m_done) {
        return 0;
    }
    if (!m_initialized) {
        Initialize();
    }
    DCTDecompressor& d = *m_decompressor;
    if (d.cinfo.output_scanline < d.cinfo.output_height) {
        if (!CallReadScanline(d, mp_buf_begin)) {
            RaiseError("Process", 252);
        }
        return m_buf_size;
    }
    if (!CallFinishDecompress(d)) {
        RaiseError("Process", 257);
    }
    m_done = true;
    return 0;
}

}  // namespace Filters
}  // namespace qel
