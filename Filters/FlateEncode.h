// The Flate encoder: an output filter whose window receives plain bytes, which it deflates into
// the attached sink.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/BufFilter.h"

struct z_stream_s;

namespace qel {
namespace Filters {

// The zlib stream is complete only after Flush(); destroying the encoder without it leaves an
// incomplete stream in the sink. Failures raise: "Error encoding a Flate stream" when deflate
// fails, "The attached stream is corrupt" when the sink takes no more bytes.
class FlateEncode : public BufFilter {
public:
    // The process-wide compression level used when a caller asks for the default: -1, which
    // zlib compresses at its default level 6.
    static std::int32_t GetDefaultCompressionLevel();

    // Takes ownership of sink. A negative level means the default level; other levels are capped
    // at 9 (0 stores, 1 is fastest, 9 smallest). Without raw the output is a zlib stream; with
    // raw, bare deflate blocks. The RGB flag (the data are 24-bit RGB samples) is accepted and
    // ignored: zlib has no tuning of its own for such data.
    FlateEncode(std::unique_ptr<Filter> sink, std::int32_t level, std::uint32_t buffer_size,
                bool raw = false, bool rgb = false);
    ~FlateEncode() override;

    const char* GetName() const override { return "FlateEncode"; }
    const char* GetDecodeName() const override { return "FlateDecode"; }
    // Deflates what the buffer holds and ends the zlib stream, then flushes the sink. Once done,
    // the encoder takes no more data and later calls do nothing.
    void Flush() override;
    // Deflates the buffered bytes into the sink and returns the free buffer size.
    std::uint32_t Process() override;

private:
    std::unique_ptr<z_stream_s> m_stream;
    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel
