/*
 * Decodes JPEG 2000 data to rows of samples and reads the properties of such data from its
 * headers. JPXDecode copies its source into a JPXSourceBundle, probes the properties, then picks
 * an implementation: JP2StripeImpl for the codestream's own components, JP2CompImpl for the
 * composed image. JPXDecoding wraps one OpenJPEG run for the probe, the bundle and the stripes:
 * ReadHeader must succeed before Image or CheckSize is used, and CheckSize belongs before Decode.
 * OpenJPEG errors are recorded during a call and raised only after it has returned.
 */
#include "Filters/JPXDecode.h"

#include <cstring>
#include <exception>
#include <utility>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/Private/JP2Boxes.h"
#include "Filters/Private/JP2Impl.h"
#include "Filters/Private/LibOpenJPEG.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/JPXDecode";
constexpr std::uint32_t kBundleCapacity = 32768;
// The bytes kept for finding the colour box in the header box (which comes before the
// codestream, ICC profile included).
constexpr std::size_t kMaxHeaderBytes = std::size_t{4} << 20;

std::uint32_t CeilDiv(std::uint32_t a, std::uint32_t b) {
    // The sum is taken in 64 bits, so it cannot wrap for a near 2^32; b must not be 0. CeilDiv(5,
    // 2) is 3.
    return static_cast<std::uint32_t>((std::uint64_t{a} + b - 1) / b);
}

// The colour kind; `channels` are those the colour box names, 0 without one.
std::int32_t ColourKind(const opj_image_t& image, bool jp2, const JP2Colour& colour,
                        std::int32_t channels, bool rgb_profile) {
    if (!jp2) {
        return 5;
    }
    const std::int32_t components = static_cast<std::int32_t>(image.numcomps);
    // The smaller count decides: an sRGB file with 4 components names 3 channels, so n is 3 and
    // the result is 2.
    const std::int32_t n = channels < components ? channels : components;
    const bool enumerated = colour.found && colour.method == 1;
    const bool cmyk = enumerated && colour.enumerated == 12;
    const bool srgb = enumerated && colour.enumerated == 16;
    const bool grey = enumerated && colour.enumerated == 17;
    // The order of the tests matters: a case further down is reached only when the ones above it
    // failed. 0 makes JPXDecode take the composed image.
    if (n >= 4 && cmyk) {
        return 1;
    }
    if (n == 3 && (srgb || rgb_profile)) {
        return 2;
    }
    if (n == 1 && grey) {
        return 3;
    }
    if (channels != components && n == 1) {
        return 4;
    }
    // A file with no colour box and three components has 0 channels, so n is 0 and the result is
    // 6.
    if (!(cmyk || srgb || grey || rgb_profile) && (channels != components || !colour.found)) {
        return 6;
    }
    return 0;
}

// Everything the filter still delivers, in a memory filter ready to be read.
std::unique_ptr<MemoryFilter> CopyIntoMemory(Filter& source) {
    auto memory = std::make_unique<MemoryFilter>(kBundleCapacity, false);
    FilterWriter writer(memory.get());
    FilterReader reader(&source);
    writer.WriteFilter(reader);
    reader.Flush();
    // The writer must be flushed before the memory filter turns from writing to reading, or bytes
    // still buffered in it would be missing.
    writer.Flush();
    memory->SetAsInputFilter();
    return memory;
}

}  // namespace

std::uint32_t ComponentWidth(const opj_image_t& image, std::uint32_t component) {
    // A subsampling of 0 is taken as 1 to avoid dividing by zero.
    const std::uint32_t dx = image.comps[component].dx > 0 ? image.comps[component].dx : 1;
    // Both edges are rounded up on the reference grid before subtracting. With x0 = 1, x1 = 10 and
    // dx = 2 the width is 5 - 1 = 4, which dividing the difference of 9 would not give.
    return CeilDiv(image.x1, dx) - CeilDiv(image.x0, dx);
}

std::uint32_t ComponentHeight(const opj_image_t& image, std::uint32_t component) {
    const std::uint32_t dy = image.comps[component].dy > 0 ? image.comps[component].dy : 1;
    return CeilDiv(image.y1, dy) - CeilDiv(image.y0, dy);
}

