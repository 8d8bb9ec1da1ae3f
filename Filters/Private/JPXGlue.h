// The glue between filters and OpenJPEG's streams: a filter presented to OpenJPEG as compressed
// input (seekable or sequential only), and a byte writer presented as compressed output.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/Private/LibOpenJPEG.h"

namespace qel {
namespace Filters {

// Owners of OpenJPEG's streams, codecs and images.
struct OpjStreamDeleter {
    void operator()(opj_stream_t* stream) const { LibOpenJPEG().opj_stream_destroy(stream); }
};
struct OpjCodecDeleter {
    void operator()(opj_codec_t* codec) const { LibOpenJPEG().opj_destroy_codec(codec); }
};
struct OpjImageDeleter {
    void operator()(opj_image_t* image) const { LibOpenJPEG().opj_image_destroy(image); }
};
using OpjStreamPtr = std::unique_ptr<opj_stream_t, OpjStreamDeleter>;
using OpjCodecPtr = std::unique_ptr<opj_codec_t, OpjCodecDeleter>;
using OpjImagePtr = std::unique_ptr<opj_image_t, OpjImageDeleter>;

// True when the bytes carry the JP2 signature box ("jP  " in bytes 4 to 7).
bool HasJP2Signature(const std::uint8_t* bytes, std::uint32_t size);

// Compressed input over a seekable filter (not owned), read from its current position. The
// stream that CreateStream() makes calls back into this object, which must outlive it. No
// exception leaves a callback: an exception of the filter ends the data and is kept for
// RethrowFilterError() once OpenJPEG has returned; a failed seek is reported as the warning
// "JPX: Bad seek" and told to OpenJPEG as done.
class KorvaneJP2InputFilter {
public:
    explicit KorvaneJP2InputFilter(Filter* filter);
    virtual ~KorvaneJP2InputFilter() = default;
    KorvaneJP2InputFilter(const KorvaneJP2InputFilter&) = delete;
    KorvaneJP2InputFilter& operator=(const KorvaneJP2InputFilter&) = delete;

    // 3: sequential and seekable.
    virtual int get_capabilities() const { return 3; }
    bool close() { return true; }
    // Up to n bytes; fewer only at the end of the data.
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t n);
    // To the absolute offset (from where the filter stood at construction).
    virtual bool seek(std::int64_t offset);

    // An OpenJPEG input stream over this object; `length` is the number of bytes available.
    OpjStreamPtr CreateStream(std::uint64_t length);
    void RethrowFilterError();

    // Keeps a copy of the first `limit` bytes read from now on (for boxes OpenJPEG reads past
    // without telling).
    void KeepFirstBytes(std::size_t limit) { m_keep_limit = limit; }
    const std::vector<std::uint8_t>& KeptBytes() const { return m_kept; }

protected:
    Filter* m_filter;
    FilterReader m_reader;
    std::int64_t m_start;
    std::int64_t m_position = 0;
    std::exception_ptr m_error;
    std::size_t m_keep_limit = 0;
    std::vector<std::uint8_t> m_kept;
};

// Compressed input that can only be read forward (skipping reads and drops the bytes).
class KorvaneJP2SeqInputFilter : public KorvaneJP2InputFilter {
public:
    using KorvaneJP2InputFilter::KorvaneJP2InputFilter;
    // 1: sequential only.
    int get_capabilities() const override { return 1; }
    bool seek(std::int64_t offset) override;
};

namespace JPX {

// Compressed output through a byte writer over a seekable output filter (neither owned). No
// exception leaves a callback: one of the writer ends the output (OpenJPEG then fails) and is
// kept for RethrowWriterError().
class KorvaneJP2OutputFilter {
public:
    KorvaneJP2OutputFilter(FilterWriter& writer, Filter& target);
    KorvaneJP2OutputFilter(const KorvaneJP2OutputFilter&) = delete;
    KorvaneJP2OutputFilter& operator=(const KorvaneJP2OutputFilter&) = delete;

    bool close() { return true; }
    // True when all n bytes were written.
    bool write(const std::uint8_t* buffer, std::uint32_t n);
    // To the absolute offset; OpenJPEG goes back to fill in box lengths.
    bool seek(std::int64_t offset);

    OpjStreamPtr CreateStream();
    void RethrowWriterError();

private:
    FilterWriter& m_writer;
    Filter& m_target;
    std::int64_t m_position = 0;
    std::exception_ptr m_error;
};

}  // namespace JPX
}  // namespace Filters
}  // namespace qel
