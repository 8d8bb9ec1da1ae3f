// The decoding implementations behind JPXDecode and what they share: the JPEG 2000 data held in
// memory, one OpenJPEG decoding of them, and the two ways of turning the decoded image into rows
// (the components themselves, or the composed image as RGB).
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <memory>

#include "Filters/MemoryFilter.h"
#include "Filters/Private/DecodeBounds.h"
#include "Filters/Private/JPXErrorHandler.h"
#include "Filters/Private/JPXGlue.h"

namespace qel {
namespace Filters {

// The most samples (over all components) a decoded image may have: OpenJPEG holds every sample
// as a 32-bit integer, so this keeps an image within kMaxImageBufferBytes (2^30 samples, 2^29
// in a 32-bit build).
constexpr std::uint64_t kMaxJPXSamples = kMaxImageBufferBytes / sizeof(OPJ_INT32);

// One OpenJPEG decoding of JPEG 2000 data read through the glue (which must outlive it): the
// JP2 codec for data with the JP2 signature, else the codestream codec. With raw_components the
// image keeps the codestream's components (no palette, component mapping or channel
// definitions); without, a JP2 file's palette is applied and its channels are put in order. A
// truncated codestream decodes as far as it goes.
class JPXDecoding {
public:
    JPXDecoding(KorvaneJP2InputFilter& input, std::uint64_t length, bool jp2, bool raw_components);

    // False when OpenJPEG could not read the headers (or decode the image).
    bool ReadHeader();
    bool Decode();

    // After ReadHeader: the image with its header values; after Decode, with its samples.
    const opj_image_t& Image() const { return *m_image; }
    // Raises, in this order: an exception of the filter behind the glue, the error OpenJPEG
    // reported, and for a failed call without either the error handler's exception too.
    void RaiseFailure();
    // Raises "JPX image is too large to decode" when the image has more than kMaxJPXSamples
    // samples, and "JPX image is too large for its data" when the data are too short for them
    // (DataCanHoldSamples).
    void CheckSize() const;

private:
    KorvaneJP2InputFilter& m_input;
    std::uint64_t m_length;
    JPXDecodingMessages m_messages;
    OpjStreamPtr m_stream;
    OpjCodecPtr m_codec;
    OpjImagePtr m_image;
};

// Width and height of the image's component (on the reference grid, at full resolution).
std::uint32_t ComponentWidth(const opj_image_t& image, std::uint32_t component);
std::uint32_t ComponentHeight(const opj_image_t& image, std::uint32_t component);

// The whole JPEG 2000 data in memory, and what the first look at them found: whether they open
// as a JP2 file whose image can be composed, and the size of that composition.
struct JPXSourceBundle {
    // Copies everything the source delivers.
    explicit JPXSourceBundle(Filter& source);

    std::uint64_t Size() { return m_mem_filter->GetStreamSize(); }

    std::unique_ptr<MemoryFilter> m_mem_filter;
    std::unique_ptr<KorvaneJP2InputFilter> m_input;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    bool m_compositor_set_up = false;
};

// A way of producing the rows of the image.
class JP2Impl {
public:
    explicit JP2Impl(std::shared_ptr<JPXSourceBundle> bundle) : m_jpx_bundle(std::move(bundle)) {}
    virtual ~JP2Impl() = default;
    JP2Impl(const JP2Impl&) = delete;
    JP2Impl& operator=(const JP2Impl&) = delete;

    // Fills `buffer` (BufferSize() bytes) with the next rows and sets `produced` to their byte
    // count; false once the last rows have been given.
    virtual bool Process(std::uint8_t* buffer, std::uint32_t& produced) = 0;
    virtual std::uint64_t BufferSize() const = 0;

    bool IsOk() const { return m_ok; }

protected:
    std::shared_ptr<JPXSourceBundle> m_jpx_bundle;
    // The image region: position and size.
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_num_components = 0;
    bool m_ok = true;
};

// The first `components` codestream components themselves, interleaved, at the requested
// precision (1 to 8 bits; other values count as 8), in stripes of kStripeRows rows. Not ok when
// the codestream has fewer components, when they differ in size, or when a JP2 file's three
// components are not sRGB (they then need the compositor's conversion).
class JP2StripeImpl : public JP2Impl {
public:
    static constexpr std::uint32_t kStripeRows = 32;

    JP2StripeImpl(std::shared_ptr<JPXSourceBundle> bundle, std::int32_t components,
                  std::int32_t precision, bool scale);

    bool Process(std::uint8_t* buffer, std::uint32_t& produced) override;
    std::uint64_t BufferSize() const override {
        return std::uint64_t{m_num_components} * m_width * StripeRows();
    }

private:
    std::uint32_t StripeRows() const { return m_height < kStripeRows ? m_height : kStripeRows; }

    std::unique_ptr<Filter> m_data;
    std::unique_ptr<KorvaneJP2InputFilter> m_input;
    std::unique_ptr<JPXDecoding> m_decoding;
    bool m_decoded = false;
    std::uint32_t m_rows_remaining = 0;
    std::uint32_t m_precision;
    bool m_scale;
};

// The composed image as RGB, one row per call: grey gives equal red, green and blue; palette
// images are expanded; sYCC is converted to RGB; CMYK becomes (255 - C)(255 - K) / 255 and so
// on; other images give their first three channels. With `alpha`, each pixel has a fourth byte,
// its opacity (255 without an opacity channel).
class JP2CompImpl : public JP2Impl {
public:
    JP2CompImpl(std::shared_ptr<JPXSourceBundle> bundle, bool alpha);

    bool Process(std::uint8_t* buffer, std::uint32_t& produced) override;
    std::uint64_t BufferSize() const override { return std::uint64_t{m_width} * m_num_components; }

private:
    void Render();

    std::unique_ptr<Filter> m_data;
    std::unique_ptr<KorvaneJP2InputFilter> m_input;
    std::unique_ptr<JPXDecoding> m_decoding;
    std::uint32_t m_rows_delivered = 0;
    bool m_rendered = false;
    // Set while OpenJPEG works; still set after it failed.
    bool m_internal_kdu_error = false;
};

}  // namespace Filters
}  // namespace qel