JPXDecoding::JPXDecoding(KorvaneJP2InputFilter& input, std::uint64_t length, bool jp2,
                         bool raw_components)
    : m_input(input),
      m_length(length),
      m_stream(input.CreateStream(length)),
      m_codec(LibOpenJPEG().opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K)) {
    // Setup failures are not raised here: an empty codec makes ReadHeader and Decode return false.
    if (!m_stream || !m_codec) {
        m_codec.reset();
        return;
    }
    // Installed before the setup calls, so that errors reported by those are recorded too.
    m_messages.Install(m_codec.get());
    opj_dparameters_t parameters;
    LibOpenJPEG().opj_set_default_decoder_parameters(&parameters);
    // The flag makes OpenJPEG ignore the palette, component mapping and channel definition boxes,
    // so the components arrive as the codestream holds them.
    if (raw_components) {
        parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
    }
    // With strict mode off, a truncated codestream is decoded as far as its data goes instead of
    // failing.
    if (!LibOpenJPEG().opj_setup_decoder(m_codec.get(), &parameters) ||
        !LibOpenJPEG().opj_decoder_set_strict_mode(m_codec.get(), OPJ_FALSE)) {
        m_codec.reset();
    }
}

bool JPXDecoding::ReadHeader() {
    if (!m_codec) {
        return false;
    }
    opj_image_t* image = nullptr;
    const bool ok =
        LibOpenJPEG().opj_read_header(m_stream.get(), m_codec.get(), &image) != OPJ_FALSE;
    // Ownership is taken before the result is looked at, so an image handed out by a failing call
    // is freed as well.
    m_image.reset(image);
    return ok && m_image && m_image->numcomps > 0 && !m_messages.errors.HasRecordedError();
}

bool JPXDecoding::Decode() {
    if (!m_codec || !m_image) {
        return false;
    }
    const bool ok =
        LibOpenJPEG().opj_decode(m_codec.get(), m_stream.get(), m_image.get()) != OPJ_FALSE &&
        LibOpenJPEG().opj_end_decompress(m_codec.get(), m_stream.get()) != OPJ_FALSE;
    // An error that was recorded counts as a failure even if both calls reported success.
    return ok && !m_messages.errors.HasRecordedError();
}

void JPXDecoding::RaiseFailure() {
    // The most specific cause wins: an exception of the source filter, then OpenJPEG's recorded
    // message, then the general one. This function does not return.
    m_input.RethrowFilterError();
    m_messages.errors.RaiseRecordedError();
    throw Common::FormatException("!m_should_raise_message_exception", 123, kFile, "put_text",
                                  "JPXDecode: An error occurred reading the image");
}

void JPXDecoding::CheckSize() const {
    // Each component counts at its own subsampled size: a 100 × 100 image with two further
    // components of 50 × 50 has 15,000 samples.
    std::uint64_t samples = 0;
    // Each term is below 2^64 and the sum stops once past the bound, so it cannot overflow.
    for (std::uint32_t c = 0; c < m_image->numcomps && samples <= kMaxJPXSamples; ++c) {
        samples += std::uint64_t{ComponentWidth(*m_image, c)} * ComponentHeight(*m_image, c);
    }
    if (samples > kMaxJPXSamples) {
        throw Common::FormatException("samples <= kMaxJPXSamples", 133, kFile, "JPXDecode",
                                      "JPX image is too large to decode");
    }
    if (!DataCanHoldSamples(samples, m_length)) {
        throw Common::FormatException("DataCanHoldSamples(samples, length)", 137, kFile,
                                      "JPXDecode", "JPX image is too large for its data");
    }
}

JPXSourceBundle::JPXSourceBundle(Filter& source) : m_mem_filter(CopyIntoMemory(source)) {
    m_input = std::make_unique<KorvaneJP2InputFilter>(m_mem_filter.get());
    const std::uint64_t size = Size();
    // The buffer is changed in place, so this must come before any decoder reads it.
    ClampTilePartLengths(m_mem_filter->GetBuffer(), static_cast<std::size_t>(size));
    if (!HasJP2Signature(m_mem_filter->GetBuffer(), static_cast<std::uint32_t>(size))) {
        return;
    }
    // Here the palette and channel boxes are honoured, unlike in the other two uses of
    // JPXDecoding. A header that cannot be read is not an error at this point; it only leaves
    // m_compositor_set_up unset.
    JPXDecoding decoding(*m_input, size, true, false);
    if (decoding.ReadHeader()) {
        const opj_image_t& image = decoding.Image();
        m_width = image.x1 - image.x0;
        m_height = image.y1 - image.y0;
        m_compositor_set_up = true;
    }
}

