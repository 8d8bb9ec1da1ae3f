// The DCT encoder of image creation: rows of 8-bit samples compressed by libjpeg (API 62).
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <exception>
#include <vector>

#include "Common/Warning.h"
#include "Filters/FilterReader.h"
#include "PDF/Image/Image.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Image/Image";
// The first size of the output: the raw size, but never more than this.
constexpr std::size_t kFirstOutputMax = 1 << 20;
constexpr std::size_t kOutputStep = 1 << 16;

// libjpeg returns to `recovery` from its fatal-error exit. No object with a destructor lives in
// the frames between a setjmp on it and libjpeg: every libjpeg call is made from a small function
// that only reports whether the call returned. The output grows in `output`, whose storage
// libjpeg writes into between the calls of the destination manager.
struct DCTCompressor {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    jpeg_destination_mgr destination{};
    std::jmp_buf recovery;
    std::vector<std::uint8_t>* output = nullptr;
    bool created = false;
};

DCTCompressor& Of(j_common_ptr cinfo) {
    return *static_cast<DCTCompressor*>(cinfo->client_data);
}

void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(Of(cinfo).recovery, 1);
}
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// Makes room for `more` bytes after `used` and points libjpeg at it; false when the growth
// failed.
bool GrowOutput(DCTCompressor& c, std::size_t used, std::size_t more) {
    try {
        c.output->resize(used + more);
    } catch (...) {
        return false;
    }
    c.destination.next_output_byte = c.output->data() + used;
    c.destination.free_in_buffer = more;
    return true;
}

void InitDestination(j_compress_ptr) {}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    DCTCompressor& c = Of(reinterpret_cast<j_common_ptr>(cinfo));
    // libjpeg asks only when the buffer is full.
    if (!GrowOutput(c, c.output->size(), kOutputStep)) {
        std::longjmp(c.recovery, 1);
    }
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    DCTCompressor& c = Of(reinterpret_cast<j_common_ptr>(cinfo));
    c.output->resize(c.output->size() - c.destination.free_in_buffer);
}

bool Start(DCTCompressor& c, std::int32_t width, std::int32_t height, std::int32_t components,
           std::int32_t quality) {
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    jpeg_create_compress(&c.cinfo);
    c.created = true;
    c.cinfo.dest = &c.destination;
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = components;
    c.cinfo.in_color_space = components == 3 ? JCS_RGB : components == 4 ? JCS_CMYK : JCS_GRAYSCALE;
    jpeg_set_defaults(&c.cinfo);
    if (quality >= 0) {
        jpeg_set_quality(&c.cinfo, quality, TRUE);
    }
    jpeg_start_compress(&c.cinfo, TRUE);
    return true;
}

bool WriteRow(DCTCompressor& c, std::uint8_t* row) {
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&c.cinfo, rows, 1);
    return true;
}

bool Finish(DCTCompressor& c) {
    if (setjmp(c.recovery) != 0) {
        return false;
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

// Frees libjpeg's state however the compression ended.
struct CompressorGuard {
    explicit CompressorGuard(DCTCompressor& c) : compressor(c) {}
    ~CompressorGuard() {
        if (compressor.created) {
            jpeg_destroy_compress(&compressor.cinfo);
        }
    }
    DCTCompressor& compressor;
};

// The components a JPEG file holds for the family, or 0 for a family it cannot hold.
std::int32_t JPEGComponents(const ColorSpace& space) {
    switch (space.GetType()) {
        case ColorSpace::e_device_gray:
        case ColorSpace::e_cal_gray:
        case ColorSpace::e_separation:
            return 1;
        case ColorSpace::e_device_rgb:
        case ColorSpace::e_cal_rgb:
            return 3;
        case ColorSpace::e_device_cmyk:
            return 4;
        case ColorSpace::e_icc:
            return space.GetComponentNum();
        default:
            return 0;
    }
}

}  // namespace

SDF::Obj* Image::JPEGCompress(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                              std::int32_t height, const ColorSpace& space, std::int32_t quality) {
    const std::int32_t components = JPEGComponents(space);
    if (components < 1 || components > 4 || width < 1 || height < 1 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION) {
        return nullptr;
    }
    const std::size_t row_stride =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    std::vector<std::uint8_t> row(row_stride);
    std::vector<std::uint8_t> output;
    DCTCompressor c;
    c.output = &output;
    c.cinfo.err = jpeg_std_error(&c.error);
    c.error.error_exit = ErrorExit;
    c.error.emit_message = EmitMessage;
    c.error.output_message = OutputMessage;
    c.cinfo.client_data = &c;
    c.destination.init_destination = InitDestination;
    c.destination.empty_output_buffer = EmptyOutputBuffer;
    c.destination.term_destination = TermDestination;
    const CompressorGuard guard(c);
    const std::size_t raw = row_stride * static_cast<std::size_t>(height);
    if (!GrowOutput(c, 0, raw < kFirstOutputMax ? raw : kFirstOutputMax) ||
        !Start(c, width, height, components, quality)) {
        return nullptr;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t bytes_read =
            reader.Read(row.data(), static_cast<std::uint32_t>(row_stride));
        if (bytes_read != row_stride) {
            Common::ReportWarning("bytes_read == row_stride", 0, kFile, "JPEGCompress",
                                  "Insufficent image data");
        }
        if (!WriteRow(c, row.data())) {
            return nullptr;
        }
    }
    if (!Finish(c)) {
        return nullptr;
    }
    return doc.CreateIndirectStream(output.data(), output.size());
}

}  // namespace PDF
}  // namespace qel
