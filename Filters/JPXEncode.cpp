/*
 * Encodes interleaved 8-bit rows as a lossless JP2 file in memory with OpenJPEG. JPXEncodeRows
 * checks the geometry, spreads the rows over one plane per component, sets up the encoder and lets
 * it write through a KorvaneJP2OutputFilter into a MemoryFilter. Errors met during the OpenJPEG
 * calls are held back until the stream is gone, and only then raised. For colour code 4 the
 * finished bytes are patched before the memory filter is switched to reading.
 */
#include "Filters/JPXEncode.h"

#include <cstring>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterWriter.h"
#include "Filters/Private/JP2Boxes.h"
#include "Filters/Private/JPXErrorHandler.h"
#include "Filters/Private/JPXGlue.h"
#include "Filters/Private/LibOpenJPEG.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JPXEncode";
constexpr std::uint32_t kOutputCapacity = 8000;
constexpr int kQualityLayers = 12;

OPJ_COLOR_SPACE ColourSpaceOf(std::int32_t color_code) {
    switch (color_code) {
        case 0:
        case 1:
            return OPJ_CLRSPC_GRAY;
        case 2:
        case 3:
            return OPJ_CLRSPC_SRGB;
        case 4:
            return OPJ_CLRSPC_CMYK;
        default:
            return OPJ_CLRSPC_UNSPECIFIED;
    }
}

// Resolution levels: OpenJPEG's default of 6 where the image is large enough (each level halves
// the size).
int ResolutionsFor(std::int32_t width, std::int32_t height) {
    const std::uint32_t smaller = static_cast<std::uint32_t>(width < height ? width : height);
    // For a smaller side of 20 the loop passes 2, 4, 8 and 16 and stops at 32, giving 5 levels; a
    // side of 1 gives 1, and 32 or more gives 6.
    int levels = 1;
    while (levels < 6 && (1u << levels) <= smaller) {
        ++levels;
    }
    return levels;
}

[[noreturn]] void ThrowEncodingError() {
    throw Common::FormatException("false", 50, kFile, "flush",
                                  "JPXDecode: An error occurred reading the image");
}

}  // namespace

std::unique_ptr<MemoryFilter> JPXEncodeRows(FilterReader& reader, std::int32_t width,
                                            std::int32_t height, std::uint32_t row_bytes,
                                            std::int32_t color_code, std::int32_t components,
                                            bool /*jp2*/) {
    // Rows may be longer than width × components, as with padding, but not shorter. The product is
    // taken in 64 bits so that a large width cannot wrap and pass the test.
    if (width < 1 || height < 1 || components < 1 || components > 4 ||
        row_bytes < std::uint64_t{static_cast<std::uint32_t>(width)} *
                        static_cast<std::uint32_t>(components)) {
        throw Common::FormatException("width > 0 && height > 0", 63, kFile, "JPXEncodeRows",
                                      "JPXEncode: bad image parameters");
    }
    // Declared before the codec, so it outlives the codec that reports to it.
    JPX::JPXEncodingMessages messages;
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    const std::uint32_t n = static_cast<std::uint32_t>(components);

    std::vector<opj_image_cmptparm_t> parameters(n);
    for (opj_image_cmptparm_t& p : parameters) {
        std::memset(&p, 0, sizeof p);
        p.dx = 1;
        p.dy = 1;
        p.w = w;
        p.h = h;
        p.prec = 8;
        p.sgnd = 0;
    }
    OpjImagePtr image(
        LibOpenJPEG().opj_image_create(n, parameters.data(), ColourSpaceOf(color_code)));
    if (!image) {
        ThrowEncodingError();
    }
    // opj_image_create sets up the components but not the image area, which the encoder takes from
    // these four fields.
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = w;
    image->y1 = h;
    std::vector<std::uint8_t> row(row_bytes);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint32_t got = reader.Read(row.data(), row_bytes);
        // Missing data is not an error: the rest of a short row, and every row after the end, is
        // encoded as zeros.
        std::memset(row.data() + got, 0, row_bytes - got);
        // Starting again at the row's first byte skips any padding left over from the row before.
        const std::uint8_t* in = row.data();
        for (std::uint32_t x = 0; x < w; ++x) {
            for (std::uint32_t c = 0; c < n; ++c) {
                image->comps[c].data[std::size_t{y} * w + x] = *in++;
            }
        }
    }

    opj_cparameters_t settings;
    LibOpenJPEG().opj_set_default_encoder_parameters(&settings);
    // Lossless (the reversible wavelet), in quality layers of falling compression ratios up to
    // the lossless last one.
    settings.irreversible = 0;
    // This makes the encoder allocate its layers by tcp_rates.
    settings.cp_disto_alloc = 1;
    settings.tcp_numlayers = kQualityLayers;
    for (int layer = 0; layer < kQualityLayers; ++layer) {
        // The ratios run 2048, 1024, and so on down to 1 for layer 11, where 1 means no loss.
        settings.tcp_rates[layer] = static_cast<float>(1 << (kQualityLayers - 1 - layer));
    }
    // The colour transform works on the first three components, so it needs at least three.
    settings.tcp_mct = n >= 3 ? 1 : 0;
    settings.numresolution = ResolutionsFor(width, height);

    OpjCodecPtr codec(LibOpenJPEG().opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) {
        ThrowEncodingError();
    }
    messages.Install(codec.get());
    auto memory = std::make_unique<MemoryFilter>(kOutputCapacity, false);
    FilterWriter writer(memory.get());
    JPX::KorvaneJP2OutputFilter output(writer, *memory);
    bool ok = LibOpenJPEG().opj_setup_encoder(codec.get(), &settings, image.get()) != OPJ_FALSE;
    {
        // The block ends the stream before errors are raised and the writer is flushed. In the
        // chain below, the first failing call stops the rest.
        OpjStreamPtr stream = output.CreateStream();
        ok = ok && stream &&
             LibOpenJPEG().opj_start_compress(codec.get(), image.get(), stream.get()) &&
             LibOpenJPEG().opj_encode(codec.get(), stream.get()) &&
             LibOpenJPEG().opj_end_compress(codec.get(), stream.get());
    }
    // The writer's own exception comes first, since a failed write would also make OpenJPEG report
    // an error.
    output.RethrowWriterError();
    messages.errors.RaiseRecordedError();
    if (!ok) {
        ThrowEncodingError();
    }
    writer.Flush();
    if (color_code == 4) {
        // OpenJPEG's encoder cannot name CMYK in the colour box: it writes 0 in its place.
        const JP2Colour colour =
            FindJP2Colour(memory->GetBuffer(), static_cast<std::size_t>(memory->Count()));
        if (colour.found && colour.method == 1) {
            std::uint8_t* enumerated = memory->GetBuffer() + colour.enumerated_offset;
            // The enumerated colour space is a 4-byte big-endian number, so 12, the value
            // ColourKind reads as CMYK, is stored as 0, 0, 0, 12.
            enumerated[0] = enumerated[1] = enumerated[2] = 0;
            enumerated[3] = 12;
        }
    }
    memory->SetAsInputFilter();
    return memory;
}

}  // namespace Filters
}  // namespace qel