bool JPXDecode::GetImagePropertiesWithOffset(Filter& filter, std::uint64_t offset,
                                             JPXImageProperties& properties) {
    // The offset can exceed one window: with windows of 4096 bytes, an offset of 10000 is consumed
    // as 4096, 4096 and 1808. An empty window before the end of the offset means the data is too
    // short.
    while (offset > 0) {
        const std::uint32_t n = filter.Size();
        if (n == 0) {
            return false;
        }
        const std::uint64_t step = n < offset ? n : offset;
        filter.Consume(step);
        offset -= step;
    }
    // OpenJPEG needs to know how many bytes there are (it checks box lengths against it): the
    // rest of a seekable filter, else the rest of the data copied into memory.
    Filter* source = &filter;
    std::unique_ptr<MemoryFilter> copy;
    std::uint64_t length = 0;
    if (filter.CanSeek()) {
        const std::uint64_t size = filter.GetStreamSize();
        const std::int64_t position = filter.Tell();
        length = position >= 0 && size >= static_cast<std::uint64_t>(position)
                     ? size - static_cast<std::uint64_t>(position)
                     : 0;
    }
    // This also catches a seekable filter whose size and position leave no usable length.
    if (length == 0) {
        copy = CopyIntoMemory(filter);
        source = copy.get();
        length = copy->GetStreamSize();
    }
    const std::uint32_t window = source->Size();
    const bool jp2 = HasJP2Signature(source->Begin(), window);
    KorvaneJP2SeqInputFilter input(source);
    // The source is read forward only, so the leading bytes must be kept while the header is read;
    // FindJP2Colour searches them afterwards.
    input.KeepFirstBytes(kMaxHeaderBytes);
    JPXDecoding decoding(input, length, jp2, true);
    if (!decoding.ReadHeader()) {
        // A failure of the source itself is raised; only unreadable JPEG 2000 data gives false.
        input.RethrowFilterError();
        return false;
    }
    const opj_image_t& image = decoding.Image();
    const JP2Colour colour =
        jp2 ? FindJP2Colour(input.KeptBytes().data(), input.KeptBytes().size()) : JP2Colour();
    bool rgb_profile;
    const std::int32_t channels = ColourChannelsOf(colour, rgb_profile);
    properties.width = static_cast<std::int32_t>(ComponentWidth(image, 0));
    properties.height = static_cast<std::int32_t>(ComponentHeight(image, 0));
    properties.num_components = static_cast<std::int32_t>(image.numcomps);
    properties.num_channels = channels;
    properties.bit_depth = static_cast<std::int32_t>(image.comps[0].prec);
    properties.color_kind = ColourKind(image, jp2, colour, channels, rgb_profile);
    return true;
}

JPXDecode::JPXDecode(std::unique_ptr<Filter> source, std::int32_t expected_components,
                     bool four_components, std::int32_t bits_per_component, bool scale)
    : BufFilter(std::move(source), 0, true), m_four_components(four_components) {
    Filter* const input = GetAttachedFilter();
    if (input == nullptr) {
        throw Common::FormatException("attached_filter", 201, kFile, "JPXDecode",
                                      "null source filter");
    }
    auto bundle = std::make_shared<JPXSourceBundle>(*input);
    JPXImageProperties properties;
    const std::unique_ptr<Filter> iterator = bundle->m_mem_filter->CreateInputIterator();
    if (!GetImagePropertiesWithOffset(*iterator, 0, properties)) {
        throw Common::FormatException(
            "JPXDecode::GetImagePropertiesWithOffset( jpx_bundle->m_mem_filter->"
            "CreateInputIterator(), 0, props)",
            210, kFile, "JPXDecode", "unable to read JPX codestream");
    }
    if (expected_components == properties.num_components && properties.color_kind != 0) {
        // The bundle is shared, not moved, because the composed image below still needs it if the
        // stripes decline.
        auto stripes =
            std::make_unique<JP2StripeImpl>(bundle, expected_components, bits_per_component, scale);
        if (stripes->IsOk()) {
            m_impl = std::move(stripes);
        }
    }
    if (!m_impl) {
        m_impl = std::make_unique<JP2CompImpl>(std::move(bundle), m_four_components);
    }
    const std::uint64_t size = m_impl->BufferSize();
    // The upper bound also makes the narrowing to 32 bits for SetBuffer lossless.
    if (!(size > 0 && size < 2147483647u)) {
        throw Common::FormatException("m_buf_size > 0 && m_buf_size < 2147483647", 225, kFile,
                                      "JPXDecode", "Invalid JPXDecode buffer size requested");
    }
    // SetBuffer gets the address of this storage, so the vector must not be resized afterwards.
    m_buffer.assign(static_cast<std::size_t>(size), 0);
    SetBuffer(m_buffer.data(), static_cast<std::uint32_t>(size), 0);
    ResetBuffer();
}

JPXDecode::~JPXDecode() = default;

std::uint32_t JPXDecode::Process() {
    if (m_finished) {
        return 0;
    }
    std::uint32_t produced = 0;
    try {
        // False marks the last stripe, whose bytes are still returned; the next call then gives 0.
        if (!m_impl->Process(mp_buf_begin, produced)) {
            m_finished = true;
        }
    } catch (const std::exception&) {
        return 0;
    }
    return produced;
}

}  // namespace Filters
}  // namespace qel
